#pragma once
// An outside HTTPS server for network tests: Python's http.server wrapped in its ssl module, on
// loopback, with a certificate openssl makes for the test. The test gives the request handler
// (a Python class named Handler that prints "GET <path>" for each request); the server prints
// its port. Trusted only through trusting(): the system's authorities do not know it.

#include <QByteArray>
#include <QProcess>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

class PythonTlsServer
{
public:
    static constexpr int kServerStartMs = 20000;
    // How long the server may take to report a request it has answered.
    static constexpr int kQuietMs = 5000;

    ~PythonTlsServer();

    // Runs handler (Python defining Handler; sys.argv[3:] are extraArgs). Empty when the server
    // runs; otherwise why not, for GTEST_SKIP or a failure.
    QString start(const QByteArray &handler, const QStringList &extraArgs = {});

    QString host() const; // "127.0.0.1:<port>"
    QString address(const QString &path) const;
    // The test's certificate as the one trusted authority.
    QSslConfiguration trusting() const;
    // The paths requested since the last call, once at least `expected` have been reported
    // (or the server has been quiet for kQuietMs).
    QStringList requested(int expected);

    QTemporaryDir dir;
    QString certPath;
    QProcess process;
    quint16 port = 0;
};

} // namespace testsupport
