/*
 * Loads a recorder library, which logs each call as text, through the global GVC binding and
 * checks that the binding is all or nothing, that each entry leads to the function of its own
 * name, and that arguments and results pass through unchanged. The binding is shared by the whole
 * process, so the fixture frees it after each test and catches Qt's log messages meanwhile. Tests
 * that read the log reset it after loading, make their calls through the binding and then compare
 * the lines. DynamicLibrary, on which the binding's module rests, is also tested by itself.
 */
#include "laser/galvo/GvcBinding.h"
#include "platform/DynamicLibrary.h"

#include "laser/galvo/gvcrecorder/GvcRecorder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

QStringList g_messages;

// Qt takes a plain function pointer as handler, which cannot carry state, hence the global list.
void keepMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages << message;
}

// Every entry of the table, null or not.
int boundEntries()
{
    int bound = 0;
    GvcBinding &b = gvcBinding();
// The table macro is expanded with these two counters: a single entry adds 1, a twin adds 2, one
// for the plain name and one for its n_ form. The total for a full load is 186.
#define COUNT_ONE(name, params, args) bound += b.name != nullptr;
#define COUNT_TWIN(name, params, args) bound += (b.name != nullptr) + (b.n_##name != nullptr);
    GVC_FLAT_ENTRIES(COUNT_ONE, COUNT_TWIN)
#undef COUNT_ONE
#undef COUNT_TWIN
    return bound;
}

// Calls an entry with every argument value-initialised (0, 0.0, null pointers).
template <typename... A>
int callWithZeros(int (*entry)(A...))
{
    return entry(A{}...);
}

// Looks a symbol up in the loaded module directly, which is how the recorder's own control
// functions are reached. A library must be loaded, F must match the real signature because the
// cast checks nothing, and the pointer dies with the unload.
template <typename F>
F recorderFunction(const char *name)
{
    return reinterpret_cast<F>(gvcBinding().module->symbol(name));
}

// Turns a null line into an empty string, since building a std::string from null is undefined. The
// copy also makes comparisons go by content and not by address.
std::string logLine(int index)
{
    const char *line = recorderFunction<GvcRecLogLine>("gvcrec_log_line")(index);
    return line ? line : "";
}

class GvcBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_messages.clear();
        previous = qInstallMessageHandler(keepMessage);
    }
    void TearDown() override
    {
        // Runs even after a fatal assertion, so the next test starts with nothing loaded. The
        // handler is given back last, which keeps messages from the unload out of the normal log.
        freeGvcLibrary();
        qInstallMessageHandler(previous);
    }
    QtMessageHandler previous = nullptr;
};

} // namespace

