// The online update: version file, comparison, signatures and the update settings
// in the library; the update dialog, the background check and the main window's
// hand-over against a real HTTPS server on 127.0.0.1 with certificates and keys
// made here.
#include "app/trendolyxclass.h"
#include "dialogs/choosedialogclass.h"
#include "import/importdialogclass.h"
#include "testsupport.h"
#include "ui/progressdialogclass.h"
#include "ui_Trendolyx.h"
#include "update/core/updatesettings.h"
#include "update/core/updatesignature.h"
#include "update/core/updatestore.h"
#include "update/core/versionfile.h"
#include "update/txupdateclass.h"
#include "update/updaterequest.h"
#include "update/webupdateclass.h"

#include <QElapsedTimer>
#include <QFileDialog>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QtEndian>
#include <QTranslator>
#include <QtTest>

// The version the dialogs and checks are told is installed. They get its address, which stays
// valid for the whole run because the string is static.
static const QString kInstalled = QStringLiteral("1.7.200");

// Builds the 12 bytes of a version file: 8 for the text, filled up with NUL or cut, then the size
// in kB as 4 bytes. For "1.7.201" and 300 that is seven characters, one NUL and 2C 01 00 00.
static QByteArray versionFile(const QByteArray &version, qint32 sizeKb)
{
    QByteArray bytes = version.leftJustified(8, '\0', true);
    char size[4];
    // The conversion fixes the byte order to little-endian whatever the machine running the test
    // uses.
    qToLittleEndian(sizeKb, size);
    return bytes + QByteArray(size, 4);
}

// A file that is missing or cannot be opened reads as empty, so a comparison with expected content
// fails in the normal way.
static QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A small HTTPS server: GET of a known path answers its bytes, anything else 404.
// `silent` completes the TLS handshake, takes the request and never answers; a
// path in `endless` answers without a length and never stops sending.
class HttpsServer : public QTcpServer
{
public:
    // The certificate and key are read when a connection comes in. A test that swaps them before
    // its client connects changes what that client sees, without a restart of the server.
    QSslCertificate certificate;
    QSslKey key;
    QHash<QString, QByteArray> files;
    // Gets one entry per complete request, in the same order as `heads`. Tests use its size to
    // wait for a request or to prove that none was made.
    QStringList requested;
    QList<QByteArray> heads; // the request heads, in order
    QSet<QString> endless;
    qint64 endlessSent = 0;
    // Goes up when an endless reply starts and down when its socket disconnects. Waiting for zero
    // proves that the client broke off the transfer.
    int endlessOpen = 0; // connections still sending without end
    bool silent = false;

    // The port is known once the server listens, so this must not be used to build settings before
    // that.
    QString base() const { return QStringLiteral("https://127.0.0.1:%1").arg(serverPort()); }

protected:
    // QTcpServer by itself would create a plain QTcpSocket. Overriding this hook lets the raw
    // descriptor go to a QSslSocket, which then plays the server's side of the handshake.
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        // Certificate and key have to be in place before startServerEncryption(), because the
        // handshake presents them.
        socket->setLocalCertificate(certificate);
        socket->setPrivateKey(key);
        // The socket is deleted from the event loop, not inside its own signal, where it is still
        // in use.
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        // readyRead reports decrypted bytes here. The socket is the context object of the
        // connection, so the lambda goes away together with it.
        connect(socket, &QSslSocket::readyRead, socket, [this, socket] { serve(socket); });
        socket->startServerEncryption();
    }

private:
    void serve(QSslSocket *socket)
    {
        // A request may arrive in pieces. What has come so far is kept in a property of the
        // socket, which gives every connection its own buffer; nothing is answered before the
        // blank line that ends the head.
        QByteArray request = socket->property("request").toByteArray() + socket->readAll();
        socket->setProperty("request", request);
        if (!request.contains("\r\n\r\n"))
            return;
        // "GET /a HTTP/1.1" splits into three parts and the middle one is the path. value() gives
        // an empty path when the part is missing, where an index would be out of range.
        const QString path = QString::fromLatin1(request.split(' ').value(1));
        requested << path;
        heads << request.left(request.indexOf("\r\n\r\n"));
        // The request is recorded before this return, so a test with a silent server can still
        // wait for its arrival.
        if (silent)
            return;
        // Comes before the lookup in `files`, so a path that is in both is sent without end.
        if (endless.contains(path)) {
            // Without a Content-Length the client cannot know the size from the head; it has to
            // count what arrives.
            socket->write(
                "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n");
            // Sends the next 16384 bytes if the socket is still connected and fewer than 65536
            // encrypted bytes are waiting. The limit keeps the buffer from growing when the client
            // reads slowly or not at all.
            const auto more = [this, socket] {
                if (socket->state() == QAbstractSocket::ConnectedState
                    && socket->encryptedBytesToWrite() < 65536) {
                    socket->write(QByteArray(16384, 'x'));
                    endlessSent += 16384;
                }
            };
            // Each time encrypted bytes have left, the next chunk is queued, so the reply feeds
            // itself from the event loop and does not block it.
            connect(socket, &QSslSocket::encryptedBytesWritten, socket, more);
            ++endlessOpen;
            connect(socket, &QSslSocket::disconnected, this, [this] { --endlessOpen; });
            // The first chunk has to be sent by hand; after it the signal keeps the chain going.
            more();
            return;
        }
        // An unknown path gets 404 with a short body. A known path with empty bytes still gets 200
        // and a length of zero, so a test that wants 404 must leave the path out.
        const auto it = files.constFind(path);
        const QByteArray status = it == files.constEnd() ? "404 Not Found" : "200 OK";
        const QByteArray body = it == files.constEnd() ? QByteArray("not here") : *it;
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: application/octet-stream\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        // Closing this way first sends what is still queued, so the body is not cut off.
        socket->disconnectFromHost();
    }
};

// Counts the main window's background checks: one starts when it gets its network
// manager and ends when the window lets it go (deleteLater), after any question
// and update dialog it led to.
class CheckWatch : public QObject
{
public:
    int started = 0;
    int ended = 0;
    // Installed on the application object, the filter sees the events of all objects in this
    // thread. The watch must therefore exist before the check it is to count; Qt drops the filter
    // when the watch is destroyed.
    CheckWatch() { QCoreApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // ChildAdded is delivered to the parent that gains a child, so `o` is the check itself and
        // not its new network manager.
        if (e->type() == QEvent::ChildAdded && qobject_cast<WebUpdateClass *>(o))
            ++started;
        else if (e->type() == QEvent::DeferredDelete && qobject_cast<WebUpdateClass *>(o))
            ++ended;
        // Returning false passes every event on; the watch counts and changes nothing.
        return false;
    }
};

// Qt Test runs initTestCase() once, then init() before each data row of each test. Keys,
// certificates and the server are made once and shared; init() puts the server back to its normal
// state, so rows do not depend on each other. The functions ending in _data supply the rows for
// the test of the same name.
class TestUpdate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void versionFileReader_data();
    void versionFileReader();
    void newer_data();
    void newer();
    void signature_data();
    void signature();
    void fileUrl_data();
    void fileUrl();
    void settingsKeys();
    void settingsWithCommas();
    void signTool_data();
    void signTool();

    void versionStep_data();
    void versionStep();
    void errorTexts_data();
    void errorTexts();
    void download_data();
    void download();
    void storing_data();
    void storing();
    void unwritableFolder_data();
    void unwritableFolder();
    void handOver();
    void backgroundQuestion_data();
    void backgroundQuestion();
    void heldQuestion_data();
    void heldQuestion();
    void silentServer();

private:
    bool openssl(const QStringList &args);
    QByteArray opensslSign(const QByteArray &data, const QString &keyFile);
    QString opensslPublicKey(const QString &keyFile);
    UpdateSettings settings() const;
    void writePreferences();
    void serveNewerSignedUpdater();

    // Holds all keys, certificates and signature files of the run; the directory is removed with
    // the test object.
    QTemporaryDir m_pki;
    QString m_caFile;
    // Two pairs signed by the same authority: one for the address the server listens on and one
    // for another host. A certificate works only with its own key, so tests swap both together.
    QSslCertificate m_serverCert, m_otherHostCert;
    QSslKey m_serverKey, m_otherHostKey;
    // Private keys as PEM text. The first belongs to m_publicKey; the second makes well-formed
    // signatures that the configured key must refuse.
    QByteArray m_signKey, m_otherKey;
    QString m_publicKey;
    QByteArray m_offer; // the version file the server offers
    QByteArray m_updater; // the updater the server offers, with m_signature over both
    QByteArray m_signature;
    // Listens on one port for the whole run, so the address in settings() stays the same for all
    // tests.
    HttpsServer m_server;
};

