// Calculated lines: the humidity functions, formulas over the lines, adding and
// removing lines, the project round trip, the dialog and the line settings' "Remove Line".
#include "analysis/core/calcline.h"
#include "analysis/core/psychro.h"
#include "chart/txchartclass.h"
#include "dialogs/calclinedialogclass.h"
#include "dialogs/settingssmalldialogclass.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
// The value is 06:00 UTC, so 08:00 is the clock time at UTC+2. dialogPresetsAndRefusal expects
// exactly 14.10.2024 08:00:00 in its preview.
constexpr qint64 kT0 = 1728885600000LL; // 2024-10-14 08:00 local

// A document of four lines: "Temp Innen" (°C), "Feuchte Innen" (%), "Temp Aussen"
// (°C), "Feuchte Aussen" (%), 100 samples a minute apart.
void fillClimate(ChartData &doc, int samples = 100)
{
    // This sets counts, times, axes and the chosen range. The loop below then replaces the names,
    // units and values, so it has to run afterwards.
    fillMinuteLines(doc, 4, samples, kT0, QStringLiteral("%"), 1);
    const char *names[] = { "Temp Innen", "Feuchte Innen", "Temp Aussen", "Feuchte Aussen" };
    for (int i = 0; i < 4; ++i) {
        setFieldText(doc.setup.lineName[i], 32, QString::fromLatin1(names[i]));
        setFieldText(doc.setup.lineUnit[i], 8, i % 2 ? QStringLiteral("%") : QStringLiteral("\u00b0C"));
        for (int k = 0; k < samples; ++k)
            doc.lineData[i]->value[k] = i % 2 ? 40.0 + k % 50 : (i == 0 ? 20.0 : 5.0) + 0.1 * (k % 30);
    }
}

bool near(double a, double b, double tolerance)
{
    // Two NaNs count as equal here, which lets a table row expect "no result". If only one side is
    // NaN, the comparison with the tolerance is false and the check fails.
    return (std::isnan(a) && std::isnan(b)) || std::fabs(a - b) <= tolerance;
}
} // namespace

// QtTest pairs the slots by name: a slot ending in _data fills a table, and the slot without the
// suffix then runs once for each row. Each test that needs a document builds its own, so no test
// depends on what another one left behind.
class TestCalc : public QObject
{
    Q_OBJECT

private slots:
    void psychroFunctions_data();
    void psychroFunctions();
    void evaluatesOverTheBuffers();
    void formulaErrors_data();
    void formulaErrors();
    void numberStyles_data();
    void numberStyles();
    void addsLine();
    void refusesLine_data();
    void refusesLine();
    void removesLine();
    void projectRoundTrip();
    void dialogPresetsAndRefusal();
    void lineSettingsRemoveLine();
};

void TestCalc::psychroFunctions_data()
{
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("rh");
    QTest::addColumn<double>("es");
    QTest::addColumn<double>("dew");
    QTest::addColumn<double>("abs");
    QTest::addColumn<double>("mix");
    QTest::addColumn<double>("h");
    // The expected result where a function has no answer. psychroFunctions compares through
    // near(), because NaN is unequal to itself in a plain comparison.
    const double nan = std::nan("");
    // Worked by hand with the Magnus form (WMO constants); 20 °C / 50 % as
    // psychrometric tables give it: dew point 9.3 °C, 8.6 g/m³, 7.3 g/kg, 38.5 kJ/kg.
    QTest::newRow("20 °C 50 %") << 20.0 << 50.0 << 23.326 << 9.255 << 8.621 << 7.243 << 38.503;
    QTest::newRow("25 °C 80 %") << 25.0 << 80.0 << 31.601 << 21.307 << 18.373 << 15.915 << 65.695;
    QTest::newRow("-10 °C 90 %") << -10.0 << 90.0 << 2.870 << -11.329 << 2.127 << 1.590 << -6.114;
    QTest::newRow("rh 100: dew point is t") << 20.0 << 100.0 << 23.326 << 20.0 << 17.242 << 14.656 << 57.320;
    QTest::newRow("0 °C 100 %") << 0.0 << 100.0 << 6.112 << 0.0 << 4.849 << 3.775 << 9.440;
    QTest::newRow("-40 °C") << -40.0 << 50.0 << 0.190 << -46.463 << 0.088 << 0.058 << -40.098;
    QTest::newRow("60 °C") << 60.0 << 50.0 << 199.933 << 45.828 << 65.019 << 68.081 << 238.228;
    // Saturation pressure depends on the temperature alone, so es stays 23.326 in this row and the
    // next three. The four humidity functions are all expected to give NaN at 0 %, not only the
    // dew point, whose logarithm has no value there.
    QTest::newRow("rh 0 is no humidity") << 20.0 << 0.0 << 23.326 << nan << nan << nan << nan;
    QTest::newRow("rh 101") << 20.0 << 101.0 << 23.326 << nan << nan << nan << nan;
    QTest::newRow("rh negative") << 20.0 << -5.0 << 23.326 << nan << nan << nan << nan;
    QTest::newRow("rh NaN") << 20.0 << nan << 23.326 << nan << nan << nan << nan;
}

