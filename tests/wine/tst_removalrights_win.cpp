/*
 * Checks the two removal-rights queries on Windows or under Wine. canDeleteRegistryKey is tried on
 * a scratch key under HKEY_LOCAL_MACHINE that is made here and then deleted, so the same path is
 * checked both present and absent, and also on malformed key names. canDeleteDirectory is tried on
 * a product folder made in the scratch directory and on absent, relative and empty locations. Each
 * expect records one outcome in the shared Checks.
 */
#include "checks.h"
#include "testfiles.h"
#include "winetests.h"

#include "platform/removalrights.h"

#include <windows.h>

#include <string>

using appinstaller::platform::canDeleteDirectory;
using appinstaller::platform::canDeleteRegistryKey;

namespace {

// The rights queries take narrow strings, so wide paths are converted to UTF-8 here. An empty
// input returns at once, before either conversion call.
std::string utf8(const std::wstring &text)
{
    if (text.empty())
        return std::string();
    // With a null output buffer the call returns only the number of bytes needed, and the second
    // call fills a string of exactly that size.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &bytes[0], size, nullptr, nullptr);
    return bytes;
}

// A key of this program's own below the hive's software key, in the default view.
const wchar_t kScratchKey[] = L"SOFTWARE\\UninstallRightsCheck\\{7D3A0F51-2C84-4B9E-A16D-58E0C9B2F4A7}";

} // namespace

// Wine grants every program full rights: the checks that decide whether the program
// asks for elevation find everything deletable, so a run there never asks.
void testRemovalRights(Checks &checks, const std::wstring &scratch)
{
    HKEY key = nullptr;
    // RegCreateKeyExW also opens the key if a run left it behind, so a stale key still counts as
    // created.
    const bool created = RegCreateKeyExW(HKEY_LOCAL_MACHINE, kScratchKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                         &key, nullptr)
                         == ERROR_SUCCESS;
    checks.expect(created, "a scratch key below HKEY_LOCAL_MACHINE can be created");
    if (created) {
        RegCloseKey(key);
        checks.expect(canDeleteRegistryKey(utf8(L"HKEY_LOCAL_MACHINE\\" + std::wstring(kScratchKey))),
                      "a key under HKEY_LOCAL_MACHINE opens for deletion");
        // RegDeleteKeyW does not delete a key that still has subkeys, so the leaf goes before its
        // parent.
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kScratchKey);
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\UninstallRightsCheck");
    }
    // After the deletes above the same path names an absent key, which the query still answers
    // true.
    checks.expect(canDeleteRegistryKey(utf8(L"HKEY_LOCAL_MACHINE\\" + std::wstring(kScratchKey))),
                  "an absent key needs no rights");
    checks.expect(!canDeleteRegistryKey("HKEY_NOWHERE\\SOFTWARE\\Anything"), "a key in no known hive is out of reach");
    checks.expect(!canDeleteRegistryKey("HKEY_LOCAL_MACHINE"), "a hive alone is out of reach");

    const std::wstring folder = scratch + L"\\rights\\Product Folder";
    const bool made = makeDirectory(scratch + L"\\rights") && makeDirectory(folder)
                      && writeFile(folder + L"\\file.txt", "content");
    checks.expect(made, "a product folder can be made in the scratch directory");
    checks.expect(canDeleteDirectory(utf8(folder)), "a folder of this user's opens for deletion");
    checks.expect(canDeleteDirectory(utf8(folder + L"\\")), "a trailing separator changes nothing");
    checks.expect(exists(folder + L"\\file.txt"), "the check deletes nothing");
    checks.expect(canDeleteDirectory(utf8(scratch + L"\\rights\\absent")), "an absent folder needs no rights");
    checks.expect(canDeleteDirectory("relative\\folder"), "a relative path is left to the removal's own refusal");
    checks.expect(canDeleteDirectory(""), "an empty location is left to the removal's own refusal");
}