// Runs the command in the key directory, which is why callers pass bare file names. It returns
// false when the program is missing, takes longer than 60 seconds or fails; the warning then
// carries its output and errors in one stream.
bool TestUpdate::openssl(const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(m_pki.path());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning() << "openssl" << args << p.readAll();
        return false;
    }
    return true;
}

// The raw 64-byte signature of data by openssl; empty when openssl failed.
QByteArray TestUpdate::opensslSign(const QByteArray &data, const QString &keyFile)
{
    // The message goes through a file, because openssl needs the whole input at once to make an
    // Ed25519 signature. The same two file names are used again on each call, so the result is
    // read before the next call overwrites it.
    QFile in(m_pki.filePath(QStringLiteral("message.bin")));
    if (!in.open(QIODevice::WriteOnly | QIODevice::Truncate) || in.write(data) != data.size())
        return {};
    // Closing writes the buffered bytes to disk before the other process reads them.
    in.close();
    if (!openssl(
            { "pkeyutl", "-sign", "-rawin", "-inkey", keyFile, "-in", "message.bin", "-out", "message.sig" }))
        return {};
    return readFile(m_pki.filePath(QStringLiteral("message.sig")));
}

// The public key of keyFile as openssl exports it, in the base64 form of the
// settings: the last 32 bytes of its DER encoding are the raw key.
QString TestUpdate::opensslPublicKey(const QString &keyFile)
{
    if (!openssl({ "pkey", "-in", keyFile, "-pubout", "-outform", "DER", "-out", "public.der" }))
        return {};
    const QByteArray der = readFile(m_pki.filePath(QStringLiteral("public.der")));
    // An Ed25519 public key in DER form is 44 bytes long: 12 of header and 32 of key. Another
    // length means another kind of key or a failed export, and gives an empty string.
    return der.size() == 44 ? QString::fromLatin1(der.right(32).toBase64()) : QString();
}

void TestUpdate::initTestCase()
{
    // Without TLS support in this Qt build the server could not work; failing here names the cause
    // at once.
    QVERIFY(QSslSocket::supportsSsl());
    QVERIFY(m_pki.isValid());
    // Shared by the authority and the server requests: a new P-256 key, stored without a
    // passphrase so that openssl does not stop to ask for one.
    const QStringList ec = { "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes" };
    // A self-signed authority that may sign certificates. The client is told to trust it through
    // m_caFile.
    QVERIFY(openssl(QStringList { "req", "-x509" } + ec
        + QStringList { "-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=Trendolyx Test CA",
            "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign" }));
    // One certificate for the address the client asks for, one for another host.
    for (const char *host : { "127.0.0.1", "elsewhere.example" }) {
        // Both passes use the same file names, so certificate and key are loaded into memory
        // before the next pass replaces them. The first pass finds the members null and fills the
        // pair for the server's address; the second fills the pair for the other host.
        const QString name = QString::fromLatin1(host);
        QVERIFY(openssl(QStringList { "req" } + ec
            + QStringList { "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=" + name }));
        QFile ext(m_pki.filePath(QStringLiteral("ext.cnf")));
        QVERIFY(ext.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // TLS clients compare the host with this extension, and an IP address has to be entered as
        // IP, not as DNS. The first character decides: a digit gives "IP:", a letter "DNS:".
        ext.write(QByteArray("subjectAltName=") + (name[0].isDigit() ? "IP:" : "DNS:") + host
            + "\nextendedKeyUsage=serverAuth\n");
        ext.close();
        QVERIFY(openssl({ "x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
            "-CAcreateserial", "-days", "2", "-extfile", "ext.cnf", "-out", "server.pem" }));
        const QSslCertificate cert(readFile(m_pki.filePath(QStringLiteral("server.pem"))), QSsl::Pem);
        QVERIFY(!cert.isNull());
        const QSslKey key(readFile(m_pki.filePath(QStringLiteral("server.key"))), QSsl::Ec, QSsl::Pem);
        QVERIFY(!key.isNull());
        (m_serverCert.isNull() ? m_serverCert : m_otherHostCert) = cert;
        (m_serverKey.isNull() ? m_serverKey : m_otherHostKey) = key;
    }
    m_caFile = m_pki.filePath(QStringLiteral("ca.pem"));

    // Two independent signing keys, so a signature can be valid in itself and still come from the
    // wrong signer.
    QVERIFY(openssl({ "genpkey", "-algorithm", "ed25519", "-out", "sign.key" }));
    QVERIFY(openssl({ "genpkey", "-algorithm", "ed25519", "-out", "other.key" }));
    m_signKey = readFile(m_pki.filePath(QStringLiteral("sign.key")));
    m_otherKey = readFile(m_pki.filePath(QStringLiteral("other.key")));
    QString error;
    // The signature of this first call does not matter; the call is made to get the public key
    // that belongs to the private one.
    QVERIFY(!signUpdate("x", m_signKey, &m_publicKey, &error).isEmpty());
    // 32 bytes of key in base64 are eleven groups of four characters, 44 in all.
    QCOMPARE(m_publicKey.size(), 44);

    // Large enough to arrive in several progress steps.
    m_updater.resize(300 * 1024);
    // Fixed arithmetic in place of random data makes the same bytes in each run. The unsigned
    // product wraps around without error and the top byte is taken: the first step gives
    // 1015568748, whose top byte is 60.
    quint32 x = 1;
    for (char &c : m_updater)
        c = char((x = x * 1664525u + 1013904223u) >> 24);
    // The announced 300 kB match the 300 * 1024 bytes of the updater; the download limit is
    // derived from this number.
    m_offer = versionFile("1.7.201", 300);
    // The signature covers the version file followed by the updater, so neither can be exchanged
    // without breaking it.
    m_signature = signUpdate(m_offer + m_updater, m_signKey, nullptr, &error);
    QCOMPARE(m_signature.size(), 64);
    // Shortens the wait for a server that sends nothing to 2000 ms. silentServer() expects these 2
    // seconds in the error text.
    setUpdateStallTimeout(2000);

    m_server.certificate = m_serverCert;
    m_server.key = m_serverKey;
    // No port is given, so the system picks a free one and parallel runs do not collide.
    QVERIFY(m_server.listen(QHostAddress::LocalHost));
}

// Puts back whatever a row may have changed. The certificate pair matters after the row for
// another host, `silent` after silentServer().
void TestUpdate::init()
{
    m_server.files.clear();
    m_server.requested.clear();
    m_server.heads.clear();
    m_server.endless.clear();
    m_server.endlessSent = 0;
    m_server.endlessOpen = 0;
    m_server.silent = false;
    m_server.certificate = m_serverCert;
    m_server.key = m_serverKey;
    // A global of the program that handOver() and heldQuestion() leave at 257. Tests that expect
    // no update compare it with 0, so it must start there.
    exitAction = 0;
}

// The settings of a client that trusts the test authority and the test signing key. Tests change
// the returned copy for their special cases.
UpdateSettings TestUpdate::settings() const
{
    UpdateSettings s;
    s.url = m_server.base();
    s.key = m_publicKey;
    s.caFile = m_caFile;
    return s;
}

// Offers a matching set of three files. Tests that need a fault call this first and then replace
// or remove one of them.
void TestUpdate::serveNewerSignedUpdater()
{
    m_server.files.insert(QString::fromLatin1(kVersionFilePath), m_offer);
    m_server.files.insert(QString::fromLatin1(kUpdaterPath), m_updater);
    m_server.files.insert(QString::fromLatin1(kSignaturePath), m_signature);
}

// The main window's preferences file, in this run's own configuration folder.
void TestUpdate::writePreferences()
{
    // Scope, organization and application name select the file, so they must be the same here and
    // in handOver(). The object writes its values when it is destroyed at the end of this
    // function, before a test builds its main window.
    QSettings prefs(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vestrik GmbH"),
        QStringLiteral("Trendolyx"));
    // Values left by an earlier test must not reach the next window.
    prefs.clear();
    prefs.setValue(QStringLiteral("Language"), 0); // English texts, as the test reads them
    writeUpdateSettings(prefs, settings());
}

// The dialog adds one line per step, so the number of lines shows how far it has come. Tests wait
// for that number and then read the texts.
static QStringList statusLines(const TXUpdateClass &dialog)
{
    return dialog.findChild<QPlainTextEdit *>(QStringLiteral("editStatus"))
        ->toPlainText()
        .split(QLatin1Char('\n'));
}

static QPushButton *button(const QWidget &dialog, const char *name)
{
    return dialog.findChild<QPushButton *>(QLatin1String(name));
}

// Covers the limits of the format: exactly 12 bytes are valid, and everything else must give an
// empty version and a size of 0.
void TestUpdate::versionFileReader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("sizeKb");
    QTest::newRow("offered") << versionFile("1.7.201", 2048) << true << "1.7.201" << 2048;
    QTest::newRow("short text") << versionFile("1.8", 1) << true << "1.8" << 1;
    // Seven characters, then X, then four Z: the eighth byte is not taken into the version even
    // when it is no NUL. Four bytes of 0x5A make a size of 1515870810.
    QTest::newRow("no NUL in the text")
        << QByteArray("1.7.201XZZZZ") << true << "1.7.201" << qFromLittleEndian<qint32>("ZZZZ");
    // The reader passes the number on as it stands, so its sign has to be dealt with by whoever
    // uses it.
    QTest::newRow("negative size") << versionFile("1.7.201", -1) << true << "1.7.201" << -1;
    QTest::newRow("11 bytes") << versionFile("1.7.201", 2048).left(11) << false << "" << 0;
    QTest::newRow("13 bytes") << versionFile("1.7.201", 2048) + '\0' << false << "" << 0;
    QTest::newRow("empty") << QByteArray() << false << "" << 0;
}

