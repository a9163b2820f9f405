// The start screen: shown while the main window is being built.
#pragma once

#include <QPoint>
#include <QWidget>

namespace Ui
{
class StartForm;
}
class QEventLoop;
class QTimer;

class StartScreenClass : public QWidget
{
    Q_OBJECT

public:
    StartScreenClass();
    ~StartScreenClass() override;

    // Runs the start screen's own event loop until its ticks have run out, then hides it.
    void waitForTimeout();

    // Top left corner that centres the 440 x 300 window on a screen of this size.
    static QPoint centredOn(const QSize &screen);
    int ticks() const { return counter; }
    Ui::StartForm *form() const { return ui; }

public slots:
    void s_startTimerExpired();

private:
    Ui::StartForm *ui;
    QTimer *timer;
    QEventLoop *loop = nullptr;
    int counter = 0;
};
