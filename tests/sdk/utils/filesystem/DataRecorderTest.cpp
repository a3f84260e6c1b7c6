// The data recorder: what initialize loads, what each record writes, the clearing rules with
// a clock of the test's own, and a record that cannot reach a full disk.
#include "utils/filesystem/dataRecorder.h"
#include "utils/platform/RecorderClock.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace utils {

// The recorder's class-wide last mark and one recorder's next mark, for the clearing tests.
struct DataRecorderMarkSwitch
{
    // The last mark is static, shared by all recorders in the process, so a test that depends on
    // it has to set it first.
    static void setLastMark(const TimeDate &t) { dataRecorder::m_timeLastMark = t; }
    static TimeDate nextMark(const dataRecorder &r) { return r.m_timeNextMark; }
};

} // namespace utils

namespace {

using utils::DataRecorderMarkSwitch;
using utils::TimeDate;

// A global because the clock is installed as a plain function, which can't carry state of its own.
// Tests move time by assigning to it.
TimeDate g_now(2026, 3, 10, 10, 0, 0);

TimeDate testNow()
{
    return g_now;
}

class DataRecorder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set back before each test, since several tests move it and the value would otherwise
        // carry over.
        g_now = TimeDate(2026, 3, 10, 10, 0, 0);
        utils::platform::setRecorderClock(&testNow);
    }
    // Null takes the test clock out again, so that recorders used after this fixture don't read
    // g_now.
    void TearDown() override { utils::platform::setRecorderClock(nullptr); }

    // Recording on, no prefix, kept in memory, no clearing.
    SdkError start(utils::dataRecorder &r, const std::string &file, bool writeTime = false, bool clearEachTime = false)
    {
        // The clearing time of 08:00 is passed but has no effect, because the daily-clearing flag
        // before it is off.
        return r.initialize(true, writeTime, true, clearEachTime, false, TimeDate(2026, 1, 1, 8, 0, 0), file);
    }

    sdktest::TempFolder tmp;
};

// A recorder that is not recording accepts each call with Success but neither remembers the item
// nor touches the file. This holds before the first initialize and again after one that turns
// recording off.
TEST_F(DataRecorder, RecordsNothingUntilRecordingIsOn)
{
    const std::string name = tmp.write("r.txt", "kept\n");
    utils::dataRecorder r;
    EXPECT_EQ(r.testAndRecord(std::string("a")), SdkError::Success);
    EXPECT_FALSE(r.isExist(std::string("a")));
    // Nothing has been loaded or recorded yet, so even the empty item must be absent.
    EXPECT_FALSE(r.isExist(std::string()));

    ASSERT_EQ(start(r, name), SdkError::Success);
    EXPECT_TRUE(r.isExist(std::string("kept")));
    // Recording off empties the set and leaves the file alone.
    ASSERT_EQ(r.initialize(false, false, true, false, false, TimeDate(), name), SdkError::Success);
    EXPECT_FALSE(r.isExist(std::string("kept")));
    EXPECT_EQ(r.testAndRecord(std::string("b")), SdkError::Success);
    EXPECT_FALSE(r.isExist(std::string("b")));
    // Clearing with recording off must leave the file's content in place, as the read below
    // confirms.
    EXPECT_EQ(r.clearDataBase(), SdkError::Success);
    EXPECT_EQ(sdktest::TempFolder::read(name), "kept\n");
}

TEST_F(DataRecorder, InitializeCreatesTheFileOrKeepsItsStateWhenItCannot)
{
    utils::dataRecorder r;
    const std::string name = tmp.file("new.txt");
    ASSERT_EQ(start(r, name), SdkError::Success);
    EXPECT_TRUE(utils::path(name).isFile());
    EXPECT_EQ(r.getFilePath(), name);
    ASSERT_EQ(r.testAndRecord(std::string("one")), SdkError::Success);

    // The folder does not exist, so the file can't be created. A failed initialize has to leave
    // the earlier set, flag and path untouched, and the next record still goes to the first file.
    EXPECT_EQ(start(r, tmp.file("no/such/folder.txt")), SdkError::NotOpen);
    EXPECT_TRUE(r.isExist(std::string("one")));
    EXPECT_TRUE(r.getWriteToFile());
    EXPECT_EQ(r.getFilePath(), name);
    ASSERT_EQ(r.testAndRecord(std::string("two")), SdkError::Success);
    EXPECT_EQ(sdktest::TempFolder::read(name), "one\ntwo\n");
}

