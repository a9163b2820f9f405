// The update dialog: shows the installed and the offered version, downloads the
// updater with its signature, verifies it and stores it for the start after the
// program has ended. Accepted only once the updater is stored.
#pragma once

#include "update/core/updatesettings.h"

#include <QDialog>

namespace Ui {
class UpdateClass;
}
class QNetworkAccessManager;
class QNetworkReply;

class TXUpdateClass : public QDialog
{
    Q_OBJECT

public:
    // `folder` receives "TrendolyxUpdate.exe".
    TXUpdateClass(QWidget *parent, const QString *version, const QString *folder,
                  const UpdateSettings &settings = UpdateSettings());
    ~TXUpdateClass() override;

    static QString updaterFile(const QString &folder);

public slots:
    void s_exitPressed();
    void s_readVerFinished();
    void s_updatePressed();
    void s_readFileFinished();
    void s_readSignatureFinished();
    void s_updateReadProgress(qint64 bytesRead, qint64 totalBytes);

private:
    void appendStatus(const QString &line);
    void fail(const QString &message);
    QNetworkReply *request(const char *path, qint64 limit);
    void store();

    Ui::UpdateClass *ui;
    QString m_version;
    QString m_folder;
    UpdateSettings m_settings;
    QNetworkAccessManager *m_network;
    QNetworkReply *m_verReply = nullptr;
    QNetworkReply *m_fileReply = nullptr;
    QNetworkReply *m_sigReply = nullptr;
    QByteArray m_versionFile; // the 12 bytes the offer was read from; signed with the updater
    qint64 m_updaterLimit = 0;
    QByteArray m_updater; // downloaded, not yet verified
};