void TestCalc::psychroFunctions()
{
    QFETCH(double, t);
    QFETCH(double, rh);
    QFETCH(double, es);
    QFETCH(double, dew);
    QFETCH(double, abs);
    QFETCH(double, mix);
    QFETCH(double, h);
    // The table has three decimals, so a correct result may differ from its entry by up to 0.0005.
    // The tolerance of 0.001 leaves room for that.
    QVERIFY2(near(Psychro::saturationPressure(t), es, 0.001),
        qPrintable(QString::number(Psychro::saturationPressure(t))));
    QVERIFY2(
        near(Psychro::dewPoint(t, rh), dew, 0.001), qPrintable(QString::number(Psychro::dewPoint(t, rh))));
    QVERIFY2(near(Psychro::absoluteHumidity(t, rh), abs, 0.001),
        qPrintable(QString::number(Psychro::absoluteHumidity(t, rh))));
    QVERIFY2(near(Psychro::mixingRatio(t, rh), mix, 0.001),
        qPrintable(QString::number(Psychro::mixingRatio(t, rh))));
    QVERIFY2(near(Psychro::enthalpy(t, rh), h, 0.001), qPrintable(QString::number(Psychro::enthalpy(t, rh))));
}

void TestCalc::evaluatesOverTheBuffers()
{
    auto doc = std::make_unique<ChartData>();
    fillClimate(*doc, 1000);
    // Rows 3 to 5 each reach a missing result in another way: a humidity marked as missing, a
    // humidity for which the dew point is NaN, and a temperature half a unit off the missing mark,
    // which must still be taken as missing.
    doc->lineData[1]->value[3] = kMissingValue; // a gap in the humidity
    doc->lineData[1]->value[4] = 101.0; // out of range
    doc->lineData[0]->value[5] = kMissingValue + 0.5;
    doc->lineData[1]->count = 900; // the rows the inputs share

    CalcFormula f;
    CalcError error;
    QVERIFY2(f.compile(QStringLiteral("dewpoint([Temp Innen], [Feuchte Innen]) - [Temp Aussen]"), doc->setup,
                 &error),
        qPrintable(error.message));
    QCOMPARE(f.inputs(), QVector<int>({ 0, 1, 2 }));
    QCOMPARE(f.rows(*doc), 900);
    // The first evaluate() call passes no limit, so the buffer gets the full capacity of a line.
    // The filling of -1 shows afterwards whether anything was written past row 899.
    std::vector<double> out(kMaxSamples, -1.0);
    QCOMPARE(f.evaluate(*doc, out.data()), 900);
    for (int k = 0; k < 900; ++k) {
        // For rows 3 to 5 this value is not used; they only have to carry the missing mark. In the
        // other rows the formula must agree with a direct call of the same function.
        const double expected = Psychro::dewPoint(doc->lineData[0]->value[k], doc->lineData[1]->value[k])
            - doc->lineData[2]->value[k];
        if (k >= 3 && k <= 5)
            QVERIFY2(isMissingValue(out[size_t(k)]), qPrintable(QString::number(k)));
        else
            QVERIFY2(near(out[size_t(k)], expected, 1e-12), qPrintable(QString::number(k)));
    }
    QCOMPARE(out[900], -1.0); // nothing beyond the rows

    // Optional pressure, min/max/abs, a names' case and blanks, a constant.
    struct Case {
        const char *formula;
        int k;
        double expected;
    };
    // Row 7 has t = 20.7 and rh = 47. The max() case therefore compares 20.7, 23.5 and 3 and must
    // give 23.5.
    const double t = doc->lineData[0]->value[7];
    const double rh = doc->lineData[1]->value[7];
    const Case cases[] = {
        { "mixratio([Temp Innen], [Feuchte Innen], 950)", 7, Psychro::mixingRatio(t, rh, 950) },
        { "enthalpy([temp innen],[ Feuchte Innen ])", 7, Psychro::enthalpy(t, rh) },
        { "max(abs(-[Temp Innen]), 0.5 * [Feuchte Innen], 3)", 7, std::max({ t, 0.5 * rh, 3.0 }) },
        { "min(2, 3) + 1.5", 7, 3.5 }, { "1/([Temp Innen] - [Temp Innen])", 7, kMissingValue }, // not finite
    };
    for (const Case &c : cases) {
        CalcFormula g;
        QVERIFY2(g.compile(QString::fromUtf8(c.formula), doc->setup, &error), qPrintable(error.message));
        double v[8];
        // The limit of 8 keeps the result within v, though the lines have at least 900 rows. The
        // formula without any line also fills all 8 rows. Row 7, which the cases look at, is the
        // last one written.
        QCOMPARE(g.evaluate(*doc, v, 8), 8);
        QVERIFY2(near(v[c.k], c.expected, 1e-12), c.formula);
    }
}

