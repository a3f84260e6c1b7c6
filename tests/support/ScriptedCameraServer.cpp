/*
 * Runs a Python camera server as a child process and steers it through files in a temporary
 * folder. Each setter changes one path's entry in the in-memory script and rewrites script.json,
 * so answers can be set before the start or while the child runs. start() hands the child the
 * script and log paths and reads the port from its first output line; baseUrl() is useful only
 * after that. log() parses what the child has written so far.
 */
#include "support/ScriptedCameraServer.h"

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <cstdio>

namespace testsupport {

ScriptedCameraServer::ScriptedCameraServer()
{
    // Puts an empty script in place, so the file named on the child's command line exists even
    // when no answer was set.
    writeScript();
}

ScriptedCameraServer::~ScriptedCameraServer()
{
    stop();
}

bool ScriptedCameraServer::start(quint16 port)
{
    // QProcess refuses to start while it is running, so a second start() first ends the earlier
    // child.
    stop();
    m_process.setProgram(QStringLiteral(KF_PYTHON3));
    m_process.setArguments({QStringLiteral(KF_TEST_SUPPORT_DIR "/camera_http_server.py"),
                            m_dir.filePath(QStringLiteral("script.json")), m_dir.filePath(QStringLiteral("log.txt")),
                            QString::number(port)});
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (!m_process.waitForStarted(5000))
        return false;
    // readyRead can arrive with only part of a line, hence the loop until a whole one is there.
    // The 10 s limit applies to each wait, not to their sum.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(10000))
            return false;
    }
    // Text that is not a number converts to 0, which the next line reports as failure; "54321\n"
    // gives port 54321.
    m_port = quint16(m_process.readLine().trimmed().toUInt());
    return m_port != 0;
}

void ScriptedCameraServer::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString ScriptedCameraServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void ScriptedCameraServer::setText(const QString &path, const QString &text)
{
    m_script[path] = QJsonObject{{"kind", "text"}, {"text", text}};
    writeScript();
}

void ScriptedCameraServer::setFile(const QString &path, const QString &file)
{
    m_script[path] = QJsonObject{{"kind", "file"}, {"path", file}};
    writeScript();
}

void ScriptedCameraServer::setKind(const QString &path, const QString &kind)
{
    m_script[path] = QJsonObject{{"kind", kind}};
    writeScript();
}

void ScriptedCameraServer::setStall(const QString &path, double seconds)
{
    m_script[path] = QJsonObject{{"kind", "stall"}, {"seconds", seconds}};
    writeScript();
}

QString ScriptedCameraServer::writePicture(int width, int height, const char *format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // The name comes from size and format: 640, 480 and "PNG" give pic-640x480.PNG. A second call
    // with the same values overwrites the first picture.
    const QString file = m_dir.filePath(QStringLiteral("pic-%1x%2.%3").arg(width).arg(height).arg(format));
    image.save(file, format);
    return file;
}

QList<ScriptedCameraServer::Request> ScriptedCameraServer::log() const
{
    QList<Request> out;
    QFile file(m_dir.filePath(QStringLiteral("log.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        // A line holds path, start, end and open count, as "/shot 12.5 40.0 1". The empty piece
        // after the last newline and a line with missing fields are dropped here.
        if (parts.size() != 4)
            continue;
        out.append({QString::fromUtf8(parts[0]), parts[1].toDouble(), parts[2].toDouble(), parts[3].toInt()});
    }
    return out;
}

void ScriptedCameraServer::writeScript()
{
    // Written whole and renamed, so the server never reads half a script.
    const QString target = m_dir.filePath(QStringLiteral("script.json"));
    QFile file(target + QStringLiteral(".new"));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(m_script).toJson());
        file.close();
        // On POSIX std::rename replaces an existing target in one step, whereas QFile::rename
        // refuses when the target exists.
        std::rename(QFile::encodeName(target + QStringLiteral(".new")).constData(),
                    QFile::encodeName(target).constData());
    }
}

} // namespace testsupport
