#ifndef WINEPRODUCT_H
#define WINEPRODUCT_H

#include <QString>
#include <QStringList>

class WinePrefix;

// A sample product installed into a Wine prefix the way its installer would install
// it on Windows: its files in C:\Program Files\<name>\ with the uninstaller's deploy
// folder among them and its setup description beside the uninstaller; shortcuts
// under its English and its Chinese name on the user's and on the public desktop;
// Start-menu folders under both names in the user's and in the common Start menu;
// and its Uninstall key, written through Wine's registry in the view the 64-bit
// program reads. Around it, things that are not the product's: another product's
// folder and key, other shortcuts and Start-menu folders.
class WineProduct
{
public:
    // The client program is a copy of clientProgram under the product's
    // ProgramName. Without registering, the product's key is not written (the
    // product is "not installed"). bulkFiles more small files make the removal last
    // long enough for its progress to be seen. Check error() afterwards.
    WineProduct(const WinePrefix &prefix, const QString &deployDir, const QString &clientProgram, bool registered,
                int bulkFiles = 0);

    QString error() const { return m_error; }

    static QString englishName();
    static QString chineseName();

    // Windows paths.
    static QString installDir();
    static QString uninstaller();
    static QString clientPath();
    static QString heldFilePath();
    // The product's Uninstall key as WinePrefix::registryListing() names it,
    // "[hkey_local_machine\...\{guid}]".
    static QString exportedKey();

    // What the uninstaller removes, as paths relative to drive C: with forward
    // slashes; a folder stands for everything in it.
    QStringList footprint() const;
    // What looks like the product's but is kept: the common Start menu is not the
    // uninstaller's to clean.
    QStringList commonStartMenuFolders() const;
    bool isInFootprint(const QString &relativePath) const;

private:
    QString m_error;
    QString m_user;
};

#endif
