// The help window's browser: pages come from the help folder alone. A page
// that is not there shows a short note instead of whatever file of that name
// the working directory may hold.
#pragma once

#include <QTextBrowser>

class HelpBrowser : public QTextBrowser
{
public:
    explicit HelpBrowser(QWidget *parent = nullptr)
        : QTextBrowser(parent)
    {
    }

    QVariant loadResource(int type, const QUrl &name) override;

    // The note shown for a missing page.
    static QString notFoundPage(const QString &page);
};
