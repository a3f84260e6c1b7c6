/*
 * Builds a throwaway HTTPS server out of a generated certificate and a Python script, and talks to
 * it over the process's standard output. start() must succeed first: it fills in the port and
 * certificate path that the address and trust helpers read. The first printed line is the port;
 * the lines after it are the handler's request reports, which requested() consumes.
 */
#include "support/PythonTlsServer.h"

#include "support/Oracle.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslSocket>
#include <QStandardPaths>

namespace testsupport {

namespace {

// Port 0 lets the system choose a free port, and the flush sends the number down the pipe at once
// instead of leaving it in Python's buffer. The two arguments are the certificate and its key.
const QByteArray kServerTail = R"(
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[1], sys.argv[2])
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
)";

} // namespace

PythonTlsServer::~PythonTlsServer()
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(kServerStartMs);
    }
}

QString PythonTlsServer::start(const QByteArray &handler, const QStringList &extraArgs)
{
    if (!QSslSocket::supportsSsl())
        return QStringLiteral("Qt has no TLS backend here");
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        return QStringLiteral("openssl is not installed");
    if (!dir.isValid())
        return QStringLiteral("no temporary folder");
    certPath = dir.filePath(QStringLiteral("cert.pem"));
    const QString keyPath = dir.filePath(QStringLiteral("key.pem"));
    // The address goes into subjectAltName because clients connect by IP, and host checking
    // compares that entry with 127.0.0.1.
    const ToolResult made = runTool(
        QStringLiteral("openssl"),
        {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", keyPath, "-out", certPath, "-days", "2",
         "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    if (!made.started || made.exitCode != 0)
        return QStringLiteral("openssl failed: ") + QString::fromLocal8Bit(made.err);
    const QString script = dir.filePath(QStringLiteral("server.py"));
    const QByteArray text = "import http.server, ssl, sys\n" + handler + kServerTail;
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return QStringLiteral("cannot write the server script");
    file.close();

    process.setProgram(QStringLiteral(KF_PYTHON3));
    process.setArguments(QStringList{script, certPath, keyPath} + extraArgs);
    process.start();
    if (!process.waitForStarted(kServerStartMs))
        return QStringLiteral("python3 did not start");
    // Output may arrive in pieces, so this waits for a whole line; the time limit applies to each
    // wait, not to the loop.
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(kServerStartMs))
            return QStringLiteral("the server gave no port: ") + QString::fromLocal8Bit(process.readAllStandardError());
    }
    // Text that is no valid port number converts to 0, which the next line reports as a failure.
    port = process.readLine().trimmed().toUShort();
    return port ? QString() : QStringLiteral("the server gave no port");
}

QString PythonTlsServer::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port);
}

QString PythonTlsServer::address(const QString &path) const
{
    return QStringLiteral("https://") + host() + path;
}

QSslConfiguration PythonTlsServer::trusting() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Replaces the default authorities instead of adding to them, so other servers' certificates
    // do not verify with this configuration.
    configuration.setCaCertificates(QSslCertificate::fromPath(certPath));
    return configuration;
}

// Takes lines off the pipe, so a path is returned once only. The result may hold more than
// expected, if more were already buffered, or fewer after a quiet spell; with 0 it returns without
// waiting.
QStringList PythonTlsServer::requested(int expected)
{
    QStringList paths;
    for (;;) {
        while (process.canReadLine()) {
            const QByteArray line = process.readLine();
            if (line.startsWith("GET "))
                paths.append(QString::fromLatin1(line.mid(4).trimmed()));
        }
        if (paths.size() >= expected || !process.waitForReadyRead(kQuietMs))
            return paths;
    }
}

} // namespace testsupport
