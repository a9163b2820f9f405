// trendolyx-sign-update: writes the detached signature that Trendolyx checks
// before it stores a downloaded updater; it covers the version file and the
// updater together, so an old updater cannot be offered as a new version. The private key stays with whoever
// publishes updates; it is read from the file named on the command line.
#include "update/core/updatesignature.h"
#include "update/core/versionfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <cstdio>

static void usage(FILE *to)
{
    std::fputs("Usage: trendolyx-sign-update PRIVATE_KEY.pem VERSION_FILE UPDATER [SIGNATURE]\n"
               "Signs the 12-byte VERSION_FILE (version.upd) followed by UPDATER with the Ed25519 key\n"
               "and writes the 64-byte signature to SIGNATURE (default: UPDATER.sig). The signature\n"
               "holds only for this pair: publish all three files together.\n"
               "Prints the key's public half, the value of \"UpdateKey\".\n",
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
    if (args.size() < 3 || args.size() > 4) {
        usage(stderr);
        return 2;
    }
    const QString out = args.size() == 4 ? args.at(3) : args.at(2) + QStringLiteral(".sig");

    QByteArray key, versionFile, updater;
    if (!readAll(args.at(0), &key) || !readAll(args.at(1), &versionFile) || !readAll(args.at(2), &updater))
        return 1;
    // The program reads nothing else, so nothing else may be signed as a version file.
    if (!readVersionFile(versionFile).valid) {
        std::fprintf(stderr, "error: %s: a version file has exactly %d bytes, this one %d\n",
            qPrintable(args.at(1)), kVersionFileSize, int(versionFile.size()));
        return 1;
    }
    const QByteArray message = signedUpdateMessage(versionFile, updater);
    QString publicKey, error;
    const QByteArray signature = signUpdate(message, key, &publicKey, &error);
    if (signature.isEmpty()) {
        std::fprintf(stderr, "error: %s\n", qPrintable(error));
        return 1;
    }
    // Check with the same code the program runs before anything is published.
    const SignatureCheck check = verifyUpdateSignature(message, signature, publicKey);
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
