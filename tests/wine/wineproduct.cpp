/*
 * Builds a sample installed product inside a Wine prefix. The constructor copies the deploy
 * folder, writes the setup description, client program, data files, shortcuts and Start-menu
 * folders onto drive C:, and then imports Uninstall keys with reg.exe running in the prefix. Every
 * per-user path is built from the user folder name the prefix reports, so the prefix must already
 * contain a user. The static helpers return Windows paths, which WinePrefix::hostPath maps to host
 * paths. footprint, commonStartMenuFolders and isInFootprint say, relative to drive C:, which of
 * the laid-out paths a removal should take and which it should leave.
 */
#include "wineproduct.h"

#include "wineprefix.h"

#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

const char kGuid[] = "{5C2B8F0E-7A31-4D6B-9E2A-3F1D0C7B9A64}";
const char kOtherGuid[] = "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";
// The trailing backslash lets regKey append a GUID directly to form the full key name.
const char kUninstallRoot[] =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const char kClientName[] = "RaruzViewer.exe";

// The first path is relative to the user's folder and the second to drive C:, so the constructor
// and footprint join each to a different root.
const QString kUserStartMenu = QStringLiteral("AppData/Roaming/Microsoft/Windows/Start Menu/Programs");
const QString kCommonStartMenu = QStringLiteral("ProgramData/Microsoft/Windows/Start Menu/Programs");

// Creates any missing parent folders first, so callers can write deep paths in one call. Fails
// when the open fails or when fewer bytes than content are written.
bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A shell link to target as Windows writes one: the 76-byte header, the target as
// the link's relative path in UTF-16, and the empty block that ends the extra data.
QByteArray shellLink(const QString &target)
{
    QByteArray link;
    QDataStream out(&link, QIODevice::WriteOnly);
    // QDataStream defaults to big-endian, but the link format is little-endian; without this line
    // every integer would be byte-swapped.
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 hasRelativePath = 0x08;
    const quint32 isUnicode = 0x80;
    const quint8 shellLinkClass[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                       0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
    out << quint32(0x4C);
    out.writeRawData(reinterpret_cast<const char *>(shellLinkClass), sizeof(shellLinkClass));
    // With only these two flags set, a reader expects no ID list or link info, just a relative
    // path stored in UTF-16.
    out << (hasRelativePath | isUnicode) << quint32(0x20);        // flags, FILE_ATTRIBUTE_ARCHIVE
    out << quint64(0) << quint64(0) << quint64(0);                 // creation, access, write times
    out << quint32(0) << qint32(0) << quint32(1);                  // size, icon index, SW_SHOWNORMAL
    out << quint16(0) << quint16(0) << quint32(0) << quint32(0);   // hot key, reserved
    // The count is in UTF-16 code units, which is what QString::size gives. For example, "C:\A"
    // writes 4, then 8 bytes of characters, with no terminating null.
    out << quint16(target.size());
    for (const QChar c : target)
        out << quint16(c.unicode());
    out << quint32(0);
    return link;
}

// Backslashes are doubled before quotes are escaped; in the other order, the backslash added
// before each quote would be doubled too. For example, C:\Program Files\X becomes "C:\\Program
// Files\\X".
QString regQuoted(QString value)
{
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + value + QLatin1Char('"');
}

// Produces one key block as reg files lay it out: the bracketed key name, one value line each,
// CRLF line ends, and a blank line after the block.
QString regKey(const char *guid, const QStringList &values)
{
    return QStringLiteral("[") + QLatin1String(kUninstallRoot) + QLatin1String(guid) + QStringLiteral("]\r\n")
           + values.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n");
}

} // namespace

QString WineProduct::englishName()
{
    return QStringLiteral("Raruz Viewer");
}

QString WineProduct::chineseName()
{
    return QStringLiteral("拉鲁兹查看器");
}

QString WineProduct::installDir()
{
    return QStringLiteral("C:\\Program Files\\") + englishName();
}

QString WineProduct::uninstaller()
{
    return installDir() + QStringLiteral("\\Uninstall.exe");
}

QString WineProduct::clientPath()
{
    return installDir() + QStringLiteral("\\bin\\") + QLatin1String(kClientName);
}

QString WineProduct::heldFilePath()
{
    return installDir() + QStringLiteral("\\data\\settings.ini");
}

