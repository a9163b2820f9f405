// Limits remembered in the preferences under a line's name and unit, so that
// the next import of a line of that name and unit starts with them.
#pragma once

#include "model/chartdata.h"

#include <QHash>
#include <QString>

class QSettings;

class LimitsMemory
{
public:
    bool enabled = true; // the preference "remember limits"

    // Reads and writes the group "Limits" and the switch "RememberLimits".
    void read(QSettings &settings);
    void write(QSettings &settings) const;

    // Remembers the limits of a line; limits without any limit forget the line.
    void remember(const QString &name, const QString &unit, const LineLimits &limits);
    // The limits remembered for name and unit; none when not remembered or switched off.
    LineLimits recall(const QString &name, const QString &unit) const;
    // Gives every line in use that has no limits the ones remembered for its
    // name and unit; true when any line got some.
    bool apply(ChartSetup &setup) const;
    // Remembers the limits of every line in use that has some.
    void rememberAll(const ChartSetup &setup);

    int size() const { return m_entries.size(); }

private:
    QHash<QString, LineLimits> m_entries; // by key(name, unit)
};