void TestUpdate::versionFileReader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QFETCH(QString, version);
    QFETCH(int, sizeKb);
    const VersionFile file = readVersionFile(bytes);
    QCOMPARE(file.valid, valid);
    QCOMPARE(file.version, version);
    QCOMPARE(file.sizeKb, sizeKb);
}

// All rows are compared with the installed 1.7.200. The comparison goes character by character, so
// version numbers of equal width order as expected.
void TestUpdate::newer_data()
{
    QTest::addColumn<QString>("offered");
    QTest::addColumn<bool>("newer");
    QTest::newRow("patch") << "1.7.201" << true;
    QTest::newRow("minor") << "1.8.000" << true;
    // At the third character '1' is less than '7', so 1.10.00 counts as older than 1.7.200.
    QTest::newRow("two-digit minor is text") << "1.10.00" << false;
    QTest::newRow("equal") << "1.7.200" << false;
    QTest::newRow("older") << "1.7.199" << false;
    // The first six characters are equal and the offered text ends there; the shorter one is less.
    QTest::newRow("prefix is less") << "1.7.20" << false;
    QTest::newRow("longer is more") << "1.7.2000" << true;
    QTest::newRow("empty") << "" << false;
}

void TestUpdate::newer()
{
    QFETCH(QString, offered);
    QFETCH(bool, newer);
    // The installed version comes first. Both parameters are strings, so swapped arguments would
    // compile and turn the answer around.
    QCOMPARE(isNewerVersion(kInstalled, offered), newer);
}

void TestUpdate::signature_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("failure"); // empty: verifies
    QString error;
    const QByteArray data("updater bytes");
    const QByteArray good = signUpdate(data, m_signKey, nullptr, &error);
    const QByteArray byOther = signUpdate(data, m_otherKey, nullptr, &error);
    // One flipped bit in one byte is enough to make the signature fail; the length stays the same.
    QByteArray tampered = data;
    tampered[3] = char(tampered[3] ^ 1);
    QTest::newRow("good") << data << good << m_publicKey << "";
    // The openssl command line: our signer and reader must speak standard Ed25519.
    const QString opensslKey = opensslPublicKey(QStringLiteral("sign.key"));
    const QByteArray byOpenssl = opensslSign(data, QStringLiteral("sign.key"));
    // An empty result from a failed openssl call would otherwise appear below as a signature of
    // the wrong size and hide the cause.
    QCOMPARE(byOpenssl.size(), 64);
    QTest::newRow("openssl signature and key") << data << byOpenssl << opensslKey << "";
    QTest::newRow("openssl signature, our key") << data << byOpenssl << m_publicKey << "";
    QTest::newRow("our signature, openssl key") << data << good << opensslKey << "";
    // The same check with 300 kB in place of 13 bytes, so the size of the message makes no
    // difference to the result.
    QTest::newRow("openssl signature, updater")
        << m_updater << opensslSign(m_updater, QStringLiteral("sign.key")) << opensslKey << "";
    QTest::newRow("openssl signature, tampered data")
        << tampered << byOpenssl << opensslKey << "not signed with the update key";
    QTest::newRow("openssl signature, other key") << data << opensslSign(data, QStringLiteral("other.key"))
                                                  << opensslKey << "not signed with the update key";
    QTest::newRow("tampered data") << tampered << good << m_publicKey << "not signed with the update key";
    QTest::newRow("other key") << data << byOther << m_publicKey << "not signed with the update key";
    // A length other than 64 gets a message of its own, different from that of a signature that
    // does not match.
    QTest::newRow("63 bytes") << data << good.left(63) << m_publicKey << "wrong size";
    QTest::newRow("65 bytes") << data << good + 'x' << m_publicKey << "wrong size";
    QTest::newRow("empty signature") << data << QByteArray() << m_publicKey << "wrong size";
    QTest::newRow("key not base64") << data << good << "not*base64"
                                    << "no Ed25519 key";
    // Proper base64, but one byte short of the 32 an Ed25519 key has, so decoding alone is not
    // enough to accept a key.
    QTest::newRow("key of 31 bytes") << data << good << QString::fromLatin1(QByteArray(31, 'k').toBase64())
                                     << "no Ed25519 key";
}

void TestUpdate::signature()
{
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, signature);
    QFETCH(QString, key);
    QFETCH(QString, failure);
    const SignatureCheck check = verifyUpdateSignature(data, signature, key);
    QCOMPARE(check.ok, failure.isEmpty());
    if (!check.ok) {
        // The fixed beginning is what the dialog tests look for; the part after it tells the cases
        // apart.
        QVERIFY2(check.message.startsWith(QLatin1String("Signature verification failed: ")),
            qPrintable(check.message));
        QVERIFY2(check.message.contains(failure), qPrintable(check.message));
    }
}

// An address from the settings and the fixed path are joined into one. The rows show what is
// normalized (slashes at the end, a query, the case of the scheme) and what is refused (another
// scheme, no host, no scheme).
void TestUpdate::fileUrl_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("url"); // empty: refused
    QTest::newRow("host") << "https://update.vestrik.example"
                          << "https://update.vestrik.example/trendolyx/version.upd";
    QTest::newRow("port and slash") << "https://127.0.0.1:8443/"
                                    << "https://127.0.0.1:8443/trendolyx/version.upd";
    // Both slashes at the end are dropped before the path is added, but the folder itself stays,
    // so a mirror may live below the root of its host.
    QTest::newRow("folder") << "https://files.example/mirror//"
                            << "https://files.example/mirror/trendolyx/version.upd";
    QTest::newRow("query dropped") << "https://files.example/?a=1"
                                   << "https://files.example/trendolyx/version.upd";
    QTest::newRow("upper-case scheme") << "HTTPS://files.example"
                                       << "https://files.example/trendolyx/version.upd";
    QTest::newRow("http") << "http://update.vestrik.example"
                          << "";
    QTest::newRow("ftp") << "ftp://update.vestrik.example"
                         << "";
    QTest::newRow("no host") << "https:///trendolyx"
                             << "";
    QTest::newRow("no scheme") << "update.vestrik.example"
                               << "";
}

