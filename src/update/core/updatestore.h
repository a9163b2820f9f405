// Storing a verified updater where the program starts it after it has ended.
#pragma once

#include <QByteArray>
#include <QString>

// Writes `bytes` as a new file at `path`, creating its folder when missing
// (a first start has none yet). The file is written beside the target and
// renamed over it: whatever stood at that name before (a file, or a link to
// somewhere else) is replaced, never written through, and the result is
// readable, writable and executable by the owner alone. False with the reason
// in *error when it fails; an earlier updater is then left as it was.
bool storeUpdater(const QString &path, const QByteArray &bytes, QString *error);
