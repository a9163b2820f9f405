/*
 * Turns a chart document into a single JSON object, reading the document through a const
 * reference. chartSummary() copies the setup's fields, then builds one object per line and passes
 * it to addLimits(), which looks the line up in an excursion report made once for the visible
 * window. The parameter block and the daily table are added by helpers of their own. Figures that
 * do not exist become JSON null, so zero stays a real value.
 */
#include "chartsummary.h"

#include "chart/txchartclass.h"

#include <QJsonArray>

// JSON numbers are doubles here, which hold whole numbers exactly up to 2^53; times in ms since
// 1970 lie far below that.
static QJsonValue number(qint64 v)
{
    return QJsonValue(double(v));
}

// A figure as the table shows it, with the line's decimals; null without samples.
static QJsonValue rounded(double v, int count, int decimals)
{
    if (count <= 0)
        return QJsonValue::Null;
    // Rounds by way of the decimal text, so the JSON shows the short number: 21.4567 with one
    // decimal becomes "21.5" and then 21.5. The bound keeps a damaged decimals field from asking
    // for a negative or huge precision.
    return QString::number(v, 'f', qBound(0, decimals, 17)).toDouble();
}

// The daily table of the visible window: every local day it touches, each
// shown line's figures of that day.
static QJsonArray dailySummary(const TXChartClass &doc)
{
    const ChartSetup &s = doc.setup;
    const DailyTable table = doc.dailyTable();
    // Keys and names made once: a season has thousands of these objects.
    const QLatin1String kName("name"), kCount("count"), kMin("min"), kMean("mean"), kMax("max"),
        kAbove("aboveMs"), kBelow("belowMs");
    // Runs parallel to table.lines: names[j] belongs to line table.lines[j].
    QVector<QJsonValue> names;
    for (const int i : table.lines)
        names << QJsonValue(fieldText(s.lineName[i], sizeof s.lineName[i]));
    QJsonArray days;
    for (const DailyRow &row : table.days) {
        QJsonArray lines;
        for (int j = 0; j < table.lines.size(); ++j) {
            const int decimals = s.lineDecimals[table.lines[j]];
            // row.lines goes by the position j in the table, while the setup's arrays go by the
            // line number; the two differ as soon as a line is left out.
            const DailyFigures &f = row.lines[j];
            QJsonObject l;
            l.insert(kName, names[j]);
            l.insert(kCount, f.count);
            l.insert(kMin, rounded(f.min, f.count, decimals));
            l.insert(kMean, rounded(f.mean, f.count, decimals));
            l.insert(kMax, rounded(f.max, f.count, decimals));
            // Without limits the two keys are missing altogether, unlike min, mean and max, which
            // turn null.
            if (f.limits) {
                l.insert(kAbove, double(f.aboveMs));
                l.insert(kBelow, double(f.belowMs));
            }
            lines.append(l);
        }
        QJsonObject d;
        d.insert(QLatin1String("date"), row.date.toString(Qt::ISODate));
        d.insert(QLatin1String("lines"), lines);
        days.append(d);
    }
    return days;
}

static QJsonObject parameterSummary(const ParameterBlock &p)
{
    QJsonObject o;
    o["minHumidityIn"] = p.minHumidityIn;
    o["maxHumidityIn"] = p.maxHumidityIn;
    o["minTempIn"] = p.minTempIn;
    o["maxTempIn"] = p.maxTempIn;
    o["frostProtection"] = p.frostProtection;
    o["hysteresisOn"] = p.hysteresisOn;
    o["hysteresisOff"] = p.hysteresisOff;
    o["offsetTempIn"] = p.offsetTempIn;
    o["offsetTempOut"] = p.offsetTempOut;
    o["offsetHumidityIn"] = p.offsetHumidityIn;
    o["offsetHumidityOut"] = p.offsetHumidityOut;
    o["controlTime"] = int(p.controlTime);
    o["paramWord13"] = int(p.paramWord13);
    o["paramWord14"] = int(p.paramWord14);
    o["paramWord15"] = int(p.paramWord15);
    o["sdInterval"] = int(p.sdInterval);
    return o;
}

