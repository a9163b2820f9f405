/*
 * Pairs each label of the printed parameter table with its formatted value. parameterTable fills a
 * local table of label, unit pattern, number and decimals from the block, then has
 * parameterValueText turn each row into text. Labels leave here untranslated, and nothing is kept
 * between calls.
 */
#include "parametertable.h"

#include <QCoreApplication>

QString parameterValueText(const QString &pattern, double value, int decimals)
{
    // The width of five is a minimum: 21.5 is padded by one space, while -123.4 takes six
    // characters and is not cut. %1 is filled in the C locale, so the decimal point is a dot under
    // any system language.
    return pattern.arg(value, 5, 'f', decimals);
}

QVector<ParameterTableItem> parameterTable(const ParameterBlock &p)
{
    // The second percent sign survives arg(), which replaces only numbered places such as %1.
    const QString percent = QStringLiteral("%1 %");
    const QString celsius = QStringLiteral("%1 \u00b0C");
    const QString gPerKg = QStringLiteral("%1 g/kg");

    struct Row {
        const char *label;
        QString pattern;
        double value;
        int decimals;
    };
    // The block may come from any file: the two integers are read as the
    // controller means them, the control time unsigned, the interval signed.
    const Row table[] = {
        { QT_TRANSLATE_NOOP("TXChartClass", "min. Humidity In:"), percent, p.minHumidityIn, 0 },
        { QT_TRANSLATE_NOOP("TXChartClass", "max. Humidity In:"), percent, p.maxHumidityIn, 0 },
        { QT_TRANSLATE_NOOP("TXChartClass", "min. Temp In:"), celsius, p.minTempIn, 1 },
        { QT_TRANSLATE_NOOP("TXChartClass", "max. Temp In:"), celsius, p.maxTempIn, 1 },
        { QT_TRANSLATE_NOOP("TXChartClass", "Offset Temp In:"), celsius, p.offsetTempIn, 1 },
        { QT_TRANSLATE_NOOP("TXChartClass", "Offset Temp Out:"), celsius, p.offsetTempOut, 1 },
        { QT_TRANSLATE_NOOP("TXChartClass", "Offset Humidity In:"), percent, p.offsetHumidityIn, 1 },
        { QT_TRANSLATE_NOOP("TXChartClass", "Offset Humidity Out:"), percent, p.offsetHumidityOut, 1 },
        { QT_TRANSLATE_NOOP("TXChartClass", "Hysteresis On:"), gPerKg, p.hysteresisOn, 1 },
        { QT_TRANSLATE_NOOP("TXChartClass", "Hysteresis Off:"), gPerKg, p.hysteresisOff, 1 },
        { QT_TRANSLATE_NOOP("TXChartClass", "Frost Protection:"), celsius, p.frostProtection, 1 },
        { QT_TRANSLATE_NOOP("TXChartClass", "Intervall:"), QStringLiteral("%1 sec"),
            double(int32_t(p.sdInterval)), 0 },
        { QT_TRANSLATE_NOOP("TXChartClass", "control Time:"), QStringLiteral("%1 min"),
            double(uint32_t(p.controlTime)), 0 },
    };

    QVector<ParameterTableItem> items;
    items.reserve(int(sizeof table / sizeof table[0]));
    // The labels point to string literals, so they stay valid after the local table is gone.
    for (const Row &r : table)
        items.append({ r.label, parameterValueText(r.pattern, r.value, r.decimals) });
    return items;
}
