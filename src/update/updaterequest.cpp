/*
 * Builds the requests to the update server, holds the replies to a size and turns the outcome into
 * bytes or a text for the user. A caller gets a request from updateRequest, starts it, passes the
 * reply to watchReply at once and calls takeReply after finished(). What happens in between is
 * kept as dynamic properties on the reply itself, which takeReply and failureText read back.
 * Without watchReply the limit reads as 0 and a body of even one byte is refused.
 */
#include "updaterequest.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>

// Read when a request is built and again when the stall text is made; a change does not reach
// requests already built.
static int stallTimeoutMs = 30000;

int updateStallTimeout()
{
    return stallTimeoutMs;
}
void setUpdateStallTimeout(int ms)
{
    stallTimeoutMs = ms;
}

static const char *const kLimit = "txLimit";
static const char *const kTooLarge = "txTooLarge";
static const char *const kSslErrors = "txSslErrors";

QNetworkRequest updateRequest(const UpdateSettings &settings, const char *path, QString *error)
{
    const QUrl url = updateFileUrl(settings.baseUrl(), QLatin1String(path), error);
    // The empty request is the sign of failure, so callers test its URL before sending. `error`
    // may be null here, as the check at start passes it.
    if (!url.isValid())
        return QNetworkRequest();
    QNetworkRequest request(url);
    // A redirect may move to another https server, never down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Setting the header ourselves stops Qt from asking for gzip and inflating
    // the reply unseen: a small body could otherwise grow without bound.
    request.setRawHeader("Accept-Encoding", "identity");
    // Counts the time without progress, not the whole transfer: a slow but steady download is not
    // cut off.
    request.setTransferTimeout(stallTimeoutMs);
    if (!settings.caFile.isEmpty()) {
        const QList<QSslCertificate> extra = QSslCertificate::fromPath(settings.caFile, QSsl::Pem);
        // A configured file without a readable certificate ends the request here; it does not go
        // on with the system's authorities alone.
        if (extra.isEmpty()) {
            if (error)
                *error = QCoreApplication::translate("TXUpdateClass", "No certificates could be read from %1")
                             .arg(settings.caFile);
            return QNetworkRequest();
        }
        // Setting authorities explicitly ends Qt's on-demand loading of the
        // system's, so they are listed as well (read once: parsing them is slow).
        static const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
        // Starts from a copy of the default configuration so that only the list of authorities
        // differs.
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates(system + extra);
        request.setSslConfiguration(ssl);
    }
    return request;
}

void watchReply(QNetworkReply *reply, qint64 limit)
{
    reply->setProperty(kLimit, limit);
    // An unknown total arrives as -1 and never exceeds the limit, so then only the received bytes
    // count. With a limit of 12, an announced total of 4096 aborts before the body is in.
    QObject::connect(
        reply, &QNetworkReply::downloadProgress, reply, [reply, limit](qint64 received, qint64 total) {
            if ((received > limit || total > limit) && !reply->property(kTooLarge).isValid()) {
                // Marked before abort(), which can emit finished() before it returns: takeReply
                // must already find the mark, or the text would speak of a stall.
                reply->setProperty(kTooLarge, limit);
                reply->abort();
            }
        });
    // Only collects the texts. ignoreSslErrors() is not called, so the handshake still fails.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [reply](const QList<QSslError> &errors) {
        QStringList texts;
        for (const QSslError &e : errors)
            texts << e.errorString();
        reply->setProperty(kSslErrors, texts);
    });
}

static QString tooLarge(qint64 limit)
{
    return QCoreApplication::translate("TXUpdateClass", "The server sent more than %1 bytes").arg(limit);
}

static QString failureText(QNetworkReply *reply)
{
    // The transfer timeout and abort() both end in this code; takeReply has sorted out the abort
    // for size before, so the rest counts as a stall. Seconds are rounded up: 30000 ms gives 30,
    // and 200 ms gives 1 instead of 0.
    if (reply->error() == QNetworkReply::OperationCanceledError)
        return QCoreApplication::translate("TXUpdateClass", "The update server sent nothing for %1 seconds")
            .arg((stallTimeoutMs + 999) / 1000);
    if (reply->error() == QNetworkReply::SslHandshakeFailedError) {
        const QStringList checks = reply->property(kSslErrors).toStringList();
        if (checks.isEmpty())
            return QCoreApplication::translate(
                "TXUpdateClass", "The update server's certificate is not trusted");
        return QCoreApplication::translate(
            "TXUpdateClass", "The update server's certificate is not trusted: %1")
            .arg(checks.join(QStringLiteral("; ")));
    }
    // Without an HTTP answer the attribute is empty and becomes 0, which sends networkErrorText to
    // the error code.
    return networkErrorText(reply->error(),
        reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->url().path());
}

