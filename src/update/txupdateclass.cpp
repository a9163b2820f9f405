#include "txupdateclass.h"

#include "ui/dialogseam.h"
#include "ui_UpdateClass.h"
#include "update/core/updatesignature.h"
#include "update/core/versionfile.h"
#include "updaterequest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <limits>

TXUpdateClass::TXUpdateClass(QWidget *parent, const QString *version, const QString *folder,
                             const UpdateSettings &settings)
    : QDialog(parent)
    , ui(new Ui::UpdateClass)
    , m_settings(settings)
    , m_network(new QNetworkAccessManager(this))
{
    ui->setupUi(this);
    if (version)
        m_version = *version;
    if (folder)
        m_folder = *folder;
    connect(ui->buttonExit, &QPushButton::clicked, this, &TXUpdateClass::s_exitPressed);
    connect(ui->buttonUpdate, &QPushButton::clicked, this, &TXUpdateClass::s_updatePressed);

    appendStatus(tr("Existing Trendolyx Version: %1").arg(m_version));
    appendStatus(tr("Looking for new version ..."));
    m_verReply = request(kVersionFilePath);
    if (m_verReply)
        connect(m_verReply, &QNetworkReply::finished, this, &TXUpdateClass::s_readVerFinished);
}

TXUpdateClass::~TXUpdateClass() { delete ui; }

QString TXUpdateClass::updaterFile(const QString &folder) { return folder + QStringLiteral("/TrendolyxUpdate.exe"); }

void TXUpdateClass::appendStatus(const QString &line) { ui->editStatus->appendPlainText(line); }

void TXUpdateClass::fail(const QString &message)
{
    appendStatus(tr("Error: %1").arg(message));
    m_updater.clear();
    ui->buttonExit->setEnabled(true);
}

// Null when the settings refuse the address; the error line is then shown.
QNetworkReply *TXUpdateClass::request(const char *path)
{
    QString error;
    const QNetworkRequest req = updateRequest(m_settings, path, &error);
    if (req.url().isEmpty()) {
        fail(error);
        return nullptr;
    }
    return m_network->get(req);
}

void TXUpdateClass::s_exitPressed() { reject(); }

void TXUpdateClass::s_readVerFinished()
{
    QNetworkReply *reply = m_verReply;
    m_verReply = nullptr;
    if (!reply)
        return;
    reply->deleteLater();
    const QByteArray bytes = reply->readAll();
    if (reply->error() != QNetworkReply::NoError)
        return fail(reply->errorString());
    const VersionFile file = readVersionFile(bytes);
    if (!file.valid)
        return fail(tr("The version file is invalid (%1 bytes)").arg(bytes.size()));

    appendStatus(tr("New Trendolyx Version: %1").arg(file.version.left(7)));
    if (isNewerVersion(m_version, file.version)) {
        appendStatus(tr("Ready to start Update. (%1 kB)").arg(file.sizeKb));
        ui->buttonUpdate->setEnabled(true);
    } else {
        appendStatus(tr("No Update neccessary"));
        ui->buttonUpdate->setEnabled(false);
    }
}

void TXUpdateClass::s_updatePressed()
{
    if (m_fileReply || m_sigReply)
        return;
    ui->buttonExit->setEnabled(false);
    ui->buttonUpdate->setEnabled(false);
    m_fileReply = request(kUpdaterPath);
    if (!m_fileReply)
        return;
    connect(m_fileReply, &QNetworkReply::finished, this, &TXUpdateClass::s_readFileFinished);
    connect(m_fileReply, &QNetworkReply::downloadProgress, this, &TXUpdateClass::s_updateReadProgress);
}

void TXUpdateClass::s_updateReadProgress(qint64 bytesRead, qint64 totalBytes)
{
    constexpr qint64 maxInt = std::numeric_limits<int>::max();
    if (totalBytes <= 0) {
        ui->progressBar->setRange(0, 0); // size unknown: a busy bar
        return;
    }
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
    if (reply->error() != QNetworkReply::NoError)
        return fail(reply->errorString());
    m_updater = reply->readAll();
    if (ui->progressBar->maximum() == 0)
        ui->progressBar->setRange(0, 1);
    ui->progressBar->setValue(ui->progressBar->maximum());

    m_sigReply = request(kSignaturePath);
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
    const QByteArray signature = reply->readAll();
    if (reply->error() != QNetworkReply::NoError)
        return fail(missingSignatureMessage(reply->errorString()));
    const SignatureCheck check = verifyUpdateSignature(m_updater, signature, m_settings.publicKey());
    if (!check.ok)
        return fail(check.message);
    store();
}

void TXUpdateClass::store()
{
    // Written beside the target and renamed over it: the updater is there whole
    // or not at all, and a failed write leaves an earlier one untouched.
    QSaveFile file(updaterFile(m_folder));
    const bool stored = !m_folder.isEmpty() && file.open(QIODevice::WriteOnly)
        && file.write(m_updater) == m_updater.size()
        && file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser) && file.commit();
    QString error;
    if (!stored)
        error = m_folder.isEmpty() ? tr("No folder for the update") : file.errorString();
    m_updater.clear();
    if (!stored) {
        // Both buttons stay disabled: this folder will not take the update.
        DialogSeam::information(this, tr("Trendolyx Update"), tr("Unable to save update! %1").arg(error));
        return;
    }
    appendStatus(tr("Update successful..."));
    DialogSeam::information(this, tr("Trendolyx Update"), tr("Trendolyx will be closed to perform the update!"));
    accept();
}
