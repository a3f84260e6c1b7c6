#pragma once
// LinuxCNC's stand-alone interpreter rs274 run on a program in a scratch folder of its own:
// the canonical-command listing and whatever the interpreter printed. The oracle tests that
// use it skip when rs274 is not installed.

#include "support/Oracle.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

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

    struct Result
    {
        bool ran = false; // as run() returns
        QByteArray canon;
        QString said;
    };

    // run() for each of `programs`, up to `jobs` of them at once, each lane in a folder of its
    // own (rs274 keeps its tool table in its home); the results in the programs' order. For
    // tables of many short programs, where starting the interpreter is most of the time.
    std::vector<Result> runAll(const QList<QByteArray> &programs, int jobs)
    {
        std::vector<Result> results(static_cast<size_t>(programs.size()));
        jobs = std::max(1, jobs);
        struct Lane
        {
            std::unique_ptr<QProcess> process;
            qsizetype index = -1;
            QString folder;
        };
        std::vector<Lane> lanes(static_cast<size_t>(jobs));
        for (int s = 0; s < jobs; ++s) {
            lanes[size_t(s)].folder = m_dir.filePath(QStringLiteral("lane%1").arg(s));
            QDir().mkpath(lanes[size_t(s)].folder);
        }
        const auto finish = [&](Lane &lane) {
            if (!lane.process)
                return;
            QProcess &p = *lane.process;
            Result &r = results[size_t(lane.index)];
            const bool ended = p.waitForFinished(kRunMs);
            if (!ended) {
                p.kill();
                p.waitForFinished();
            }
            QFile o(QDir(lane.folder).filePath(QStringLiteral("out.txt")));
            if (o.open(QIODevice::ReadOnly))
                r.canon = o.readAll();
            r.said = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
            r.ran = ended && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
            lane.process.reset();
        };
        for (qsizetype i = 0; i < programs.size(); ++i) {
            Lane &lane = lanes[size_t(i % jobs)];
            finish(lane); // the run `jobs` programs back
            const QDir folder(lane.folder);
            const QString in = folder.filePath(QStringLiteral("in.ngc"));
            const QString out = folder.filePath(QStringLiteral("out.txt"));
            QFile::remove(out);
            QFile f(in);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                continue; // not run: ran stays false
            f.write(programs.at(i));
            f.close();
            lane.index = i;
            lane.process = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("HOME"), lane.folder);
            lane.process->setProcessEnvironment(env);
            lane.process->start(m_program, {QStringLiteral("-g"), in, out});
            if (lane.process->waitForStarted(kRunMs))
                lane.process->closeWriteChannel();
            else
                lane.process.reset();
        }
        for (Lane &lane : lanes)
            finish(lane);
        return results;
    }

private:
    static constexpr int kRunMs = 60000; // one program
    QString m_program;
    QTemporaryDir m_dir;
};

} // namespace testsupport