void TestCalc::formulaErrors_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("style");
    // The position counts from 0, while the messages count characters from 1. A position of -1 is
    // expected where the error has no place, and -2 tells formulaErrors not to check it.
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("message");
    // The styles go through the table as int and are cast back in formulaErrors, so the enum
    // itself does not have to be a type that QtTest's tables can store.
    const int point = int(NumberStyle::Point);
    const int comma = int(NumberStyle::Comma);
    // "[Temp Innen]" fills positions 0 to 11 and " - " positions 12 to 14, so the unknown name
    // begins at 15, which the message calls character 16.
    QTest::newRow("unknown line") << "[Temp Innen] - [Temp Wand]" << point << 15
                                  << "no line \"Temp Wand\" (character 16)";
    QTest::newRow("unclosed name") << "[Temp Innen + 1" << point << 0 << "no closing \"]\"";
    // A name may not contain another "[". The error is therefore reported at the first bracket,
    // position 0, and not as an unknown line "Temp Innen - [Temp Aussen".
    QTest::newRow("name runs into the next") << "[Temp Innen - [Temp Aussen]" << point << 0 << "no closing";
    QTest::newRow("stray bracket") << "[Temp Innen]] + 1" << point << 12 << "without its \"[\"";
    QTest::newRow("empty name") << "[ ] + 1" << point << 0 << "line name is missing";
    // The position is the length of the text, 14, so a cursor placed there stands where the
    // missing operand belongs.
    QTest::newRow("ends early") << "[Temp Innen] +" << point << 14 << "ends too early";
    QTest::newRow("open parenthesis") << "abs([Temp Innen]" << point << 16 << "ends too early";
    QTest::newRow("unknown function")
        << "dewpunkt([Temp Innen], 50)" << point << 0 << "Unknown name \"dewpunkt\" at character 1";
    QTest::newRow("bare name") << "[Temp Innen] * Faktor" << point << 15 << "Unknown name \"Faktor\"";
    QTest::newRow("two operators") << "[Temp Innen] * / 2" << point << 15
                                   << "Unexpected \"/\" at character 16";
    QTest::newRow("too few arguments")
        << "dewpoint([Temp Innen])" << point << -2 << "Wrong number of arguments";
    // The functions with an optional pressure take two or three arguments. A wrong number is
    // reported at the function's name, as the next row shows with position 4.
    QTest::newRow("pressure function, one argument")
        << "mixratio([Temp Innen])" << point << 0 << "\"mixratio\"";
    QTest::newRow("pressure function, four") << "1 + enthalpy(1, 2, 3, 4)" << point << 4 << "\"enthalpy\"";
    QTest::newRow("empty") << "   " << point << -1 << "empty";
    QTest::newRow("two results") << "[Temp Innen], 2" << point << 12 << "Unexpected \",\" at character 13";
    // The comma at position 19 is accepted as such; the error lies at the parenthesis after it,
    // position 20, where an argument was expected.
    QTest::newRow("separator at the end")
        << "max(1, [Temp Innen],)" << point << 20 << "Unexpected \")\" at character 21";
    // With the comma as decimal mark, arguments are separated by ";". The conversion refuses the
    // text at its comma, position 21, before the formula is compiled.
    QTest::newRow("comma between arguments in German")
        << "dewpoint([Temp Innen], [Feuchte Innen])" << comma << 21 << "Write \";\"";
}

