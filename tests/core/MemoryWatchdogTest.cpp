/*
 * Checks memory blocks filled with a known pattern and the thread that looks for changed words in
 * them. The first tests damage blocks by hand and compare the text that describes the damage.
 * Later ones add blocks through loopComplete, or let the checker thread find a change and report
 * it by signal and log. The checker shares its entry list with the caller, so the tests that own a
 * MemoryDiagnostic hold its mutex while they read that list or write into a block.
 */
#include "core/MemoryWatchdog.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// An upper limit in milliseconds: a wait ends as soon as its signal or condition arrives.
constexpr int kWaitMs = 5000;

// The array type accepts four characters plus the closing zero, and only the four are copied. They
// land in memory order on any machine, so "ABCD" is stored as A, B, C, D.
void setWordBytes(MemoryDiagnosticEntry &entry, int word, const char (&bytes)[5])
{
    std::memcpy(&(*entry.block)[size_t(word)], bytes, 4);
}

// Reports identify an entry by the address of the entry object, not by that of its block, in hex
// without a prefix.
QByteArray hexAddress(const MemoryDiagnosticEntry &entry)
{
    return QByteArray::number(quintptr(&entry), 16);
}

// Threads of this process that carry the checker's name.
int checkerThreadsRunning()
{
    int count = 0;
    // Without /proc the listing is empty and the result is 0.
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        // A thread may end between the listing and the open; the open then fails and the thread is
        // not counted. Linux keeps at most 15 characters of a name, and this one has 13.
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "MemDiagnostic")
            ++count;
    }
    return count;
}

TEST(MemoryDiagnosticEntry, FreshBlockHoldsThePatternBytes)
{
    MemoryDiagnosticEntry entry("autoguard init 0");
    // Read as bytes, so the test fixes the order in memory and not just the value of a word.
    const auto *bytes = reinterpret_cast<const unsigned char *>(entry.block->data());
    EXPECT_EQ(bytes[0], 0xAA);
    EXPECT_EQ(bytes[1], 0xDE);
    EXPECT_EQ(bytes[2], 0x80);
    EXPECT_EQ(bytes[3], 0x02);
    EXPECT_EQ(entry.differingWords(), 0);
    EXPECT_EQ(entry.line(), "[  ok:" + hexAddress(entry) + " autoguard init 0]");
    EXPECT_EQ(entry.failureLine(), "memory block failed integrity check:autoguard init 0");
    // A nonzero failedAt alone changes the label, although the block is still intact.
    entry.failedAt = 1;
    EXPECT_EQ(entry.line(), "[FAIL:" + hexAddress(entry) + " autoguard init 0]");
}

