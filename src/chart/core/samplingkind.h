// What a file holds, told from its first bytes, and what dropping a file on the
// main window does with it. Shared by the window and the converter.
#pragma once

#include <QByteArray>
#include <QString>

enum class FileKind { BinaryLog, ZelmaticCsv, DryMateCsv, Project };

// Bytes fileKind needs to see.
constexpr int kKindHeadSize = 64;

// The kind by the first bytes of a file: the binary log signature, the header of a
// project (any version: which ones are read is the project reader's business), an
// empty first line (a dryMate-VIS export, also when ended by a carriage return);
// anything else is taken for a Zelmatic CSV, whose reader then says what is wrong.
FileKind fileKind(const QByteArray &head);
// The same for a file; one that cannot be read counts as a Zelmatic CSV, so that
// its importer reports the failure as the program always does.
FileKind fileKindOf(const QString &path);

struct DropAction {
    enum Kind {
        Open, // a project: "Open Project"
        Import, // a sampling: imported into a new project as `format`
        NotLocal, // not a file of this computer
        Folder,
        UnknownType, // neither a project nor a sampling by its name
    };
    Kind kind = UnknownType;
    FileKind format = FileKind::ZelmaticCsv;
};

// A project (*.gpx) is opened; a sampling (*.LOG, *.csv, any case) is imported in
// the format its content shows, or opened when it holds a project. localPath is
// empty for what is not a local file.
DropAction dropAction(const QString &localPath, bool isFolder, const QByteArray &head);
