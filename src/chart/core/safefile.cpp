#include "safefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <vector>
#ifdef Q_OS_UNIX
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#else
#include <QSaveFile>
#endif

namespace SafeFile
{

static FaultHook &hook()
{
    static FaultHook h;
    return h;
}

void setFaultHook(FaultHook h)
{
    hook() = std::move(h);
}

// The errno a test wants this step to fail with; 0 to run it.
static int fault(Step step, const QString &path)
{
    return hook() ? hook()(step, path) : 0;
}

static SyncCall &syncCall()
{
    static SyncCall call = nullptr;
    return call;
}

void setSyncCall(SyncCall call)
{
    syncCall() = call;
}

static constexpr char kMarker[] = ".trendolyx-";
static constexpr int kUniqueLength = 8;

QString temporaryPrefix(const QString &target)
{
    const QFileInfo info(target);
    QString base = info.fileName();
    // The temporary name must fit where the target's does; a long name is cut.
    while (!base.isEmpty()
        && QFile::encodeName(QLatin1Char('.') + base + QLatin1String(kMarker)).size() + kUniqueLength > 255)
        base.chop(1);
    return info.path() + QStringLiteral("/.") + base + QLatin1String(kMarker);
}

static QString uniqueName(const QString &prefix)
{
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString name = prefix;
    for (int i = 0; i < kUniqueLength; ++i)
        name += QLatin1Char(digits[QRandomGenerator::global()->bounded(36)]);
    return name;
}

QString notRegularFileReason(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isFile())
        return QString();
    return QCoreApplication::translate("TXChartClass", "\"%1\" is not a regular file and cannot be opened.")
        .arg(info.fileName());
}

#ifdef Q_OS_UNIX

static QByteArray folderOf(const QByteArray &path)
{
    const int slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

static QByteArray nameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

static int syncFile(int fd)
{
    return syncCall() ? syncCall()(fd) : ::fsync(fd);
}

QString refusedLinkReason(const QString &path)
{
    QByteArray current = QFile::encodeName(path);
    for (int hops = 0; hops < 40; ++hops) {
        struct stat link, folder;
        if (::lstat(current.constData(), &link) != 0 || !S_ISLNK(link.st_mode))
            break;
        if (::stat(folderOf(current).constData(), &folder) == 0 && (folder.st_mode & S_ISVTX)
            && (folder.st_mode & S_IWOTH) && link.st_uid != ::geteuid() && link.st_uid != folder.st_uid)
            return QCoreApplication::translate("TXChartClass",
                "\"%1\" is a link that another user has placed in a shared folder; it is not followed. "
                "Please choose another name.")
                .arg(QFile::decodeName(current));
        std::vector<char> to(size_t(PATH_MAX) + 1);
        const ssize_t n = ::readlink(current.constData(), to.data(), to.size() - 1);
        if (n <= 0)
            break;
        const QByteArray next(to.data(), int(n));
        current = next.startsWith('/') ? next : folderOf(current) + '/' + next;
    }
    return QString();
}

QString resolvedTarget(const QString &path)
{
    QByteArray current = QFile::encodeName(path);
    // As the system does: no more than 40 links in a chain.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(current.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        std::vector<char> link(size_t(PATH_MAX) + 1);
        const ssize_t n = ::readlink(current.constData(), link.data(), link.size() - 1);
        if (n <= 0)
            break;
        const QByteArray to(link.data(), int(n));
        // Not cleaned as text: "dir/../x" is resolved by the system through dir.
        current = to.startsWith('/') ? to : folderOf(current) + '/' + to;
    }
    char *real = ::realpath(folderOf(current).constData(), nullptr);
    if (!real)
        return QFile::decodeName(current);
    QByteArray folder(real);
    std::free(real);
    if (!folder.endsWith('/'))
        folder += '/';
    return QFile::decodeName(folder + nameOf(current));
}

// Writes straight to a descriptor: every byte reaches the system before write()
// returns, so a failure is seen where it happens.
class FdDevice : public QIODevice
{
public:
    int fd = -1;
    QString name;
    bool failed = false;