void TestCalc::formulaErrors()
{
    QFETCH(QString, formula);
    QFETCH(int, style);
    QFETCH(int, position);
    QFETCH(QString, message);
    auto doc = std::make_unique<ChartData>();
    fillClimate(*doc);
    CalcError error;
    QString cForm;
    CalcFormula f;
    // If the conversion fails, compile() is not called. The error then comes from the conversion,
    // and f stays the invalid formula it was when created.
    const bool ok
        = calcFormulaToC(formula, NumberStyle(style), &cForm, &error) && f.compile(cForm, doc->setup, &error);
    QVERIFY(!ok);
    QVERIFY(!f.isValid());
    QVERIFY2(error.message.contains(message), qPrintable(error.message));
    if (position != -2) // where the parser puts a short argument list is its own business
        QCOMPARE(error.position, position);
    // The document is refused the line in the same words, and keeps its record.
    if (style == int(NumberStyle::Point)) {
        // Copying with memcpy takes over the padding bytes as well, which an assignment need not
        // do. The memcmp below can then differ only if the record was changed.
        ChartSetup before;
        std::memcpy(&before, &doc->setup, sizeof before);
        CalcError refusal;
        QCOMPARE(addCalculatedLine(*doc, { QStringLiteral("X"), formula, QString(), 1 }, &refusal), -1);
        QCOMPARE(refusal.message, error.message);
        QVERIFY(std::memcmp(&before, &doc->setup, sizeof before) == 0);
    }
}

void TestCalc::numberStyles_data()
{
    QTest::addColumn<QString>("german");
    QTest::addColumn<QString>("c");
    // Outside the brackets ";" becomes "," and a decimal "," becomes ".". Inside them the text is
    // a line's name and must stay as it is, or the name would no longer be found. The conversion
    // needs no document, so [T] and [RH] need not exist.
    QTest::newRow("arguments and decimals") << "mixratio([T]; [RH]; 1013,25) * 0,5"
                                            << "mixratio([T], [RH], 1013.25) * 0.5";
    QTest::newRow("names keep their marks") << "[Temp. 1,2] + 1,5"
                                            << "[Temp. 1,2] + 1.5";
}

void TestCalc::numberStyles()
{
    QFETCH(QString, german);
    QFETCH(QString, c);
    QString out;
    QVERIFY(calcFormulaToC(german, NumberStyle::Comma, &out, nullptr));
    QCOMPARE(out, c);
    // The way back must restore the typed text exactly, since the dialog shows stored formulas
    // through this conversion. In point style both forms are the same.
    QCOMPARE(calcFormulaFromC(c, NumberStyle::Comma), german);
    QCOMPARE(calcFormulaFromC(c, NumberStyle::Point), c);
    // A point is a decimal mark in German too.
    QVERIFY(calcFormulaToC(QStringLiteral("[T] * 0.5"), NumberStyle::Comma, &out, nullptr));
    QCOMPARE(out, QStringLiteral("[T] * 0.5"));
}

