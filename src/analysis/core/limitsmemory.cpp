/*
 * Keeps limits in a hash keyed by name and unit, and moves them between a chart's record and the
 * settings. read() fills the hash at the start and write() stores it back, while rememberAll()
 * collects limits from a record and apply() puts them into another. The enabled switch gates
 * remembering and recalling, but the entries already held survive while it is off and are still
 * written.
 */
#include "limitsmemory.h"

#include <QSettings>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace
{

// Name and unit as one key; the separator cannot occur in either (record texts are Latin-1 printables).
QString key(const QString &name, const QString &unit)
{
    return name + QChar(0x1f) + unit;
}

// One entry as text: "lower;upper;delay", a limit that is off left empty.
QString entryText(const LineLimits &l)
{
    // Seventeen significant digits let a double come back from the text unchanged. A lower limit
    // of 18.5 with no upper limit and a delay of 10 becomes "18.5;;10".
    const auto number = [](bool on, double v) { return on ? QString::number(v, 'g', 17) : QString(); };
    return QStringLiteral("%1;%2;%3")
        .arg(number(l.hasLower, l.lower), number(l.hasUpper, l.upper))
        .arg(l.delayMinutes);
}

// Reads what entryText() wrote and returns false for an entry that gives no limit. A limit that is
// not a finite number counts as off, and an unreadable delay becomes 0, so one bad part does not
// discard the others.
bool parseEntry(const QString &text, LineLimits &l)
{
    const QStringList parts = text.split(QLatin1Char(';'));
    if (parts.size() != 3)
        return false;
    bool ok = true;
    l = LineLimits();
    if (!parts[0].isEmpty()) {
        l.lower = parts[0].toDouble(&ok);
        l.hasLower = ok && std::isfinite(l.lower);
    }
    if (!parts[1].isEmpty()) {
        l.upper = parts[1].toDouble(&ok);
        l.hasUpper = ok && std::isfinite(l.upper);
    }
    l.delayMinutes = parts[2].toUInt(&ok);
    if (!ok)
        l.delayMinutes = 0;
    return l.any();
}

} // namespace

void LimitsMemory::read(QSettings &settings)
{
    enabled = settings.value(QStringLiteral("RememberLimits"), true).toBool();
    m_entries.clear();
    // Stored as a list of [name, unit, limits]: group keys would mangle the names' characters.
    const QStringList stored = settings.value(QStringLiteral("Limits")).toStringList();
    // Takes whole triples only: with 7 strings the entries at 0 and 3 are read and the leftover
    // string is ignored. A later entry with the same key replaces the earlier one.
    for (int i = 0; i + 2 < stored.size(); i += 3) {
        LineLimits l;
        if (parseEntry(stored[i + 2], l))
            m_entries.insert(key(stored[i], stored[i + 1]), l);
    }
}

void LimitsMemory::write(QSettings &settings) const
{
    settings.setValue(QStringLiteral("RememberLimits"), enabled);
    QStringList keys = m_entries.keys();
    keys.sort(); // a stable file
    QStringList stored;
    for (const QString &k : keys) {
        // Splits the key at its separator, undoing key(), so that name and unit are stored as
        // separate strings.
        const int cut = k.indexOf(QChar(0x1f));
        stored << k.left(cut) << k.mid(cut + 1) << entryText(m_entries.value(k));
    }
    if (stored.isEmpty())
        settings.remove(QStringLiteral("Limits"));
    else
        settings.setValue(QStringLiteral("Limits"), stored);
}

void LimitsMemory::remember(const QString &name, const QString &unit, const LineLimits &limits)
{
    if (!enabled)
        return;
    if (limits.any())
        m_entries.insert(key(name, unit), limits);
    else
        m_entries.remove(key(name, unit));
}

LineLimits LimitsMemory::recall(const QString &name, const QString &unit) const
{
    return enabled ? m_entries.value(key(name, unit)) : LineLimits();
}

bool LimitsMemory::apply(ChartSetup &setup) const
{
    if (!enabled)
        return false;
    bool any = false;
    const int n = std::min(std::max(setup.lineCount, 0), kLineCount);
    for (int i = 0; i < n; ++i) {
        // Limits already in the record win over remembered ones.
        if (lineLimits(setup, i).any())
            continue;
        const LineLimits l
            = recall(fieldText(setup.lineName[i], sizeof setup.lineName[i]), fieldText(setup.lineUnit[i], 8));
        if (l.any()) {
            setLineLimits(setup, i, l);
            any = true;
        }
    }
    return any;
}

void LimitsMemory::rememberAll(const ChartSetup &setup)
{
    const int n = std::min(std::max(setup.lineCount, 0), kLineCount);
    for (int i = 0; i < n; ++i) {
        const LineLimits l = lineLimits(setup, i);
        // Lines without limits are skipped here, because remember() would erase their stored
        // entry.
        if (l.any())
            remember(
                fieldText(setup.lineName[i], sizeof setup.lineName[i]), fieldText(setup.lineUnit[i], 8), l);
    }
}
