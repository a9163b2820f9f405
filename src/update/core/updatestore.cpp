/*
 * Puts bytes from memory into an executable file, replacing whatever has that name in a single
 * step. storeUpdater makes the folder, fills a temporary file beside the target, flushes it and
 * renames it. The first failing step leaves its errno value in one variable, which skips the steps
 * after it except closing, and systemError turns that value into a translated text.
 */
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

// The system's texts come in the system's language, not the interface's.
static QString systemError(int code)
{
    const auto say = [](const char *text) { return QCoreApplication::translate("TXUpdateClass", text); };
    switch (code) {
    case EACCES:
    case EPERM:
        return say(QT_TRANSLATE_NOOP("TXUpdateClass", "No permission to write in this folder"));
    case EISDIR:
        return say(QT_TRANSLATE_NOOP("TXUpdateClass", "A folder stands where the update is to be stored"));
    case ENOSPC:
    case EDQUOT:
        return say(QT_TRANSLATE_NOOP("TXUpdateClass", "The disk is full"));
    case EROFS:
        return say(QT_TRANSLATE_NOOP("TXUpdateClass", "The disk is read-only"));
    case ENOENT:
    case ENOTDIR:
        return say(QT_TRANSLATE_NOOP("TXUpdateClass", "The folder does not exist"));
    case ENAMETOOLONG:
        return say(QT_TRANSLATE_NOOP("TXUpdateClass", "The file name is too long"));
    case EIO:
        return say(QT_TRANSLATE_NOOP("TXUpdateClass", "The disk reported an input/output error"));
    case EMFILE:
    case ENFILE:
        return say(QT_TRANSLATE_NOOP("TXUpdateClass", "Too many files are open"));
    default:
        break;
    }
    return say(QT_TRANSLATE_NOOP("TXUpdateClass", "The file could not be written (system error %1)"))
        .arg(code);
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
    // mkstemp writes the chosen name over the six X, so temp holds the real name from here on.
    // Being in the target's folder keeps the later rename within one file system.
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return fail(systemError(errno));
    int failure = 0;
    if (fchmod(fd, S_IRWXU) != 0)
        failure = errno;
    // write may take fewer bytes than offered: with 10 left and 4 taken, the next round starts 4
    // further on. An interrupted call wrote nothing and is repeated unchanged.
    for (qint64 done = 0; !failure && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A result of 0 sets no errno, so EIO stands in for it; otherwise the loop could run on
        // without progress.
        if (n <= 0)
            failure = n < 0 ? errno : EIO;
        else
            done += n;
    }
    // Flushed before the rename, so that a power cut does not leave the final name on a file whose
    // contents never reached the disk.
    if (!failure && fsync(fd) != 0)
        failure = errno;
    // Closed even after a failure, but an earlier error is kept because it is the cause.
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
