/*
 * Checks and makes Ed25519 signatures through OpenSSL's EVP calls. verifyUpdateSignature decodes
 * the key, tests the sizes and then verifies, ending at the first failure with a translated
 * message; signUpdate reads a PEM key and returns the raw signature along with the base64 public
 * key. The bytes signed must be exactly the bytes verified, and signedUpdateMessage fixes their
 * order.
 */
#include "updatesignature.h"

#include <QCoreApplication>
#include <memory>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {

// Lets the smart pointers free OpenSSL objects on each return path.
struct PkeyFree
{
    void operator()(EVP_PKEY *p) const { EVP_PKEY_free(p); }
};
struct MdCtxFree
{
    void operator()(EVP_MD_CTX *p) const { EVP_MD_CTX_free(p); }
};
struct BioFree
{
    void operator()(BIO *p) const { BIO_free(p); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

// Callers mark the English text with QT_TRANSLATE_NOOP so that the translation tools find it; the
// lookup happens here, in the same context.
QString failed(const char *what)
{
    return QCoreApplication::translate("TXUpdateClass", "Signature verification failed: %1")
        .arg(QCoreApplication::translate("TXUpdateClass", what));
}

} // namespace

QString missingSignatureMessage(const QString &detail)
{
    return failed(QT_TRANSLATE_NOOP("TXUpdateClass", "no signature found")) + QStringLiteral(" (") + detail
        + QLatin1Char(')');
}

QByteArray signedUpdateMessage(const QByteArray &versionFile, const QByteArray &updater)
{
    // No separator is needed while the version file keeps its fixed 12 bytes, as the updater then
    // starts at the same offset each time.
    return versionFile + updater;
}

static QByteArray decodeKey(const QString &publicKeyBase64)
{
    // Without the strict option a stray character would be skipped and a mistyped key could still
    // decode.
    const auto decoded
        = QByteArray::fromBase64Encoding(publicKeyBase64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // 32 bytes are 44 characters of padded base64. A key of another length gives the same empty
    // array as undecodable text, and the callers test only for that.
    return decoded && decoded.decoded.size() == kUpdatePublicKeySize ? decoded.decoded : QByteArray();
}

QString updateKeyProblem(const QString &publicKeyBase64)
{
    if (!decodeKey(publicKeyBase64).isEmpty())
        return QString();
    return failed(QT_TRANSLATE_NOOP("TXUpdateClass", "the update key setting is no Ed25519 key"));
}

SignatureCheck verifyUpdateSignature(const QByteArray &data, const QByteArray &signature,
                                     const QString &publicKeyBase64)
{
    SignatureCheck check;
    const QByteArray rawKey = decodeKey(publicKeyBase64);
    if (rawKey.isEmpty()) {
        check.message = updateKeyProblem(publicKeyBase64);
        return check;
    }
    if (signature.size() != kUpdateSignatureSize) {
        check.message = failed(QT_TRANSLATE_NOOP("TXUpdateClass", "the signature has the wrong size"));
        return check;
    }
    // A null key or context is not reported here; it stops the && chain below and ends in the
    // common failure message.
    Pkey key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
        reinterpret_cast<const unsigned char *>(rawKey.constData()), size_t(rawKey.size())));
    MdCtx ctx(EVP_MD_CTX_new());
    // Ed25519 signs the message itself, so the one-shot call is the only form.
    const bool verified = key && ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) == 1
        && EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                            size_t(signature.size()), reinterpret_cast<const unsigned char *>(data.constData()),
                            size_t(data.size()))
            == 1;
    if (!verified) {
        check.message = failed(QT_TRANSLATE_NOOP("TXUpdateClass", "the update is not signed with the update key"));
        return check;
    }
    check.ok = true;
    return check;
}

QByteArray signUpdate(const QByteArray &data, const QByteArray &privateKeyPem, QString *publicKeyBase64,
                      QString *error)
{
    const auto fail = [error](const char *text) {
        if (error)
            *error = QString::fromLatin1(text);
        return QByteArray();
    };
    // The BIO reads straight from privateKeyPem's memory without copying it, so the array must
    // outlive it.
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(privateKeyPem.constData(), int(privateKeyPem.size())));
    Pkey key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!key)
        return fail("the key file holds no private key in PEM form");
    if (EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519)
        return fail("the key is no Ed25519 key");

    unsigned char pub[kUpdatePublicKeySize];
    size_t pubLen = sizeof pub;
    // pubLen goes in as the room in the buffer and comes back as the bytes written, so the length
    // is checked as well as the result.
    if (EVP_PKEY_get_raw_public_key(key.get(), pub, &pubLen) != 1 || pubLen != sizeof pub)
        return fail("the public half of the key cannot be read");
    // Set before signing, so the caller may receive a public key even when the signing then fails.
    if (publicKeyBase64)
        *publicKeyBase64 = QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(pub), int(pubLen)).toBase64());

    QByteArray signature(kUpdateSignatureSize, '\0');
    size_t sigLen = size_t(signature.size());
    MdCtx ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1
        || EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(signature.data()), &sigLen,
                          reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()))
            != 1
        || sigLen != size_t(kUpdateSignatureSize))
        return fail("signing failed");
    return signature;
}