void TestCalc::addsLine()
{
    auto doc = std::make_unique<ChartData>();
    fillClimate(*doc);
    // Slot 4 is free, but it gets a colour and an upper limit as if a line had been there. The new
    // line must start from the defaults and inherit neither.
    doc->setup.lineColor[4] = 0xff123456; // left by an earlier line
    LineLimits limits;
    limits.hasUpper = true;
    limits.upper = 5;
    setLineLimits(doc->setup, 4, limits);
    // Of the three axes set here two are on the left and one is on the right. The new line's axis
    // is expected on the right below.
    doc->setup.lineFlags[0] = kLineShown | kLineAxisVisible; // left
    doc->setup.lineFlags[1] = kLineShown | kLineAxisVisible | kLineAxisRight; // right
    doc->setup.lineFlags[2] = kLineShown | kLineAxisVisible; // left

    CalcError error;
    // The blanks around the name are there to be cut off: the stored name is compared without
    // them. The returned index is the old line count, 4.
    const int i = addCalculatedLine(*doc,
        { QStringLiteral(" Taupunkt "), QStringLiteral("dewpoint([Temp Innen], [Feuchte Innen])"),
            QStringLiteral("\u00b0C"), 2 },
        &error);
    QCOMPARE(i, 4);
    const ChartSetup &s = doc->setup;
    QCOMPARE(s.lineCount, 5);
    QCOMPARE(fieldText(s.lineName[4], 32), QStringLiteral("Taupunkt"));
    QCOMPARE(fieldText(s.lineUnit[4], 8), QStringLiteral("\u00b0C"));
    QCOMPARE(int(s.lineDecimals[4]), 2);
    QCOMPARE(s.lineColor[4], 0xffcc4400u); // the default colour of line 4
    QCOMPARE(s.lineFlags[4], kLineShown | kLineAxisVisible | kLineAxisRight);
    QCOMPARE(int(s.lineWidth[4]), 1);
    QVERIFY(!lineLimits(s, 4).any());
    // The limits left in slot 4 were the only ones in the document, so clearing them must also
    // leave no limits block behind.
    QVERIFY(!hasLimitsBlock(s));
    const LineData &l = *doc->lineData[4];
    QCOMPARE(l.count, 100);
    double lo = 1e9, hi = -1e9;
    for (int k = 0; k < 100; ++k) {
        QCOMPARE(l.time[k], doc->lineData[0]->time[k]);
        // The values are stored unrounded. The 2 decimals given with the line are kept as a
        // setting and do not change the samples.
        QCOMPARE(l.value[k], Psychro::dewPoint(doc->lineData[0]->value[k], doc->lineData[1]->value[k]));
        lo = std::min(lo, l.value[k]);
        hi = std::max(hi, l.value[k]);
    }
    // Round ends around the values: twenty round steps, one for each tick.
    QVERIFY(s.axisMin[4] <= lo && s.axisMax[4] >= hi);
    // Rounding outwards must not flatten the curve: the axis may be at most twice the span of the
    // values plus 2.
    QVERIFY(s.axisMax[4] - s.axisMin[4] <= 2 * (hi - lo) + 2);

    struct Range {
        double min, max, lower, upper;
    };
    // The first range spans 8.66, a twentieth of which is 0.433; the step becomes 0.5, the lower
    // end 2.5 and the upper end 2.5 + 20 * 0.5 = 12.5. In the second, steps of 0.2 from -0.2 would
    // end at 3.8, below 3.89, so 0.25 is expected. Equal ends still give a range, here one unit
    // wide with the value 7 in its middle.
    for (const Range &r : { Range { 2.73, 11.39, 2.5, 12.5 }, Range { -0.01, 3.89, -0.25, 4.75 },
             Range { 0, 100, 0, 100 }, Range { -0.013, 0.047, -0.015, 0.085 }, Range { 7, 7, 6.5, 7.5 } }) {
        double a, b;
        roundAxisRange(r.min, r.max, &a, &b);
        QVERIFY2(near(a, r.lower, 1e-9) && near(b, r.upper, 1e-9),
            qPrintable(QStringLiteral("%1 %2").arg(a).arg(b)));
    }

    // Five visible axes leave room for a sixth; the line after it is shown without one.
    for (int j = 0; j < 5; ++j)
        doc->setup.lineFlags[j] = kLineShown | kLineAxisVisible;
    QCOMPARE(addCalculatedLine(
                 *doc, { QStringLiteral("B"), QStringLiteral("[Temp Innen] * 2"), QString(), 1 }, &error),
        5);
    QCOMPARE(doc->setup.lineFlags[5] & kLineAxisVisible, kLineAxisVisible);
    // This works only after "B" has been added, because names are looked up among the lines in
    // use.
    QCOMPARE(
        addCalculatedLine(*doc, { QStringLiteral("C"), QStringLiteral("[B] + 1"), QString(), 1 }, &error), 6);
    QCOMPARE(doc->setup.lineFlags[6], kLineShown);
    QCOMPARE(
        doc->lineData[6]->value[9], doc->lineData[0]->value[9] * 2 + 1); // a calculated line is an input too
}

void TestCalc::refusesLine_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("message");
    QTest::newRow("a seventeenth line") << 16 << "Neu"
                                        << ""
                                        << "holds 16 lines";
    QTest::newRow("empty name") << 4 << "  "
                                << ""
                                << "needs a name";
    // The name field has 32 bytes, one of them for the closing zero, so 31 characters are the
    // longest name that fits.
    QTest::newRow("32 characters") << 4 << QString(32, QLatin1Char('x')) << ""
                                   << "longer than 31";
    QTest::newRow("not Latin-1") << 4 << "Taupunkt \u20ac"
                                 << ""
                                 << "cannot store";
    // Formulas find a line whatever the case of its name, so two names that differ only in case
    // could not be told apart.
    QTest::newRow("name in use") << 4 << "temp innen"
                                 << ""
                                 << "named \"Temp Innen\" already";
    // The unit field has 8 bytes including the closing zero; this text has 9 characters.
    QTest::newRow("unit too long") << 4 << "Neu"
                                   << "kJ/kg dry"
                                   << "unit";
}

