// The update server's version file and the rule that decides whether it offers
// something newer than what is installed.
#pragma once

#include <QByteArray>
#include <QString>

static constexpr int kVersionFileSize = 12;

struct VersionFile
{
    bool valid = false;
    QString version; // up to 7 characters
    qint32 sizeKb = 0; // size of the updater as announced; only shown
};

// Takes the whole reply. Exactly 12 bytes: the version text in the first 7
// (cut at the first NUL), one unused byte, then the size as little-endian int32.
// Any other length gives an invalid result.
VersionFile readVersionFile(const QByteArray &bytes);

// True when the offered text sorts after the installed one character by
// character (so "1.10.00" is not newer than "1.7.200").
bool isNewerVersion(const QString &installed, const QString &offered);

// The most bytes an updater announced as `sizeKb` kB may have: the size rounded
// up by a kB, never more than 512 MB whatever the file announces.
qint64 updaterSizeLimit(qint32 sizeKb);
