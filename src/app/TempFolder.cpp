// The scratch folder "zipTmpOlv" in the user's temporary directory, and its clean-up.
#include "app/TempFolder.h"

#include <QDir>
#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zr {

namespace {

const QString kFolderName = QStringLiteral("zipTmpOlv");

// A trailing slash would make open() follow a link even with O_NOFOLLOW.
QByteArray WithoutTrailingSlashes(const QString& path) {
    QByteArray bytes = QFile::encodeName(path);
    while (bytes.size() > 1 && bytes.endsWith('/')) {
        bytes.chop(1);
    }
    return bytes;
}

// The folder itself, only when it is a real directory of this user.
int OpenOwnFolder(const QByteArray& path) {
    const int fd = open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || st.st_uid != geteuid()) {
        close(fd);
        return -1;
    }
    return fd;
}

std::vector<std::string> ReadNames(DIR* dir) {
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    return names;
}

// Takes ownership of fd. Names are read first, as deleting while reading a directory may skip entries.
void DeleteContentsAt(int fd) {
    DIR* dir = fdopendir(fd);
    if (dir == nullptr) {
        close(fd);
        return;
    }
    for (const std::string& name : ReadNames(dir)) {
        struct stat st {};
        if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            const int sub = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub >= 0) {
                DeleteContentsAt(sub);
            }
            unlinkat(fd, name.c_str(), AT_REMOVEDIR);
        } else if (S_ISLNK(st.st_mode) || (st.st_mode & S_IWUSR) != 0) {
            unlinkat(fd, name.c_str(), 0); // a file without write permission is read-only: it stays
        }
    }
    closedir(dir);
}

} // namespace

QString TempFolder::Create() {
    const QString path = QDir::tempPath() + u'/' + kFolderName;
    mkdir(QFile::encodeName(path).constData(), 0700);
    return path + u'/';
}

void TempFolder::Remove(const QString& path) {
    if (path.isEmpty()) {
        return;
    }
    const QByteArray bytes = WithoutTrailingSlashes(path);
    const int fd = OpenOwnFolder(bytes);
    if (fd < 0) {
        return;
    }
    DeleteContentsAt(fd);
    rmdir(bytes.constData());
}

void TempFolder::DeleteContents(const QString& folder) {
    const int fd = OpenOwnFolder(WithoutTrailingSlashes(folder));
    if (fd >= 0) {
        DeleteContentsAt(fd);
    }
}

} // namespace zr
