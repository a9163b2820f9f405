// A copy of what a project save writes, so that the save can run on a worker
// thread while the user goes on working with the document: the record, the
// used samples of the lines in use and, for a dryMate project, the used state
// codes and the parameters. Taking it costs a copy of the used samples on the
// caller's thread; the copy's slots beyond a line's count are zero, as they are
// in a document, so the file is the one a save of the document writes.
#pragma once

#include "model/chartdata.h"
#include "model/taskhost.h"

#include <QString>
#include <memory>

namespace ProjectFile
{

class Snapshot
{
public:
    Snapshot(const Snapshot &) = delete;
    Snapshot &operator=(const Snapshot &) = delete;
    ~Snapshot();

    // Copies what a save of data writes. Null when the memory cannot be had.
    static std::unique_ptr<Snapshot> take(const ChartData &data);

    // Saves the copy to path as ProjectFile::save does (backup, safe replace,
    // sync, the same messages); any thread. Stamps the copy's saveTime.
    TaskResult save(const QString &path, TaskHost &host);

    // The record as saved (saveTime stamped by save()).
    const ChartSetup &setup() const;

private:
    Snapshot();
    std::unique_ptr<ChartData> m_data;
};

} // namespace ProjectFile