TEST_F(GvcBindingTest, FailedLoadsLeaveNothingBoundAndMayBeRetried)
{
    struct Case
    {
        const char *file;
        const char *named; // what the log line names
    };
    // The first case has no file to open; the second names a single entry, so its failure comes at
    // the lookup and must undo whatever was bound before it.
    const Case cases[] = {
        {"/nonexistent/dir/libgvc2dll.so", "/nonexistent/dir/libgvc2dll.so"},
        {KF_GVC_RECORDER_MISSING_NAME, "n_get_axis_status"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        g_messages.clear();
        EXPECT_EQ(loadGvcLibrary(QString::fromUtf8(c.file)), kGvcLoadFailed);
        EXPECT_FALSE(gvcBinding().module);
        EXPECT_EQ(boundEntries(), 0);
        // Exactly one message per failure; the fatal form also protects first() below from an
        // empty list.
        ASSERT_EQ(g_messages.size(), 1);
        EXPECT_TRUE(g_messages.first().contains(QLatin1String(c.named))) << g_messages.first().toStdString();

        // A later load starts afresh.
        ASSERT_EQ(loadGvcLibrary(QStringLiteral(KF_GVC_RECORDER)), kGvcLoaded);
        EXPECT_EQ(boundEntries(), 186);
        // Without this the next case would get kGvcAlreadyLoaded in place of the failure it is
        // after.
        freeGvcLibrary();
    }
}

TEST_F(GvcBindingTest, TheBuildPlacesTheFlatInterfaceBesideTheProgram)
{
    // The file the program looks for in its own folder is this build's library, whole.
    const QString beside = QDir(QStringLiteral(KF_PROGRAM_DIR)).filePath(QStringLiteral(GVC_LIBRARY_FILE));
    ASSERT_TRUE(QFileInfo::exists(beside)) << beside.toStdString();
    // Canonical paths resolve symbolic links, so a link to the built library passes and a separate
    // copy does not. Both would be empty for missing files and so compare equal, which is why
    // existence is asserted first.
    EXPECT_EQ(QFileInfo(beside).canonicalFilePath(), QFileInfo(QStringLiteral(KF_GVC_LIBRARY)).canonicalFilePath());
    ASSERT_EQ(loadGvcLibrary(beside), kGvcLoaded);
    EXPECT_EQ(boundEntries(), 186);
}

TEST_F(GvcBindingTest, SecondLoadIsRefusedAndFreeingIsSafeTwice)
{
    freeGvcLibrary(); // nothing loaded: nothing happens
    ASSERT_EQ(loadGvcLibrary(QStringLiteral(KF_GVC_RECORDER)), kGvcLoaded);
    // Kept for comparing addresses while the library stays loaded; both go stale at the unload.
    DynamicLibrary *first = gvcBinding().module.get();
    auto *initEntry = gvcBinding().init_dll;
    EXPECT_EQ(loadGvcLibrary(QStringLiteral(KF_GVC_RECORDER)), kGvcAlreadyLoaded);
    // A path that does not exist gets the same answer, so the refusal comes before the file is
    // looked at.
    EXPECT_EQ(loadGvcLibrary(QStringLiteral("/nonexistent/libgvc2dll.so")), kGvcAlreadyLoaded);
    EXPECT_EQ(gvcBinding().module.get(), first);
    EXPECT_EQ(gvcBinding().init_dll, initEntry);

    freeGvcLibrary();
    EXPECT_FALSE(gvcBinding().module);
    EXPECT_EQ(boundEntries(), 0); // no stale entry survives the unload
    freeGvcLibrary();
    EXPECT_FALSE(gvcBinding().module);
    EXPECT_EQ(loadGvcLibrary(QStringLiteral(KF_GVC_RECORDER)), kGvcLoaded);
}

TEST_F(GvcBindingTest, EveryEntryReachesItsOwnNameInLookupOrder)
{
    ASSERT_EQ(gvcEntryCount(), 186);
    ASSERT_EQ(loadGvcLibrary(QStringLiteral(KF_GVC_RECORDER)), kGvcLoaded);
    recorderFunction<GvcRecReset>("gvcrec_reset")();

    GvcBinding &b = gvcBinding();
// A twin is called plain first and n_ second, the order in which the table numbers them:
// get_last_error is 2 and n_get_last_error is 3. Swapping the calls would shift the log against
// gvcEntryName().
#define CALL_ONE(name, params, args) callWithZeros(b.name);
#define CALL_TWIN(name, params, args) \
    callWithZeros(b.name); \
    callWithZeros(b.n_##name);
    GVC_FLAT_ENTRIES(CALL_ONE, CALL_TWIN)
#undef CALL_ONE
#undef CALL_TWIN

    ASSERT_EQ(recorderFunction<GvcRecLogSize>("gvcrec_log_size")(), 186);
    // rfind() from position 0 can match just at the start, so it serves as a "starts with" test.
    // The "(" stops a longer name with the same beginning from passing.
    for (int i = 0; i < 186; ++i)
        EXPECT_EQ(logLine(i).rfind(std::string(gvcEntryName(i)) + "(", 0), 0u) << i << " " << logLine(i);
    EXPECT_STREQ(gvcEntryName(0), "init_dll");
    EXPECT_STREQ(gvcEntryName(2), "get_last_error");
    EXPECT_STREQ(gvcEntryName(3), "n_get_last_error");
    EXPECT_STREQ(gvcEntryName(185), "eth_remove_card");
    EXPECT_EQ(gvcEntryName(186), nullptr);
}

TEST_F(GvcBindingTest, ArgumentsResultsAndOutValuesCrossTheBinding)
{
    ASSERT_EQ(loadGvcLibrary(QStringLiteral(KF_GVC_RECORDER)), kGvcLoaded);
    recorderFunction<GvcRecReset>("gvcrec_reset")();
    // Both queues are filed under an entry's name: one holds return values, the other values for
    // its out pointers.
    auto pushResult = recorderFunction<GvcRecPush>("gvcrec_push_result");
    auto pushOut = recorderFunction<GvcRecPush>("gvcrec_push_out");
    GvcBinding &b = gvcBinding();

    pushResult("execute_list", 0x220007);
    EXPECT_EQ(b.execute_list(1), 0x220007);
    EXPECT_EQ(b.execute_list(1), 0); // the queue is empty again
    EXPECT_EQ(b.set_axis_move(1, 200.0, 1, 3000.0, 500.0, 100), 0);
    EXPECT_EQ(b.n_mark_text(2, "abc"), 0);
    // Queued values are handed out in order, the first to status and the second to pos. Both
    // variables start at -1, so an unwritten one would show.
    pushOut("get_status", 5);
    pushOut("get_status", 1234);
    int status = -1, pos = -1;
    EXPECT_EQ(b.get_status(&status, &pos), 0);
    EXPECT_EQ(status, 5);
    EXPECT_EQ(pos, 1234);
    EXPECT_EQ(b.set_standby_list(12.5, 7u), 0);

    // The recorder writes whole doubles without a fraction (200.0 as 200), quotes strings and
    // shows an out pointer as a bare &.
    const char *expected[] = {
        "execute_list(1)",
        "execute_list(1)",
        "set_axis_move(1, 200, 1, 3000, 500, 100)",
        "n_mark_text(2, \"abc\")",
        "get_status(&, &)",
        "set_standby_list(12.5, 7)",
    };
    ASSERT_EQ(recorderFunction<GvcRecLogSize>("gvcrec_log_size")(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(logLine(i), expected[i]);
}

TEST(DynamicLibrary, FindsAFileBesideTheProgramElseLeavesTheSearchToTheLoader)
{
    // With no such file beside the program the name comes back unchanged, without a folder, so the
    // system loader applies its own search.
    EXPECT_EQ(DynamicLibrary::besideProgram(QStringLiteral("no-such-library.so")),
              QStringLiteral("no-such-library.so"));
    DynamicLibrary library;
    EXPECT_EQ(library.symbol("init_dll"), nullptr); // nothing loaded
    EXPECT_FALSE(library.load(QStringLiteral("no-such-library.so")));
    EXPECT_FALSE(library.errorString().isEmpty());
    ASSERT_TRUE(library.load(QStringLiteral(KF_GVC_RECORDER)));
    EXPECT_NE(library.symbol("set_laser_power"), nullptr);
    EXPECT_EQ(library.symbol("no_such_function"), nullptr);
    library.unload();
    EXPECT_FALSE(library.isLoaded());
}

TEST_F(GvcBindingTest, TheLibraryBesideTheProgramIsTheOneLoaded)
{
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(GVC_LIBRARY_FILE));
    // Clears a copy left by an interrupted run; with none there the failed removal does not
    // matter.
    QFile::remove(beside);
    EXPECT_EQ(loadGvcLibrary(), kGvcLoadFailed); // none beside the program nor on the path

    ASSERT_TRUE(QFile::copy(QStringLiteral(KF_GVC_RECORDER), beside));
    EXPECT_EQ(loadGvcLibrary(), kGvcLoaded);
    EXPECT_EQ(boundEntries(), 186);
    // Unloaded before the removal, because Windows will not delete a library that is in use.
    freeGvcLibrary();
    EXPECT_TRUE(QFile::remove(beside));
}
