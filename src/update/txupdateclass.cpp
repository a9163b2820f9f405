/*
 * Runs an update as a chain of network replies, each handler starting the next step: the version
 * file, then on a button press the updater, then its signature, the check and the storing.
 * m_versionFile and m_updater carry bytes between the steps because the signature covers both.
 * Each handler clears its reply pointer first, and a refused address, failed reply or failed check
 * goes through fail, which ends the chain. The dialog is accepted only after verified bytes were
 * stored.
 */
#include "txupdateclass.h"

#include "ui/dialogseam.h"
#include "ui_UpdateClass.h"
#include "update/core/updatesignature.h"
#include "update/core/updatestore.h"
#include "update/core/versionfile.h"
#include "updaterequest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <limits>

TXUpdateClass::TXUpdateClass(QWidget *parent, const QString *version, const QString *folder,
                             const UpdateSettings &settings)
    : QDialog(parent)
    , ui(new Ui::UpdateClass)
    , m_settings(settings)
    , m_network(new QNetworkAccessManager(this))
{
    ui->setupUi(this);
    // Longer button texts (German) widen the window instead of being cut.
    resize(qMax(width(), sizeHint().width()), height());
    if (version)
        m_version = *version;
    if (folder)
        m_folder = *folder;
    connect(ui->buttonExit, &QPushButton::clicked, this, &TXUpdateClass::s_exitPressed);
    connect(ui->buttonUpdate, &QPushButton::clicked, this, &TXUpdateClass::s_updatePressed);

    appendStatus(tr("Existing Trendolyx Version: %1").arg(m_version));
    appendStatus(tr("Looking for new version ..."));
    // A key that cannot verify anything would only fail after the whole download.
    const QString keyProblem = updateKeyProblem(m_settings.publicKey());
    if (!keyProblem.isEmpty()) {
        fail(keyProblem);
        return;
    }
    m_verReply = request(kVersionFilePath, kVersionFileSize);
    if (m_verReply)
        connect(m_verReply, &QNetworkReply::finished, this, &TXUpdateClass::s_readVerFinished);
}

TXUpdateClass::~TXUpdateClass() { delete ui; }

QString TXUpdateClass::updaterFile(const QString &folder) { return folder + QStringLiteral("/TrendolyxUpdate.exe"); }

void TXUpdateClass::appendStatus(const QString &line) { ui->editStatus->appendPlainText(line); }

void TXUpdateClass::fail(const QString &message)
{
    appendStatus(tr("Error: %1").arg(message));
    // Bytes that failed a step are dropped at once, so they cannot reach store().
    m_updater.clear();
    // A bar left busy (size unknown) would look as if something still ran.
    if (ui->progressBar->maximum() == 0)
        ui->progressBar->setRange(0, 1);
    // Exit was disabled when the download began. The update button is not enabled again, so a
    // failed download cannot be retried in this dialog.
    ui->buttonExit->setEnabled(true);
}

// Null when the settings refuse the address; the error line is then shown.
QNetworkReply *TXUpdateClass::request(const char *path, qint64 limit)
{
    QString error;
    const QNetworkRequest req = updateRequest(m_settings, path, &error);
    // An empty URL is how updateRequest's refusal is recognised here; the reason is then in error.
    if (req.url().isEmpty()) {
        fail(error);
        return nullptr;
    }
    // get() only starts the transfer; finished arrives later from the event loop, so callers can
    // still connect to the returned reply.
    QNetworkReply *reply = m_network->get(req);
    watchReply(reply, limit);
    return reply;
}

void TXUpdateClass::s_exitPressed() { reject(); }

void TXUpdateClass::s_readVerFinished()
{
    QNetworkReply *reply = m_verReply;
    m_verReply = nullptr;
    if (!reply)
        return;
    // The reply is the sender of the signal being handled, so it is deleted only once the event
    // loop runs again; takeReply can still read it.
    reply->deleteLater();
    QByteArray bytes;
    QString error;
    if (!takeReply(reply, &bytes, &error))
        return fail(error);
    const VersionFile file = readVersionFile(bytes);
    if (!file.valid)
        return fail(tr("The version file is invalid (%1 bytes)").arg(bytes.size()));
    // The raw reply is kept, not the parsed version, because the signature covers these exact
    // bytes.
    m_versionFile = bytes;
    m_updaterLimit = updaterSizeLimit(file.sizeKb);

    appendStatus(tr("New Trendolyx Version: %1").arg(file.version.left(7)));
    if (isNewerVersion(m_version, file.version)) {
        appendStatus(tr("Ready to start Update. (%1 kB)").arg(file.sizeKb));
        ui->buttonUpdate->setEnabled(true);
    } else {
        appendStatus(tr("No Update necessary"));
        ui->buttonUpdate->setEnabled(false);
    }
}

