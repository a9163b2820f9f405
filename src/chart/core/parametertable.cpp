#include "parametertable.h"

#include <QCoreApplication>

QString parameterValueText(const QString &pattern, double value, int decimals)
{
    return pattern.arg(value, 5, 'f', decimals);
}

QVector<ParameterTableItem> parameterTable(const ParameterBlock &p, int pageBottom)
{
    // Three rows 96 pixels apart above the bottom of the page; label columns
    // 1206 pixels apart, each value 680 pixels right of its label.
    const int rows[3] = { pageBottom - 239, pageBottom - 143, pageBottom - 47 };
    const QString percent = QStringLiteral("%1 %");
    const QString celsius = QStringLiteral("%1 \u00b0C");
    const QString gPerKg = QStringLiteral("%1 g/kg");

    struct Row {
        const char *label;
        int column;
        int row;
        QString pattern;
        double value;
        int decimals;
    };
    // The block may come from any file: the two integers are read as the
    // controller means them, the control time unsigned, the interval signed.
    const Row table[] = {
        { QT_TRANSLATE_NOOP("TXChartClass", "min. Humidity In:"), 0, 0, percent, p.minHumidityIn, 0 },
        { QT_TRANSLATE_NOOP("TXChartClass", "max. Humidity In:"), 0, 1, percent, p.maxHumidityIn, 0 },
        { QT_TRANSLATE_NOOP("TXChartClass", "min. Temp In:"), 1, 0, celsius, p.minTempIn, 1 },
        { QT_TRANSLATE_NOOP("TXChartClass", "max. Temp In:"), 1, 1, celsius, p.maxTempIn, 1 },
        { QT_TRANSLATE_NOOP("TXChartClass", "Offset Temp In:"), 2, 0, celsius, p.offsetTempIn, 1 },
        { QT_TRANSLATE_NOOP("TXChartClass", "Offset Temp Out:"), 2, 1, celsius, p.offsetTempOut, 1 },
        { QT_TRANSLATE_NOOP("TXChartClass", "Offset Humidity In:"), 3, 0, percent, p.offsetHumidityIn, 1 },
        { QT_TRANSLATE_NOOP("TXChartClass", "Offset Humidity Out:"), 3, 1, percent, p.offsetHumidityOut, 1 },
        { QT_TRANSLATE_NOOP("TXChartClass", "Hysteresis On:"), 4, 0, gPerKg, p.hysteresisOn, 1 },
        { QT_TRANSLATE_NOOP("TXChartClass", "Hysteresis Off:"), 4, 1, gPerKg, p.hysteresisOff, 1 },
        { QT_TRANSLATE_NOOP("TXChartClass", "Frost Protection:"), 0, 2, celsius, p.frostProtection, 1 },
        { QT_TRANSLATE_NOOP("TXChartClass", "Intervall:"), 1, 2, QStringLiteral("%1 sec"),
            double(int32_t(p.sdInterval)), 0 },
        { QT_TRANSLATE_NOOP("TXChartClass", "control Time:"), 2, 2, QStringLiteral("%1 min"),
            double(uint32_t(p.controlTime)), 0 },
    };

    QVector<ParameterTableItem> items;
    items.reserve(int(sizeof table / sizeof table[0]));
    for (const Row &r : table) {
        const int x = 592 + 1206 * r.column;
        const int y = rows[r.row];
        items.append({ r.label, QPoint(x, y), parameterValueText(r.pattern, r.value, r.decimals),
            QPoint(x + 680, y) });
    }
    return items;
}
