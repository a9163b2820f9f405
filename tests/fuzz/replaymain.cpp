// Runs a fuzz target's entry point once on every file of the given folders and
// files, without libFuzzer: every build replays the corpora, with any compiler
// and with the sanitizers of that build. An input that takes more than a second
// of processor time is reported as a hang, as the fuzzer would.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <ctime>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "Usage: %s CORPUS_DIR_OR_FILE...\n", argv[0]);
        return 2;
    }
    QStringList files;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const QFileInfo info(arg);
        if (info.isDir()) {
            const QDir dir(arg);
            for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
                files << dir.filePath(name);
        } else if (info.isFile()) {
            files << arg;
        } else {
            std::fprintf(stderr, "%s: no such file or folder\n", argv[i]);
            return 2;
        }
    }
    if (files.isEmpty()) {
        std::fprintf(stderr, "no inputs\n");
        return 2;
    }
    LLVMFuzzerInitialize(&argc, &argv);

    constexpr double kHangSeconds = 1.0;
    double slowest = 0;
    QString slowestFile;
    int hangs = 0;
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: cannot read\n", qPrintable(path));
            return 2;
        }
        const QByteArray bytes = file.readAll();
        const std::clock_t start = std::clock();
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), static_cast<size_t>(bytes.size()));
        const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
        if (seconds > slowest) {
            slowest = seconds;
            slowestFile = path;
        }
        if (seconds > kHangSeconds) {
            std::fprintf(stderr, "HANG: %s took %.2f s\n", qPrintable(path), seconds);
            ++hangs;
        }
    }
    std::printf("%d inputs replayed; slowest %.3f s (%s)\n", int(files.size()), slowest,
        qPrintable(QFileInfo(slowestFile).fileName()));
    return hangs == 0 ? 0 : 1;
}