void TestCalc::refusesLine()
{
    QFETCH(int, lines);
    QFETCH(QString, name);
    QFETCH(QString, unit);
    QFETCH(QString, message);
    auto doc = std::make_unique<ChartData>();
    fillClimate(*doc);
    if (lines == 16)
        fillMinuteLines(*doc, 16, 100, kT0, QStringLiteral("%"), 1);
    ChartSetup before;
    std::memcpy(&before, &doc->setup, sizeof before);
    CalcError error;
    // The formula "2 * 3" is valid and needs no line, so a refusal can only come from the name,
    // the unit or the number of lines.
    QCOMPARE(addCalculatedLine(*doc, { name, QStringLiteral("2 * 3"), unit, 1 }, &error), -1);
    QVERIFY2(error.message.contains(message), qPrintable(error.message));
    QVERIFY(std::memcmp(&before, &doc->setup, sizeof before) == 0);
    QCOMPARE(doc->lineData[qMin(lines, 15)]->count, lines == 16 ? 100 : 0);
}

void TestCalc::removesLine()
{
    auto doc = std::make_unique<ChartData>();
    fillMinuteLines(*doc, 4, 50, kT0, QStringLiteral("%"), 1);
    ChartSetup &s = doc->setup;
    for (int i = 0; i < 4; ++i) {
        s.lineColor[i] = 0xff000000u + uint32_t(i);
        s.lineFlags[i]
            = kLineShown | (i == 1 ? kLineAxisVisible : 0) | (i == 3 ? kLineAxisRight | kLineAxisVisible : 0);
        s.lineWidth[i] = uint8_t(i + 1);
        s.valueType[i] = uint8_t(10 + i);
        s.lineDecimals[i] = uint8_t(i);
        s.axisMin[i] = -i;
        s.axisMax[i] = 100 + i;
        setFieldText(s.lineUnit[i], 8, QStringLiteral("u%1").arg(i));
    }
    LineLimits l2;
    l2.hasLower = true;
    l2.lower = 2.5;
    l2.delayMinutes = 7;
    LineLimits l3;
    l3.hasUpper = true;
    l3.upper = 30;
    setLineLimits(s, 2, l2);
    setLineLimits(s, 3, l3);
    // The addresses are taken before the removal, to tell moved buffers from copied samples.
    LineData *buffer2 = doc->lineData[2];
    LineData *buffer1 = doc->lineData[1];

    QVERIFY(removeLine(*doc, 1));
    QCOMPARE(s.lineCount, 3);
    for (int j = 1; j < 3; ++j) {
        const int from = j + 1;
        QCOMPARE(fieldText(s.lineName[j], 32), QStringLiteral("Line %1").arg(from));
        QCOMPARE(fieldText(s.lineUnit[j], 8), QStringLiteral("u%1").arg(from));
        QCOMPARE(s.lineColor[j], 0xff000000u + uint32_t(from));
        QCOMPARE(int(s.lineWidth[j]), from + 1);
        QCOMPARE(int(s.valueType[j]), 10 + from);
        QCOMPARE(int(s.lineDecimals[j]), from);
        QCOMPARE(s.axisMin[j], double(-from));
        QCOMPARE(s.axisMax[j], double(100 + from));
        QCOMPARE(doc->lineData[j]->value[0], 10.0 * (from + 1));
    }
    QCOMPARE(s.lineFlags[2], kLineShown | kLineAxisRight | kLineAxisVisible);
    QVERIFY(lineLimits(s, 1) == l2);
    QVERIFY(lineLimits(s, 2) == l3);
    QVERIFY(!lineLimits(s, 3).any());
    QCOMPARE(doc->lineData[1], buffer2);
    // The freed slot: a fresh line's settings and the removed line's buffer, emptied.
    ChartSetup fresh;
    // A record fresh from initSetup() serves as the pattern for the freed slot, so the test does
    // not repeat the default colour and flags.
    ChartData::initSetup(fresh);
    QCOMPARE(doc->lineData[3], buffer1);
    QCOMPARE(buffer1->count, 0);
    QCOMPARE(buffer1->value[0], 0.0);
    QCOMPARE(s.lineColor[3], fresh.lineColor[3]);
    QCOMPARE(s.lineFlags[3], fresh.lineFlags[3]);
    QCOMPARE(fieldText(s.lineName[3], 32), QString());
    QCOMPARE(s.axisMax[3], 0.0);

    // Removing the limits' last owner returns the block to zero.
    QVERIFY(removeLine(*doc, 2));
    // After the first removal the limits are in slots 1 and 2. Taking slot 2 first leaves the
    // other owner at slot 1, so both calls use indices that are still valid.
    QVERIFY(removeLine(*doc, 1));
    QVERIFY(!hasLimitsBlock(s));
    QCOMPARE(s.lineCount, 1);
    // The line left is shown with its axis, though it had none.
    QCOMPARE(s.lineFlags[0] & (kLineShown | kLineAxisVisible), kLineShown | kLineAxisVisible);
    // The only line stays; so do indices outside the lines in use.
    ChartSetup before;
    std::memcpy(&before, &s, sizeof before);
    // Index 0 is refused because it is the only line, 1 because it equals the line count, and -1
    // because it is negative.
    QVERIFY(!removeLine(*doc, 0));
    QVERIFY(!removeLine(*doc, 1));
    QVERIFY(!removeLine(*doc, -1));
    QVERIFY(std::memcmp(&before, &s, sizeof before) == 0);
}