TEST(MemoryDiagnosticEntry, DamagePictureShowsWhereAndWhatChanged)
{
    struct Damage {
        int word;
        char bytes[5];
    };
    struct Case {
        const char *name;
        std::vector<Damage> damage;
        QByteArray picture;
    };
    // Thirty-two marks for the whole block, and the cases fit 32 words to a mark: 5 / 32 = 0, 40 /
    // 32 = 1 and 1022 / 32 = 31 are the positions that turn into a star.
    const QByteArray clean(32, '.');
    // Adjacent words such as 1022 and 1023 form one run, with one number and one pair of quotes.
    // Unprintable bytes appear as \x and two hex digits, so 0x7F is escaped while 0x7E is shown as
    // ~. A quote or backslash in the data is printed as it is.
    const Case cases[] = {
        {"word 5 holds ABCD", {{5, "ABCD"}}, "*" + clean.mid(1) + " (diff 1) 5:\"ABCD\" "},
        {"unprintable bytes", {{40, "\x0A\xFF \x7E"}}, "." + QByteArray("*") + clean.mid(2) + " (diff 1) 40:\"\\x0A\\xFF ~\" "},
        {"a run and a lone word",
         {{0, "\x01\x02\x7F\x10"}, {1022, "wxyz"}, {1023, "\"\\\x1F\x00"}},
         "*" + clean.mid(1, 30) + "* (diff 3) 0:\"\\x01\\x02\\x7F\\x10\" 1022:\"wxyz\"\\\\x1F\\x00\" "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryDiagnosticEntry entry("e");
        for (const Damage &d : c.damage)
            setWordBytes(entry, d.word, d.bytes);
        EXPECT_EQ(entry.damagePicture(), c.picture);
        // Each Damage hits a different word, so the length of the list is the expected number of
        // differing words.
        EXPECT_EQ(entry.failureLine(), "memory block failed integrity check:e "
                                           + QByteArray::number(int(c.damage.size())) + " bytes different");
    }
}

// Entries in address order; damaged ones are shown with a neighbour on either side.
TEST(MemoryDiagnosticThread, ReportShowsDamagedBlocksWithTheirNeighbours)
{
    struct Case {
        const char *name;
        std::vector<int> damaged; // positions in address order
        std::vector<QString> lines;
    };
    // Held by pointer, so that sorting moves the owners and not the entries, whose addresses
    // decide the report order.
    std::vector<std::unique_ptr<MemoryDiagnosticEntry>> owned;
    for (int i = 0; i < 6; ++i)
        owned.push_back(std::make_unique<MemoryDiagnosticEntry>("b" + QByteArray::number(i)));
    // Comparing unique_ptr compares addresses, so index i is now the block in place i of the
    // report, whatever its name says.
    std::sort(owned.begin(), owned.end());
    auto line = [&](int i) { return QString::fromLatin1(owned[size_t(i)]->line()); };
    // Evaluated when called, so it has to run after the report has marked the entry; before that
    // the line would still read ok.
    auto failedLine = [&](int i) {
        return QString::fromLatin1(owned[size_t(i)]->line() + "  " + owned[size_t(i)]->damagePicture());
    };
    auto failure = [&](int i) { return QString::fromLatin1(owned[size_t(i)]->failureLine()); };

    MemoryDiagnosticThread thread;
    for (auto &e : owned)
        thread.entries.append(e.get());
    std::reverse(thread.entries.begin(), thread.entries.end()); // list order is not address order

    // One block in the middle: its failure line, the block before it, itself, the block
    // after it, then "..." once for the intact rest.
    setWordBytes(*owned[2], 9, "ABCD");
    QStringList got;
    {
        QMutexLocker lock(&thread.mutex);
        got = thread.reportLines();
    }
    // Block 0 is left out too, yet no dots stand for it: they come once, at the end, for blocks 4
    // and 5.
    EXPECT_EQ(got, (QStringList{"Memory Diagnostic:(0) entries:6", failure(2), line(1), failedLine(2), line(3), "..."}));

    // Two adjacent damaged blocks at the start: no neighbour before the first.
    for (auto &e : owned) {
        // Pattern and failedAt are both put back, so the second report starts from six intact
        // blocks that were not reported.
        e->block->fill(quint32(kSentinelPattern));
        e->failedAt = 0;
    }
    setWordBytes(*owned[0], 0, "AAAA");
    setWordBytes(*owned[1], 1, "BBBB");
    owned[0]->failedAt = 5; // already known: no second failure line
    {
        QMutexLocker lock(&thread.mutex);
        got = thread.reportLines();
    }
    // Block 0 is listed as failed but not announced again, block 1 gets both lines, block 2 is the
    // neighbour and blocks 3 to 5 fall under the dots.
    EXPECT_EQ(got, (QStringList{"Memory Diagnostic:(0) entries:6", failedLine(0), failure(1), failedLine(1),
                                line(2), "..."}));
    EXPECT_NE(owned[1]->failedAt, 0) << "the report marks what it finds";
    // The list only borrows the entries, which belong to owned, so it is emptied before the thread
    // object is destroyed.
    thread.entries.clear();
}

TEST(MemoryDiagnostic, FillsPermanentBlocksThenRotates)
{
    testsupport::LogCapture quiet;
    MemoryDiagnostic diag;
    // Called by hand, one block for each call. No event loop runs here, so the sizes below follow
    // from these calls alone.
    for (int i = 0; i < 64; ++i)
        diag.loopComplete();
    ASSERT_EQ(diag.permanentEntries().size(), 64);
    EXPECT_EQ(diag.rotatingEntries().size(), 0);
    EXPECT_EQ(diag.permanentEntries().front()->name, "autoguard init 0");
    EXPECT_EQ(diag.permanentEntries().back()->name, "autoguard init 63");

    for (int i = 0; i < 64; ++i)
        diag.loopComplete();
    ASSERT_EQ(diag.rotatingEntries().size(), 64);
    EXPECT_EQ(diag.rotatingEntries().back()->name, "autoguard active 63");

    std::vector<MemoryDiagnosticEntry *> before;
    for (const auto &e : diag.rotatingEntries())
        before.push_back(e.get());
    diag.loopComplete();
    ASSERT_EQ(diag.rotatingEntries().size(), 64);
    EXPECT_EQ(diag.rotatingEntries().back()->name, "autoguard active 64");
    int kept = 0;
    // The old addresses are compared but not followed, because one of those entries may be gone.
    // One out and one in leaves 63 of 64 in common.
    for (const auto &e : diag.rotatingEntries())
        kept += std::count(before.begin(), before.end(), e.get()) ? 1 : 0;
    EXPECT_EQ(kept, 63);
    EXPECT_EQ(diag.permanentEntries().size(), 64);

    QMutexLocker lock(&diag.checker().mutex);
    // 64 permanent and 64 rotating blocks; a replaced entry that stayed in the checker's list
    // would make it 129.
    EXPECT_EQ(diag.checker().entries.size(), 128);
}

TEST(MemoryDiagnostic, SelfTestNeedsTwoBlocks)
{
    testsupport::LogCapture quiet;
    MemoryDiagnostic diag;
    auto totalDamage = [&] {
        QMutexLocker lock(&diag.checker().mutex);
        int sum = 0;
        for (const MemoryDiagnosticEntry *e : std::as_const(diag.checker().entries))
            sum += e->differingWords();
        return sum;
    };
    diag.loopComplete();
    // With a single block the steps must leave it alone, however often they run.
    for (int i = 0; i < 20; ++i)
        diag.selfTestStep();
    EXPECT_EQ(totalDamage(), 0);

    diag.loopComplete();
    for (int i = 0; i < 20; ++i)
        diag.selfTestStep();
    // The exact number is left open: twenty steps may change at most twenty words, and some may
    // hit the same word.
    EXPECT_GT(totalDamage(), 0);
    EXPECT_LE(totalDamage(), 20);
}

TEST(MemoryDiagnostic, ThreadDetectsDamageAndRunsOnlyWhileAnInstanceExists)
{
    ASSERT_EQ(checkerThreadsRunning(), 0) << "nothing creates a watchdog by itself";
    testsupport::LogCapture log;
    {
        MemoryDiagnostic diag;
        QSignalSpy loops(&diag.checker(), &MemoryDiagnosticThread::loopComplete);
        ASSERT_TRUE(loops.wait(kWaitMs));
        // Runs what is still queued when the spy returns, so that the first block exists before it
        // is looked at.
        QCoreApplication::processEvents();
        ASSERT_FALSE(diag.permanentEntries().isEmpty());
        EXPECT_EQ(checkerThreadsRunning(), 1);

        // Created before the damage is written, so a failure found at once is not missed.
        QSignalSpy failed(&diag.checker(), &MemoryDiagnosticThread::memoryFailure);
        {
            // Confined to this block, so the mutex is not held during the wait for the checker.
            QMutexLocker lock(&diag.checker().mutex);
            setWordBytes(*diag.permanentEntries().front(), 700, "oops");
        }
        ASSERT_TRUE(failed.wait(kWaitMs));
        QCoreApplication::processEvents();
        EXPECT_TRUE(log.contains("memory block failed integrity check:autoguard init 0 1 bytes different"));
        EXPECT_TRUE(log.contains("Memory Diagnostics have detected corrupt sentinel blocks"));
        EXPECT_TRUE(log.contains(" (diff 1) 700:\"oops\" "));
        EXPECT_NE(diag.permanentEntries().front()->failedAt, 0);
        // Emptied so that the first message below is the first one the destructor writes.
        log.clear();
    }
    // Damage was seen, so the destructor lists every block.
    EXPECT_TRUE(log.messages().value(0).startsWith("Memory Diagnostic ("));
    EXPECT_TRUE(log.contains("[FAIL:"));

    QDeadlineTimer deadline(kWaitMs);
    // A thread that has ended can stay listed for a moment, so this polls until it is gone or the
    // time is up.
    while (checkerThreadsRunning() != 0 && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    EXPECT_EQ(checkerThreadsRunning(), 0);
}

TEST(MemoryDiagnostic, QuietDestructionWithoutDamageOrVerbose)
{
    testsupport::LogCapture log;
    {
        MemoryDiagnostic diag;
        diag.loopComplete();
        diag.loopComplete();
    }
    EXPECT_TRUE(log.messages().isEmpty()) << log.messages().join('\n').toStdString();

    {
        // Built with true first, the destructor lists the blocks although none is damaged: a
        // header and one block make two messages.
        MemoryDiagnostic diag(true, false);
        diag.loopComplete();
    }
    ASSERT_EQ(log.messages().size(), 2);
    EXPECT_TRUE(log.messages()[0].startsWith("Memory Diagnostic ("));
    EXPECT_TRUE(log.messages()[1].startsWith("[  ok:"));
}

} // namespace
