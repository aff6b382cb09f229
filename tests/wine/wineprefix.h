#ifndef WINEPREFIX_H
#define WINEPREFIX_H

#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// A 64-bit Wine prefix of a test's own, in which the Windows program runs as on a
// machine of its own. The prefix has no Z: drive, so nothing in it can reach the
// host's files, and the user's shell folders are real folders of drive C: instead of
// Wine's links into the home directory.
//
// Making a prefix costs Wine 10 to 30 s and writes over a gigabyte, so a test makes
// one template and gives each run a copy of it: the system's libraries are shared
// by hard links (Wine only reads them), everything else is copied.
class WinePrefix
{
public:
    // Makes the template in dir; empty on success, otherwise what went wrong.
    static QString makeTemplate(const QString &dir);

    // Copies the template into dir; check error() afterwards.
    WinePrefix(const QString &templateDir, const QString &dir);
    ~WinePrefix();
    WinePrefix(const WinePrefix &) = delete;
    WinePrefix &operator=(const WinePrefix &) = delete;

    QString error() const { return m_error; }
    QString dir() const { return m_dir; }

    // The environment for Wine in this prefix, in a system language: "en" is an
    // English user on the Chinese system code page, "en-western" English on the
    // Western European one, which lacks the product's Chinese name; "zh" is Chinese
    // throughout.
    QProcessEnvironment environment(const QString &language) const;

    // The host path of a path on drive C:, given as "C:\..." or "C:/...".
    QString hostPath(const QString &windowsPath) const;
    // The name of the user's folder below C:\users.
    QString userName() const;

    // Runs a Windows command line to its end; returns its exit code, or -1000 when it
    // does not end within timeoutMs. Its output goes to *output when given.
    int run(const QStringList &arguments, const QString &language, QString *output = nullptr,
            int timeoutMs = 120000) const;

    // Every entry of drive C: (relative path -> kind and size).
    QMap<QString, QString> driveListing() const;
    // The registry below key (such as "HKLM\Software"), as exported by reg.exe: each
    // key's path in lower case -> its value lines. Empty, with *ok false, when the export fails.
    QMap<QString, QStringList> registryListing(const QString &key, const QString &language, bool *ok) const;

    // Ends every process of the prefix.
    void shutDown() const;

    static QString wine();
    static QString wineServer();

private:
    QString m_dir;
    QString m_error;
};

#endif
