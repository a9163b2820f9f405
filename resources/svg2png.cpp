// Build tool: renders the icon sources to PNG at twice their SVG size and
// takes Qt's own logo from Qt's runtime resources. With --size it renders one
// SVG to one square PNG, for the desktop's icon theme.
#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

// Draws the SVG over the whole of size and returns false, with a message on stderr, when it cannot
// be read or the PNG cannot be written.
static bool render(const QString &src, const QSize &size, const QString &png)
{
    QSvgRenderer svg(src);
    if (!svg.isValid()) {
        std::fprintf(stderr, "invalid SVG: %s\n", qPrintable(src));
        return false;
    }
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without the fill they would show wherever the drawing
    // leaves gaps.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p);
    p.end();
    if (!img.save(png)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(png));
        return false;
    }
    return true;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], "--size") == 0) {
        // Text that is no number gives 0, which the range check below refuses along with negative
        // sizes.
        const int n = QByteArray(argv[2]).toInt();
        if (n <= 0 || n > 4096) {
            std::fprintf(stderr, "bad size: %s\n", argv[2]);
            return 2;
        }
        return render(QString::fromLocal8Bit(argv[4]), QSize(n, n), QString::fromLocal8Bit(argv[3])) ? 0 : 1;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: tx-svg2png OUTDIR SVG...\n       tx-svg2png --size N OUT.png SVG\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const QString src = QString::fromLocal8Bit(argv[i]);
        // An invalid SVG has no usable size here; render() loads the file again and reports it
        // before it creates the image.
        const QSize size = QSvgRenderer(src).defaultSize() * 2;
        // The first failure ends the run, and PNGs already written stay. Only the last suffix is
        // replaced: a.b.svg becomes a.b.png.
        if (!render(src, size,
                out + QLatin1Char('/') + QFileInfo(src).completeBaseName() + QStringLiteral(".png")))
            return 1;
    }
    QImage qt(QStringLiteral(":/qt-project.org/qmessagebox/images/qtlogo-64.png"));
    if (qt.isNull() || !qt.save(out + QStringLiteral("/qtlogo.png"))) {
        std::fprintf(stderr, "cannot take Qt's logo from its resources\n");
        return 1;
    }
    return 0;
}