TEST_F(DataRecorder, LoadsLinesWithoutTheirTimePrefix)
{
    struct Case
    {
        const char *line;
        const char *item;
    };
    // A time prefix is recognised by its closing "] " at index 20: one bracket, 19 characters of
    // date and time, then the bracket. In the last row that bracket is at byte 19 of the GBK line
    // but would be at byte 20 in UTF-8, where the character takes three bytes, so measuring after
    // conversion would wrongly strip the text.
    const Case cases[] = {
        {"[2026-03-10 09:59:58] serial-1", "serial-1"},
        {"[2026-03-10 09:59:58] ", ""},
        {"plain", "plain"},
        // The first "] " is not at index 20: the line is kept whole.
        {"[2026-03-10 9:59:58] x", "[2026-03-10 9:59:58] x"},
        {"[a] [2026-03-10 09:59] y", "[a] [2026-03-10 09:59] y"},
        {"Case", "Case"},
        // GBK "标记" after a prefix, and a GBK character before index 20.
        {"[2026-03-10 09:59:58] \xb1\xea\xbc\xc7", "标记"},
        {"\xb1\xea[2026-03-10 09:59] z", "标[2026-03-10 09:59] z"},
    };
    // All lines share one file, so the GBK rows decide the encoding for the whole of it.
    std::string bytes;
    for (const Case &c : cases)
        bytes += std::string(c.line) + "\r\n";
    // An earlier build wrote CR LF; empty lines load nothing.
    bytes += "\r\n\nlast";
    utils::dataRecorder r;
    ASSERT_EQ(start(r, tmp.write("r.txt", bytes)), SdkError::Success);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_TRUE(r.isExist(std::string(c.item)));
    }
    // The last line has no line end and must load all the same.
    EXPECT_TRUE(r.isExist(std::string("last")));
    // Lookup is case-sensitive: only "Case" was in the file.
    EXPECT_FALSE(r.isExist(std::string("case")));
    // The item is known without its prefix only, not as the full line.
    EXPECT_FALSE(r.isExist(std::string("[2026-03-10 09:59:58] serial-1")));
}

TEST_F(DataRecorder, WritesOneLinePerRecordAndKeepsEachItemOnce)
{
    const std::string name = tmp.file("r.txt");
    utils::dataRecorder r;
    ASSERT_EQ(start(r, name, true), SdkError::Success);
    // Moved after initialize, so the prefix expected below proves that the time is taken at each
    // record and not at the start.
    g_now = TimeDate(2026, 3, 10, 10, 4, 5);
    // A repeated item is still a Success and still gets its own line; only the set in memory holds
    // it once. "A1" and "a1" are different items.
    for (const char *item : {"A1", "A1", "a1", "two\nlines", "\xff\xfe"})
        EXPECT_EQ(r.testAndRecord(std::string(item)), SdkError::Success);
    const std::string p = "[2026-03-10 10:04:05] ";
    EXPECT_EQ(sdktest::TempFolder::read(name), p + "A1\n" + p + "A1\n" + p + "a1\n" + p + "two\nlines\n" + p + "\n");
    EXPECT_TRUE(r.isExist(std::string("A1")));
    EXPECT_TRUE(r.isExist(std::string("a1")));
    EXPECT_TRUE(r.isExist(std::string("two\nlines")));
    // Not UTF-8: recorded as the empty item.
    EXPECT_TRUE(r.isExist(std::string()));

    // Reading the same file back shows what survives. The item with a line break was written as it
    // is, so it returns as two: "two", whose prefix is stripped, and "lines", which has none.
    utils::dataRecorder again;
    ASSERT_EQ(start(again, name), SdkError::Success);
    for (const char *item : {"A1", "a1", "two", "lines"})
        EXPECT_TRUE(again.isExist(std::string(item))) << item;
    EXPECT_FALSE(again.isExist(std::string("two\nlines")));
}