    // Seekable, so that a writer can fill in a length it knows only at the end.
    bool isSequential() const override { return false; }
    bool seek(qint64 pos) override
    {
        return !failed && ::lseek(fd, off_t(pos), SEEK_SET) == off_t(pos) && QIODevice::seek(pos);
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override
    {
        if (failed)
            return -1;
        if (const int e = fault(Step::Write, name)) {
            errno = e;
            failed = true;
            return -1;
        }
        qint64 done = 0;
        while (done < len) {
            const ssize_t n = ::write(fd, data + done, size_t(len - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                failed = true;
                return -1;
            }
            done += n;
        }
#ifdef Q_OS_LINUX
        // The disk starts on what is written while the rest is still being
        // made, so that the sync at the end has little left to wait for.
        unflushed += len;
        if (unflushed >= kFlushBytes) {
            (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
            unflushed = 0;
        }
#endif
        return len;
    }

private:
    static constexpr qint64 kFlushBytes = qint64(1) << 20;
    qint64 unflushed = 0;
};

class Replace::Private
{
public:
    QString target;
    QByteArray targetName;
    QByteArray temporary; // ours, while not renamed
    int lockFd = -1; // holds the lock on the temporary file until it is gone
    dev_t device = 0;
    ino_t inode = 0;
    bool inPlace = false;
    bool done = false;
    bool restored = false;
    QString backup;
    // A copy's source: the new file takes its mode and group, not the target's.
    bool hasModel = false;
    struct stat model;
    QByteArray oldContent; // of a target written in place, until it is done
    FdDevice out;

    enum class Made { Yes, Failed, CannotKeep };
    Made openTemporary(const struct stat *old);
    bool keepAttributes(int fd, const struct stat *old);
    bool openInPlace();
    void restore();
    void clearLeftovers();
    void removeTemporary();
};

// The extended attributes of the file at from (an ACL among them) given to the
// file open as to, and none else (a folder's default ACL gives new files one);
// false when one cannot be read, set or removed.
static bool copyAttributes(const QByteArray &from, int to)
{
    ssize_t size = ::llistxattr(from.constData(), nullptr, 0);
    if (size < 0)
        return errno == ENOTSUP; // a file system without them has none to keep
    std::vector<char> names(size_t(size) + 1, 0);
    size = ::llistxattr(from.constData(), names.data(), names.size() - 1);
    if (size < 0)
        return false;
    const ssize_t ownSize = ::flistxattr(to, nullptr, 0);
    std::vector<char> own(size_t(qMax<ssize_t>(ownSize, 0)) + 1, 0);
    const ssize_t ownLength = ownSize > 0 ? ::flistxattr(to, own.data(), own.size() - 1) : 0;
    for (const char *name = own.data(); name < own.data() + qMax<ssize_t>(ownLength, 0);
         name += std::strlen(name) + 1) {
        bool kept = false;
        for (const char *n = names.data(); n < names.data() + size && !kept; n += std::strlen(n) + 1)
            kept = std::strcmp(n, name) == 0;
        if (!kept && ::fremovexattr(to, name) != 0)
            return false;
    }
    std::vector<char> value;
    for (const char *name = names.data(); name < names.data() + size; name += std::strlen(name) + 1) {
        const ssize_t length = ::lgetxattr(from.constData(), name, nullptr, 0);
        if (length < 0)
            return false;
        value.resize(size_t(length) + 1);
        const ssize_t got = ::lgetxattr(from.constData(), name, value.data(), value.size());
        if (got < 0 || ::fsetxattr(to, name, value.data(), size_t(got), 0) != 0)
            return false;
    }
    return true;
}

static bool writeAll(int fd, const char *data, qint64 length)
{
    for (qint64 done = 0; done < length;) {
        const ssize_t n = ::write(fd, data + done, size_t(length - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// The new file takes what the old one has, so that the rename changes nothing
// but the content; false when something of it cannot be kept. A copy takes
// its source's mode and group instead, never its owner, and is never more
// readable than the source.
bool Replace::Private::keepAttributes(int fd, const struct stat *old)
{
    struct stat now;
    if (hasModel) {
        mode_t mode = model.st_mode & 0777;
        if (::fstat(fd, &now) == 0 && now.st_gid != model.st_gid)
            (void)::fchown(fd, uid_t(-1), model.st_gid);
        if (::fstat(fd, &now) != 0)
            return false;
        // Another group gets what others get from the source.
        if (now.st_gid != model.st_gid)
            mode = (mode & ~mode_t(070)) | ((mode & 07) << 3);
        return ::fchmod(fd, mode) == 0;
    }
    if (!old)
        return true;
    if (old->st_nlink > 1)
        return false; // a rename would part this name from the file's other names
    if (old->st_uid != ::geteuid() || old->st_gid != ::getegid()) {
        // Root keeps the owner; anybody else at least the group, where he may set it.
        if (::fchown(fd, old->st_uid, old->st_gid) != 0)
            (void)::fchown(fd, uid_t(-1), old->st_gid);
    }
    return ::fstat(fd, &now) == 0 && now.st_uid == old->st_uid && now.st_gid == old->st_gid
        && ::fchmod(fd, old->st_mode & 07777) == 0 && copyAttributes(targetName, fd);
}

// Whether the file open as fd is still the one under name: a cleanup of
// another save may have removed it before we locked it.
static bool stillNamed(int fd, const QByteArray &name, dev_t &device, ino_t &inode)
{
    struct stat a, b;
    if (::fstat(fd, &a) != 0 || ::lstat(name.constData(), &b) != 0)
        return false;
    device = a.st_dev;
    inode = a.st_ino;
    return a.st_nlink > 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A temporary file of this target that no save holds is what a killed save
// left: removed. Only the user's own regular files of our naming are looked at.
void Replace::Private::clearLeftovers()
{
    const QByteArray prefix = QFile::encodeName(temporaryPrefix(target));
    const QByteArray folder = folderOf(prefix);
    const QByteArray start = nameOf(prefix);
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith(start) || name.size() != start.size() + kUniqueLength)
            continue;
        const QByteArray path = folder + '/' + name;
        struct stat st;
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        dev_t device;
        ino_t inode;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillNamed(fd, path, device, inode) && device == st.st_dev
            && inode == st.st_ino)
            ::unlink(path.constData());
        ::close(fd);
    }
    ::closedir(dir);
}

Replace::Private::Made Replace::Private::openTemporary(const struct stat *old)
{
    const QString prefix = temporaryPrefix(target);
    for (int attempt = 0; attempt < 64; ++attempt) {
        const QString name = uniqueName(prefix);
        const QByteArray encoded = QFile::encodeName(name);
        int fd = -1;
        if (const int e = fault(Step::Create, name))
            errno = e;
        else
            // Never an existing file, never through a link; private until it has
            // the target's permissions.
            fd = ::open(
                encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, old ? 0600 : 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return Made::Failed;
        }
        const int lock = ::open(encoded.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        const bool locked = lock >= 0 && (::flock(lock, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK);
        if (!locked || !stillNamed(fd, encoded, device, inode)) {
            // Taken by the cleanup of another save: it removes the file.
            if (lock >= 0)
                ::close(lock);
            ::close(fd);
            continue;
        }
        out.fd = fd;
        out.name = name;
        temporary = encoded;
        lockFd = lock;
        if (!keepAttributes(fd, old)) {
            removeTemporary();
            ::close(fd);
            out.fd = -1;
            ::close(lock);
            lockFd = -1;
            return Made::CannotKeep;
        }
        return Made::Yes;
    }
    errno = EEXIST;
    return Made::Failed;
}

// The target written in place: its whole old content is read first, so that a
// failed write can put it back, and the backup is made before the target is
// emptied. A target that cannot be read is not written in place.
bool Replace::Private::openInPlace()
{
    const int in = ::open(targetName.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st;
    bool read = ::fstat(in, &st) == 0 && S_ISREG(st.st_mode) && st.st_size < (qint64(1) << 30);
    if (read) {
        oldContent.resize(int(st.st_size));
        qint64 got = 0;
        while (read) {
            if (got == oldContent.size())
                oldContent.resize(got + (1 << 16)); // grown since the look
            const ssize_t n = ::read(in, oldContent.data() + got, size_t(oldContent.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                read = false;
            else if (n == 0)
                break;
            else
                got += n;
        }
        oldContent.resize(int(got));
    }
    ::close(in);
    if (!read) {
        oldContent.clear();
        return false;
    }
    if (!backup.isEmpty())
        copyReplacing(target, backup);
    int fd = -1;
    if (const int e = fault(Step::Create, target))
        errno = e;
    else
        fd = ::open(targetName.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 || ::ftruncate(fd, 0) != 0) {
        if (fd >= 0)
            ::close(fd);
        oldContent.clear();
        return false;
    }
    if (hasModel)
        (void)keepAttributes(fd, nullptr); // an older backup may have been more readable
    inPlace = true;
    out.fd = fd;
    out.name = target;
    out.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return true;
}

// After a failed write in place: the old content back, synced.
void Replace::Private::restore()
{
    const int fd = ::open(targetName.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    bool ok = fd >= 0 && ::ftruncate(fd, 0) == 0 && writeAll(fd, oldContent.constData(), oldContent.size())
        && syncFile(fd) == 0;
    if (fd >= 0)
        ok = ::close(fd) == 0 && ok;
    restored = ok;
    oldContent.clear();
}

void Replace::Private::removeTemporary()
{
    if (temporary.isEmpty())
        return;
    struct stat st;
    if (::lstat(temporary.constData(), &st) == 0 && st.st_dev == device && st.st_ino == inode)
        ::unlink(temporary.constData());
    temporary.clear();
}

Replace::Replace(const QString &target)
    : d(new Private)
{
    d->target = target;
    d->targetName = QFile::encodeName(target);
}

Replace::~Replace()
{
    cancel();
    delete d;
}

void Replace::setBackup(const QString &backup)
{
    d->backup = backup;
}

bool Replace::restored() const
{
    return d->restored;
}

bool Replace::open()
{
    struct stat old;
    const bool exists = ::lstat(d->targetName.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        return false;
    if (exists) {
        // Only a regular file is replaced; one the user may not write is refused,
        // as opening it for writing would be.
        if (!S_ISREG(old.st_mode))
            return false;
        int fd = -1;
        if (const int e = fault(Step::CheckTarget, d->target))
            errno = e;
        else
            fd = ::open(d->targetName.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        ::close(fd);
    }
    d->clearLeftovers();
    const Private::Made made = d->openTemporary(exists ? &old : nullptr);
    if (made == Private::Made::Yes) {
        if (exists && !d->backup.isEmpty())
            copyReplacing(d->target, d->backup);
        d->out.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        return true;
    }
    // A folder that refuses new files for lack of permission can still hold a
    // file the user may write, and a shared file may have an owner, a group,
    // attributes or other names that a new file cannot keep: those are written
    // in place. Any other failure (a full disk, a quota, a name too long) leaves
    // the target alone.
    if (!exists || (made == Private::Made::Failed && errno != EACCES && errno != EPERM))
        return false;
    return d->openInPlace();
}

QIODevice &Replace::device()
{
    return d->out;
}

bool Replace::inPlace() const
{
    return d->inPlace;
}

static bool step(Step s, const QString &path, bool ok)
{
    if (const int e = fault(s, path)) {
        errno = e;
        return false;
    }
    return ok;
}

bool Replace::commit()
{
    if (d->out.fd < 0 || d->done)
        return false;
    FdDevice &out = d->out;
    bool ok = !out.failed && step(Step::Sync, out.name, true) && syncFile(out.fd) == 0;
    const bool closeFault = fault(Step::Close, out.name) != 0;
    ok = ::close(out.fd) == 0 && !closeFault && ok;
    out.fd = -1;
    out.close();
    if (ok && d->inPlace) {
        d->done = true;
        d->oldContent.clear();
        return true;
    }
    if (!ok) {
        cancel();
        return false;
    }
    if (!step(Step::Rename, d->target, true)
        || ::rename(d->temporary.constData(), d->targetName.constData()) != 0) {
        cancel();
        return false;
    }
    d->temporary.clear();
    cancel(); // releases the lock
    d->done = true;
    if (const int e = fault(Step::SyncFolder, d->target)) {
        errno = e;
        return false;
    }
    // A folder the user may not read cannot be opened to be synced: the rename
    // is done all the same, and the system writes it out in its own time.
    const int folder = ::open(folderOf(d->targetName).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return true;
    // Some file systems cannot sync a folder; they give no guarantee to keep.
    const bool synced = syncFile(folder) == 0 || errno == EINVAL || errno == ENOTSUP;
    ::close(folder);
    return synced;
}

void Replace::cancel()
{
    if (d->out.fd >= 0) {
        d->removeTemporary();
        ::close(d->out.fd);
        d->out.fd = -1;
        d->out.close();
    }
    d->removeTemporary();
    if (d->inPlace && !d->done) {
        d->done = true;
        d->restore();
    }
    if (d->lockFd >= 0) {
        ::close(d->lockFd);
        d->lockFd = -1;
    }
}

bool copyReplacing(const QString &from, const QString &to)
{
    int in = -1;
    if (const int e = fault(Step::OpenSource, from))
        errno = e;
    else
        in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st;
    Replace out(to);
    bool ok = ::fstat(in, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        out.d->hasModel = true;
        out.d->model = st;
        ok = out.open();
    }
    std::vector<char> chunk(size_t(1) << 20);
    while (ok) {
        if (const int e = fault(Step::ReadSource, from)) {
            errno = e;
            ok = false;
            break;
        }
        const ssize_t n = ::read(in, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = out.device().write(chunk.data(), n) == n;
    }
    ::close(in);
    return ok && out.commit();
}

#else // not a Unix system: Qt's own save file, without the folder sync

void setSyncCall(SyncCall) { }

QString refusedLinkReason(const QString &)
{
    return QString();
}

QString resolvedTarget(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

class Replace::Private
{
public:
    QSaveFile file;
    QString backup;
};

Replace::Replace(const QString &target)
    : d(new Private)
{
    d->file.setFileName(target);
}

Replace::~Replace()
{
    delete d;
}

bool Replace::open()
{
    const QFileInfo info(d->file.fileName());
    if (info.exists() && (!info.isFile() || !info.isWritable()))
        return false;
    d->file.setDirectWriteFallback(info.exists());
    if (info.exists() && !d->backup.isEmpty())
        copyReplacing(d->file.fileName(), d->backup);
    return d->file.open(QIODevice::WriteOnly);
}

void Replace::setBackup(const QString &backup)
{
    d->backup = backup;
}

bool Replace::restored() const
{
    return false;
}

QIODevice &Replace::device()
{
    return d->file;
}

bool Replace::commit()
{
    return d->file.commit();
}

void Replace::cancel()
{
    d->file.cancelWriting();
}

bool Replace::inPlace() const
{
    return false;
}

bool copyReplacing(const QString &from, const QString &to)
{
    QFile in(from);
    Replace out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open())
        return false;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() || out.device().write(chunk) != chunk.size())
            return false;
    }
    return out.commit();
}

#endif

QString failureNote(const Replace &replace)
{
    if (!replace.inPlace())
        return QString();
    return replace.restored()
        ? QCoreApplication::translate(
            "TXChartClass", "The file was being written in place; its previous content has been put back.")
        : QCoreApplication::translate("TXChartClass",
            "The file was being written in place and is incomplete; its previous content could not be put "
            "back.");
}

} // namespace SafeFile
