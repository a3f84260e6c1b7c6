/*
 * Checks the crash log in two steps: stack frames turned into text, and that text written to a
 * file with the undo names, redo names and support data. The fixture points the crash log code at
 * a temporary folder and at a fake source of undo names, which hands out two globals that the
 * tests fill. A test then gets the entries from crashUndoEntries, passes them to writeCrashLog and
 * compares the file byte for byte. The folder, source and support text are process-wide settings,
 * so they are reset after each test.
 */
#include "core/CrashHandler.h"
#include "core/Version.h"
#include "platform/CrashSignals.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using CrashSignals::StackFrame;

// The marker keeps a file that cannot be opened apart from an empty one, and it shows up in the
// failed comparison.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// fakeUndoNames is a plain function without state of its own, so the names it returns have to lie
// in globals. SetUp clears them for each test.
std::vector<std::string> g_undo;
std::vector<std::string> g_redo;

void fakeUndoNames(std::vector<std::string> &undo, std::vector<std::string> &redo)
{
    undo = g_undo;
    redo = g_redo;
}

TEST(CrashStackText, FormatsEachKindOfFrame)
{
    struct Case {
        const char *name;
        std::vector<StackFrame> frames;
        std::string text;
    };
    // A line number of 0 leaves out the bracketed number. A zero program counter drops the frame's
    // name and line and adds no line break, so the next frame's "f" follows on the same line.
    // Frames after one named exactly "main" are left out.
    const Case cases[] = {
        {"name and line", {{0x10, "render(int)", 42}}, "render(int)  (42)\n"},
        {"name without line", {{0x10, "render(int)", 0}}, "render(int)\n"},
        {"no symbol shows the address", {{0x7f3a10, "", 7}}, "<couldn't map PC to fn name> 0x7f3a10  (7)\n"},
        {"zero program counter", {{0, "ignored", 3}, {0x10, "f", 0}}, "(No Symbols: PC == 0)f\n"},
        {"main ends the walk", {{0x10, "inner()", 5}, {0x20, "main", 9}, {0x30, "__libc_start_call_main", 0}},
         "inner()  (5)\nmain  (9)\n"},
        {"only the exact name main", {{0x10, "mainWindow()", 0}, {0x20, "f", 0}}, "mainWindow()\nf\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatStackText(c.frames), c.text);
    }
}

TEST(CrashStackText, StopsAfterSixteenFramesAndCutsLongNames)
{
    std::vector<StackFrame> frames;
    // 40 frames go in and only the first kMaxCrashStackFrames come out, as with a runaway
    // recursion.
    for (int i = 0; i < 40; ++i)
        frames.push_back({std::uintptr_t(0x1000 + i), "recurse(int)", 0});
    std::string expected;
    for (std::size_t i = 0; i < kMaxCrashStackFrames; ++i)
        expected += "recurse(int)\n";
    EXPECT_EQ(formatStackText(frames), expected);

    const std::string longName(3000, 'n');
    // The cut applies to the name alone; the line break still follows it.
    EXPECT_EQ(formatStackText({{0x10, longName, 0}}), std::string(kMaxCrashFunctionName, 'n') + "\n");
}

class CrashLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setCrashLogFolder(dir.path());
        setCrashUndoNamesSource(&fakeUndoNames);
        g_undo.clear();
        g_redo.clear();
    }
    void TearDown() override
    {
        setCrashLogFolder(QString());
        setCrashUndoNamesSource(nullptr);
        setCrashSupportInfo(QString());
    }

    QString logPath() const { return dir.filePath(kCrashLogFileName); }
    // The blank after the two line breaks belongs to the format: it stands right before the first
    // stack line.
    QByteArray header() const { return "Crash Log Stack Trace for Kerfora v" + versionText().toUtf8() + ":\n\n "; }

    QTemporaryDir dir;
};

TEST_F(CrashLogTest, WritesHeaderStackUndoRedoAndSupportData)
{
    g_undo = {"Move", "Add line \xc3\xa4"};
    g_redo = {"Delete"};
    // The support text is opaque here and must reach the file unchanged.
    setCrashSupportInfo(QStringLiteral("eJzLSM3JyQcABiwCFQ=="));
    EXPECT_EQ(crashLogPath(), logPath());
    std::string undo;
    std::string redo;
    crashUndoEntries(undo, redo);
    ASSERT_TRUE(writeCrashLog("f()  (3)\nmain\n", undo, redo));
    // Each name has a line break before it and none after it, so an empty stack leaves just its
    // title line. The two bytes of the UTF-8 letter pass through unaltered.
    EXPECT_EQ(readAll(logPath()), header() + "f()  (3)\nmain\n"
                                  "\n\nUndo Stack:\n\nMove\nAdd line \xc3\xa4"
                                  "\n\nRedo Stack:\n\nDelete"
                                  "\n\nSupport Data:\neJzLSM3JyQcABiwCFQ==\n\n");
}

TEST_F(CrashLogTest, EmptyStacksAndNoSupportTextAndAnOldLogReplaced)
{
    {
        QFile old(logPath());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Longer than the new log, so any old bytes left at the end would show in the comparison.
        old.write(QByteArray(5000, 'o'));
    }
    std::string undo;
    std::string redo;
    crashUndoEntries(undo, redo);
    ASSERT_TRUE(writeCrashLog("s\n", undo, redo));
    EXPECT_EQ(readAll(logPath()), header() + "s\n\n\nUndo Stack:\n\n\nRedo Stack:\n");
}

TEST_F(CrashLogTest, UnwritableFolderIsReportedAsNotWritten)
{
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // A regular file stands where the folder should be. Opening the log then fails even for root,
    // whom missing write permission would not stop.
    setCrashLogFolder(dir.filePath("plain"));
    EXPECT_FALSE(writeCrashLog("s\n", "", ""));
}

} // namespace