TEST_F(DataRecorder, KeepsEveryItemWhileTheSetGrows)
{
    // Enough items to make the set grow many times; both ways of filling it are checked, by
    // recording and by loading.
    constexpr int kItems = 3000;
    const std::string name = tmp.file("many.txt");
    utils::dataRecorder r;
    ASSERT_EQ(start(r, name), SdkError::Success);
    for (int i = 0; i < kItems; ++i)
        ASSERT_EQ(r.testAndRecord("item-" + std::to_string(i)), SdkError::Success);
    utils::dataRecorder loaded;
    ASSERT_EQ(start(loaded, name), SdkError::Success);
    for (const utils::dataRecorder *recorder : {&r, &loaded}) {
        for (int i = 0; i < kItems; ++i)
            ASSERT_TRUE(recorder->isExist("item-" + std::to_string(i))) << i;
        // The first number that was never recorded, followed by the beginning that all items
        // share: a lookup has to compare the whole text.
        EXPECT_FALSE(recorder->isExist(std::string("item-") + std::to_string(kItems)));
        EXPECT_FALSE(recorder->isExist(std::string("item-")));
    }
}

TEST_F(DataRecorder, ClearEachTimeKeepsOnlyTheLastItem)
{
    const std::string name = tmp.write("r.txt", "old\n");
    utils::dataRecorder r;
    // The last argument turns on clearing before each record.
    ASSERT_EQ(start(r, name, false, true), SdkError::Success);
    for (const char *item : {"x", "y"}) {
        ASSERT_EQ(r.testAndRecord(std::string(item)), SdkError::Success);
        // Checked inside the loop, since each record has to replace the previous content and not
        // only the first one.
        EXPECT_EQ(sdktest::TempFolder::read(name), std::string(item) + "\n");
    }
    EXPECT_FALSE(r.isExist(std::string("x")));
    EXPECT_TRUE(r.isExist(std::string("y")));
}

