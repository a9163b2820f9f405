#pragma once

#include <QGraphicsItem>
#include <QtCharts/QChart>

// The first child item of chart of type T (which defines its own Type), or null.
template <typename T>
T *chartItemOf(const QtCharts::QChart *chart)
{
    if (!chart)
        return nullptr;
    for (QGraphicsItem *item : chart->childItems())
        if (auto *found = qgraphicsitem_cast<T *>(item))
            return found;
    return nullptr;
}