// Lower-cased in the same way registryListing lower-cases key lines, so the result can be looked
// up directly in that map.
QString WineProduct::exportedKey()
{
    return (QStringLiteral("[") + QLatin1String(kUninstallRoot) + QLatin1String(kGuid) + QStringLiteral("]")).toLower();
}

WineProduct::WineProduct(const WinePrefix &prefix, const QString &deployDir, const QString &clientProgram,
                         bool registered, int bulkFiles)
    : m_user(prefix.userName())
{
    const QString install = prefix.hostPath(installDir());
    const QString names[] = {englishName(), chineseName()};

    // The uninstaller's folder as it is shipped, then the product's own files.
    QDirIterator it(deployDir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    const QDir deploy(deployDir);
    // An empty user name stops the layout, because desktop and Start-menu paths would otherwise
    // fall directly under users/.
    bool ok = !m_user.isEmpty() && QDir().mkpath(install);
    // Each later step runs only while ok holds, so the first failure skips everything after it and
    // is reported once, below.
    while (ok && it.hasNext()) {
        it.next();
        const QString target = install + QLatin1Char('/') + deploy.relativeFilePath(it.filePath());
        ok = it.fileInfo().isDir() ? QDir().mkpath(target) : QFile::copy(it.filePath(), target);
    }
    const QByteArray setup = QStringLiteral(
                                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Setup>\n"
                                 "    <GUID>%1</GUID>\n    <Translator>1</Translator>\n"
                                 "    <SoftwareNameEN>%2</SoftwareNameEN>\n    <SoftwareNameCH>%3</SoftwareNameCH>\n"
                                 "    <Version>3.2.1</Version>\n    <CompanyName>Raruz</CompanyName>\n"
                                 "    <InstallPath>C:\\Program Files\\</InstallPath>\n"
                                 "    <ProgramName>bin/%4</ProgramName>\n</Setup>\n")
                                 .arg(QLatin1String(kGuid), englishName(), chineseName(),
                                      QLatin1String(kClientName))
                                 .toUtf8();
    ok = ok && writeFile(install + QStringLiteral("/AppConfig.xml"), setup);
    ok = ok && QDir().mkpath(install + QStringLiteral("/bin"))
         && QFile::copy(clientProgram, prefix.hostPath(clientPath()));
    ok = ok && writeFile(prefix.hostPath(heldFilePath()), "[General]\r\nZoom=100\r\n");
    ok = ok && writeFile(install + QStringLiteral("/docs/说明/读我.txt"), "readme\r\n");
    ok = ok && writeFile(install + QStringLiteral("/plugins/image formats/svg.plugin"), "plugin\r\n");
    // Files are spread over 50 subfolders by i % 50. For example, with 120 files, item73.dat goes
    // in data/bulk/23.
    for (int i = 0; ok && i < bulkFiles; ++i)
        ok = writeFile(install + QStringLiteral("/data/bulk/%1/item%2.dat").arg(i % 50).arg(i), QByteArray());
    const QString readOnly = install + QStringLiteral("/docs/LICENSE.txt");
    // Permissions are lowered only after the content is written, since the write would fail on a
    // read-only file.
    ok = ok && writeFile(readOnly, "licence\r\n")
         && QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);

    // Shortcuts and Start-menu folders under both names.
    const QString drive = prefix.hostPath(QStringLiteral("C:/"));
    // Every shortcut to the product points at the client's Windows path, so the link bytes are
    // built once and reused.
    const QByteArray toClient = shellLink(clientPath());
    const QString desktops[] = {drive + QStringLiteral("users/") + m_user + QStringLiteral("/Desktop/"),
                                drive + QStringLiteral("users/Public/Desktop/")};
    const QString menus[] = {drive + QStringLiteral("users/") + m_user + QLatin1Char('/') + kUserStartMenu,
                             drive + kCommonStartMenu};
    // For each name, this writes a shortcut on both desktops, and in both Start menus a folder
    // holding a shortcut of that name plus a Tools subfolder.
    for (const QString &name : names) {
        for (const QString &desktop : desktops)
            ok = ok && writeFile(desktop + name + QStringLiteral(".lnk"), toClient);
        for (const QString &menu : menus) {
            ok = ok && writeFile(menu + QLatin1Char('/') + name + QLatin1Char('/') + name + QStringLiteral(".lnk"),
                                 toClient);
            ok = ok && writeFile(menu + QLatin1Char('/') + name + QStringLiteral("/Tools/Settings.lnk"), toClient);
        }
    }

    // Neighbours that are not the product's.
    const QString other = QStringLiteral("C:\\Program Files\\Another Product");
    ok = ok && writeFile(prefix.hostPath(other) + QStringLiteral("/another.exe"), "other\r\n");
    ok = ok && writeFile(drive + QStringLiteral("Program Files/keep.txt"), "other\r\n");
    // The name only starts with the product's name, so footprint's exact .lnk paths do not cover
    // it.
    ok = ok && writeFile(desktops[0] + englishName() + QStringLiteral(" 2.lnk"), shellLink(other));
    ok = ok && writeFile(desktops[1] + QStringLiteral("Notes.lnk"), shellLink(other));
    ok = ok && writeFile(menus[0] + QStringLiteral("/Other Product/Other.lnk"), shellLink(other));
    // Returns before the registry import, so a product whose files failed to lay out has no keys.
    if (!ok) {
        m_error = QStringLiteral("cannot lay out the product's files in ") + drive;
        return;
    }

    // The keys, through Wine's own registry: reg.exe imports a file in UTF-16.
    QString script = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n");
    // Without registering, the script holds only the other product's key.
    if (registered) {
        script += regKey(kGuid, {QStringLiteral("\"DisplayName\"=") + regQuoted(englishName()),
                                 QStringLiteral("\"DisplayVersion\"=\"3.2.1\""),
                                 QStringLiteral("\"Publisher\"=\"Raruz\""),
                                 QStringLiteral("\"InstallLocation\"=") + regQuoted(installDir()),
                                 QStringLiteral("\"UninstallString\"=") + regQuoted(uninstaller())});
    }
    script += regKey(kOtherGuid, {QStringLiteral("\"DisplayName\"=\"Another Product\""),
                                  QStringLiteral("\"InstallLocation\"=") + regQuoted(other)});
    // reg.exe needs UTF-16LE with the FF FE mark. Each QChar is written as its low byte, then its
    // high byte.
    QByteArray encoded("\xFF\xFE", 2);
    for (const QChar c : qAsConst(script)) {
        encoded.append(char(c.unicode() & 0xFF));
        encoded.append(char(c.unicode() >> 8));
    }
    const QString scriptFile = drive + QStringLiteral("product-keys.reg");
    QString output;
    // A failed write also lands here, in which case the message carries no reg output.
    if (!writeFile(scriptFile, encoded)
        || prefix.run({QStringLiteral("reg"), QStringLiteral("import"), QStringLiteral("C:\\product-keys.reg")},
                      QStringLiteral("en"), &output)
               != 0)
        m_error = QStringLiteral("reg import failed: ") + output;
    // The script is removed whatever the import's outcome, so it never shows up in drive listings.
    QFile::remove(scriptFile);
}

