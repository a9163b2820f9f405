/*
 * Shows a frameless window and moves its progress bar by a timer that starts in the constructor.
 * The same counter that drives the bar later ends the nested event loop in which waitForTimeout
 * blocks its caller.
 */
#include "startscreenclass.h"

#include "ui_StartForm.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace
{
constexpr int kTickMs = 5;
constexpr int kStep = 2;
constexpr int kEnd = 250; // 125 ticks
constexpr int kBarEnd = 100; // the bar is full after 50 ticks
} // namespace

StartScreenClass::StartScreenClass()
    : QWidget(nullptr)
    , ui(new Ui::StartForm)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &StartScreenClass::s_startTimerExpired);
    timer->start(kTickMs);
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (!screens.isEmpty())
        move(centredOn(screens.first()->size()));
    counter = 0;
    show();
}

StartScreenClass::~StartScreenClass()
{
    delete ui;
}

QPoint StartScreenClass::centredOn(const QSize &screen)
{
    // A 1920 x 1080 screen gives (740, 390); a screen smaller than the window gives negative
    // coordinates.
    return QPoint((screen.width() - 440) / 2, (screen.height() - 300) / 2);
}

void StartScreenClass::s_startTimerExpired()
{
    counter += kStep;
    if (counter >= kEnd) {
        // Ticks before the wait has begun only count; the loop ends at the first later tick.
        if (!loop)
            return;
        loop->exit(0);
    }
    // From 102 on the bar stays full while the counter runs on to the end.
    if (counter <= kBarEnd)
        ui->progressBar->setValue(counter);
}

void StartScreenClass::waitForTimeout()
{
    loop = new QEventLoop(this);
    loop->exec();
    hide();
}
