#include "versionfile.h"

#include <QtEndian>

static constexpr int kVersionFileSize = 12;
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