void TestUpdate::fileUrl()
{
    QFETCH(QString, base);
    QFETCH(QString, url);
    QString error;
    const QUrl result = updateFileUrl(base, QString::fromLatin1(kVersionFilePath), &error);
    QCOMPARE(result.toString(), url);
    // A refused address gives an empty URL together with an error text, an accepted one a URL and
    // no text. The message repeats the address as the user wrote it.
    QCOMPARE(error.isEmpty(), !url.isEmpty());
    if (url.isEmpty())
        QCOMPARE(error, QStringLiteral("Only https addresses are accepted for updates: ") + base);
}

void TestUpdate::settingsKeys()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("prefs.ini"));
    {
        // The braces end the life of this object before the same file is opened again below, so
        // the two parts do not share unsaved values.
        QSettings empty(path, QSettings::IniFormat);
        const UpdateSettings defaults = readUpdateSettings(empty);
        QCOMPARE(defaults.baseUrl(), QStringLiteral("https://update.vestrik.example"));
        // With nothing set, publicKey() falls back to the built-in key. Further down `key` holds
        // the setting itself, and both give the same value once it is set.
        QCOMPARE(defaults.publicKey(), QString::fromLatin1(kReleasePublicKey));
        QVERIFY(defaults.caFile.isEmpty());
        // Defaults stay out of the file, so a new release can change them.
        writeUpdateSettings(empty, defaults);
        empty.sync();
        QVERIFY(empty.allKeys().isEmpty());
    }
    {
        QSettings prefs(path, QSettings::IniFormat);
        prefs.setValue(QStringLiteral("UpdateUrl"), QStringLiteral("https://updates.company.example/tx"));
        prefs.setValue(QStringLiteral("UpdateKey"), m_publicKey);
        prefs.setValue(QStringLiteral("UpdateCaFile"), m_caFile);
    }
    QSettings prefs(path, QSettings::IniFormat);
    const UpdateSettings read = readUpdateSettings(prefs);
    QCOMPARE(read.baseUrl(), QStringLiteral("https://updates.company.example/tx"));
    QCOMPARE(read.key, m_publicKey);
    QCOMPARE(read.publicKey(), m_publicKey);
    QCOMPARE(read.caFile, m_caFile);
    // The file is kept as text, emptied and written again from the settings just read. Equal text
    // shows that a save on exit changes nothing the user entered.
    const QString before = QString::fromUtf8(readFile(path));
    prefs.clear();
    writeUpdateSettings(prefs, read);
    prefs.sync();
    QCOMPARE(QString::fromUtf8(readFile(path)), before);
}

// Hand-written values with commas read as lists in an INI file; their text
// must come through reading and the next save unchanged.
void TestUpdate::settingsWithCommas()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("prefs.ini"));
    // The comma is what QSettings splits at in an unquoted value; the space after the second comma
    // would be lost if the parts were just joined with commas.
    const QString url = QStringLiteral("https://files.example/a,b;c=1, 2");
    const QString caFile = QStringLiteral("/etc/ssl/Our CA, 2024.pem");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Written as a person would type it, without quotes and once with spaces around the equals
        // sign. The second section repeats a key name, and its value must not be taken for the one
        // in [General].
        f.write("[General]\nLanguage=0\nUpdateUrl=" + url.toUtf8() + "\nUpdateCaFile = " + caFile.toUtf8()
            + "\n\n[Other]\nUpdateUrl=https://not.this.one\n");
    }
    // The first round reads the hand-written text, the second what the first one saved. The object
    // is destroyed between them, so the second reads the file in its saved form.
    for (int round = 0; round < 2; ++round) {
        QSettings prefs(path, QSettings::IniFormat);
        const UpdateSettings read = readUpdateSettings(prefs);
        QCOMPARE(read.url, url);
        QCOMPARE(read.caFile, caFile);
        QVERIFY(read.key.isEmpty());
        writeUpdateSettings(prefs, read); // what the program does on exit
    }
}

// Exit code 1 is expected for each input the tool must refuse: a file that is no private key, a
// key of another type, a missing file and a version file that is not 12 bytes long.
void TestUpdate::signTool_data()
{
    QTest::addColumn<QString>("keyFile");
    QTest::addColumn<QByteArray>("offer");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("ed25519 key") << "sign.key" << m_offer << 0;
    QTest::newRow("a certificate is no key") << "ca.pem" << m_offer << 1;
    QTest::newRow("an EC key is not accepted") << "ca.key" << m_offer << 1;
    QTest::newRow("missing key file") << "none.key" << m_offer << 1;
    QTest::newRow("version file of 13 bytes") << "sign.key" << m_offer + '\0' << 1;
    // Guards against arguments in the wrong order: with 307200 bytes the updater cannot pass as a
    // version file.
    QTest::newRow("updater given as version file") << "sign.key" << m_updater << 1;
}

void TestUpdate::signTool()
{
    QFETCH(QString, keyFile);
    QFETCH(QByteArray, offer);
    QFETCH(int, exitCode);
    QTemporaryDir dir;
    const QString updater = dir.filePath(QStringLiteral("TrendolyxUpdate.exe"));
    const QString version = dir.filePath(QStringLiteral("version.upd"));
    // Each file object ends with its pass of the loop, which closes the file, so the tool finds
    // the complete contents.
    for (const auto &[name, bytes] : { std::pair { updater, m_updater }, std::pair { version, offer } }) {
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QProcess tool;
    // The tool is looked up relative to the test program, so both must keep their places in the
    // build tree. The order of arguments is key, version file, updater.
    tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/trendolyx-sign-update"),
        { m_pki.filePath(keyFile), version, updater });
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), exitCode);
    // The tool puts the signature beside the updater under the same name with ".sig" added, which
    // is also the name the client asks the server for.
    const QString sigFile = updater + QStringLiteral(".sig");
    if (exitCode != 0) {
        // After a refusal no signature file may exist, or it could be published by mistake.
        QVERIFY(!QFile::exists(sigFile));
        QVERIFY(tool.readAllStandardError().startsWith("error: "));
        return;
    }
    // The tool also prints the public key in the form of the preferences entry, so the setting can
    // be copied from its output.
    QVERIFY(tool.readAllStandardOutput().contains("UpdateKey: " + m_publicKey.toLatin1()));
    QCOMPARE(readFile(sigFile), m_signature); // Ed25519 signatures are deterministic
    // Checks through the library's own way of joining the two files, so signer and client agree on
    // what is signed.
    QVERIFY(
        verifyUpdateSignature(signedUpdateMessage(m_offer, m_updater), readFile(sigFile), m_publicKey).ok);
}

// Each row describes the server, the client's settings and the expected outcome, both for the
// dialog and for the background check, which must agree.
void TestUpdate::versionStep_data()
{
    QTest::addColumn<QString>("url"); // empty: the test server
    QTest::addColumn<QByteArray>("reply"); // empty: the server has no version file
    QTest::addColumn<int>("variant"); // 0 as set up, 1 no authority, 2 certificate for another host,
                                      // 3 a broken "UpdateKey", 4 an endless version file
    QTest::addColumn<QStringList>("lines"); // after the first two; an "Error: " line is matched by its start
    QTest::addColumn<bool>("download"); // Download enabled
    QTest::addColumn<int>("state"); // background check
    const QByteArray newer = versionFile("1.7.201", 2048);
    QTest::newRow("newer") << "" << newer << 0
                           << QStringList { "New Trendolyx Version: 1.7.201",
                                  "Ready to start Update. (2048 kB)" }
                           << true << 1;
    QTest::newRow("equal") << "" << versionFile("1.7.200", 2048) << 0
                           << QStringList { "New Trendolyx Version: 1.7.200", "No Update necessary" } << false
                           << 0;
    QTest::newRow("1.10.00 is older")
        << "" << versionFile("1.10.00", 9) << 0
        << QStringList { "New Trendolyx Version: 1.10.00", "No Update necessary" } << false << 0;
    // Eleven bytes stay within the transfer limit and arrive whole, so the reader of the file
    // refuses them. With 13 bytes in the next row the transfer itself is stopped, which gives
    // another message.
    QTest::newRow("11 bytes") << "" << newer.left(11) << 0
                              << QStringList { "Error: The version file is invalid (11 bytes)" } << false
                              << 0;
    QTest::newRow("13 bytes") << "" << newer + 'x' << 0
                              << QStringList { "Error: The server sent more than 12 bytes" } << false << 0;
    QTest::newRow("no version file")
        << "" << QByteArray() << 0
        << QStringList{"Error: The update server answered 404 (not found) for /trendolyx/version.upd"} << false << 0;
    QTest::newRow("http refused") << "http://127.0.0.1:1" << newer << 0
                                  << QStringList { "Error: Only https addresses are accepted for updates: "
                                                   "http://127.0.0.1:1" }
                                  << false << 0;
    // Without the authority's file the client has just the system's certificates, which do not
    // know an authority made a moment ago.
    QTest::newRow("unknown authority")
        << "" << newer << 1 << QStringList { "Error: The update server's certificate is not trusted: " }
        << false << 0;
    QTest::newRow("certificate for another host")
        << "" << newer << 2
        << QStringList { "Error: The update server's certificate is not trusted: The host name did not "
                         "match" }
        << false << 0;
    // Nothing is fetched for a key that could verify nothing; the background
    // check gives up before it asks anything.
    QTest::newRow("broken key")
        << "" << newer << 3
        << QStringList { "Error: Signature verification failed: the update key setting is no "
                         "Ed25519 key" }
        << false << 0;
    QTest::newRow("endless version file")
        << "" << newer << 4 << QStringList { "Error: The server sent more than 12 bytes" } << false << 0;
}

