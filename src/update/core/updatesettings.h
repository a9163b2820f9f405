// Where updates come from and who must have signed them: three keys of the
// preferences file. Missing keys fall back to the built-in values and are not
// written, so a later release can change its defaults.
#pragma once

#include <QString>
#include <QUrl>

class QSettings;

struct UpdateSettings
{
    // As found in the preferences; empty means the built-in default.
    QString url;    // "UpdateUrl": base address, the server paths are appended
    QString key;    // "UpdateKey": base64 of the 32-byte Ed25519 public key
    QString caFile; // "UpdateCaFile": PEM file of extra certificate authorities

    QString baseUrl() const;
    QString publicKey() const;
};

extern const char *const kDefaultUpdateUrl;
extern const char *const kReleasePublicKey;

// Server paths below the base address.
extern const char *const kVersionFilePath;
extern const char *const kUpdaterPath;
extern const char *const kSignaturePath;

UpdateSettings readUpdateSettings(QSettings &settings);
void writeUpdateSettings(QSettings &settings, const UpdateSettings &update);

// The address of one server file. Only https addresses are accepted; otherwise
// the result is invalid and *error holds the user message.
QUrl updateFileUrl(const QString &baseUrl, const QString &path, QString *error);
