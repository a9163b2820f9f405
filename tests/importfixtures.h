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

// Texts the readers of a dryMate companion set ask and tell.
inline const QString kCompanionError = QStringLiteral("Error while loading additional dryMate files!");
inline const QString kCompanionQuestion = QStringLiteral(
    "File seems to be part of a dryMate sampling. Try to load the state and settings information too?");

#ifdef QT_WIDGETS_LIB
// The import commands of a document, run with scripted dialogs (for the tests
// that link the widgets).
#include "testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QtTest>

// What the user was shown, a line a dialog: "Warning | title | text".
inline QStringList shownDialogs(const DialogSeam::Script &script)
{
    static const char *const kinds[] = { "Question", "Information", "Warning", "Critical", "OpenFile",
        "SaveFile", "Print", "Color", "ImageSize" };
    QStringList lines;
    for (const DialogSeam::Shown &s : script.shown)
        lines << QStringLiteral("%1 | %2 | %3").arg(QLatin1String(kinds[s.kind]), s.title, s.text);
    return lines;
}

// The detail and main texts of the progress windows (removed only later, so a
// finished import's window is still found).
inline QStringList progressTexts()
{
    QStringList texts;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *detail = w->findChild<QLabel *>(QStringLiteral("labelProgressDetail")))
            texts << detail->text() << w->findChild<QLabel *>(QStringLiteral("labelProgress"))->text();
    return texts;
}

// The columns of a table of import commands: the file chosen in the file
// dialog (none: cancelled), whether the companion question is answered Yes;
// what the command returns and what the user is shown; the import folder
// afterwards; and of a successful import, its progress window's texts, the
// line boxes that can be used (their texts, " (off)" for a line not shown)
// and whether the dryMate box is shown.
inline void addImportColumns()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("imported");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("progress");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<bool>("dryMate");
}

template <typename Doc> QStringList usableLineBoxes(const Doc &doc)
{
    QStringList boxes;
    for (const QCheckBox *box : doc.lineCheck)
        if (box->isEnabled())
            boxes << box->text() + (box->isChecked() ? QString() : QStringLiteral(" (off)"));
    return boxes;
}

// Runs the document's import command with the current row's answers and
// checks what the row expects.
template <typename Doc> void checkImport(Doc &doc, bool (Doc::*import)())
{
    QFETCH(QString, file);
    QFETCH(bool, yes);
    QFETCH(bool, imported);
    QFETCH(QStringList, shown);
    QFETCH(QString, folder);
    QFETCH(QStringList, progress);
    QFETCH(QStringList, boxes);
    QFETCH(bool, dryMate);

    // The windows of earlier imports are gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ScriptedDialogs d;
    if (!file.isEmpty())
        d.script.fileNames << file;
    if (yes)
        d.script.answers << QMessageBox::Yes;
    QCOMPARE((doc.*import)(), imported);
    QCOMPARE(shownDialogs(d.script), shown);
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(doc.importDir(), folder);
    if (!imported)
        return;
    QCOMPARE(progressTexts(), progress);
    QCOMPARE(usableLineBoxes(doc), boxes);
    QCOMPARE(!doc.dryMateCheck->isHidden(), dryMate);
}
#endif