void TestUpdate::versionStep()
{
    QFETCH(QString, url);
    QFETCH(QByteArray, reply);
    QFETCH(int, variant);
    QFETCH(QStringList, lines);
    QFETCH(bool, download);
    QFETCH(int, state);
    // An empty reply is not entered at all, because an empty file would be answered with 200; this
    // way the server says 404.
    if (!reply.isEmpty())
        m_server.files.insert(QString::fromLatin1(kVersionFilePath), reply);
    // Set before the dialog is created, because the server reads the pair when the connection
    // comes in.
    if (variant == 2) {
        m_server.certificate = m_otherHostCert;
        m_server.key = m_otherHostKey;
    }
    if (variant == 4)
        m_server.endless.insert(QString::fromLatin1(kVersionFilePath));
    UpdateSettings s = settings();
    if (!url.isEmpty())
        s.url = url;
    if (variant == 1)
        s.caFile.clear();
    if (variant == 3)
        s.key = QStringLiteral("c29tZXRoaW5nIGVsc2U=");

    QTemporaryDir folder;
    const QString path = folder.path();
    TXUpdateClass dialog(nullptr, &kInstalled, &path, s);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Trendolyx Internet Update"));
    QCOMPARE(dialog.size(), QSize(412, 272));
    dialog.show();
    // Two fixed lines come first, then those of the row. For a new version that makes 2 + 2 = 4,
    // for an error 2 + 1 = 3.
    QTRY_COMPARE_WITH_TIMEOUT(statusLines(dialog).size(), 2 + lines.size(), 10000);
    const QStringList shown = statusLines(dialog);
    QCOMPARE(shown.mid(0, 2),
        (QStringList { "Existing Trendolyx Version: 1.7.200", "Looking for new version ..." }));
    // An error is compared by its beginning because details may follow; the other lines must match
    // exactly.
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].startsWith(QLatin1String("Error: ")))
            QVERIFY2(shown[2 + i].startsWith(lines[i]), qPrintable(shown[2 + i]));
        else
            QCOMPARE(shown[2 + i], lines[i]);
    }
    QCOMPARE(button(dialog, "buttonUpdate")->isEnabled(), download);
    QVERIFY(button(dialog, "buttonExit")->isEnabled());
    // These settings must be refused before any connection is made, so the server has seen no
    // request.
    if (url.startsWith(QLatin1String("http:")) || variant == 3)
        QVERIFY(m_server.requested.isEmpty());
    // Compressed replies are not asked for: they could inflate without bound.
    for (const QByteArray &head : qAsConst(m_server.heads)) {
        QVERIFY2(head.contains("\r\nAccept-Encoding: identity"), head.constData());
        QVERIFY2(!head.toLower().contains("gzip"), head.constData());
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_server.endlessOpen, 0, 10000); // the client hung up

    // The background check asks the same and says only yes or no.
    WebUpdateClass check(&kInstalled, s);
    // The spy is attached after the check has been created. The test therefore needs the signal to
    // come later from the event loop, even where the settings are refused without a request.
    QSignalSpy ready(&check, &WebUpdateClass::m_webUpdateReady);
    QTRY_COMPARE_WITH_TIMEOUT(ready.size(), 1, 10000);
    // 1 stands for a newer version. All failures give 0, the same as no update: the background
    // check does not tell the user about errors.
    QCOMPARE(ready.first().first().toInt(), state);
    if (variant == 3)
        QVERIFY(m_server.requested.isEmpty());
}

// Failures in our own words, in the interface's language: Qt's network texts
// and the system's file texts would come in English or the system's language.
void TestUpdate::errorTexts_data()
{
    // A status of 0 means that no HTTP answer arrived, so the text comes from the network error.
    // With a status, the text names it and the path.
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("german");
    const QString path = QStringLiteral("/trendolyx/version.upd");
    QTest::newRow("404") << int(QNetworkReply::ContentNotFoundError) << 404
                         << "The update server answered 404 (not found) for " + path
                         << QString::fromUtf8("Der Update-Server antwortete 404 (nicht gefunden) auf ") + path;
    QTest::newRow("500") << int(QNetworkReply::InternalServerError) << 500
                         << "The update server answered 500 (server error) for " + path
                         << QString::fromUtf8("Der Update-Server antwortete 500 (Serverfehler) auf ") + path;
    QTest::newRow("refused") << int(QNetworkReply::ConnectionRefusedError) << 0
                             << "The update server refused the connection"
                             << QString::fromUtf8("Der Update-Server hat die Verbindung abgelehnt");
    QTest::newRow("unknown host") << int(QNetworkReply::HostNotFoundError) << 0
                                  << "The update server's name was not found"
                                  << QString::fromUtf8("Der Name des Update-Servers wurde nicht gefunden");
    // An error without a text of its own is shown by its number; 399 is Qt's value for
    // ProtocolFailure.
    QTest::newRow("anything else") << int(QNetworkReply::ProtocolFailure) << 0
                                   << "The transfer from the update server failed (error 399)"
                                   << QString::fromUtf8("Die Übertragung vom Update-Server ist fehlgeschlagen (Fehler 399)");
}

void TestUpdate::errorTexts()
{
    QFETCH(int, error);
    QFETCH(int, status);
    QFETCH(QString, english);
    QFETCH(QString, german);
    const QString path = QStringLiteral("/trendolyx/version.upd");
    // Checked before the translator is installed, as the source texts are English.
    QCOMPARE(networkErrorText(error, status, path), english);
    QTranslator de;
    QVERIFY(de.load(QStringLiteral(":/new/prefix1/resources/Trendolyx_de.qm")));
    QCoreApplication::installTranslator(&de);
    const QString translated = networkErrorText(error, status, path);
    // A folder where the updater goes: the system would say "Is a directory".
    QTemporaryDir tmp;
    const QString target = tmp.filePath(QStringLiteral("TrendolyxUpdate.exe"));
    // The folder has something in it, so it cannot be replaced by a file when the updater is
    // stored.
    QVERIFY(QDir().mkpath(target + QStringLiteral("/inside")));
    QString stored;
    const bool ok = storeUpdater(target, m_updater, &stored);
    // A failed comparison leaves the function at once, so the German results are kept in variables
    // and compared after the translator has been removed.
    QCoreApplication::removeTranslator(&de);
    QCOMPARE(translated, german);
    QVERIFY(!ok);
    QCOMPARE(stored, QString::fromUtf8("An Stelle des Updates steht ein Ordner"));
}