QStringList WineProduct::footprint() const
{
    const QString user = QStringLiteral("users/") + m_user;
    // The install folder stands for every file inside it. The common Start-menu folders are left
    // out; commonStartMenuFolders lists them instead.
    QStringList paths{QStringLiteral("Program Files/") + englishName()};
    for (const QString &name : {englishName(), chineseName()}) {
        paths << user + QStringLiteral("/Desktop/") + name + QStringLiteral(".lnk")
              << QStringLiteral("users/Public/Desktop/") + name + QStringLiteral(".lnk")
              << user + QLatin1Char('/') + kUserStartMenu + QLatin1Char('/') + name;
    }
    return paths;
}

QStringList WineProduct::commonStartMenuFolders() const
{
    return {kCommonStartMenu + QLatin1Char('/') + englishName(), kCommonStartMenu + QLatin1Char('/') + chineseName()};
}

// Matches the path itself or anything below it. Appending the slash stops a sibling whose name
// merely begins with a footprint folder's name from matching.
bool WineProduct::isInFootprint(const QString &relativePath) const
{
    const QStringList paths = footprint();
    return std::any_of(paths.cbegin(), paths.cend(), [&relativePath](const QString &path) {
        return relativePath == path || relativePath.startsWith(path + QLatin1Char('/'));
    });
}
