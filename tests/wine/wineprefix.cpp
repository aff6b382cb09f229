#include "wineprefix.h"

#include "testsandbox.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>

#include <unistd.h>

#include <algorithm>

namespace {

const int kBootTimeoutMs = 280000;

// Wine reads these, and only these, folders of system libraries; they are nearly the
// whole prefix.
const char *const kSharedFolders[] = {"drive_c/windows/system32/", "drive_c/windows/syswow64/",
                                      "drive_c/windows/winsxs/"};

bool isShared(const QString &relativePath)
{
    for (const char *folder : kSharedFolders) {
        if (relativePath.startsWith(QLatin1String(folder)))
            return true;
    }
    return false;
}

QProcessEnvironment wineEnvironment(const QString &prefix, const QString &language)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LC_ALL", "LANGUAGE", "LC_MESSAGES", "LC_CTYPE"})
        env.remove(QString::fromLatin1(name));
    if (language == QLatin1String("zh")) {
        env.insert(QStringLiteral("LANG"), QStringLiteral("zh_CN.UTF-8"));
    } else if (language == QLatin1String("en-western")) {
        env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    } else {
        env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
        env.insert(QStringLiteral("LC_CTYPE"), QStringLiteral("zh_CN.UTF-8"));
    }
    env.insert(QStringLiteral("WINEPREFIX"), prefix);
    // Wine keeps its server's socket in a folder of the temporary directory, which
    // would outlive the test; beside the prefix it goes with the sandbox.
    const QString temporary = QFileInfo(prefix).path() + QStringLiteral("/wine-tmp");
    QDir().mkpath(temporary);
    env.insert(QStringLiteral("TMPDIR"), temporary);
    env.insert(QStringLiteral("WINEARCH"), QStringLiteral("win64"));
    env.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    // No Mono or Gecko installers, and no menu entries or file associations on the host.
    env.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml=;winemenubuilder.exe=d"));
    return env;
}

int runProcess(const QString &program, const QStringList &arguments, const QProcessEnvironment &env,
               const QString &workingDir, int timeoutMs, QString *output)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workingDir);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted() || !process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return -1000;
    }
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1000;
}

} // namespace

QString WinePrefix::wine()
{
    const QString configured = qEnvironmentVariable("WINE64");
    return configured.isEmpty() ? QStringLiteral("/usr/lib/wine/wine64") : configured;
}

QString WinePrefix::wineServer()
{
    const QString configured = qEnvironmentVariable("WINESERVER");
    return configured.isEmpty() ? QStringLiteral("wineserver") : configured;
}

QString WinePrefix::makeTemplate(const QString &dir)
{
    const QProcessEnvironment env = wineEnvironment(dir, QStringLiteral("en"));
    QString output;
    if (runProcess(wine(), {QStringLiteral("wineboot"), QStringLiteral("--init")}, env, QDir::rootPath(),
                   kBootTimeoutMs, &output)
        != 0)
        return QStringLiteral("wineboot failed:\n") + output;
    runProcess(wineServer(), {QStringLiteral("-w")}, env, QDir::rootPath(), kBootTimeoutMs, nullptr);

    // Z: is Wine's view of the host's whole file system.
    const QString hostDrive = dir + QStringLiteral("/dosdevices/z:");
    if (!QFile::remove(hostDrive) && QFileInfo(hostDrive).isSymLink())
        return QStringLiteral("cannot remove ") + hostDrive;

    // Wine links the user's Desktop, Documents and the like to the home directory;
    // on Windows they are folders of the profile.
    const QDir users(dir + QStringLiteral("/drive_c/users"));
    const QStringList people = users.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &person : people) {
        QDirIterator it(users.filePath(person), QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            it.next();
            if (it.fileInfo().isSymLink() && !(QFile::remove(it.filePath()) && QDir().mkdir(it.filePath())))
                return QStringLiteral("cannot make a folder of ") + it.filePath();
        }
    }

    // Debian's Wine leaves its own fonts out of a new prefix; without them Qt falls back
    // to a serif. Its Tahoma Bold draws broken strokes at the title's size: without it
    // Wine makes the bold from the regular face, as Windows does for a missing bold.
    QFile::copy(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"),
                dir + QStringLiteral("/drive_c/windows/Fonts/tahoma.ttf"));
    return QString();
}

