#include "updatestore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

bool storeUpdater(const QString &path, const QByteArray &bytes, QString *error)
{
    const auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath()))
        return fail(QCoreApplication::translate("TXUpdateClass", "The folder %1 cannot be created")
                        .arg(QDir::toNativeSeparators(target.absolutePath())));

    // mkstemp creates the file itself (O_EXCL), so a name planted in the
    // folder cannot redirect the write.
    QByteArray temp = QFile::encodeName(
        target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return fail(systemError(errno));
    int failure = 0;
    if (fchmod(fd, S_IRWXU) != 0)
        failure = errno;
    for (qint64 done = 0; !failure && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            failure = n < 0 ? errno : EIO;
        else
            done += n;
    }
    if (!failure && fsync(fd) != 0)
        failure = errno;
    if (::close(fd) != 0 && !failure)
        failure = errno;
    // rename() replaces the directory entry, a link included, and never follows it.
    if (!failure
        && std::rename(temp.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        failure = errno;
    if (failure) {
        ::unlink(temp.constData());
        return fail(systemError(failure));
    }
    return true;
}
