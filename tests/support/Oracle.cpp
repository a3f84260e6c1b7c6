/*
 * Runs a child process to its end while the caller blocks, and reports failure in the returned
 * values. PythonFixtureRun loads its script and hands it to runPython, which saves it to a
 * temporary file and goes through runTool.
 */
#include "support/Oracle.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryFile>

namespace testsupport {

ToolResult runTool(const QString &program, const QStringList &args, const QByteArray &input, int timeoutMs,
                   const QString &home)
{
    ToolResult r;
    QProcess p;
    if (!home.isEmpty()) {
        // Starts from the inherited environment so that PATH and the rest survive.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        p.setProcessEnvironment(env);
    }
    p.start(program, args);
    if (!p.waitForStarted(timeoutMs))
        return r;
    r.started = true;
    if (!input.isEmpty())
        p.write(input);
    // Sends end of file; a tool that reads stdin to its end would otherwise wait until the
    // timeout.
    p.closeWriteChannel();
    // A timeout returns started true, exitCode -1 and no output.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // After a crash exitCode() means nothing, so -1 stands in.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

ToolResult runPython(const QByteArray &script, const QByteArray &input, int timeoutMs)
{
    // In the temporary folder, never the working directory: a test killed mid-run leaves no
    // script behind in the tree.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/kf_oracle_XXXXXX.py"));
    file.setAutoRemove(true);
    if (!file.open())
        return {};
    file.write(script);
    // Python opens the file by name, so buffered bytes must be written out first.
    file.flush();
    return runTool(QStringLiteral(KF_PYTHON3), {file.fileName()}, input, timeoutMs);
}

QString dataPath(const QString &relative)
{
    return QStringLiteral(KF_TEST_DATA_DIR) + QLatin1Char('/') + relative;
}

PythonFixtureRun::PythonFixtureRun(const QString &script)
{
    QFile file(dataPath(script));
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("no script ") + script;
        return;
    }
    const ToolResult r = runPython(file.readAll(), dir.path().toUtf8());
    if (!r.started || r.exitCode != 0) {
        error = r.started ? QString::fromUtf8(r.err) : QStringLiteral("python3 did not start");
        return;
    }
    rows = QJsonDocument::fromJson(r.out).array();
}

} // namespace testsupport
