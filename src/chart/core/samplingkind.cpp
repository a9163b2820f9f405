/*
 * Judges a file by its leading bytes, then lets the .log suffix overrule a CSV verdict. One path
 * opens the file and reads those bytes itself; the drop path is handed them by its caller and
 * never touches the disk, so it works from the name, the folder flag and the head alone. Both
 * apply the same suffix rule after the content test.
 */
#include "samplingkind.h"

#include "import/core/binarylogreader.h"
#include "projectfile.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

FileKind fileKind(const QByteArray &head)
{
    // isSignature gets a bare pointer without a length, so the size is tested first; a shorter
    // head goes on to the text tests.
    if (head.size() >= BinaryLog::kSignatureSize && BinaryLog::isSignature(head.constData()))
        return FileKind::BinaryLog;
    // A project starts with the length of its header text and the header.
    const QByteArray header(ProjectFile::kHeaderV14);
    QByteArray projectStart(4, '\0');
    qToBigEndian<qint32>(ProjectFile::kHeaderLength, projectStart.data());
    projectStart += header.left(header.indexOf(" - "));
    if (head.startsWith(projectStart))
        return FileKind::Project;
    if (head.startsWith('\n') || head.startsWith("\r\n"))
        return FileKind::DryMateCsv;
    return FileKind::ZelmaticCsv;
}

namespace
{
// A .log without the signature is no CSV either: the binary reader says what it is.
FileKind withSuffix(FileKind kind, const QString &suffix)
{
    // Only the two CSV verdicts are overruled: a .log that starts like a project stays a project.
    if (suffix.compare(QLatin1String("log"), Qt::CaseInsensitive) == 0
        && (kind == FileKind::ZelmaticCsv || kind == FileKind::DryMateCsv))
        return FileKind::BinaryLog;
    return kind;
}
} // namespace

FileKind fileKindOf(const QString &path)
{
    const QString suffix = path.mid(path.lastIndexOf(QLatin1Char('.')) + 1);
    QFile file(path);
    // Only a regular file is read: a FIFO or a device would block.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return withSuffix(FileKind::ZelmaticCsv, suffix);
    return withSuffix(fileKind(file.read(kKindHeadSize)), suffix);
}

DropAction dropAction(const QString &localPath, bool isFolder, const QByteArray &head)
{
    DropAction a;
    if (localPath.isEmpty()) {
        a.kind = DropAction::NotLocal;
        return a;
    }
    if (isFolder) {
        a.kind = DropAction::Folder;
        return a;
    }
    const int dot = localPath.lastIndexOf(QLatin1Char('.'));
    const int slash = localPath.lastIndexOf(QLatin1Char('/'));
    // A dot before the last slash belongs to a folder: in "/a.csv/data" the dot is at 2 and the
    // slash at 6, so the suffix is empty and the kind stays UnknownType.
    const QString suffix = dot > slash ? localPath.mid(dot + 1).toLower() : QString();
    if (suffix == QLatin1String("gpx")) {
        a.kind = DropAction::Open;
        a.format = FileKind::Project;
    } else if (suffix == QLatin1String("log") || suffix == QLatin1String("csv")) {
        a.format = withSuffix(fileKind(head), suffix);
        a.kind = a.format == FileKind::Project ? DropAction::Open : DropAction::Import;
    }
    return a;
}
