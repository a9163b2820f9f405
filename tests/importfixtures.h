// Small sampling files written by the import tests.
#pragma once

#include "model/taskhost.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtEndian>
#include <cstring>

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
}

// A binary log: signature, 3008-byte header and a ring of lastIndex + 1 slots.
struct LogFixture {
    QByteArray header = QByteArray(3008, '\0');
    QByteArray data;
    int columns;
    bool signatureOk = true;

    LogFixture(const char *kind, int columnCount, int lastIndex, int interval, uint32_t firstSecond)
        : columns(columnCount)
    {
        std::memcpy(header.data(), kind, std::strlen(kind));
        set(36, columnCount);
        set(44, lastIndex);
        set(48, interval);
        data = QByteArray(4 * qMax(columnCount, 1) * (lastIndex + 1), '\0');
        set(52, data.size());
        set(2756, firstSecond - 1000);
        set(2772, 1000); // timeBase + startOffset is the first record's second
    }
    void set(int offset, int32_t v) { qToLittleEndian<int32_t>(v, header.data() + offset); }
    int32_t get(int offset) const { return qFromLittleEndian<int32_t>(header.constData() + offset); }
    void setLine(
        int j, int type, int decimals = 0, int32_t factor = 0, int32_t divisor = 0, int32_t offset = 0)
    {
        header[256 + 128 * j] = static_cast<char>(type);
        header[259 + 128 * j] = static_cast<char>(decimals);
        set(272 + 128 * j, factor);
        set(276 + 128 * j, divisor);
        set(280 + 128 * j, offset);
    }
    void setName(int j, const QByteArray &name)
    {
        std::memcpy(header.data() + 2240 + 32 * j, name.constData(), name.size());
    }
    void setOldestSlot(int slot) { set(2764, 4 * columns * slot); }
    void setRecordCount(int n) { set(2780, n); }
    void setWord(int slot, int j, uint32_t w)
    {
        qToLittleEndian<uint32_t>(w, data.data() + 4 * (columns * slot + j));
    }
    void setRecord(int slot, const QList<uint32_t> &words)
    {
        for (int j = 0; j < words.size(); ++j)
            setWord(slot, j, words[j]);
    }

    QByteArray bytes() const
    {
        QByteArray sig = QByteArray("Climnova SampleFile (C)2014 Vestrik GmbH V40").leftJustified(64, ' ');
        if (!signatureOk)
            sig[10] = 'X';
        return sig + header + data;
    }
    void write(const QString &path) const { writeFile(path, bytes()); }
};

// Answers from a list (No when none is left) and records questions and progress.
struct ScriptedHost : TaskHost {
    QList<bool> answers;
    QStringList asked;
    QList<QPair<int, int>> steps;

    explicit ScriptedHost(QList<bool> a = {})
        : answers(a)
    {
    }
    bool askYesNo(const QString &text) override
    {
        asked << text;
        return !answers.isEmpty() && answers.takeFirst();
    }
    void progress(int overall, int detail) override { steps.append({ overall, detail }); }
};

// "dd.MM.yyyy hh:mm:ss" of minute m after 01.07.2024 10:00:00.
inline QByteArray csvTime(int minute)
{
    const int h = 10 + minute / 60;
    return QStringLiteral("%1.07.2024 %2:%3:00")
        .arg(1 + h / 24, 2, 10, QLatin1Char('0'))
        .arg(h % 24, 2, 10, QLatin1Char('0'))
        .arg(minute % 60, 2, 10, QLatin1Char('0'))
        .toLatin1();
}

// 01.07.2024 10:00:00 in Europe/Berlin (summer time, UTC+2), in ms.
constexpr qint64 kJuly1Berlin10 = 1719820800000LL;
