#pragma once
// Runs an outside tool (Debian's python3 with Shapely or fonttools, exiftool, ...) so a test
// can compare our result with an independent one.

#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

struct ToolResult {
    bool started = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs program with args, feeds input on stdin, waits up to timeoutMs. A non-empty home
// becomes the program's HOME, for tools that keep state files there (rs274's tool table), so
// tests running side by side do not share them.
ToolResult runTool(const QString &program, const QStringList &args,
                   const QByteArray &input = {}, int timeoutMs = 60000, const QString &home = {});

// Runs a Python script (given as text) with Debian's python3, feeding input on stdin.
ToolResult runPython(const QByteArray &script, const QByteArray &input = {}, int timeoutMs = 60000);

// Path of a file under tests/data.
QString dataPath(const QString &relative);

// A Python script under tests/data run once with a scratch folder named on its stdin, where it
// writes its fixtures; `rows` holds the JSON array it prints, `error` why there is none.
struct PythonFixtureRun
{
    explicit PythonFixtureRun(const QString &script);
    QTemporaryDir dir;
    QJsonArray rows;
    QString error;
};

} // namespace testsupport
