#ifndef APPINSTALLER_UNINSTALLREGISTRY_H
#define APPINSTALLER_UNINSTALLREGISTRY_H

#include "csingleton.h"

#include <memory>
#include <string>
#include <vector>

namespace appinstaller {

namespace platform {
class RegistryKey;
}

// Stateless access to the product's key below the Windows Uninstall key of
// HKEY_LOCAL_MACHINE, named by the GUID of the setup description. Every operation
// opens the key afresh. An empty GUID names no key: the product then counts as
// not installed, and nothing is ever read from or cleared in the Uninstall root.
class UninstallRegistry : public Base::CSingleton<UninstallRegistry>
{
public:
    UninstallRegistry() = default;

    // "SOFTWARE\Wow6432Node\...\Uninstall\" on 64-bit Windows, else "SOFTWARE\...\Uninstall\".
    std::string uninstallRootPath() const;
    // The full path of a product key: hive prefix, Uninstall root and key name.
    std::string keyPath(const std::string &keyName) const;

    bool isKeyPresent(const std::string &keyName) const;
    std::string readValue(const std::string &valueName, const std::string &keyName) const;

    // The product named by the setup description's GUID.
    bool isInstalled() const;
    std::string installLocation() const;
    void clearUninstallKey() const;

    // The same, for the product whose key is named guid.
    bool isInstalled(const std::string &guid) const;
    std::string installLocation(const std::string &guid) const;
    void clearUninstallKey(const std::string &guid) const;

    // At most this many other keys are read below the Uninstall root.
    static constexpr int kMaxOtherKeys = 4096;
    // The "InstallLocation" values of the other keys below the Uninstall root, those
    // not named guid (compared without regard to case, as the registry does), empty
    // ones left out. complete is false when there were more than kMaxOtherKeys keys.
    std::vector<std::string> otherInstallLocations(const std::string &guid, bool *complete) const;

private:
    std::unique_ptr<platform::RegistryKey> openKey(const std::string &keyName) const;
};

} // namespace appinstaller

#endif
