#include "updatesettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>

const char *const kDefaultUpdateUrl = "https://update.vestrik.example";
// Public half of the release signing key; the private half never enters the sources.
const char *const kReleasePublicKey = "E2g2LW55KNOaDvbL2pGOrENEpxQ7lIbpJi7XWFF9iQw=";

const char *const kVersionFilePath = "/trendolyx/version.upd";
const char *const kUpdaterPath = "/trendolyx/TrendolyxUpdate.exe";
const char *const kSignaturePath = "/trendolyx/TrendolyxUpdate.exe.sig";

static const char *const kKeyUrl = "UpdateUrl";
static const char *const kKeyKey = "UpdateKey";
static const char *const kKeyCaFile = "UpdateCaFile";

QString UpdateSettings::baseUrl() const { return url.isEmpty() ? QString::fromLatin1(kDefaultUpdateUrl) : url; }

QString UpdateSettings::publicKey() const { return key.isEmpty() ? QString::fromLatin1(kReleasePublicKey) : key; }

// The text after "key=" in the file's general section, as it stands there.
static QString writtenText(const QString &fileName, const QString &key)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    bool general = true;
    QString found;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            general = line == QLatin1String("[General]");
        const int eq = line.indexOf(QLatin1Char('='));
        if (general && eq > 0 && line.left(eq).trimmed() == key)
            found = line.mid(eq + 1).trimmed();
    }
    return found;
}

// Addresses and paths may hold commas. Written by us they are quoted, but a
// hand-written one reads as a list, so its text is taken from the file.
static QString textValue(QSettings &settings, const char *key)
{
    const QVariant value = settings.value(QLatin1String(key));
    if (value.userType() != QMetaType::QStringList)
        return value.toString().trimmed();
    const QString written = writtenText(settings.fileName(), QLatin1String(key));
    return written.isEmpty() ? value.toStringList().join(QLatin1Char(',')) : written;
}

UpdateSettings readUpdateSettings(QSettings &settings)
{
    UpdateSettings update;
    update.url = textValue(settings, kKeyUrl);
    update.key = textValue(settings, kKeyKey);
    update.caFile = textValue(settings, kKeyCaFile);
    return update;
}

void writeUpdateSettings(QSettings &settings, const UpdateSettings &update)
{
    const auto put = [&settings](const char *key, const QString &value) {
        if (value.isEmpty())
            settings.remove(QLatin1String(key));
        else
            settings.setValue(QLatin1String(key), value);
    };
    put(kKeyUrl, update.url);
    put(kKeyKey, update.key);
    put(kKeyCaFile, update.caFile);
}

QUrl updateFileUrl(const QString &baseUrl, const QString &path, QString *error)
{
    QUrl url(baseUrl, QUrl::StrictMode);
    // Plain http would let anyone on the way swap the version file; the
    // signature protects the updater, not the user's trust in what is offered.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        if (error)
            *error = QCoreApplication::translate("TXUpdateClass", "Only https addresses are accepted for updates: %1")
                         .arg(baseUrl);
        return QUrl();
    }
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + path);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}
