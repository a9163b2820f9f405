#include "webupdateclass.h"

#include "update/core/updatesignature.h"
#include "update/core/versionfile.h"
#include "updaterequest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

WebUpdateClass::WebUpdateClass(const QString *version, const UpdateSettings &settings)
    : QObject(nullptr)
    , m_network(new QNetworkAccessManager(this))
{
    if (version)
        m_version = *version;
    const QNetworkRequest request = updateRequest(settings, kVersionFilePath, nullptr);
    // A key that cannot check any update would only be found bad after the user
    // agreed to update: the check at start gives up before it asks anything.
    if (request.url().isEmpty() || !updateKeyProblem(settings.publicKey()).isEmpty()) {
        // Answer "nothing new" once the receiver is connected, so it can release us.
        QMetaObject::invokeMethod(this, [this] { emit m_webUpdateReady(0); }, Qt::QueuedConnection);
        return;
    }
    m_reply = m_network->get(request);
    watchReply(m_reply, kVersionFileSize);
    connect(m_reply, &QNetworkReply::finished, this, &WebUpdateClass::s_readFinished);
}

void WebUpdateClass::s_readFinished()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    QByteArray bytes;
    QString error;
    const bool received = takeReply(reply, &bytes, &error);
    const VersionFile file = readVersionFile(bytes);
    const bool newer = received && file.valid && isNewerVersion(m_version, file.version);
    emit m_webUpdateReady(newer ? 1 : 0);
}
