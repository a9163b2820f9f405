/*
 * Resolves each page or image request against the search paths in order and returns the bytes of
 * the first file that lies inside one of them. An HTML page that cannot be found or opened yields
 * a short note instead, other resources yield an invalid value.
 */
#include "helpbrowser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>

QString HelpBrowser::notFoundPage(const QString &page)
{
    return QStringLiteral("<html><body><h2>%1</h2><p>%2</p></body></html>")
        .arg(tr("Page not found"), tr("The help page %1 is not installed.").arg(page.toHtmlEscaped()));
}

QVariant HelpBrowser::loadResource(int type, const QUrl &name)
{
    // Relative names are looked up in the help folders only; a file URL only
    // when it lies inside one of them.
    QString found;
    const QString path = name.isLocalFile() ? name.toLocalFile() : name.path();
    if (name.scheme().isEmpty() || name.isLocalFile()) {
        for (const QString &folder : searchPaths()) {
            // The canonical path is empty for a folder that does not exist, which is then skipped.
            const QString root = QDir(folder).canonicalPath();
            if (root.isEmpty())
                continue;
            const QString candidate
                = QFileInfo(QDir::isAbsolutePath(path) ? path : root + QLatin1Char('/') + path)
                      .canonicalFilePath();
            // Links and ".." are already resolved here, so "../x.html" no longer begins with the
            // root. The added slash keeps a sibling such as "en2" from passing as "en".
            if (!candidate.isEmpty() && candidate.startsWith(root + QLatin1Char('/'))
                && QFileInfo(candidate).isFile()) {
                found = candidate;
                break;
            }
        }
    }
    if (!found.isEmpty()) {
        QFile file(found);
        if (file.open(QIODevice::ReadOnly))
            return file.readAll();
    }
    if (type == QTextDocument::HtmlResource)
        return notFoundPage(QFileInfo(path).fileName());
    return QVariant();
}