void TXUpdateClass::s_updatePressed()
{
    // One of these is set while the updater or its signature is being fetched, so a second press
    // cannot start a parallel download.
    if (m_fileReply || m_sigReply)
        return;
    ui->buttonExit->setEnabled(false);
    ui->buttonUpdate->setEnabled(false);
    m_fileReply = request(kUpdaterPath, m_updaterLimit);
    if (!m_fileReply)
        return;
    connect(m_fileReply, &QNetworkReply::finished, this, &TXUpdateClass::s_readFileFinished);
    connect(m_fileReply, &QNetworkReply::downloadProgress, this, &TXUpdateClass::s_updateReadProgress);
}

void TXUpdateClass::s_updateReadProgress(qint64 bytesRead, qint64 totalBytes)
{
    constexpr qint64 maxInt = std::numeric_limits<int>::max();
    if (!m_fileReply)
        return; // late news of a reply that has finished or was aborted
    if (totalBytes <= 0) {
        ui->progressBar->setRange(0, 0); // size unknown: a busy bar
        return;
    }
    // The bar counts in int while the sizes are 64-bit, so both are capped at 2147483647 instead
    // of wrapping.
    ui->progressBar->setRange(0, int(qMin(totalBytes, maxInt)));
    ui->progressBar->setValue(int(qBound<qint64>(0, bytesRead, maxInt)));
}

void TXUpdateClass::s_readFileFinished()
{
    QNetworkReply *reply = m_fileReply;
    m_fileReply = nullptr;
    if (!reply)
        return;
    reply->deleteLater();
    QString error;
    // m_updater is still unverified here; it stays in memory until s_readSignatureFinished has
    // checked it.
    if (!takeReply(reply, &m_updater, &error))
        return fail(error);
    // A range of 0 to 0 would keep the bar busy; 0 to 1 lets the next line show it full.
    if (ui->progressBar->maximum() == 0)
        ui->progressBar->setRange(0, 1);
    ui->progressBar->setValue(ui->progressBar->maximum());

    m_sigReply = request(kSignaturePath, kUpdateSignatureSize);
    if (m_sigReply)
        connect(m_sigReply, &QNetworkReply::finished, this, &TXUpdateClass::s_readSignatureFinished);
}

void TXUpdateClass::s_readSignatureFinished()
{
    QNetworkReply *reply = m_sigReply;
    m_sigReply = nullptr;
    if (!reply)
        return;
    reply->deleteLater();
    QByteArray signature;
    QString error;
    // A signature that cannot be fetched ends the update just as a wrong one does.
    if (!takeReply(reply, &signature, &error))
        return fail(missingSignatureMessage(error));
    // The same m_updater that is checked here is what store() writes, with no second read in
    // between.
    const SignatureCheck check = verifyUpdateSignature(
        signedUpdateMessage(m_versionFile, m_updater), signature, m_settings.publicKey());
    if (!check.ok)
        return fail(check.message);
    store();
}

void TXUpdateClass::store()
{
    QString error;
    // The folder is tested first because an empty one would make the path "/TrendolyxUpdate.exe",
    // in the root directory.
    const bool stored = !m_folder.isEmpty() && storeUpdater(updaterFile(m_folder), m_updater, &error);
    if (m_folder.isEmpty())
        error = tr("No folder for the update");
    m_updater.clear();
    if (!stored) {
        // Both buttons stay disabled: this folder will not take the update.
        DialogSeam::information(this, tr("Trendolyx Update"), tr("Unable to save update! %1").arg(error));
        return;
    }
    appendStatus(tr("Update successful..."));
    DialogSeam::information(this, tr("Trendolyx Update"), tr("Trendolyx will be closed to perform the update!"));
    // The accepted result tells the caller that the updater is in place; s_exitPressed gives the
    // rejected one.
    accept();
}
