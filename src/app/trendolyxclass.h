#pragma once
#include <QMainWindow>
class TrendolyxClass : public QMainWindow
{
    Q_OBJECT
public:
    explicit TrendolyxClass(const QString &appDir);
};
