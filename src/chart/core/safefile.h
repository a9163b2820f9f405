// Replacing a user's file without ever losing it: the new content goes into a
// temporary file of our own beside the target, is synced to the disk and then
// renamed over the target in one step, and the folder is synced so that the
// rename survives a power cut. Shared by the project save, the backup copy and
// the exports, in the program and in the converter.
//
// Temporary files get a unique name, are created exclusively (never over an
// existing file, never through a link) and are locked while in use; only a
// file this save created is renamed or removed. A killed save leaves a hidden,
// unlocked temporary file that a later save of the same target clears.
#pragma once

#include <QIODevice>
#include <QString>
#include <functional>

namespace SafeFile
{

// The I/O steps of a replace, named for the test seam below.
enum class Step {
    CheckTarget, // may the target be written (opened for writing, untouched)
    Create, // the temporary file, or the target itself in a locked folder
    Write,
    Sync, // the file's content to the disk
    Close,
    Rename,
    SyncFolder, // the rename to the disk
    OpenSource, // copy: open the file that is copied
    ReadSource,
};

// Test seam: when set, called before each step with the step and the file it
// concerns; a non-zero errno makes that step fail with it. Unset in the program.
using FaultHook = std::function<int(Step, const QString &)>;
void setFaultHook(FaultHook hook);

// The real file that path names: every link of a chain followed, each relative
// to the folder of the link it came from (a ".." inside a linked folder means
// what the system means by it), and the folder made canonical. A name that does
// not exist yet, or a chain ending in a missing file, gives the missing name.
QString resolvedTarget(const QString &path);

// Why a path cannot be opened as a document: empty when it is a regular file (or
// does not exist); otherwise the translated reason, for a folder, a FIFO, a
// device or a socket, which would block or mislead a reader.
QString notRegularFileReason(const QString &path);

// Test seam: the call that syncs a file or a folder to the disk, so that a test
// sees the sync itself. fsync unless set; nullptr restores it.
using SyncCall = int (*)(int fd);
void setSyncCall(SyncCall call);

// Why a save to path must not follow the links on its way: empty when it may.
// In a sticky folder that everyone may write (the system's temporary folder)
// anybody can plant a link; as the kernel does when it protects links, one is
// followed there only when it is the user's own or the folder owner's.
QString refusedLinkReason(const QString &path);

// One replace of a file. open() decides how: normally a new temporary file
// that takes the target's owner, group, mode and extended attributes (an ACL
// among them) and is renamed over it. In place, after the old content has been
// copied, when the folder refuses new files for lack of permission, or when the
// new file could not keep the target's owner, group, attributes or its other
// hard links. A target that may not be written, or is not a regular file, is
// refused. Any failure before commit() has returned true leaves the target as
// it was (in place: its old content is written back); an unfinished replace is
// cancelled by the destructor.
class Replace
{
public:
    // target: the real file (see resolvedTarget).
    explicit Replace(const QString &target);
    ~Replace();
    Replace(const Replace &) = delete;
    Replace &operator=(const Replace &) = delete;

    // Before anything of the target changes, an existing target is copied to
    // backup (itself replaced safely, synced, with the target's mode and never
    // more readable than it). Best effort: a failed backup fails no save.
    void setBackup(const QString &backup);
    bool open();
    // Where the content goes; valid between open() and commit() / cancel().
    QIODevice &device();
    // Syncs, closes and renames the temporary file over the target, then syncs the
    // folder. False when any of it failed; the target is then the old file, or the
    // new one when only the folder sync failed.
    bool commit();
    // Removes the temporary file; the target stays as it was.
    void cancel();
    bool inPlace() const;
    // After a failed write in place: whether the old content was written back.
    bool restored() const;

    class Private;

private:
    friend bool copyReplacing(const QString &from, const QString &to);
    Private *d;
};

// Copies from over to with a Replace; to is never missing nor half copied. The
// copy gets from's mode and, where the user may set it, its group; with another
// group, that group gets no more than others may do with from.
bool copyReplacing(const QString &from, const QString &to);

// The note that goes with "Error while writing file!" after a failed replace:
// empty unless the file was being written in place, where it tells whether the
// previous content was written back.
QString failureNote(const Replace &replace);

// The name of temporary files of target without their unique ending: a hidden
// name in target's folder, so that what a killed save left can be told as ours.
QString temporaryPrefix(const QString &target);

} // namespace SafeFile