// The limits of line i and its excursions over the visible window.
static void addLimits(QJsonObject &l, const ExcursionReport &report, int i)
{
    // Points into the report, so it is valid only as long as the report is.
    const LineExcursions *found = nullptr;
    for (const LineExcursions &le : report.lines)
        if (le.line == i)
            found = &le;
    QJsonArray excursions;
    // A line without an entry still gets all four keys, with null, an empty list and zeros, so a
    // reader need not test for them.
    if (!found) {
        l["limits"] = QJsonValue::Null;
        l["excursions"] = excursions;
        l["timeAboveMs"] = 0;
        l["timeBelowMs"] = 0;
        return;
    }
    const LineLimits &lim = found->limits;
    QJsonObject limits;
    // A limit may have one side only; the other is written as null and not as 0, which would be a
    // real limit.
    limits["lower"] = lim.hasLower ? QJsonValue(lim.lower) : QJsonValue(QJsonValue::Null);
    limits["upper"] = lim.hasUpper ? QJsonValue(lim.upper) : QJsonValue(QJsonValue::Null);
    limits["delayMinutes"] = double(lim.delayMinutes);
    l["limits"] = limits;
    for (const Excursion &x : found->figures.excursions) {
        QJsonObject e;
        e["kind"] = x.kind == ExcursionKind::Above ? QStringLiteral("above") : QStringLiteral("below");
        e["begin"] = number(x.begin);
        e["end"] = number(x.end);
        e["durationMs"] = number(x.durationMs);
        e["extreme"] = x.extreme;
        e["extremeTime"] = number(x.extremeTime);
        excursions.append(e);
    }
    l["excursions"] = excursions;
    l["timeAboveMs"] = number(found->figures.timeAboveMs);
    l["timeBelowMs"] = number(found->figures.timeBelowMs);
}

QJsonObject chartSummary(const TXChartClass &doc)
{
    const ChartSetup &s = doc.setup;
    QJsonObject o;
    o["title"] = fieldText(s.title, sizeof s.title);
    o["flags"] = number(s.flags);
    o["lineCount"] = int(s.lineCount);
    o["legendPos"] = int(s.legendPos);
    o["chartType"] = int(s.chartType);
    o["logStart"] = number(s.logStart);
    o["logEnd"] = number(s.logEnd);
    o["rangeBegin"] = number(s.rangeBegin);
    o["rangeEnd"] = number(s.rangeEnd);
    o["viewBegin"] = number(s.viewBegin);
    o["viewEnd"] = number(s.viewEnd);
    o["rangeSamples"] = int(s.rangeSamples);
    o["sampleInterval"] = int(s.sampleInterval);
    o["dryMateData"] = int(s.dryMateData);
    o["saveTime"] = number(s.saveTime);

    const QStringList legends = doc.legendTexts();
    const ExcursionReport report = excursionReport(doc, s.viewBegin, s.viewEnd, false);
    int shown = 0;
    QJsonArray lines;
    // Bounded by kLineCount, so a wrong count in the document cannot lead past the end of the
    // arrays.
    for (int i = 0; i < qBound(0, int(s.lineCount), kLineCount); ++i) {
        QJsonObject l;
        l["name"] = fieldText(s.lineName[i], sizeof s.lineName[i]);
        l["unit"] = fieldText(s.lineUnit[i], sizeof s.lineUnit[i]);
        // Eight hex digits filled up with zeros, the top byte first: 0x336699 becomes "#00336699".
        l["color"] = QStringLiteral("#%1").arg(s.lineColor[i], 8, 16, QLatin1Char('0'));
        l["flags"] = int(s.lineFlags[i]);
        l["width"] = int(s.lineWidth[i]);
        l["valueType"] = int(s.valueType[i]);
        l["decimals"] = int(s.lineDecimals[i]);
        l["axisMin"] = s.axisMin[i];
        l["axisMax"] = s.axisMax[i];
        l["count"] = int(doc.lineData[i]->count);
        // The chart draws the shown lines in line order, one series each.
        if ((s.lineFlags[i] & kLineShown) && shown < legends.size())
            l["legend"] = legends.at(shown++);
        else
            l["legend"] = QJsonValue::Null;
        addLimits(l, report, i);
        lines.append(l);
    }
    o["lines"] = lines;
    o["stateCount"] = int(doc.stateLog->count);
    o["parameters"] = parameterSummary(*doc.parameters);
    o["daily"] = dailySummary(doc);
    return o;
}