void TestCalc::projectRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("calc.gpx"));
    const QString noDir;
    QGridLayout grid;
    // The chart is given the addresses of noDir and grid. Both are declared before it and so are
    // destroyed after it.
    TXChartClass doc(nullptr, &noDir, &noDir, &grid);
    fillClimate(doc);
    doc.activateLines();
    // The spy is created after activateLines(), so only what adding the line emits is counted:
    // exactly one signal.
    QSignalSpy changed(&doc, &TXChartClass::m_projectChanged);
    CalcError error;
    QCOMPARE(doc.addCalcLine(
                 { QStringLiteral("abs. Feuchte"), QStringLiteral("abshum([Temp Innen], [Feuchte Innen])"),
                     QStringLiteral("g/m\u00b3"), 1 },
                 &error),
        4);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(doc.lineCheck[4]->text(), QStringLiteral("abs. Feuchte"));
    QVERIFY(doc.lineCheck[4]->isChecked() && doc.lineCheck[4]->isEnabled() && doc.lineSetup[4]->isEnabled());
    // This is only a lower bound, one series for each of the five lines; the chart may hold
    // others.
    QVERIFY(doc.chart()->series().size() >= 5);

    ScriptedDialogs dialogs;
    FixedAnswerHost host;
    QVERIFY(doc.saveProjectFile(path, host).ok());
    // The second document is not filled by the test, so whatever it holds after loading came from
    // the file.
    TXChartClass back(nullptr, &noDir, &noDir, &grid);
    QVERIFY(back.loadProjectFile(path, host).ok());
    QVERIFY(std::memcmp(&back.setup.lineName, &doc.setup.lineName, sizeof doc.setup.lineName) == 0);
    QCOMPARE(back.setup.lineCount, 5);
    // The whole buffer is compared, not just the 100 samples in use, so the part after them must
    // agree too.
    QVERIFY(std::memcmp(back.lineData[4], doc.lineData[4], sizeof(LineData)) == 0);
    QCOMPARE(fieldText(back.setup.lineUnit[4], 8), QStringLiteral("g/m\u00b3"));

    // Removing a line takes its widgets back to a free slot's.
    QVERIFY(back.removeLineAt(1));
    QCOMPARE(back.lineCheck[1]->text(), QStringLiteral("Temp Aussen"));
    QCOMPARE(back.lineCheck[3]->text(), QStringLiteral("abs. Feuchte"));
    QCOMPARE(back.lineCheck[4]->text(), QString());
    QVERIFY(!back.lineCheck[4]->isEnabled() && !back.lineSetup[4]->isEnabled());
}

