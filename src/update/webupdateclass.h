// The version check at start: asks the update server once and reports whether
// it offers a newer version. Errors are not reported; the answer may never come.
#pragma once

#include "update/core/updatesettings.h"

#include <QObject>

class QNetworkAccessManager;
class QNetworkReply;

class WebUpdateClass : public QObject
{
    Q_OBJECT

public:
    explicit WebUpdateClass(const QString *version, const UpdateSettings &settings = UpdateSettings());

signals:
    // 1 when a newer version is offered, otherwise 0.
    void m_webUpdateReady(int state);

public slots:
    void s_readFinished();

private:
    QString m_version;
    QNetworkAccessManager *m_network;
    QNetworkReply *m_reply = nullptr;
};