WinePrefix::WinePrefix(const QString &templateDir, const QString &dir)
    : m_dir(dir)
{
    const QDir source(templateDir);
    if (!QDir().mkpath(dir)) {
        m_error = QStringLiteral("cannot create ") + dir;
        return;
    }
    QDirIterator it(templateDir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo entry = it.fileInfo();
        const QString relative = source.relativeFilePath(entry.filePath());
        const QString target = dir + QLatin1Char('/') + relative;
        bool ok = true;
        if (entry.isSymLink()) {
            const QByteArray link = QFile::encodeName(entry.filePath());
            QByteArray destination(4096, '\0');
            const ssize_t length = ::readlink(link.constData(), destination.data(), size_t(destination.size()));
            ok = length > 0 && ::symlink(destination.left(int(length)).constData(),
                                         QFile::encodeName(target).constData())
                                   == 0;
        } else if (entry.isDir()) {
            ok = QDir().mkpath(target);
        } else if (isShared(relative)) {
            ok = ::link(QFile::encodeName(entry.filePath()).constData(), QFile::encodeName(target).constData()) == 0;
        } else {
            ok = QFile::copy(entry.filePath(), target);
        }
        if (!ok) {
            m_error = QStringLiteral("cannot copy ") + relative;
            return;
        }
    }
}

WinePrefix::~WinePrefix()
{
    shutDown();
}

QProcessEnvironment WinePrefix::environment(const QString &language) const
{
    return wineEnvironment(m_dir, language);
}

QString WinePrefix::hostPath(const QString &windowsPath) const
{
    // Windows separators, which are no separators to the host.
    QString path = windowsPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.startsWith(QLatin1String("C:"), Qt::CaseInsensitive))
        path.remove(0, 2);
    return m_dir + QStringLiteral("/drive_c") + (path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path);
}

QString WinePrefix::userName() const
{
    const QStringList people = QDir(m_dir + QStringLiteral("/drive_c/users"))
                                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    const auto user = std::find_if(people.cbegin(), people.cend(),
                                   [](const QString &person) { return person != QLatin1String("Public"); });
    return user == people.cend() ? QString() : *user;
}

int WinePrefix::run(const QStringList &arguments, const QString &language, QString *output, int timeoutMs) const
{
    return runProcess(wine(), arguments, environment(language), hostPath(QStringLiteral("C:/")), timeoutMs, output);
}

QMap<QString, QString> WinePrefix::driveListing() const
{
    return TestSandbox::listing(m_dir + QStringLiteral("/drive_c"));
}

QMap<QString, QStringList> WinePrefix::registryListing(const QString &key, const QString &language, bool *ok) const
{
    const QString name = QStringLiteral("export-%1.reg").arg(QUuid::createUuid().toString(QUuid::Id128));
    const QString file = hostPath(QStringLiteral("C:/") + name);
    const int code = run({QStringLiteral("reg"), QStringLiteral("export"), key, QStringLiteral("C:\\") + name,
                          QStringLiteral("/y")},
                         language);
    QFile exported(file);
    QMap<QString, QStringList> keys;
    *ok = code == 0 && exported.open(QIODevice::ReadOnly);
    if (!*ok)
        return keys;
    const QByteArray data = exported.readAll();
    exported.close();
    exported.remove();

    // reg.exe writes UTF-16 with a byte-order mark; a value too long for one line
    // goes on over lines that end with a backslash.
    QString text = QString::fromUtf16(reinterpret_cast<const ushort *>(data.constData()), data.size() / 2);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\\\r\n  "), QString());
    QString current;
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1Char('['))) {
            // Key names are not case-sensitive; Wine spells some differently from Windows.
            current = line.toLower();
            keys.insert(current, QStringList());
        } else if (!current.isEmpty()) {
            keys[current].append(line);
        }
    }
    for (QStringList &values : keys)
        values.sort();
    return keys;
}

void WinePrefix::shutDown() const
{
    const QProcessEnvironment env = environment(QStringLiteral("en"));
    runProcess(wineServer(), {QStringLiteral("-k")}, env, QDir::rootPath(), 30000, nullptr);
    runProcess(wineServer(), {QStringLiteral("-w")}, env, QDir::rootPath(), 30000, nullptr);
}
