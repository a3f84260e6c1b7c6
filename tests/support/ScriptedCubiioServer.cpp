#include "support/ScriptedCubiioServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

#include <cstdio>

namespace testsupport {

namespace {

// Limits each single wait on the child, both when it starts and when it is stopped.
constexpr int kStartMs = 10000;
constexpr int kPollMs = 20;

QByteArray readAll(const QString &path)
{
    // A file that is missing or cannot be opened reads as empty, so queries made before the child
    // has written anything return empty results instead of failing.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

ScriptedCubiioServer::ScriptedCubiioServer()
{
    writeScript();
}

ScriptedCubiioServer::~ScriptedCubiioServer()
{
    stop();
}

bool ScriptedCubiioServer::start()
{
    // Ends a child left from an earlier start(), since QProcess does not start twice. The script
    // is kept, so the new child gets the same answers.
    stop();
    m_process.setProgram(QStringLiteral(KF_PYTHON3));
    m_process.setArguments({QStringLiteral(KF_TEST_SUPPORT_DIR "/cubiio_http_server.py"),
                            m_dir.filePath(QStringLiteral("script.json")),
                            m_dir.filePath(QStringLiteral("log.txt")),
                            m_dir.filePath(QStringLiteral("files.json"))});
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (!m_process.waitForStarted(kStartMs))
        return false;
    // Output may come in pieces, so this waits for a complete line, which holds the port. False is
    // returned when a wait times out or the child exits without printing one.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(kStartMs))
            return false;
    }
    m_port = quint16(m_process.readLine().trimmed().toUInt());
    return m_port != 0;
}

void ScriptedCubiioServer::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        // Waits for the process to be gone, so that a following start() finds the QProcess idle.
        m_process.waitForFinished(kStartMs);
    }
}

QString ScriptedCubiioServer::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

void ScriptedCubiioServer::setJson(const QString &path, const QString &json)
{
    // The answer is stored as a string and not parsed here, so text that is not valid JSON can be
    // scripted too.
    m_script[path] = QJsonObject{{"kind", "json"}, {"text", json}};
    writeScript();
}

void ScriptedCubiioServer::setStatus(const QString &path, int code, const QString &text)
{
    m_script[path] = QJsonObject{{"kind", "status"}, {"code", code}, {"text", text}};
    writeScript();
}

void ScriptedCubiioServer::setStall(const QString &path, double seconds)
{
    m_script[path] = QJsonObject{{"kind", "stall"}, {"seconds", seconds}};
    writeScript();
}

void ScriptedCubiioServer::setDelay(const QString &path, double seconds, const QString &json)
{
    m_script[path] = QJsonObject{{"kind", "delay"}, {"seconds", seconds}, {"text", json}};
    writeScript();
}

void ScriptedCubiioServer::setKind(const QString &path, const QString &kind)
{
    m_script[path] = QJsonObject{{"kind", kind}};
    writeScript();
}

void ScriptedCubiioServer::reset(const QString &path)
{
    // Removing a path that has no entry changes nothing.
    m_script.remove(path);
    writeScript();
}

QList<ScriptedCubiioServer::Request> ScriptedCubiioServer::requests(const QString &path) const
{
    QList<Request> out;
    const QByteArray log = readAll(m_dir.filePath(QStringLiteral("log.txt")));
    for (const QByteArray &line : log.split('\n')) {
        // Each line is one JSON object. Text that does not parse gives a null document, whose
        // object is empty, so the check below also drops the empty piece after the last newline.
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (o.isEmpty())
            continue; // a line still being written
        Request r{o.value("method").toString(), o.value("path").toString(),
                  o.value("query").toString(), {}};
        if (!path.isEmpty() && r.path != path)
            continue;
        for (const QJsonValue &p : o.value("parts").toArray()) {
            const QJsonObject part = p.toObject();
            // toLatin1() turns each character up to U+00FF back into one byte, so U+00E9 becomes
            // 0xE9. This fits a log that stores one character per body byte; UTF-8 would make two
            // bytes of it.
            r.parts.append({part.value("name").toString(), part.value("filename").toString(),
                            part.value("type").toString(),
                            part.value("body").toString().toLatin1()});
        }
        out.append(r);
    }
    return out;
}

QList<ScriptedCubiioServer::Request> ScriptedCubiioServer::commands() const
{
    QList<Request> out;
    // Called without a path, requests() returns the whole log; the polls are filtered out because
    // their number depends on timing.
    for (const Request &r : requests()) {
        if (r.path != QLatin1String("/status") && r.path != QLatin1String("/progress"))
            out.append(r);
    }
    return out;
}

void ScriptedCubiioServer::clearLog()
{
    QFile file(m_dir.filePath(QStringLiteral("log.txt")));
    // Empties the log in place. Counts in requests() and waitForRequests() start again from zero.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.close();
}

QMap<QString, QByteArray> ScriptedCubiioServer::files() const
{
    QMap<QString, QByteArray> out;
    const QJsonObject o =
        QJsonDocument::fromJson(readAll(m_dir.filePath(QStringLiteral("files.json")))).object();
    for (auto it = o.begin(); it != o.end(); ++it)
        out.insert(it.key(), it.value().toString().toLatin1());
    return out;
}

bool ScriptedCubiioServer::waitForRequests(const QString &path, int count, int timeoutMs) const
{
    QElapsedTimer timer;
    timer.start();
    // The count covers the log since it was last cleared, not since this call: with 2 requests
    // already there, pass 3 to wait for one more. It is tested before the time, so a timeout of 0
    // still succeeds when enough have arrived.
    while (requests(path).size() < count) {
        if (timer.elapsed() > timeoutMs)
            return false;
        // Blocks the calling thread without running its event loop, so a client that needs that
        // loop to send its requests makes no progress here.
        QThread::msleep(kPollMs);
    }
    return true;
}

void ScriptedCubiioServer::writeScript()
{
    // Replaced whole, so the server never reads half a script.
    const QString path = m_dir.filePath(QStringLiteral("script.json"));
    QFile file(path + QStringLiteral(".new"));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(m_script).toJson(QJsonDocument::Compact));
        // Closing flushes the buffered bytes; a rename before that could put a short file in
        // place.
        file.close();
        std::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(),
                    QFile::encodeName(path).constData());
    }
}

} // namespace testsupport
