// Archives for the save tests, and a folder that cannot be written into.
#include "SaveTestArchives.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace test {

namespace {

// The fixed seed gives the same bytes on every run, so each archive and its originals repeat
// exactly; fillRange writes size / 4 words, which covers every byte for the sizes used here, such
// as 200000 (50000 words) and 16 MiB.
QByteArray RandomBytes(qsizetype size, quint32 seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

// Each line ends with its own index, so no two lines are alike; for example Lines("a ", 2) gives
// "a 0\na 1\n".
QByteArray Lines(const QByteArray& line, int count) {
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += line + QByteArray::number(i) + '\n';
    return text;
}

} // namespace

QString SaveTestArchives::Road(const QStringList& corrupt) {
    const QMap<QString, QByteArray> files{
        {QStringLiteral("a.txt"), Lines("hello, world ", 3000)},
        {QStringLiteral("dir/b.bin"), RandomBytes(200000, 7)},
        {QStringLiteral("docs/c.txt"), "a few words\n"},
        {QStringLiteral("docs/d.txt"), Lines("more text ", 500)},
    };
    // QMap keeps its keys sorted, so RoadNames gives a.txt, dir/b.bin, docs/c.txt, docs/d.txt in
    // that order, whatever order the list above uses.
    m_roadNames = files.keys();
    // Every road archive loses its central directory; each corrupt name adds a pair, so {"a.txt"}
    // gives --cut-central --corrupt a.txt.
    QStringList options{QStringLiteral("--cut-central")};
    for (const QString& name : corrupt)
        options << QStringLiteral("--corrupt") << name;
    return Zip(QStringLiteral("road.zip"), files, options);
}

QString SaveTestArchives::Large() {
    const QMap<QString, QByteArray> files{{QStringLiteral("a-first.txt"), Lines("first entry ", 100)},
                                          {QStringLiteral("big.bin"), RandomBytes(16 << 20, 11)}};
    return Zip(QStringLiteral("large.zip"), files, {QStringLiteral("--store"), QStringLiteral("--cut-central")});
}

// The files map is empty, so make_test_zip.py makes the count entries itself from --many and
// m_originals gains nothing for them.
QString SaveTestArchives::ManySmall(int count) {
    return Zip(QStringLiteral("many.zip"), {},
               {QStringLiteral("--many"), QString::number(count), QStringLiteral("--cut-central")});
}

QString SaveTestArchives::Zip(const QString& name, const QMap<QString, QByteArray>& files, const QStringList& options) {
    // The counter starts at 1 for each SaveTestArchives, so its archives land in archive1,
    // archive2, and so on, and two archives with the same name never share a folder.
    const QDir folder(m_folder + QStringLiteral("/archive%1").arg(++m_nArchives));
    // A name already present takes the bytes of the newest archive, so Original returns the latest
    // archive's version of a shared name.
    m_originals.insert(files);
    const QString originals = folder.filePath(QStringLiteral("originals"));
    QDir().mkpath(originals);
    for (auto file = files.begin(); file != files.end(); ++file) {
        const QString path = originals + u'/' + file.key();
        // Names with folders, such as dir/b.bin, need their parent folder before they can be
        // written.
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!Write(path, file.value()))
            qFatal("cannot write %s", qPrintable(path));
    }
    const QString archive = folder.filePath(name);
    QProcess python;
    // The script gets the archive path, then the originals folder, then the options in order.
    python.start(QStringLiteral("python3"),
                 QStringList{QStringLiteral(ZR_SAVE_TEST_DIR "/make_test_zip.py"), archive, originals} + options);
    // A run that takes more than 120 s, or exits with a nonzero status, stops the whole test with
    // the script's stderr.
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
        qFatal("make_test_zip.py failed: %s", python.readAllStandardError().constData());
    return archive;
}

QByteArray SaveTestArchives::Read(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty, the same as a file that is really empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool SaveTestArchives::Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // Returns true only when the file opened and every byte went in.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

int SaveTestArchives::UnzipTest(const QString& archive) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), archive});
    // Gives -1 when unzip takes more than 120 s or does not exit normally, so callers can tell
    // this apart from unzip's own status.
    return unzip.waitForFinished(120000) && unzip.exitStatus() == QProcess::NormalExit ? unzip.exitCode() : -1;
}

QStringList SaveTestArchives::UnzipNames(const QString& archive) {
    QProcess unzip;
    // -Z1 prints one name per line; SkipEmptyParts drops the empty piece after the last newline,
    // and a failed run gives an empty list.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive});
    unzip.waitForFinished(120000);
    return QString::fromUtf8(unzip.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

LockedFolder::LockedFolder(const QString& path) : m_path(path) {
    QDir().mkpath(path);
    // The folder is set to r-x for owner, group and others, which is enough for an ordinary user.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                    QFile::ReadOther | QFile::ExeOther);
    // The immutable attribute is tried only when write access is still granted, as it is for root,
    // and m_bImmutable records whether it took hold.
    if (!IsLocked())
        m_bImmutable = SetImmutable(true);
}

LockedFolder::~LockedFolder() {
    // The attribute is cleared first, because an immutable folder refuses permission changes, even
    // from root.
    if (m_bImmutable)
        SetImmutable(false);
    // The owner gets write access back, so the folder can be emptied afterwards.
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool LockedFolder::IsLocked() const {
    // access checks the real user's write permission and also sees the immutable attribute.
    return ::access(QFile::encodeName(m_path).constData(), W_OK) != 0;
}

bool LockedFolder::SetImmutable(bool on) const {
    // A read-only open of the folder is enough for the flag ioctls, and O_DIRECTORY makes the open
    // fail on anything that is not a folder.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    // Reading the flags first and changing only FS_IMMUTABLE_FL keeps every other attribute; this
    // returns false when the file system lacks the flags or the user lacks the right to set them.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

} // namespace test
