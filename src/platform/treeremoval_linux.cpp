#include "treeremoval.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace appinstaller {
namespace platform {

namespace {

// O_NOFOLLOW makes the open fail with ELOOP where a link stands, O_DIRECTORY with
// ENOTDIR where a file does: in both cases the entry is removed as what it is.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool isDotOrDotDot(const char *name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// A folder being emptied. The path only names it in the report; every call on the
// system goes through the stream's descriptor.
struct Level
{
    DIR *stream;
    std::string name;
    std::string path;
    bool keepsSomething;
    std::vector<std::string> last;
};

class Walk
{
public:
    explicit Walk(std::string lastName)
        : m_lastName(std::move(lastName))
    {
    }

    QStringList left;

    void keep(const std::string &path) { left.append(QFile::decodeName(path.c_str())); }

    // Empties the folder open as top and closes it. Depth-first with an explicit
    // stack of open folders, so that neither the stack nor the descriptors grow
    // with anything but the depth, which kMaxTreeDepth bounds.
    // Returns whether something below top stays.
    bool empty(int top, const std::string &topPath)
    {
        DIR *topStream = fdopendir(top);
        if (topStream == nullptr) {
            close(top);
            keep(topPath);
            return true;
        }
        std::vector<Level> levels;
        levels.push_back({topStream, std::string(), topPath, false, {}});
        bool topKeepsSomething = false;

        while (!levels.empty()) {
            errno = 0;
            const dirent *entry = readdir(levels.back().stream);
            if (entry == nullptr) {
                const bool unread = errno != 0;
                Level done = std::move(levels.back());
                levels.pop_back();
                if (unread) {
                    keep(done.path);
                    done.keepsSomething = true;
                }
                removeLast(done);
                closedir(done.stream);
                if (levels.empty()) {
                    topKeepsSomething = done.keepsSomething;
                } else if (!removeFolder(dirfd(levels.back().stream), done)) {
                    levels.back().keepsSomething = true;
                }
                continue;
            }
            if (isDotOrDotDot(entry->d_name))
                continue;
            if (isLastName(entry)) {
                levels.back().last.emplace_back(entry->d_name);
                continue;
            }
            if (!removeEntry(levels, entry))
                levels.back().keepsSomething = true;
        }
        return topKeepsSomething;
    }

private:
    static std::string childPath(const Level &level, const char *name)
    {
        return level.path + '/' + name;
    }

    bool isLastName(const dirent *entry) const
    {
        return !m_lastName.empty() && (entry->d_type == DT_REG || entry->d_type == DT_LNK)
               && strcasecmp(entry->d_name, m_lastName.c_str()) == 0;
    }

    void removeLast(Level &folder)
    {
        const int descriptor = dirfd(folder.stream);
        for (const std::string &name : folder.last) {
            if (unlinkat(descriptor, name.c_str(), 0) != 0 && errno != ENOENT) {
                keep(childPath(folder, name.c_str()));
                folder.keepsSomething = true;
            }
        }
    }

    // An emptied folder goes; one that keeps something of its own is not listed,
    // what it keeps is.
    bool removeFolder(int parent, const Level &folder)
    {
        if (unlinkat(parent, folder.name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT)
            return true;
        if (!folder.keepsSomething)
            keep(folder.path);
        return false;
    }

    // Removes a file or link at once; opens a folder and puts it on the stack.
    // False when the entry stays.
    bool removeEntry(std::vector<Level> &levels, const dirent *entry)
    {
        const int parent = dirfd(levels.back().stream);
        const char *name = entry->d_name;
        if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) {
            if (unlinkat(parent, name, 0) == 0 || errno == ENOENT)
                return true;
            // Made a folder since it was listed: walk it like any other.
            if (errno != EISDIR) {
                keep(childPath(levels.back(), name));
                return false;
            }
        }

        const int folder = openat(parent, name, kFolderFlags);
        if (folder < 0) {
            if (errno == ENOENT)
                return true;
            const bool notAFolder = errno == ENOTDIR || errno == ELOOP;
            if (notAFolder && (unlinkat(parent, name, 0) == 0 || errno == ENOENT))
                return true;
            keep(childPath(levels.back(), name));
            return false;
        }
        if (levels.size() > static_cast<size_t>(kMaxTreeDepth)) {
            close(folder);
            keep(childPath(levels.back(), name));
            return false;
        }
        DIR *stream = fdopendir(folder);
        if (stream == nullptr) {
            close(folder);
            keep(childPath(levels.back(), name));
            return false;
        }
        std::string path = childPath(levels.back(), name);
        levels.push_back({stream, name, std::move(path), false, {}});
        return true;
    }

    const std::string m_lastName;
};

} // namespace

QStringList removeTree(const QString &directory, const QString &lastName)
{
    const QString clean = QDir::cleanPath(directory);
    const int slash = clean.lastIndexOf(QLatin1Char('/'));
    if (!QDir::isAbsolutePath(clean) || slash < 0 || slash == clean.size() - 1)
        return {directory};

    // The folder is opened through the one that holds it, and removed through it at
    // the end, so that it is the same folder from the first step to the last.
    const QByteArray parentPath = QFile::encodeName(slash == 0 ? QStringLiteral("/") : clean.left(slash));
    const QByteArray name = QFile::encodeName(clean.mid(slash + 1));
    const int parent = open(parentPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return errno == ENOENT ? QStringList() : QStringList{clean};
    const int top = openat(parent, name.constData(), kFolderFlags);
    if (top < 0) {
        const int error = errno;
        close(parent);
        return error == ENOENT ? QStringList() : QStringList{clean};
    }

    Walk walk(QFile::encodeName(lastName).toStdString());
    const bool keepsSomething = walk.empty(top, QFile::encodeName(clean).toStdString());
    if (unlinkat(parent, name.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT && !keepsSomething)
        walk.keep(QFile::encodeName(clean).toStdString());
    close(parent);
    return walk.left;
}

bool isLink(const QString &path)
{
    return QFileInfo(path).isSymLink();
}

bool entryExists(const QString &path)
{
    struct stat status = {};
    return lstat(QFile::encodeName(path).constData(), &status) == 0;
}

} // namespace platform
} // namespace appinstaller