void TestUpdate::download_data()
{
    QTest::addColumn<QByteArray>("updater"); // empty: sent without end
    QTest::addColumn<QByteArray>("signature"); // empty: none on the server
    QTest::addColumn<QString>("error"); // empty: stored
    QString none;
    QByteArray tampered = m_updater;
    // One bit changed inside the updater: the size still fits the announcement and the transfer
    // succeeds, so the signature is what must stop it.
    tampered[100000] = char(tampered[100000] ^ 0x20);
    QTest::newRow("signed") << m_updater << m_signature << "";
    QTest::newRow("tampered")
        << tampered << m_signature
        << "Error: Signature verification failed: the update is not signed with the update key";
    QTest::newRow("other key")
        << m_updater << signUpdate(m_updater, m_otherKey, nullptr, &none)
        << "Error: Signature verification failed: the update is not signed with the update key";
    QTest::newRow("no signature") << m_updater << QByteArray()
                                  << "Error: Signature verification failed: no signature found (The update "
                                     "server answered 404 (not found) for /trendolyx/TrendolyxUpdate.exe.sig)";
    QTest::newRow("short signature") << m_updater << m_signature.left(32)
                                     << "Error: Signature verification failed: the signature has the wrong size";
    // A mirror pairing an older signed updater with a higher version number.
    QTest::newRow("signed for another version")
        << m_updater << signUpdate(versionFile("1.7.150", 300) + m_updater, m_signKey, nullptr, &none)
        << "Error: Signature verification failed: the update is not signed with the update key";
    QTest::newRow("signed without the version file")
        << m_updater << signUpdate(m_updater, m_signKey, nullptr, &none)
        << "Error: Signature verification failed: the update is not signed with the update key";
    // 300 kB announced: the reply may not pass 301 kB.
    QTest::newRow("larger than announced") << m_updater + QByteArray(2048, 'x') << m_signature
                                           << "Error: The server sent more than 308224 bytes";
    QTest::newRow("without end") << QByteArray() << m_signature
                                 << "Error: The server sent more than 308224 bytes";
}

void TestUpdate::download()
{
    QFETCH(QByteArray, updater);
    QFETCH(QByteArray, signature);
    QFETCH(QString, error);
    serveNewerSignedUpdater();
    // Replaces the good updater from the call above. When the row has no bytes, the path is also
    // marked endless, and the server looks at that mark first.
    m_server.files.insert(QString::fromLatin1(kUpdaterPath), updater);
    if (updater.isEmpty())
        m_server.endless.insert(QString::fromLatin1(kUpdaterPath));
    if (signature.isEmpty())
        m_server.files.remove(QString::fromLatin1(kSignaturePath));
    else
        m_server.files.insert(QString::fromLatin1(kSignaturePath), signature);

    ScriptedDialogs dialogs;
    QTemporaryDir folder;
    // As on a first start: the settings folder does not exist yet.
    const QString path = folder.filePath(QStringLiteral("config/Vestrik GmbH"));
    TXUpdateClass dialog(nullptr, &kInstalled, &path, settings());
    dialog.show();
    QPushButton *update = button(dialog, "buttonUpdate");
    QPushButton *exit = button(dialog, "buttonExit");
    QTRY_VERIFY_WITH_TIMEOUT(update->isEnabled(), 10000);
    update->click();
    // Both buttons are off while the transfer runs, so it cannot be started twice or left through
    // Exit.
    QVERIFY(!update->isEnabled());
    QVERIFY(!exit->isEnabled());
    // The two possible ends: success accepts the dialog, a failed transfer turns Exit on again.
    // Waiting for either keeps a failing row from using up the whole timeout.
    QTRY_VERIFY_WITH_TIMEOUT(dialog.result() == QDialog::Accepted || exit->isEnabled(), 20000);

    auto *bar = dialog.findChild<QProgressBar *>(QStringLiteral("progressBar"));
    const QString stored = TXUpdateClass::updaterFile(path);
    if (error.isEmpty()) {
        // The bar counts bytes, so at the end both numbers are 307200.
        QCOMPARE(bar->maximum(), m_updater.size());
        QCOMPARE(bar->value(), m_updater.size());
        // The signature is fetched after the updater, as the last request.
        QCOMPARE(m_server.requested.last(), QString::fromLatin1(kSignaturePath));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(statusLines(dialog).last(), QStringLiteral("Update successful..."));
        QCOMPARE(dialogs.script.shown.size(), 1);
        QCOMPARE(dialogs.script.shown[0].kind, DialogSeam::Shown::Information);
        QCOMPARE(dialogs.script.shown[0].title, QStringLiteral("Trendolyx Update"));
        QCOMPARE(
            dialogs.script.shown[0].text, QStringLiteral("Trendolyx will be closed to perform the update!"));
        QCOMPARE(readFile(stored), m_updater);
        // Owner and user are the same account here, and Qt reports both sets of bits. Group and
        // others must have none, and the file must be executable.
        QCOMPARE(QFileInfo(stored).permissions(),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
                | QFileDevice::WriteUser | QFileDevice::ExeUser);
        // Hidden files are counted too, so a temporary file left behind would be noticed.
        QCOMPARE(QDir(path).entryList(QDir::Files | QDir::Hidden).size(), 1);
        return;
    }
    // A progress bar whose minimum and maximum are both 0 shows the moving busy display. After an
    // error it must have left that state.
    QVERIFY2(bar->maximum() > 0, "the bar must not stay busy");
    QTRY_COMPARE_WITH_TIMEOUT(m_server.endlessOpen, 0, 10000); // the client hung up
    QVERIFY(dialog.result() != QDialog::Accepted);
    QVERIFY(dialog.isVisible());
    QVERIFY2(statusLines(dialog).last().startsWith(error), qPrintable(statusLines(dialog).last()));
    QVERIFY(!update->isEnabled());
    // A failed download is reported in the status text and not in a message box.
    QVERIFY(dialogs.script.shown.isEmpty());
    // Nothing of a refused updater may remain. If the folder was not created at all, the list is
    // empty as well.
    QVERIFY(QDir(path).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void TestUpdate::storing_data()
{
    QTest::addColumn<QString>("before"); // what stands at the updater's name: "", "link", "file 0666"
    QTest::addColumn<bool>("folderExists");
    QTest::newRow("first start: no folder") << "" << false;
    QTest::newRow("a link to another file") << "link" << true;
    QTest::newRow("an old updater of mode 0666") << "file 0666" << true;
}

void TestUpdate::storing()
{
    QFETCH(QString, before);
    QFETCH(bool, folderExists);
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("settings"));
    if (folderExists)
        QVERIFY(QDir().mkpath(folder));
    const QString path = TXUpdateClass::updaterFile(folder);
    // This file stands for something of the user's. Its content shows afterwards whether the store
    // wrote through the link.
    const QString elsewhere = tmp.filePath(QStringLiteral("elsewhere"));
    {
        QFile f(elsewhere);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not yours");
    }
    // Writing to the name directly would follow the link and overwrite the other file. The checks
    // below require that the link itself is replaced.
    if (before == QLatin1String("link"))
        QVERIFY(QFile::link(elsewhere, path));
    if (before == QLatin1String("file 0666")) {
        QVERIFY(QFile::copy(elsewhere, path));
        // Qt uses one hex digit each for owner, user, group and others, with 4 for read, 2 for
        // write and 1 for execute; 0x6066 lets everybody read and write. The new file must not
        // take over these rights.
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions(0x6066)));
    }
    QString error;
    QVERIFY2(storeUpdater(path, m_updater, &error), qPrintable(error));
    QCOMPARE(readFile(path), m_updater);
    QVERIFY(!QFileInfo(path).isSymLink());
    QCOMPARE(readFile(elsewhere), QByteArray("not yours"));
    QCOMPARE(int(QFileInfo(path).permissions()), 0x7700); // owner only: rwx------
    // The updater must be the single entry, so neither a temporary file nor a second name is left.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
        QStringList { "TrendolyxUpdate.exe" });
}

void TestUpdate::unwritableFolder_data()
{
    QTest::addColumn<bool>("folderAtName");
    // A folder below a regular file cannot be written, even as root.
    QTest::newRow("folder below a regular file") << false;
    // The file is written, but the rename over a folder fails.
    QTest::newRow("a folder at the updater's name") << true;
}