void TestCalc::dialogPresetsAndRefusal()
{
    const QString noDir;
    QGridLayout grid;
    TXChartClass doc(nullptr, &noDir, &noDir, &grid);
    fillClimate(doc);
    doc.activateLines();
    {
        // The remembered calculation is handed over in C form, with "1.5", while the dialog works
        // in the German number style.
        CalcLineDialogClass dialog(nullptr, &doc, NumberStyle::Comma,
            { { QStringLiteral("Wand"), QStringLiteral("[Temp Innen] - 1.5"), QStringLiteral("\u00b0C"),
                2 } });
        // Temperature and humidity are found by their units.
        QCOMPARE(dialog.lineBoxA()->currentText(), QStringLiteral("Temp Innen"));
        QCOMPARE(dialog.lineBoxB()->currentText(), QStringLiteral("Feuchte Innen"));
        QCOMPARE(dialog.formulaEdit()->text(), QStringLiteral("dewpoint([Temp Innen]; [Feuchte Innen])"));
        QCOMPARE(dialog.nameBox()->currentText(), QStringLiteral("Dew point"));
        QCOMPARE(dialog.unitEdit()->text(), QStringLiteral("\u00b0C"));
        QVERIFY(dialog.previewLabel()->text().contains(QStringLiteral("14.10.2024 08:00:00")));
        // The first samples are 20.0 °C and 40.0 %, whose dew point is about 5.98 °C. With one
        // decimal and a German comma the preview must contain "6,0".
        const QString first = QLocale(QLocale::German).toString(Psychro::dewPoint(20.0, 40.0), 'f', 1);
        QVERIFY2(dialog.previewLabel()->text().contains(first), qPrintable(dialog.previewLabel()->text()));

        dialog.kindBox()->setCurrentIndex(CalcLineDialogClass::Difference);
        dialog.lineBoxB()->setCurrentIndex(2);
        QCOMPARE(dialog.formulaEdit()->text(), QStringLiteral("[Temp Innen] - [Temp Aussen]"));
        QCOMPARE(dialog.spec().formula, QStringLiteral("[Temp Innen] - [Temp Aussen]"));

        // A remembered calculation comes back in the interface's number style.
        dialog.nameBox()->activated(0);
        QCOMPARE(dialog.formulaEdit()->text(), QStringLiteral("[Temp Innen] - 1,5"));
        QCOMPARE(dialog.spec().formula, QStringLiteral("[Temp Innen] - 1.5"));
        QCOMPARE(dialog.spec().name, QStringLiteral("Wand"));
        QCOMPARE(dialog.decimalsBox()->value(), 2);

        // A refusal names the place and leaves the dialog open.
        ScriptedDialogs dialogs;
        // The unknown line is already named in the preview while the formula is being edited,
        // before OK is pressed.
        dialog.formulaEdit()->setText(QStringLiteral("[Temp Innen] - [Temp Wand]"));
        QVERIFY(dialog.previewLabel()->text().contains(QStringLiteral("Temp Wand")));
        dialog.show();
        QTest::mouseClick(
            dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        QCOMPARE(dialogs.script.shown.size(), 1);
        QCOMPARE(dialogs.script.shown.at(0).kind, DialogSeam::Shown::Critical);
        QVERIFY(dialogs.texts().at(0).contains(QStringLiteral("character 16")));
        QVERIFY(dialog.isVisible());
        // The cursor counts from 0, so position 15 is the "[" that the message calls character 16.
        QCOMPARE(dialog.formulaEdit()->cursorPosition(), 15);
        QCOMPARE(dialog.result(), 0);

        dialog.formulaEdit()->setText(QStringLiteral("[Temp Innen] - [Temp Aussen]"));
        QTest::mouseClick(
            dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        // The same dialog accepts the corrected formula, so a refusal leaves nothing behind that
        // blocks a second try.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    QCOMPARE(doc.setup.lineCount, 4); // the dialog itself adds nothing
}

void TestCalc::lineSettingsRemoveLine()
{
    auto doc = std::make_unique<ChartData>();
    fillClimate(*doc);
    // No must leave the dialog open with result 0. Yes must close it with kRemoveLine, by which
    // the caller learns of the wish.
    for (const auto &[answer, result] : { std::make_pair(QMessageBox::No, 0),
             std::make_pair(QMessageBox::Yes, int(SettingsSmallDialogClass::kRemoveLine)) }) {
        // Each pass gets a fresh script, so the count of one shown dialog below holds for both
        // answers.
        ScriptedDialogs dialogs;
        dialogs.script.answers << answer;
        SettingsSmallDialogClass dialog(nullptr, &doc->setup, 2);
        dialog.show();
        auto *remove = dialog.findChild<QPushButton *>(QStringLiteral("buttonRemove"));
        QVERIFY(remove && remove->isEnabled());
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(dialogs.script.shown.size(), 1);
        QVERIFY(dialogs.texts().at(0).contains(QStringLiteral("\"Temp Aussen\"")));
        QCOMPARE(dialog.result(), result);
        QCOMPARE(dialog.isVisible(), result == 0);
    }
    // With a single line the button is off, in keeping with removeLine(), which refuses to remove
    // the last line.
    doc->setup.lineCount = 1;
    SettingsSmallDialogClass only(nullptr, &doc->setup, 0);
    QVERIFY(!only.findChild<QPushButton *>(QStringLiteral("buttonRemove"))->isEnabled());
}

// The generated main calls QTest::qExec, which the link redirects to the wrapper in testhome.cpp.
// A warning from our own sources therefore fails these tests too.
QTEST_MAIN(TestCalc)
#include "tst_calc.moc"
