/*
 * Decodes the fixed-size version record, compares version texts and derives the download limit
 * from the announced size.
 */
#include "versionfile.h"

#include <QtEndian>

static constexpr int kVersionTextSize = 7;
static constexpr int kSizeOffset = 8;

VersionFile readVersionFile(const QByteArray &bytes)
{
    VersionFile file;
    if (bytes.size() != kVersionFileSize)
        return file;
    const QByteArray text = bytes.left(kVersionTextSize);
    const int nul = text.indexOf('\0');
    file.version = QString::fromUtf8(nul < 0 ? text : text.left(nul));
    file.sizeKb = qFromLittleEndian<qint32>(bytes.constData() + kSizeOffset);
    file.valid = true;
    return file;
}

bool isNewerVersion(const QString &installed, const QString &offered) { return installed < offered; }

qint64 updaterSizeLimit(qint32 sizeKb)
{
    constexpr qint64 kCeiling = qint64(512) << 20;
    // Widened to 64 bits before the sum, so the largest int32 cannot overflow. 300 kB gives 301 *
    // 1024 = 308224 bytes; a negative size counts as 0 and gives 1024.
    return qMin((qint64(qMax(sizeKb, 0)) + 1) * 1024, kCeiling);
}