QString networkErrorText(int error, int httpStatus, const QString &path)
{
    // The translation tools cannot follow a literal through this lambda, hence QT_TRANSLATE_NOOP
    // around each text; it expands to the literal alone.
    const auto say = [](const char *text) { return QCoreApplication::translate("TXUpdateClass", text); };
    // Qt's own texts come in English whatever the interface's language, and
    // name Qt's internals: ours say what happened, from the code and the status.
    if (httpStatus >= 400) {
        QString what;
        // For example 410 gives "not found", 503 "server error" and 429 "request refused".
        switch (httpStatus) {
        case 401:
        case 403:
            what = say(QT_TRANSLATE_NOOP("TXUpdateClass", "access denied"));
            break;
        case 404:
        case 410:
            what = say(QT_TRANSLATE_NOOP("TXUpdateClass", "not found"));
            break;
        default:
            what = httpStatus >= 500 ? say(QT_TRANSLATE_NOOP("TXUpdateClass", "server error"))
                                     : say(QT_TRANSLATE_NOOP("TXUpdateClass", "request refused"));
            break;
        }
        // `what` and `path` go in with one arg() call, so a "%1" inside the path is not taken for
        // a place marker.
        return say(QT_TRANSLATE_NOOP("TXUpdateClass", "The update server answered %1 (%2) for %3"))
            .arg(httpStatus)
            .arg(what, path);
    }
    switch (QNetworkReply::NetworkError(error)) {
    case QNetworkReply::ConnectionRefusedError:
        return say(QT_TRANSLATE_NOOP("TXUpdateClass", "The update server refused the connection"));
    case QNetworkReply::RemoteHostClosedError:
        return say(QT_TRANSLATE_NOOP("TXUpdateClass", "The update server closed the connection"));
    case QNetworkReply::HostNotFoundError:
        return say(QT_TRANSLATE_NOOP("TXUpdateClass", "The update server's name was not found"));
    case QNetworkReply::TimeoutError:
        return say(QT_TRANSLATE_NOOP("TXUpdateClass", "The connection to the update server timed out"));
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return say(QT_TRANSLATE_NOOP("TXUpdateClass", "The network is not available"));
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return say(QT_TRANSLATE_NOOP("TXUpdateClass", "The proxy did not pass the request on"));
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return say(QT_TRANSLATE_NOOP(
            "TXUpdateClass", "The update server redirected the request to an address not allowed"));
    // Reached only without a status of 400 or more, so the number shown is derived from the code:
    // 404 here, 403 for the refusals below.
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::ContentGoneError:
        return say(QT_TRANSLATE_NOOP("TXUpdateClass", "The update server answered %1 (%2) for %3"))
            .arg(404)
            .arg(say(QT_TRANSLATE_NOOP("TXUpdateClass", "not found")), path);
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::AuthenticationRequiredError:
        return say(QT_TRANSLATE_NOOP("TXUpdateClass", "The update server answered %1 (%2) for %3"))
            .arg(403)
            .arg(say(QT_TRANSLATE_NOOP("TXUpdateClass", "access denied")), path);
    default:
        break;
    }
    return say(QT_TRANSLATE_NOOP("TXUpdateClass", "The transfer from the update server failed (error %1)"))
        .arg(error);
}

// Unlike in updateRequest, `error` must not be null.
bool takeReply(QNetworkReply *reply, QByteArray *bytes, QString *error)
{
    // Every failure leaves `bytes` empty, so a caller may parse them before looking at the result.
    bytes->clear();
    const qint64 limit = reply->property(kLimit).toLongLong();
    // Tested before error(), because the abort for size has set an error as well.
    if (reply->property(kTooLarge).isValid()) {
        *error = tooLarge(limit);
        return false;
    }
    if (reply->error() != QNetworkReply::NoError) {
        *error = failureText(reply);
        return false;
    }
    // A reply that came whole before the abort could act is still held to the limit.
    *bytes = reply->read(limit + 1);
    // One byte beyond the limit is enough to tell: with a limit of 12, a body of 12 bytes passes,
    // and of a longer one no more than 13 are read.
    if (bytes->size() > limit) {
        bytes->clear();
        *error = tooLarge(limit);
        return false;
    }
    // An empty body without an error also counts as success; judging the content is left to the
    // caller.
    return true;
}
