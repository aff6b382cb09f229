#ifndef APPINSTALLER_REMOVALGUARD_H
#define APPINSTALLER_REMOVALGUARD_H

#include <QString>
#include <QStringList>

namespace appinstaller {

// The checks between the paths and names that the registry and the setup
// description hand us and the removals made from them. The uninstall deletes
// whole directory trees on the strength of a registry value that any installer,
// or a damaged registry, may have filled with anything; a refused removal only
// leaves the product's files behind, a wrong one could wipe the user's data or
// the system. Both checks therefore err on the side of refusing.

// True when path leads to an existing directory that may be removed with
// everything in it. The path must be absolute. ".", ".." and symbolic links
// (also in the middle of the path) are resolved first, and the directory reached
// is what is judged. Refused are:
// - anything that is not an existing directory;
// - a filesystem or drive root, and the root of any mounted volume;
// - each of these, and every directory that contains one of them: the user's
//   home; every location QStandardPaths names (desktop, documents, downloads,
//   music, movies, pictures, fonts, the Start-menu programs folder, data, config,
//   cache, runtime and temp locations); the public desktop; the directories of
//   the operating system (platform::systemDirectories()); the registry stand-in
//   root (platform::standInRoot()).
// Paths are compared without regard to case, as Windows does; on systems that
// tell case apart this only makes the check refuse a little more.
bool isRemovableDirectory(const QString &path);

// True when name can stand as exactly one path component that means what it
// says on every system we serve: not empty; not "." or ".."; no "/" or "\"; none
// of the characters Windows forbids in file names (control characters and
// <>:"|?*); and no trailing dot or space, which Windows silently drops (so that
// "Viewer " would name "Viewer", and " " or "..." the folder it was meant to be
// inside of).
bool isSafeProductName(const QString &name);

// What the program knows of the product besides its install location, for telling
// the product's own directory from a folder that merely holds it. There is no
// install log: the evidence is what lies on disk and in the registry.
struct ProductEvidence
{
    // The product's GUID, from the setup description beside the uninstaller.
    QString guid;
    // The product's English name. The installer puts the product into a folder so
    // named: the setup description's InstallPath is a parent folder followed by it.
    QString name;
    // That parent folder, as the setup description gives it; empty when unknown.
    QString installParent;
    // The running uninstaller's directory, where the product's setup description lies.
    QString uninstallerDir;
    // The install locations recorded in the other Uninstall keys (those of other
    // products), and whether every such key could be read.
    QStringList otherLocations;
    bool otherLocationsComplete = true;
};

// The file name of a setup description, the same for every product.
extern const char kSetupDescriptionName[];

// The look for evidence below a directory reads the directory itself and the
// directories down to this many levels below it (a setup description two folders
// down is found; deeper ones are not looked for), never following a link, and
// gives up when the directories read hold more than kSurveyEntries entries in all
// or more than kSurveyDescriptions setup descriptions are met. Giving up counts
// against the directory.
constexpr int kSurveyDepth = 2;
constexpr int kSurveyEntries = 50000;
constexpr int kSurveyDescriptions = 16;

// True when directory may be removed with everything in it because it is the
// product's own. The rule, all of it must hold:
// - isRemovableDirectory() allows it (the path is judged as it resolves);
// - it is named after the product (evidence.name, a safe name, compared without
//   regard to case), as the folder the installer makes is; the parent folder of the
//   composed InstallPath is never the product's, whatever its name;
// - nothing in it is another's: no setup description met below it is anything but
//   a regular file with this product's GUID, no other Uninstall key records a
//   location at or below it (and every key could be read), and the look below it
//   did not give up;
// - something in it is the product's: the uninstaller's directory is the directory
//   or lies inside it, or a setup description with this product's GUID lies in it
//   or below it, or it is empty (a run that was cut short just before removing it).
// A folder the user typed as the install location, with the product among other
// programs and files, and the folder above the product that a location cut at its
// last separator names, fail the name; a folder of the user's own fails the last
// point, as the uninstaller runs from elsewhere. The rule errs on the side of
// refusing: a product installed into a folder named otherwise stays, and is
// reported, since no evidence tells that folder from one the user shares with it.
bool isProductDirectory(const QString &directory, const ProductEvidence &evidence);

// The parts of a location that isProductDirectory() refuses which are the product's
// own nonetheless: for the uninstaller's directory, and each directory holding a
// setup description with this product's GUID, that lie below location, the
// outermost folder between location and it that is named after the product, when
// isProductDirectory() allows that folder. Empty when there is none; then nothing
// of the location is the product's for certain.
QStringList productDirectoriesWithin(const QString &location, const ProductEvidence &evidence);

} // namespace appinstaller

#endif
