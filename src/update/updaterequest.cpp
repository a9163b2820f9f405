#include "updaterequest.h"

#include <QCoreApplication>
#include <QSslCertificate>
#include <QSslConfiguration>

QNetworkRequest updateRequest(const UpdateSettings &settings, const char *path, QString *error)
{
    const QUrl url = updateFileUrl(settings.baseUrl(), QLatin1String(path), error);
    if (!url.isValid())
        return QNetworkRequest();
    QNetworkRequest request(url);
    // A redirect may move to another https server, never down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (!settings.caFile.isEmpty()) {
        const QList<QSslCertificate> extra = QSslCertificate::fromPath(settings.caFile, QSsl::Pem);
        if (extra.isEmpty()) {
            if (error)
                *error = QCoreApplication::translate("TXUpdateClass", "No certificates could be read from %1")
                             .arg(settings.caFile);
            return QNetworkRequest();
        }
        // Setting authorities explicitly ends Qt's on-demand loading of the
        // system's, so they are listed as well (read once: parsing them is slow).
        static const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates(system + extra);
        request.setSslConfiguration(ssl);
    }
    return request;
}
