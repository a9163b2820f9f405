#include "safefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <vector>
#ifdef Q_OS_UNIX
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

    bool isSequential() const override { return true; }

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
        return len;
    }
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
    FdDevice out;

    bool openTemporary(const struct stat *old);
    void clearLeftovers();
    void removeTemporary();
};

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

bool Replace::Private::openTemporary(const struct stat *old)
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
            return false;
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
        if (old) {
            // The owner's change of a group or of others' rights may be refused; the
            // file is then his alone, which is safe.
            if (old->st_uid != ::geteuid() || old->st_gid != ::getegid())
                (void)::fchown(fd, old->st_uid, old->st_gid);
            (void)::fchmod(fd, old->st_mode & 07777);
        }
        out.fd = fd;
        out.name = name;
        temporary = encoded;
        lockFd = lock;
        return true;
    }
    errno = EEXIST;
    return false;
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
    if (d->openTemporary(exists ? &old : nullptr)) {
        d->out.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        return true;
    }
    // A folder that refuses new files for lack of permission can still hold a
    // project the user may write: that is written in place. Any other failure
    // (a full disk, a quota, a name too long) leaves the target alone.
    if (!exists || (errno != EACCES && errno != EPERM))
        return false;
    int fd = -1;
    if (const int e = fault(Step::Create, d->target))
        errno = e;
    else
        fd = ::open(d->targetName.constData(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    d->inPlace = true;
    d->out.fd = fd;
    d->out.name = d->target;
    d->out.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return true;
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
    bool ok = !out.failed && step(Step::Sync, out.name, true) && ::fsync(out.fd) == 0;
    const bool closeFault = fault(Step::Close, out.name) != 0;
    ok = ::close(out.fd) == 0 && !closeFault && ok;
    out.fd = -1;
    out.close();
    if (!ok || d->inPlace) {
        cancel();
        return ok;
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
    const int folder = ::open(folderOf(d->targetName).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    // Some file systems cannot sync a folder; they give no guarantee to keep.
    const bool synced = ::fsync(folder) == 0 || errno == EINVAL || errno == ENOTSUP;
    ::close(folder);
    return synced;
}

void Replace::cancel()
{
    if (d->out.fd >= 0) {
        // A write in place cannot be undone; what was written stays.
        if (!d->inPlace)
            d->removeTemporary();
        ::close(d->out.fd);
        d->out.fd = -1;
        d->out.close();
    }
    d->removeTemporary();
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
    bool ok = ::fstat(in, &st) == 0 && S_ISREG(st.st_mode) && out.open();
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
    return d->file.open(QIODevice::WriteOnly);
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

} // namespace SafeFile
