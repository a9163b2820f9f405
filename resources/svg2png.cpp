// Build tool: renders the icon sources to PNG at twice their SVG size and
// takes Qt's own logo from Qt's runtime resources.
#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: tx-svg2png OUTDIR SVG...\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const QString src = QString::fromLocal8Bit(argv[i]);
        QSvgRenderer svg(src);
        if (!svg.isValid()) {
            std::fprintf(stderr, "invalid SVG: %s\n", argv[i]);
            return 1;
        }
        QImage img(svg.defaultSize() * 2, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p);
        p.end();
        if (!img.save(out + QLatin1Char('/') + QFileInfo(src).completeBaseName() + QStringLiteral(".png"))) {
            std::fprintf(stderr, "cannot write PNG for %s\n", argv[i]);
            return 1;
        }
    }
    QImage qt(QStringLiteral(":/qt-project.org/qmessagebox/images/qtlogo-64.png"));
    if (qt.isNull() || !qt.save(out + QStringLiteral("/qtlogo.png"))) {
        std::fprintf(stderr, "cannot take Qt's logo from its resources\n");
        return 1;
    }
    return 0;
}
