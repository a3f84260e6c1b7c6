// The job log read back the way a spreadsheet user's tools read it: Python's csv module gives
// each entry's five fields back, and csvclean (csvkit) finds nothing wrong with the file.
#include "ui/mainwindow/JobLog.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <iostream>

namespace {

// Runs program with args; false (and the reason in error) when it could not run or failed.
bool run(const QString &program, const QStringList &args, QByteArray &out, QString &error)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit) {
        error = program + QStringLiteral(" did not finish");
        return false;
    }
    out = p.readAllStandardOutput();
    if (p.exitCode() != 0) {
        error = QString::fromUtf8(p.readAllStandardError());
        return false;
    }
    return true;
}

} // namespace

TEST(JobLogOracle, FieldsWithSeparatorsQuotesAndFormulasReadBackAsOneFieldEach)
{
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("KerforaJobs.csv"));
    const QDateTime when(QDate(2024, 5, 1), QTime(14, 3, 22, 456));

    struct Case
    {
        QString device, project, sent, result;
        // What a reader gets back: the text as written, a formula behind an apostrophe.
        QString deviceBack, projectBack, sentBack, resultBack;
    };
    const Case cases[] = {
        {"Plain", "/home/u/a.kfpj2", "", "Stream completed in 0:44", "Plain", "/home/u/a.kfpj2", "",
         "Stream completed in 0:44"},
        {"=HYPERLINK(1)", "/home/u/a,b.kfpj2", "JOB1", "Sent", "'=HYPERLINK(1)", "/home/u/a,b.kfpj2", "JOB1",
         "Sent"},
        {"Say \"hi\"", "line\nbreak", "-1+2", "Stream failed: 2 lines refused (error:9, error:9)", "Say \"hi\"",
         "line\nbreak", "'-1+2", "Stream failed: 2 lines refused (error:9, error:9)"},
        {"+cmd", "@SUM(A1)", "\tTAB", "-halted", "'+cmd", "'@SUM(A1)", "'\tTAB", "'-halted"},
        {"Gerät ÄÖ", "/tmp/r\rr", "x\"y", "", "Gerät ÄÖ", "/tmp/r\rr", "x\"y", ""},
    };
    for (const Case &c : cases)
        ASSERT_TRUE(JobLog::append(path, JobLog::entryLine({when, c.device, c.project, c.sent, c.result})));

    // A line without special fields is as plain as it ever was.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], QByteArray(JobLog::kHeader));
    EXPECT_EQ(lines[1], QByteArray("2024-05-01T14:03:22,Plain,/home/u/a.kfpj2,,Stream completed in 0:44"));

    const QString script = QStringLiteral(
        "import csv, json, sys\n"
        "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
        "    print(json.dumps(list(csv.reader(f))))\n");
    QByteArray out;
    QString error;
    ASSERT_TRUE(run(QStringLiteral("python3"), {QStringLiteral("-c"), script, path}, out, error)) << error.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(out).array();
    ASSERT_EQ(rows.size(), qsizetype(std::size(cases)) + 1) << out.toStdString();
    EXPECT_EQ(rows[0].toVariant().toStringList(),
              (QStringList{"Timestamp", "Device", "Project", "Sent File", "Result"}));
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.device.toStdString());
        EXPECT_EQ(rows[i + 1].toVariant().toStringList(),
                  (QStringList{"2024-05-01T14:03:22", c.deviceBack, c.projectBack, c.sentBack, c.resultBack}));
    }

    if (QStandardPaths::findExecutable(QStringLiteral("csvclean")).isEmpty()) {
        std::cout << "[  SKIPPED ] csvclean is not installed (Debian csvkit); the csv module check ran\n";
        return;
    }
    // csvclean writes its verdict and, for a bad file, an error file beside the input.
    ASSERT_TRUE(run(QStringLiteral("csvclean"), {QStringLiteral("-n"), path}, out, error)) << error.toStdString();
    EXPECT_TRUE(out.contains("No errors")) << out.toStdString();
}
