// trendolyx-sign-update: writes the detached signature that Trendolyx checks
// before it stores a downloaded updater. The private key stays with whoever
// publishes updates; it is read from the file named on the command line.
#include "update/core/updatesignature.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <cstdio>

static void usage(FILE *to)
{
    std::fputs("Usage: trendolyx-sign-update PRIVATE_KEY.pem UPDATER [SIGNATURE]\n"
               "Signs UPDATER with the Ed25519 key and writes the 64-byte signature to SIGNATURE\n"
               "(default: UPDATER.sig). Prints the key's public half, the value of \"UpdateKey\".\n",
               to);
}

static bool readAll(const QString &path, QByteArray *bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "error: %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    *bytes = file.readAll();
    return true;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.value(0) == QLatin1String("--help")) {
        usage(stdout);
        return 0;
    }
    if (args.size() < 2 || args.size() > 3) {
        usage(stderr);
        return 2;
    }
    const QString out = args.size() == 3 ? args.at(2) : args.at(1) + QStringLiteral(".sig");

    QByteArray key, updater;
    if (!readAll(args.at(0), &key) || !readAll(args.at(1), &updater))
        return 1;
    QString publicKey, error;
    const QByteArray signature = signUpdate(updater, key, &publicKey, &error);
    if (signature.isEmpty()) {
        std::fprintf(stderr, "error: %s\n", qPrintable(error));
        return 1;
    }
    // Check with the same code the program runs before anything is published.
    const SignatureCheck check = verifyUpdateSignature(updater, signature, publicKey);
    if (!check.ok) {
        std::fprintf(stderr, "error: %s\n", qPrintable(check.message));
        return 1;
    }
    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly) || file.write(signature) != signature.size() || !file.commit()) {
        std::fprintf(stderr, "error: %s: %s\n", qPrintable(out), qPrintable(file.errorString()));
        return 1;
    }
    std::printf("signature: %s\nUpdateKey: %s\n", qPrintable(out), qPrintable(publicKey));
    return 0;
}
