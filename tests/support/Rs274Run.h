#pragma once
// LinuxCNC's stand-alone interpreter rs274 run on a program in a scratch folder of its own:
// the canonical-command listing and whatever the interpreter printed. The oracle tests that
// use it skip when rs274 is not installed.

#include "support/Oracle.h"

#include <QByteArray>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class Rs274Run
{
public:
    Rs274Run() : m_program(QStandardPaths::findExecutable(QStringLiteral("rs274"))) {}
    bool available() const { return !m_program.isEmpty(); }

    // False when the program could not be written or rs274 did not start or exit 0; `said`
    // holds what it printed either way (it can exit 0 after an error line).
    bool run(const QByteArray &program, QByteArray &canon, QString &said)
    {
        const QString in = m_dir.filePath(QStringLiteral("in.ngc"));
        const QString out = m_dir.filePath(QStringLiteral("out.txt"));
        canon.clear();
        said.clear();
        QFile f(in);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        f.write(program);
        f.close();
        QFile::remove(out);
        const ToolResult r = runTool(m_program, {QStringLiteral("-g"), in, out}, {}, 60000, m_dir.path());
        QFile o(out);
        if (o.open(QIODevice::ReadOnly))
            canon = o.readAll();
        said = QString::fromUtf8(r.out + r.err);
        return r.started && r.exitCode == 0;
    }

private:
    QString m_program;
    QTemporaryDir m_dir;
};

} // namespace testsupport
