/*
 * Copies the part of a document that a save needs into a ChartData of its own, then hands that
 * copy to ProjectFile::save. take() reads the document without a lock, so the document must not
 * change until it returns; save() afterwards works on the copy alone.
 */
#include "projectsnapshot.h"

#include "projectfile.h"

#include <cstring>
#include <new>

namespace ProjectFile
{

Snapshot::Snapshot() = default;
Snapshot::~Snapshot() = default;

std::unique_ptr<Snapshot> Snapshot::take(const ChartData &data)
{
    // Plain new, because std::make_unique cannot reach the private constructor.
    std::unique_ptr<Snapshot> copy(new (std::nothrow) Snapshot);
    if (!copy)
        return nullptr;
    try {
        // A fresh document's buffers are untouched zero pages: only what is
        // copied below costs memory and time.
        copy->m_data = std::make_unique<ChartData>();
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
    ChartData &to = *copy->m_data;
    to.setup = data.setup;
    const int lineCount = qBound(0, data.setup.lineCount, kLineCount);
    for (int i = 0; i < lineCount; ++i) {
        const LineData &from = *data.lineData[i];
        LineData &line = *to.lineData[i];
        // The count and the reserved bytes after it, as they stand.
        std::memcpy(&line, &from, offsetof(LineData, time));
        // Only the copy length is clamped: a count of -1 copies no samples, yet line.count stays
        // -1.
        const size_t used = size_t(qBound(0, from.count, kMaxSamples));
        std::memcpy(line.time, from.time, used * sizeof from.time[0]);
        std::memcpy(line.value, from.value, used * sizeof from.value[0]);
    }
    if (data.setup.dryMateData != 0) {
        const StateLog &from = *data.stateLog;
        std::memcpy(to.stateLog, &from, offsetof(StateLog, code));
        const size_t used = size_t(qBound(0, from.count, kMaxSamples));
        std::memcpy(to.stateLog->code, from.code, used * sizeof from.code[0]);
        std::memcpy(to.parameters, data.parameters, sizeof(ParameterBlock));
    }
    return copy;
}

TaskResult Snapshot::save(const QString &path, TaskHost &host)
{
    return ProjectFile::save(path, *m_data, host);
}

const ChartSetup &Snapshot::setup() const
{
    // Refers into the snapshot, so it must not outlive it, nor be read while save() stamps
    // saveTime.
    return m_data->setup;
}

} // namespace ProjectFile