void TestUpdate::unwritableFolder()
{
    QFETCH(bool, folderAtName);
    serveNewerSignedUpdater();
    ScriptedDialogs dialogs;
    QTemporaryDir tmp;
    // An ordinary file. In the first row it is used as if it were a folder, so creating the path
    // below it fails.
    QFile blocker(tmp.filePath(QStringLiteral("file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // In the second row the folder itself can be written, but its "TrendolyxUpdate.exe" is a
    // directory with something in it. Storing then gets as far as the last step.
    const QString path = folderAtName ? tmp.path() : tmp.filePath(QStringLiteral("file/folder"));
    if (folderAtName)
        QVERIFY(QDir().mkpath(TXUpdateClass::updaterFile(path) + QStringLiteral("/inside")));
    TXUpdateClass dialog(nullptr, &kInstalled, &path, settings());
    dialog.show();
    QTRY_VERIFY_WITH_TIMEOUT(button(dialog, "buttonUpdate")->isEnabled(), 10000);
    button(dialog, "buttonUpdate")->click();
    // The download and its signature are good, so the dialog reaches the point of storing and
    // reports the failure in a message box.
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.script.shown.size(), 1, 20000);
    QCOMPARE(dialogs.script.shown[0].kind, DialogSeam::Shown::Information);
    QCOMPARE(dialogs.script.shown[0].title, QStringLiteral("Trendolyx Update"));
    QVERIFY2(dialogs.script.shown[0].text.startsWith(QLatin1String("Unable to save update! ")),
        qPrintable(dialogs.script.shown[0].text));
    // Text must follow the fixed beginning, so the user also learns the reason.
    QVERIFY(dialogs.script.shown[0].text.size() > int(qstrlen("Unable to save update! ")));
    QVERIFY(dialog.result() != QDialog::Accepted);
    QVERIFY(!button(dialog, "buttonUpdate")->isEnabled());
    QVERIFY(!button(dialog, "buttonExit")->isEnabled());
    // Both buttons are off at this point, so the window's own close button is the way out, and it
    // must give the result Rejected.
    QVERIFY(dialog.close()); // the window's close button still rejects it
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // No temporary file left beside the folder at the name.
    QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList { "file" });
}

// Clicks Download in the modal update dialog as soon as it is offered.
static void clickDownloadWhenOffered(bool *seen)
{
    // Created on the heap because this function returns before the dialog is open; the timer then
    // runs inside the dialog's own event loop. The caller's `seen` must live at least until the
    // click.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, seen] {
        auto *dialog = qobject_cast<TXUpdateClass *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        *seen = true;
        // The button stays off until the version file has been read. Until then the timer keeps
        // running and looks again 20 ms later.
        if (QPushButton *update = button(*dialog, "buttonUpdate"); update->isEnabled()) {
            update->click();
            poll->deleteLater();
        }
    });
    poll->start(20);
}

void TestUpdate::handOver()
{
    serveNewerSignedUpdater();
    // Written before the window is created, so that it starts with the test server's address and
    // key.
    writePreferences();
    const QString appDir = QDir::tempPath();
    TrendolyxClass w(&appDir);
    QSettings prefs(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vestrik GmbH"),
        QStringLiteral("Trendolyx"));
    // The updater is expected in the folder of the preferences file. Any copy from an earlier run
    // is removed, so that the one found later comes from this download.
    const QString stored
        = QFileInfo(prefs.fileName()).absolutePath() + QStringLiteral("/TrendolyxUpdate.exe");
    QFile::remove(stored);

    // A modified project, and Cancel to its save question: the window stays, the update is still due.
    w.s_newProject(true);
    ScriptedDialogs dialogs;
    // Answers are given in advance because the question comes while trigger() is still running.
    dialogs.script.answers << QMessageBox::Cancel;
    bool seen = false;
    // The timer has to be started first: trigger() does not return until the modal dialog has
    // closed.
    clickDownloadWhenOffered(&seen);
    w.form()->actionCheckUpdates->trigger();
    QVERIFY(seen);
    // The value survives the Cancel, so the update is still carried out when the user quits later.
    QCOMPARE(exitAction, 257);
    QCOMPARE(readFile(stored), m_updater);
    QVERIFY(QFileInfo(stored).isExecutable());
    // The order counts: the user is told about the closing first and asked about the project after
    // that.
    QCOMPARE(dialogs.texts(),
        (QStringList {
            "Trendolyx will be closed to perform the update!", "Save changes before closing the project?" }));
    QVERIFY(w.isVisible());
    QVERIFY(w.document());

    // Quitting later closes; the preferences keep the update keys as they were.
    dialogs.script.answers << QMessageBox::No;
    QVERIFY(w.close());
    QVERIFY(!w.isVisible());
    QCOMPARE(exitAction, 257);
    // Reads in what the window saved when it closed, so the values compared below are those in the
    // file.
    prefs.sync();
    QCOMPARE(prefs.value(QStringLiteral("UpdateUrl")).toString(), m_server.base());
    QCOMPARE(prefs.value(QStringLiteral("UpdateKey")).toString(), m_publicKey);
    QCOMPARE(prefs.value(QStringLiteral("UpdateCaFile")).toString(), m_caFile);
    QFile::remove(stored);
}

void TestUpdate::backgroundQuestion_data()
{
    QTest::addColumn<bool>("autoCheck");
    QTest::addColumn<QByteArray>("offered");
    QTest::addColumn<int>("answer");
    const QByteArray newer = versionFile("1.7.201", 300);
    QTest::newRow("yes opens the update dialog") << true << newer << int(QMessageBox::Yes);
    QTest::newRow("no changes nothing") << true << newer << int(QMessageBox::No);
    QTest::newRow("nothing newer: no question")
        << true << versionFile("1.7.200", 300) << int(QMessageBox::Yes);
    QTest::newRow("13 bytes: no question") << true << newer + 'x' << int(QMessageBox::Yes);
    QTest::newRow("check switched off") << false << newer << int(QMessageBox::Yes);
}

void TestUpdate::backgroundQuestion()
{
    QFETCH(bool, autoCheck);
    QFETCH(QByteArray, offered);
    QFETCH(int, answer);
    serveNewerSignedUpdater();
    // The default set offers 1.7.201; this replaces just the version file with the row's bytes.
    m_server.files.insert(QString::fromLatin1(kVersionFilePath), offered);
    writePreferences();
    const QString appDir = QDir::tempPath();
    TrendolyxClass w(&appDir);
    ScriptedDialogs dialogs;
    dialogs.script.answers << QMessageBox::StandardButton(answer);
    bool dialogShown = false;
    QTimer watch;
    // After a Yes the update dialog is modal and would hold the window's code for good. The timer
    // runs inside its loop, notes that it appeared and leaves it through Exit.
    connect(&watch, &QTimer::timeout, &watch, [&dialogShown] {
        if (auto *dialog = qobject_cast<TXUpdateClass *>(QApplication::activeModalWidget())) {
            dialogShown = true;
            button(*dialog, "buttonExit")->click();
        }
    });
    watch.start(20);

    // Must exist before startWebCheck(), because the check may get its network manager during that
    // call.
    CheckWatch checks;
    w.form()->actionAutoUpdate->setChecked(autoCheck);
    w.startWebCheck();
    QCOMPARE(checks.started, autoCheck ? 1 : 0); // switched off, nothing is left to happen later
    // The rows in which no question may appear. To prove that nothing comes, the test first waits
    // for the check to end; looking at once would pass before the answer had arrived.
    if (!autoCheck || offered != versionFile("1.7.201", 300)) {
        if (autoCheck)
            QTRY_COMPARE_WITH_TIMEOUT(checks.ended, 1, 10000);
        // The background check asks for the version file and nothing else.
        QCOMPARE(m_server.requested.size(), autoCheck ? 1 : 0);
        QVERIFY(dialogs.script.shown.isEmpty());
        QVERIFY(!dialogShown);
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.script.shown.size(), 1, 10000);
    QCOMPARE(dialogs.script.shown[0].kind, DialogSeam::Shown::Question);
    QCOMPARE(dialogs.script.shown[0].title, QStringLiteral("Trendolyx Update"));
    QCOMPARE(dialogs.script.shown[0].text, QStringLiteral("A new version is available - Start update?"));
    // The check ends after the question and a possible update dialog, so all effects of the answer
    // are visible from here on.
    QTRY_COMPARE_WITH_TIMEOUT(checks.ended, 1, 10000);
    QCOMPARE(dialogShown, answer == QMessageBox::Yes);
    QCOMPARE(dialogs.script.shown.size(), 1);
    // The update dialog was left without a download, so no update may be due on exit.
    QCOMPARE(exitAction, 0);
    QVERIFY(w.isVisible());
}