TEST_F(DataRecorder, ClearsDailyAtTheMarkPassedSinceTheLastCheck)
{
    // The daily mark is 08:00 and the clock stands at 10:00. With a last mark at 07:00 the time
    // 08:00 has passed in between, so initialize clears the loaded items and the file; with a last
    // mark at 09:00 it has not, and both stay.
    struct Case
    {
        const char *what;
        int loadedHour;  // the class-wide last mark
        bool cleared;
    };
    const Case cases[] = {
        {"library loaded before 08:00", 7, true},
        {"library loaded after 08:00", 9, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = tmp.write("daily.txt", "yesterday\n");
        // Set for each case, because the recorder of the case before shares the same mark.
        DataRecorderMarkSwitch::setLastMark(TimeDate(2026, 3, 10, c.loadedHour, 0, 0));
        g_now = TimeDate(2026, 3, 10, 10, 0, 0);
        utils::dataRecorder r;
        // Only the time of day of this value counts: the date in 2020 has no influence on the next
        // mark, which is expected at 08:00 on the day after the clock's.
        ASSERT_EQ(r.initialize(true, false, true, false, true, TimeDate(2020, 5, 6, 8, 0, 0), name),
                  SdkError::Success);
        EXPECT_EQ(r.isExist(std::string("yesterday")), !c.cleared);
        EXPECT_EQ(sdktest::TempFolder::read(name), c.cleared ? "" : "yesterday\n");
        EXPECT_EQ(DataRecorderMarkSwitch::nextMark(r), TimeDate(2026, 3, 11, 8, 0, 0));

        // One minute before the mark, so the record is simply added.
        g_now = TimeDate(2026, 3, 11, 7, 59, 0);
        ASSERT_EQ(r.testAndRecord(std::string("early")), SdkError::Success);
        EXPECT_TRUE(r.isExist(std::string("early")));
        // Past the mark: the clearing happens first and the new item is recorded afterwards, so
        // "late" survives while "early" is gone. The next mark then moves on by one day.
        g_now = TimeDate(2026, 3, 11, 8, 30, 0);
        ASSERT_EQ(r.testAndRecord(std::string("late")), SdkError::Success);
        EXPECT_FALSE(r.isExist(std::string("early")));
        EXPECT_EQ(sdktest::TempFolder::read(name), "late\n");
        EXPECT_EQ(DataRecorderMarkSwitch::nextMark(r), TimeDate(2026, 3, 12, 8, 0, 0));
    }
}

TEST_F(DataRecorder, ContinuesUtf8FilesAndWritesOthersInGbk)
{
    // The encoding follows what is already in the file, so that a file never mixes two encodings.
    // Only content recognised as UTF-8 continues in UTF-8; an empty file and plain ASCII get GBK.
    struct Case
    {
        const char *what;
        std::string before;
        bool known;  // the item loads from the file
        std::string after;
    };
    // "标记" in UTF-8 and in GBK.
    const std::string utf8 = "\xe6\xa0\x87\xe8\xae\xb0";
    const std::string gbk = "\xb1\xea\xbc\xc7";
    const Case cases[] = {
        {"UTF-8 file", utf8 + "\n", true, utf8 + "\n" + utf8 + "\n"},
        {"new file", "", false, gbk + "\n"},
        {"GBK file", gbk + "\n", true, gbk + "\n" + gbk + "\n"},
        // Plain ASCII is not told apart from GBK.
        {"ASCII file", "a\n", false, "a\n" + gbk + "\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = tmp.write("enc.txt", c.before);
        utils::dataRecorder r;
        ASSERT_EQ(start(r, name), SdkError::Success);
        // Asked before recording: the item is known only if the existing bytes were decoded with
        // the right encoding.
        EXPECT_EQ(r.isExist(std::u16string(u"标记")), c.known);
        ASSERT_EQ(r.testAndRecord(std::u16string(u"标记")), SdkError::Success);
        EXPECT_EQ(sdktest::TempFolder::read(name), c.after);
    }
}

// A record that does not reach the disk is reported. Needs a mount namespace of its own for a
// full 1 MiB tmpfs; skipped where the test may not make one.
TEST_F(DataRecorder, ReportsARecordThatDidNotReachAFullDisk)
{
    const std::string mountPoint = tmp.file("full");
    ASSERT_EQ(::mkdir(mountPoint.c_str(), 0700), 0);
    // The mount is made in a child process, so that neither the new namespace nor the full disk
    // affects the other tests, and both end with the child.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit status: 77 for skip, 2 for a failed start, 3 for a wrong
    // result. It leaves by _exit, which runs no destructors, so the temporary folder is not
    // removed under the parent and the test framework does not finish twice.
    if (child == 0) {
        constexpr int kSkip = 77;
        // The mounts are made private before the tmpfs is added; with shared propagation it would
        // appear in the parent's namespace too.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=1m") != 0)
            ::_exit(kSkip);
        const std::string name = mountPoint + "/record.txt";
        utils::dataRecorder r;
        if (r.initialize(true, true, true, false, false, TimeDate(), name) != SdkError::Success)
            ::_exit(2);
        // Filled only after initialize has created the record file, so what fails is the writing
        // of the record and not the opening.
        const int fill = ::open((mountPoint + "/fill").c_str(), O_CREAT | O_WRONLY, 0600);
        const std::vector<char> block(4096, 'x');
        // Writes until the file system takes no more; the empty body is intended.
        while (::write(fill, block.data(), block.size()) > 0) {
        }
        ::close(fill);
        // The item must be remembered even though writing it failed, so the error speaks of the
        // file only and not of the set in memory.
        const SdkError result = r.testAndRecord(std::string("serial-0042"));
        const bool remembered = r.isExist(std::string("serial-0042"));
        ::_exit(result == SdkError::WriteFailed && remembered ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status is meaningful only after a normal exit; a child killed by a signal fails
    // here.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no mount namespace for a tmpfs here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
