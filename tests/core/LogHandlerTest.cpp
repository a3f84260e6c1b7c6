/*
 * Checks the message handler that writes log lines to a file and passes messages on to the handler
 * installed before it. The fixture installs a recording handler first and the one under test on
 * top, then points the log at a temporary folder, so a message can be looked up both in the file
 * and in the recorded list. Tests that read the file switch logging off first, except the one for
 * qFatal, which ends a child process and reads what that process left behind.
 */
#include "core/LogHandler.h"
#include "core/ProcessServices.h"
#include "core/SecretRedaction.h"
#include "support/ScratchHome.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTime>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Stands in for the handler that was installed before ours, so chaining can be seen.
QMutex recordedMutex;
QStringList recorded;

void recordingHandler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QMutexLocker lock(&recordedMutex);
    recorded << message;
}

// Copies and empties under one lock, so a message logged meanwhile is either in the result or kept
// for the next call.
QStringList takeRecorded()
{
    QMutexLocker lock(&recordedMutex);
    QStringList out = recorded;
    recorded.clear();
    return out;
}

// The anchored time stamp makes a line fail when it begins in the middle of another one.
// "09:05:03.007  D: hello" matches.
const QRegularExpression kLineFormat(
    QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d  [DIWCF]: .*$"));

class LogHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The list outlives the fixture, so whatever an earlier test left in it is thrown away.
        takeRecorded();
        // The order matters: the handler under test chains to the one it finds installed, so the
        // recorder has to be there first.
        qInstallMessageHandler(recordingHandler);
        installLogMessageHandler();
        setLogFolder(dir.path());
    }
    void TearDown() override
    {
        // Logging stops before dir is destroyed with the fixture, which removes the folder that
        // holds the file.
        setFileLogging(false);
        setLogFolder(QString());
        qInstallMessageHandler(nullptr);
    }
    QStringList fileLines() const
    {
        QFile f(dir.filePath(QStringLiteral("KerforaLog.txt")));
        // A log that was not created gives an empty list and not a failure, so a test that needs
        // lines has to check for them.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n'));
        // The text ends in a newline, so the split leaves an empty last piece: "x\ny\n" gives x, y
        // and an empty string. Only that one is dropped; a blank line inside the log would stay
        // and fail the pattern.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    QTemporaryDir dir;
};

} // namespace

TEST(LogLineFormat, MatchesTimeLevelMessageAndOptionalFunction)
{
    struct Case { QtMsgType type; const char *function; int line; const char *expected; };
    const Case cases[] = {
        {QtDebugMsg, nullptr, 0, "09:05:03.007  D: hello\n"},
        {QtDebugMsg, "void f()", 12, "09:05:03.007  D: hello (void f():12)\n"},
        {QtWarningMsg, nullptr, 0, "09:05:03.007  W: hello\n"},
        {QtCriticalMsg, nullptr, 0, "09:05:03.007  C: hello\n"},
        {QtFatalMsg, nullptr, 0, "09:05:03.007  F: hello\n"},
        {QtInfoMsg, nullptr, 0, "09:05:03.007  I: hello\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        // Single digits show the zero padding: 9, 5, 3 and 7 ms become 09:05:03.007.
        EXPECT_EQ(formatLogLine(QTime(9, 5, 3, 7), c.type, "hello", c.function, c.line),
                  QByteArray(c.expected));
    }
}

TEST_F(LogHandlerTest, WritesLinesToTheFileAndChainsToThePreviousHandler)
{
    setFileLogging(true);
    ASSERT_TRUE(fileLoggingOn.load());
    qWarning("first %d", 1);
    // Built by hand so that function and line are known in each build type; by default Qt fills
    // them in for debug builds only.
    QMessageLogContext context("file.cpp", 12, "void Area::work()", "default");
    logMessageHandler(QtDebugMsg, context, QStringLiteral("second"));
    setFileLogging(false);
    EXPECT_FALSE(fileLoggingOn.load());
    // Logged after the switch-off, so it must miss the file but still reach the recorder.
    qDebug("after off");

    const QStringList lines = fileLines();
    ASSERT_EQ(lines.size(), 3); // start message, first, second
    for (const QString &line : lines)
        EXPECT_TRUE(kLineFormat.match(line).hasMatch()) << line.toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("  D: ")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("  W: first 1"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("  D: second (void Area::work():12)")))
        << lines[2].toStdString();

    const QStringList seen = takeRecorded();
    EXPECT_TRUE(seen.contains(QStringLiteral("first 1")));
    EXPECT_TRUE(seen.contains(QStringLiteral("second")));
    EXPECT_TRUE(seen.contains(QStringLiteral("after off")));
}

TEST_F(LogHandlerTest, UnwritableFolderLeavesLoggingOffAndStillChains)
{
    // Neither part of this path exists below the temporary folder, so the log file cannot be
    // opened there.
    setLogFolder(dir.filePath(QStringLiteral("missing/folder")));
    setFileLogging(true);
    EXPECT_FALSE(fileLoggingOn.load());
    qDebug("still seen");
    EXPECT_TRUE(takeRecorded().contains(QStringLiteral("still seen")));
}

TEST_F(LogHandlerTest, DefaultLocationIsTheDocumentsFolder)
{
    // Asked for, the Documents folder is made: in a home of the test's own.
    testsupport::ScratchHome home;
    ASSERT_TRUE(home.isValid());
    setLogFolder(QString());
    EXPECT_EQ(logFilePath(), documentsFolder() + QStringLiteral("/KerforaLog.txt"));
}