void TestUpdate::heldQuestion_data()
{
    QTest::addColumn<QString>("loop");
    QTest::newRow("import chooser") << "chooser";
    QTest::newRow("choose data") << "choose";
    QTest::newRow("file dialog") << "file";
    QTest::newRow("progress dialog") << "progress";
    QTest::newRow("update dialog") << "update";
}

// The background check answers while another loop runs. The question waits
// until that loop has returned; Yes then downloads and closes the window from
// the top level. An open update dialog gets neither the question nor a second
// dialog.
void TestUpdate::heldQuestion()
{
    QFETCH(QString, loop);
    serveNewerSignedUpdater();
    writePreferences();
    const QString appDir = QDir::tempPath();
    TrendolyxClass w(&appDir);
    const QString stored = w.updaterPath();
    QFile::remove(stored);
    ScriptedDialogs dialogs;
    QString demo = qEnvironmentVariable("TX_SOURCE_DIR") + QStringLiteral("/examples/demo.gpx");
    // This dialog chooses among the data of an open project, so one has to be loaded first.
    if (loop == QLatin1String("choose")) {
        w.s_openProject(&demo);
        QVERIFY(w.document());
    }

    // -1 cannot come from a count. If `inside` does not run, the comparison with 0 below fails and
    // does not pass by accident.
    int shownInside = -1;
    int dialogsInside = -1;
    // Reports a newer version straight to the window, as the background check would, while the
    // other dialog's loop is running. The wait of 500 ms gives a question that wrongly comes too
    // early the time to appear.
    const auto inside = [&] {
        w.s_webUpdateReady(1);
        if (loop == QLatin1String("update"))
            w.form()->actionCheckUpdates->trigger(); // asked for a second time
        QTest::qWait(500);
        shownInside = dialogs.script.shown.size();
        dialogsInside = w.findChildren<TXUpdateClass *>().size();
    };
    // Runs `inside` once the loop's dialog is up, then closes that dialog.
    const auto whenUp = [&](const QMetaObject &kind) {
        auto *poll = new QTimer(&w);
        connect(poll, &QTimer::timeout, poll, [poll, &kind, &inside] {
            auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            // cast() gives null unless the dialog is of the wanted class or derived from it, so
            // another modal window does not start the test too soon.
            if (!modal || !kind.cast(modal))
                return;
            // Stopped before inside() runs: its wait processes events, and a timer still running
            // would call this lambda again from within itself.
            poll->stop();
            poll->deleteLater();
            inside();
            // Ends the loop of the dialog, so the call that opened it returns and the held
            // question may come up.
            modal->reject();
        });
        poll->start(20);
    };
    if (loop == QLatin1String("chooser")) {
        // The timer is started before each call that opens a dialog, because that call blocks
        // until the dialog is closed.
        whenUp(ImportDialogClass::staticMetaObject);
        w.s_newProject();
    } else if (loop == QLatin1String("choose")) {
        whenUp(ChooseDialogClass::staticMetaObject);
        w.form()->actionChooseData->trigger();
    } else if (loop == QLatin1String("file")) {
        QFileDialog files(&w);
        // The system's own file dialog is no Qt widget, so activeModalWidget() could not find it
        // by class.
        files.setOption(QFileDialog::DontUseNativeDialog);
        whenUp(QFileDialog::staticMetaObject);
        files.exec();
    } else if (loop == QLatin1String("progress")) {
        // A long operation: wait cursor, progress dialog, events at each step.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        auto *progress = new ProgressDialogClass(&w, QStringLiteral("Import"), QStringLiteral("Lines"));
        w.s_webUpdateReady(1);
        QElapsedTimer clock;
        clock.start();
        // Runs for half a second without returning to the main loop; each step takes about 2 ms.
        // The mask keeps the value between 0 and 255, starting again at 0 after 255.
        for (int step = 0; clock.elapsed() < 500; ++step) {
            progress->setDetailProgress(step & 255);
            QThread::msleep(2);
        }
        // Counted while the progress dialog still exists, since the question may come once it is
        // gone.
        shownInside = dialogs.script.shown.size();
        dialogsInside = w.findChildren<TXUpdateClass *>().size();
        delete progress;
        QApplication::restoreOverrideCursor();
    } else {
        whenUp(TXUpdateClass::staticMetaObject);
        w.form()->actionCheckUpdates->trigger();
    }
    QCOMPARE(shownInside, 0);
    // With the update dialog open there must be exactly one, even after the menu entry has been
    // triggered a second time; in the other cases there must be none yet.
    QCOMPARE(dialogsInside, loop == QLatin1String("update") ? 1 : 0);
    QVERIFY(w.isVisible());

    if (loop == QLatin1String("update")) {
        // Here the question is dropped, not put off: it must not come after the dialog has closed
        // either.
        QTest::qWait(600);
        QVERIFY(dialogs.script.shown.isEmpty());
        QCOMPARE(exitAction, 0);
        return;
    }
    // Given after the other loop has ended; the counts taken above showed that no question used an
    // answer before.
    dialogs.script.answers << QMessageBox::Yes;
    bool seen = false;
    clickDownloadWhenOffered(&seen);
    // Hiding the window is the last step of the chain: question, Yes, download, message, close.
    // The wait runs the main event loop in which all of it happens.
    QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 20000);
    QVERIFY(seen);
    QCOMPARE(exitAction, 257);
    QCOMPARE(dialogs.texts(),
        (QStringList { "A new version is available - Start update?",
            "Trendolyx will be closed to perform the update!" }));
    QCOMPARE(readFile(stored), m_updater);
    QFile::remove(stored);
}

void TestUpdate::silentServer()
{
    serveNewerSignedUpdater();
    // The requests arrive and are recorded, but no answer comes, so both the background check and
    // the dialog are left waiting.
    m_server.silent = true;
    writePreferences();
    ScriptedDialogs dialogs;
    {
        const QString appDir = QDir::tempPath();
        TrendolyxClass w(&appDir);
        CheckWatch checks;
        w.form()->actionAutoUpdate->setChecked(true);
        w.startWebCheck();
        // The server takes the request in this thread's event loop: the window
        // does not wait for the answer.
        QTRY_COMPARE_WITH_TIMEOUT(m_server.requested.size(), 1, 10000);
        QCOMPARE(checks.started, 1);
        // The check is still running here, so the project created below shows that the window can
        // be used meanwhile.
        QCOMPARE(checks.ended, 0);
        QVERIFY(dialogs.script.shown.isEmpty());
        // A modified project in a window that is destroyed and not closed, so no save question is
        // expected on the way out.
        w.s_newProject(true);
        QVERIFY(w.document());
        // Destroyed with the check still waiting.
    }

    QTemporaryDir folder;
    const QString path = folder.path();
    TXUpdateClass dialog(nullptr, &kInstalled, &path, settings());
    dialog.show();
    // The first request came from the window's check, so the dialog's own is the second.
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requested.size(), 2, 10000);
    QCOMPARE(statusLines(dialog).size(), 2);
    // Nothing has been offered yet, so there is nothing to download.
    QVERIFY(!button(dialog, "buttonUpdate")->isEnabled());
    // Given up once nothing has come for the stall time (2 s here).
    QTRY_COMPARE_WITH_TIMEOUT(statusLines(dialog).size(), 3, 10000);
    QCOMPARE(
        statusLines(dialog).last(), QStringLiteral("Error: The update server sent nothing for 2 seconds"));
    // After giving up, the dialog can be left in the normal way and does not count as accepted.
    button(dialog, "buttonExit")->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

// Sets up a full application, which the windows need. The HTTPS server runs in the same thread, so
// tests must wait by processing events; a plain sleep would stop the server as well.
QTEST_MAIN(TestUpdate)

#include "tst_update.moc"
