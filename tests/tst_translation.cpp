// The German translation: every text of today's sources has a finished German
// text in the committed file, and its placeholders survive.
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace
{

// `context` and `source` together identify a text; the same source may need another translation in
// another context.
struct Message {
    QString context;
    QString source;
    QString translation;
    bool finished = false;
};

// The messages of a .ts file, by context and source.
QList<Message> readTs(const QString &path, QString *error)
{
    // Reads the file as a stream and returns the messages in file order. A file that cannot be
    // opened gives an empty list and sets `error`; broken XML also sets it but returns what was
    // read so far, so callers check `error` first.
    QList<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot open ") + path;
        return messages;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Message current;
    // atEnd() also becomes true after a parse error, so broken XML cannot keep this loop running.
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("name")) {
            // A context's name stands before its messages, so the value kept here applies to all
            // messages up to the next name.
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            current = Message();
            current.context = context;
        } else if (name == QLatin1String("source")) {
            current.source = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            // Qt Linguist marks texts that are unfinished or no longer used with a type attribute;
            // a finished one has none.
            current.finished = type.isEmpty();
            // Plural forms are child elements, which the default mode of readElementText() treats
            // as an error. The translation follows the source inside a message, so the record is
            // complete here.
            current.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            messages << current;
        }
    }
    if (xml.hasError())
        *error = path + QStringLiteral(": ") + xml.errorString();
    return messages;
}

// Sorting makes the order irrelevant but keeps duplicates: "%2 of %1" and "%1 von %2" both give
// %1, %2, while a text that uses %1 twice differs from one that uses it once.
QStringList placeholders(const QString &text)
{
    QStringList found;
    static const QRegularExpression re(QStringLiteral("%L?\\d+"));
    auto it = re.globalMatch(text);
    while (it.hasNext())
        found << it.next().captured();
    found.sort();
    return found;
}

} // namespace

class TestTranslation : public QObject
{
    Q_OBJECT

private slots:
    void everySourceTextTranslated();
};

void TestTranslation::everySourceTextTranslated()
{
    const QString root = qEnvironmentVariable("TX_SOURCE_DIR");
    QVERIFY(QFile::exists(root + QStringLiteral("/resources/Trendolyx_de.ts")));
    QTemporaryDir tmp;
    // The extraction goes to a temporary file, so the committed translation is compared and not
    // changed.
    const QString extracted = tmp.filePath(QStringLiteral("extracted.ts"));

    QProcess lupdate;
    lupdate.setWorkingDirectory(root);
    lupdate.start(QStringLiteral(TX_LUPDATE),
        { QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral("-no-obsolete"),
            QStringLiteral("src"), QStringLiteral("forms"), QStringLiteral("-ts"), extracted });
    QVERIFY2(lupdate.waitForFinished(120000), "lupdate did not finish");
    QVERIFY2(lupdate.exitCode() == 0, lupdate.readAllStandardError().constData());

    QString error;
    const QList<Message> sources = readTs(extracted, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(sources.size() > 100); // the extraction saw the program
    const QList<Message> committed = readTs(root + QStringLiteral("/resources/Trendolyx_de.ts"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    // Indexed by context and source, so a text that moved to another context counts as missing
    // there.
    QHash<QPair<QString, QString>, Message> german;
    for (const Message &m : committed)
        german.insert({ m.context, m.source }, m);

    // Faults are collected and reported together at the end.
    QStringList faults;
    for (const Message &m : sources) {
        const QString where = m.context + QStringLiteral(": \"") + m.source + QLatin1Char('"');
        const auto it = german.constFind({ m.context, m.source });
        if (it == german.constEnd())
            faults << where + QStringLiteral(" has no German text");
        else if (!it->finished || it->translation.isEmpty())
            faults << where + QStringLiteral(" is not finished");
        else if (placeholders(it->translation) != placeholders(m.source))
            faults << where + QStringLiteral(" loses or adds a placeholder");
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestTranslation)
#include "tst_translation.moc"