TEST_F(LogHandlerTest, ConcurrentThreadsWriteWholeLines)
{
    constexpr int kLinesPerThread = 400;
    // A run of 120 equal letters: if text of the other thread were mixed into it, the search for
    // the full run below would miss the line and the count would fall short.
    const QString a = QString(120, QLatin1Char('a'));
    const QString b = QString(120, QLatin1Char('b'));
    setFileLogging(true);
    auto writer = [](const QString &text) {
        // The limit is a constexpr constant, so the lambda can use it without capturing it.
        for (int i = 0; i < kLinesPerThread; ++i)
            qDebug().noquote() << text;
    };
    std::thread t1(writer, a);
    std::thread t2(writer, b);
    t1.join();
    t2.join();
    setFileLogging(false);

    int countA = 0, countB = 0;
    for (const QString &line : fileLines()) {
        ASSERT_TRUE(kLineFormat.match(line).hasMatch()) << line.toStdString();
        // Debug builds add " (function:line)" after the message.
        countA += line.contains(QStringLiteral("  D: ") + a);
        countB += line.contains(QStringLiteral("  D: ") + b);
    }
    // Exact counts, 400 for each thread, show that no line was lost, while the pattern above shows
    // that none was torn at its start.
    EXPECT_EQ(countA, kLinesPerThread);
    EXPECT_EQ(countB, kLinesPerThread);
}

// Switching off closes the stream while other threads are still logging; no write may
// reach the closed stream and every line that made it into the file is whole.
TEST_F(LogHandlerTest, SwitchingOffWhileOthersLogIsSafe)
{
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int t = 0; t < 3; ++t) {
        writers.emplace_back([&stop, t] {
            while (!stop.load())
                qDebug("writer %d keeps logging a line of some length", t);
        });
    }
    for (int i = 0; i < 50; ++i) {
        setFileLogging(true);
        setFileLogging(false);
    }
    // The writers have to end before the test does, as they use stop by reference and log through
    // the installed handler.
    stop = true;
    for (std::thread &w : writers)
        w.join();
    takeRecorded();

    // How many lines got into the file depends on timing, so only their shape is checked.
    for (const QString &line : fileLines())
        ASSERT_TRUE(kLineFormat.match(line).hasMatch()) << line.toStdString();
}

TEST_F(LogHandlerTest, FatalFlushesTheFileBeforeAborting)
{
    // The threadsafe style re-runs this whole test in a fresh process, which makes its
    // own temporary folder: the parent's folder travels in the environment instead.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Only the parent finds the variable unset. The child inherits it and must not replace it with
    // its own folder.
    if (!qEnvironmentVariableIsSet("KF_TEST_FATAL_LOG_DIR"))
        qputenv("KF_TEST_FATAL_LOG_DIR", QFile::encodeName(dir.path()));
    // The block runs in the child alone. It takes out the recorder that SetUp installed, because
    // the text would otherwise end up in a list of the child and not on stderr, where EXPECT_DEATH
    // looks for it.
    EXPECT_DEATH(
        {
            qInstallMessageHandler(nullptr); // the default handler prints to stderr
            installLogMessageHandler();
            setLogFolder(QFile::decodeName(qgetenv("KF_TEST_FATAL_LOG_DIR")));
            setFileLogging(true);
            qFatal("the end");
        },
        "the end");
    // Removed again so that a repeated run in this process passes on its new folder.
    qunsetenv("KF_TEST_FATAL_LOG_DIR");
    bool found = false;
    // An abort does not write out buffered data, so the line is found here only if it was flushed
    // before.
    for (const QString &line : fileLines())
        found |= line.contains(QStringLiteral("  F: the end"));
    EXPECT_TRUE(found);
}

TEST_F(LogHandlerTest, AListedSecretReachesNeitherTheFileNorTheConsole)
{
    setFileLogging(true);
    {
        // The text counts as secret for as long as held lives, so the end of this block decides
        // how the last message is shown.
        RedactedSecret held(QStringLiteral("s3cr3t-Pw"));
        qDebug().noquote() << "GCode: Command" << "WIFI-JOIN:HomeNet,s3cr3t-Pw" << "timed out.";
        // Without noquote the byte array is printed in quotes and its newline as a backslash and
        // n, so this covers a secret inside escaped text.
        qDebug() << QByteArray("WIFI-JOIN:HomeNet,s3cr3t-Pw\n");
    }
    qDebug().noquote() << "after: s3cr3t-Pw";
    setFileLogging(false);

    const QStringList lines = fileLines();
    const QStringList seen = takeRecorded();
    for (const QStringList *shown : {&lines, &seen}) {
        // Joined into one text so that occurrences can be counted across all lines: the single one
        // allowed comes from the message logged after the block.
        const QString all = shown->join(QLatin1Char('\n'));
        EXPECT_TRUE(all.contains(QStringLiteral("GCode: Command WIFI-JOIN:HomeNet,**** timed out.")))
            << all.toStdString();
        EXPECT_TRUE(all.contains(QStringLiteral("\"WIFI-JOIN:HomeNet,****\\n\""))) << all.toStdString();
        // Once its holder is gone the text is shown as it is.
        EXPECT_EQ(all.count(QStringLiteral("s3cr3t-Pw")), 1) << all.toStdString();
    }
}
