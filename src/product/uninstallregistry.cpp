/*
 * Locates the product's key below HKEY_LOCAL_MACHINE's Uninstall root and reads or clears it. Each
 * call builds the path from uninstallRootPath() and the key name, opens a fresh RegistryKey
 * through openKey() and drops it before returning, so no state is shared between calls. The
 * overloads without arguments take the GUID from the SetupConfig singleton.
 */
#include "uninstallregistry.h"

#include "platform/registrykey.h"
#include "platform/systeminfo.h"
#include "setupconfig.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace appinstaller {

namespace {

const char kHivePrefix[] = "HKEY_LOCAL_MACHINE\\";
const char kWow64UninstallRoot[] = "SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const char kUninstallRoot[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const char kInstallLocation[] = "InstallLocation";

} // namespace

std::string UninstallRegistry::uninstallRootPath() const
{
    // Only the machine's own architecture decides; a 32-bit process on a 64-bit
    // system still finds the product's entry in the Wow6432Node view.
    const int architecture = platform::nativeProcessorArchitecture();
    // A 64-bit machine (amd64 or ia64) picks the Wow6432Node root; any other architecture value,
    // an unknown one included, gets the plain root.
    if (architecture == platform::ArchitectureAmd64 || architecture == platform::ArchitectureIa64)
        return kWow64UninstallRoot;
    return kUninstallRoot;
}

std::string UninstallRegistry::keyPath(const std::string &keyName) const
{
    // For key "{ABC}" on a 64-bit machine this gives
    // "HKEY_LOCAL_MACHINE\SOFTWARE\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall\{ABC}",
    // as the root already ends in a backslash.
    return kHivePrefix + uninstallRootPath() + keyName;
}

std::unique_ptr<platform::RegistryKey> UninstallRegistry::openKey(const std::string &keyName) const
{
    // With no name the path would be the Uninstall root itself, which holds every
    // installed product: reading it would mistake them for ours, clearing it would
    // remove them all.
    if (keyName.empty())
        return nullptr;
    return std::make_unique<platform::RegistryKey>(QString::fromStdString(keyPath(keyName)));
}

bool UninstallRegistry::isKeyPresent(const std::string &keyName) const
{
    const std::unique_ptr<platform::RegistryKey> key = openKey(keyName);
    // A key that opens but reports nothing from allKeys() counts as absent, as does an empty name.
    return key && !key->allKeys().isEmpty();
}

std::string UninstallRegistry::readValue(const std::string &valueName, const std::string &keyName) const
{
    const std::unique_ptr<platform::RegistryKey> key = openKey(keyName);
    if (!key)
        return std::string();
    const QVariant value = key->value(QString::fromStdString(valueName));
    return value.isValid() ? value.toString().toStdString() : std::string();
}

bool UninstallRegistry::isInstalled() const
{
    return isInstalled(SetupConfig::instance()->guid());
}

std::string UninstallRegistry::installLocation() const
{
    return installLocation(SetupConfig::instance()->guid());
}

void UninstallRegistry::clearUninstallKey() const
{
    clearUninstallKey(SetupConfig::instance()->guid());
}

bool UninstallRegistry::isInstalled(const std::string &guid) const
{
    return isKeyPresent(guid);
}

std::string UninstallRegistry::installLocation(const std::string &guid) const
{
    if (!isKeyPresent(guid))
        return std::string();
    return readValue(kInstallLocation, guid);
}

std::vector<std::string> UninstallRegistry::otherInstallLocations(const std::string &guid, bool *complete) const
{
    std::string root = kHivePrefix + uninstallRootPath();
    // Drops the root's trailing backslash so that subkeyNames() is given the key itself.
    root.pop_back();
    // kMaxOtherKeys is passed as the limit; complete is set when no more than that many names came
    // back, and it is written unconditionally, so it must not be null.
    const QStringList names = platform::subkeyNames(QString::fromStdString(root), kMaxOtherKeys);
    *complete = names.size() <= kMaxOtherKeys;
    const QString own = QString::fromStdString(guid);
    std::vector<std::string> locations;
    for (const QString &name : names) {
        // Our own key is skipped whatever the case of its letters.
        if (name.compare(own, Qt::CaseInsensitive) == 0)
            continue;
        // Each name is opened afresh, so keys without entries or without an InstallLocation value
        // add nothing.
        const std::string location = installLocation(name.toStdString());
        if (!location.empty())
            locations.push_back(location);
    }
    return locations;
}

void UninstallRegistry::clearUninstallKey(const std::string &guid) const
{
    // The key disappears when the object is destroyed, which happens before returning.
    if (const std::unique_ptr<platform::RegistryKey> key = openKey(guid))
        key->clear();
}

} // namespace appinstaller
