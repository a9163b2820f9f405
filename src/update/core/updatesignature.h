// Detached Ed25519 signatures of the updater: the server publishes 64 raw bytes
// beside it, the program holds the signer's public key. The signed message is
// the 12-byte version file followed by the updater, so a signed updater cannot
// be offered under another version.
#pragma once

#include <QByteArray>
#include <QString>

static constexpr int kUpdateSignatureSize = 64;
static constexpr int kUpdatePublicKeySize = 32;

struct SignatureCheck
{
    bool ok = false;
    QString message; // user text naming what failed, empty when ok
};

// Verifies `signature` over `data` with the base64 public key `publicKeyBase64`.
// Refuses a signature of any size but 64 bytes and a key that is not 32 bytes
// of strict base64.
SignatureCheck verifyUpdateSignature(const QByteArray &data, const QByteArray &signature,
                                     const QString &publicKeyBase64);

// The message signed for an update: the version file's bytes, then the updater's.
QByteArray signedUpdateMessage(const QByteArray &versionFile, const QByteArray &updater);

// Empty when `publicKeyBase64` is a usable key, otherwise the user message that
// verification would give; checked before anything is downloaded.
QString updateKeyProblem(const QString &publicKeyBase64);

// The message for a signature that could not be fetched at all.
QString missingSignatureMessage(const QString &detail);

// Signs `data` with an Ed25519 private key in PEM form. Empty result on failure,
// with the reason in *error. *publicKeyBase64 receives the matching public key.
QByteArray signUpdate(const QByteArray &data, const QByteArray &privateKeyPem, QString *publicKeyBase64,
                      QString *error);
