/*
 * Checks what utils::load and utils::unload bring up and take down: the log, the error handler,
 * the socket and GDI+ steps and the single-instance name. Cases that depend on the program's
 * folder, its working folder, its stdout or a second process run a copied probe program and read
 * its output from a file. The others call load in this process and read the day's log file. That
 * loaded state is shared by the whole process, so the fixture unloads after each of its tests and
 * gives each a fresh runtime folder for the instance files.
 */
#include "utils/Utils.h"

#include "utils/ErrorHandle.h"
#include "utils/TimeDate.h"
#include "utils/log/Logger.h"
#include "utils/platform/InstanceLock.h"
#include "utils/system/system.h"

#include "support/StdoutCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Declared at global scope on purpose: inside the unnamed namespace it would name a different
// variable, not the process environment handed to the probe.
extern char **environ;

namespace {

using sdktest::TempFolder;
namespace fs = std::filesystem;

// The type = 2 in this text matches the "2" passed to the probe as its first argument.
const std::string kEmptyConfigWarning =
    "create log service success, type = 2, but config is empty, failover to default config";

// Every test keeps the single-instance files in a runtime folder of its own.
class UtilsLoadTest : public ::testing::Test
{
protected:
    // The last argument replaces a value that is already set, so no test uses the user's real
    // runtime folder. Probes started later inherit the variable and look for instance files in the
    // same place.
    void SetUp() override { ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1); }
    // Runs after a failed ASSERT as well, and before the runtime member is destroyed, so unload
    // still finds the folder that holds its instance file.
    void TearDown() override { utils::unload(); }

    // A text-file record that logs into the folder.
    static utils::InitParam fileRecord(const std::string &folder)
    {
        // The folder is pasted into the JSON unescaped, so its path must hold no quotes or
        // backslashes. With realtimeWrite on, tests can read the lines while the library is still
        // loaded.
        utils::InitParam param;
        param.logConfig = R"({"level":0,"realtimeWrite":true,"directory":")" + folder + "\"}";
        return param;
    }
    // The log file is named after the local date, so the name is worked out at the time of the
    // call.
    static std::string today(const std::string &folder)
    {
        return TempFolder::read(folder + "/" + utils::TimeDate::getTodayLocal() + ".txt");
    }
    // The search resumes one character after each hit, so overlapping matches count too; the texts
    // searched for here do not overlap themselves.
    static int count(const std::string &text, const std::string &part)
    {
        int n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }

    TempFolder runtime;
};

// The probe, copied into its own folder and started there with its stdout in a file.
class Probe
{
public:
    // Copying the executable makes home the program's own folder, which lets a test tell "beside
    // the program" from "below the working folder". The copy's path becomes argv[0].
    Probe(const TempFolder &home, const std::string &workFolder, std::vector<std::string> args)
        : m_out(home.file("probe.out"))
    {
        m_exe = home.file("UtilsProbe");
        fs::copy_file(KF_UTILS_PROBE, m_exe, fs::copy_options::overwrite_existing);
        args.insert(args.begin(), m_exe);
        // The pointers refer to the strings inside args, so args must not change from here until
        // the spawn; the null pointer marks the end of the list.
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The actions run in the child in the order they were added: stdout is opened first, then
        // the working folder changes. The program path is looked up after that change, so it has
        // to be absolute.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addchdir_np(&actions, workFolder.c_str());
        // posix_spawn returns an error number rather than -1 and leaves the pid unspecified on
        // failure, so m_pid is set back to -1, the mark for "no child".
        if (posix_spawn(&m_pid, m_exe.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // Ends and reaps a child that is still running, for instance when an ASSERT leaves the test
    // early. After wait m_pid is -1, so a child already reaped is not signalled again.
    ~Probe()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            wait();
        }
    }
    // A copy would hold the same pid, and both destructors would try to end the same child.
    Probe(const Probe &) = delete;
    Probe &operator=(const Probe &) = delete;

    // Returns the raw wait status, not the exit code: 0 means a normal exit with code 0, and a
    // child ended by SIGKILL gives a nonzero value. With no child to wait for it returns -1, so a
    // failed start cannot look like success.
    int wait()
    {
        int status = -1;
        if (m_pid > 0)
            ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return status;
    }
    void kill() { ::kill(m_pid, SIGKILL), wait(); }
    std::string out() const { return TempFolder::read(m_out); }
    // Waits up to ten seconds for the text on its stdout.
    bool waitFor(const std::string &text) const
    {
        for (int i = 0; i < 1000; ++i) {
            if (out().find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    std::string folder() const { return fs::path(m_exe).parent_path().string(); }

private:
    pid_t m_pid = -1;
    std::string m_exe;
    std::string m_out;
};

TEST_F(UtilsLoadTest, DefaultRecordLogsBesideTheProgram)
{
    TempFolder home;
    TempFolder work;
    Probe probe(home, work.path(), {"2", "-", "-", "0"});
    EXPECT_EQ(probe.wait(), 0);
    const std::string out = probe.out();
    // First and last position are equal when the warning occurs once. They are also equal when it
    // is absent, but then the next check fails, because npos is not less than the position of a
    // line break.
    EXPECT_EQ(out.rfind(kEmptyConfigWarning), out.find(kEmptyConfigWarning));
    EXPECT_LT(out.find(kEmptyConfigWarning), out.find('\n')) << out;
    EXPECT_NE(out.find("load=0x0\n"), std::string::npos) << out;
    // With an empty configuration the log goes to a logs folder next to the executable, and the
    // working folder stays untouched.
    const std::string log = today(home.file("logs"));
    EXPECT_NE(log.find("[I] [Probe] ==> probe line\n"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(work.file("logs")));
}

TEST_F(UtilsLoadTest, TheFlatInterfaceConfigurationLogsBelowTheWorkingFolder)
{
    TempFolder home;
    TempFolder work;
    // The relative "./logs/" is resolved against the working folder, the reverse of the default
    // configuration, which uses the program's folder.
    Probe probe(home, work.path(),
                {"2", R"({"level":0,"monotonic":false,"realtimeWrite":true,"directory":"./logs/"})", "-", "0"});
    EXPECT_EQ(probe.wait(), 0);
    EXPECT_NE(probe.out().find("load=0x0\n"), std::string::npos) << probe.out();
    const std::string log = today(work.file("logs"));
    // Monotonic off: no milliseconds after the time.
    EXPECT_NE(log.find(" [I] [Probe] ==> probe line\n"), std::string::npos) << log;
    EXPECT_EQ(log.find('\r'), std::string::npos);
    EXPECT_FALSE(fs::exists(home.file("logs")));
}

TEST_F(UtilsLoadTest, AnUnwritableLogFolderFailsTheLoadAndLinesReachStdout)
{
    TempFolder home;
    // A regular file stands where a parent folder is needed, so creating "plain/logs" fails even
    // for root, which permission bits would not ensure.
    home.write("plain", "x");
    Probe probe(home, home.path(), {"2", R"({"directory":")" + home.file("plain") + R"(/logs"})", "-", "0"});
    // The probe exits with 0 although its load failed; the failure shows in the load= value it
    // prints, and its log line falls back to stdout.
    EXPECT_EQ(probe.wait(), 0);
    const std::string out = probe.out();
    EXPECT_NE(out.find("load=0x270000\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[Probe] ==> probe line\n"), std::string::npos) << out;
}

TEST_F(UtilsLoadTest, WinSockAndGdiPlusStartOnceAndAsAsked)
{
    TempFolder logs;
    utils::InitParam param = fileRecord(logs.path());
    param.socketMajorVersion = 2;
    param.socketMinorVersion = 2;
    ASSERT_EQ(utils::load(param), SdkError::Success);
    // Without an instance name a repeated load succeeds, and the counts below show that it does
    // not start sockets or GDI+ a second time.
    ASSERT_EQ(utils::load(param), SdkError::Success);
    std::string log = today(logs.path());
    EXPECT_EQ(count(log, "begin initialize socket with WSAStartup."), 1);
    EXPECT_EQ(count(log, "begin initialize GPIPlus with GdiplusStartup."), 1);

    // After unload both start again; 0.0 and GDI+ off log nothing of them.
    utils::unload();
    // The old log is removed so that lines from the first round cannot be found in the searches
    // that follow.
    fs::remove(logs.path() + "/" + utils::TimeDate::getTodayLocal() + ".txt");
    utils::InitParam silent = fileRecord(logs.path());
    silent.isGDIPlusGlobalInited = false;
    ASSERT_EQ(utils::load(silent), SdkError::Success);
    log = today(logs.path());
    EXPECT_EQ(log.find("socket"), std::string::npos) << log;
    EXPECT_EQ(log.find("GPIPlus"), std::string::npos) << log;
    utils::unload();
    ASSERT_EQ(utils::load(fileRecord(logs.path())), SdkError::Success);
    // The log was not removed this time, but the silent load wrote no such line, so the one found
    // belongs to the last load.
    EXPECT_EQ(count(today(logs.path()), "begin initialize GPIPlus with GdiplusStartup."), 1);
}

TEST_F(UtilsLoadTest, WinSockVersionsTheSystemCannotGrantFail)
{
    struct Case
    {
        std::uint8_t major, minor;
        SdkError result;
        const char *line;
    };
    // The two refusals have different results: 9.9 is reported as unavailable, 0.5 as a failed
    // startup. 0.5 also shows that a zero major version alone does not switch sockets off; the 0.0
    // default does.
    const Case cases[] = {
        {9, 9, SdkError::StartupUnavailable, "socket api version(9,9) unavailable."},
        {0, 5, SdkError::StartupFailed, "socket api version(0,5) WSAStartup failed."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        TempFolder logs;
        utils::InitParam param = fileRecord(logs.path());
        param.socketMajorVersion = c.major;
        param.socketMinorVersion = c.minor;
        EXPECT_EQ(utils::load(param), c.result);
        const std::string log = today(logs.path());
        EXPECT_NE(log.find(std::string("[E] [Utils] ==> (Utils.cpp:")), std::string::npos) << log;
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        // The version was refused: no flag is left, so the next load tries again.
        utils::unload();
    }
}

TEST_F(UtilsLoadTest, NothingIsWrittenAfterUnloadAndInstanceBeforeLoadWritesOneError)
{
    // Before the first load is a state of a fresh process only (an unload of an earlier test
    // leaves the library silent), so that part runs in a process started again for it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child prints the captured text to stderr because the death test matches its pattern
    // there, while the library writes to stdout. Failed expectations inside the child reach the
    // parent through its exit code, and _Exit leaves at once without running static destructors.
    EXPECT_EXIT(
        {
            sdktest::StdoutCapture out;
            EXPECT_EQ(utils::ErrorHandle::instance(), nullptr);
            const std::string text = out.text();
            EXPECT_EQ(count(text, "\n"), 1) << text;
            EXPECT_NE(text.find("[E] [Utils] ==> (ErrorHandle.cpp:"), std::string::npos) << text;
            EXPECT_NE(text.find("please call ErrorHandle::load first!"), std::string::npos) << text;
            std::fputs(text.c_str(), stderr);
            std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "please call ErrorHandle::load first!");
    TempFolder logs;
    ASSERT_EQ(utils::load(fileRecord(logs.path())), SdkError::Success);
    EXPECT_NE(utils::ErrorHandle::instance(), nullptr);
    utils::unload();
    // Taken after unload, so it already holds the "ErrorHandle unloaded." line; the later
    // comparison then shows that the Logger call and instance() added nothing to the file.
    const std::string before = today(logs.path());
    sdktest::StdoutCapture out;
    Logger(LogLevel::Error, "Probe", "%s", "after unload");
    EXPECT_EQ(utils::ErrorHandle::instance(), nullptr);
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(today(logs.path()), before);
    EXPECT_NE(before.find("ErrorHandle unloaded."), std::string::npos);
}

TEST_F(UtilsLoadTest, ANameHeldByALiveProcessIsRefusedAndFreedWhenItDies)
{
    TempFolder home;
    Probe holder(home, home.path(), {"1", "-", "kerfora test/instance", "1"});
    // The probe prints "holding" once it has the name; loading before that would race with its
    // start.
    ASSERT_TRUE(holder.waitFor("holding")) << holder.out();
    EXPECT_NE(holder.out().find("load=0x0\n"), std::string::npos);

    TempFolder logs;
    utils::InitParam param = fileRecord(logs.path());
    param.instanceName = "kerfora test/instance";
    // A refused name does not roll the load back: the log and the error handler, which come
    // earlier, stay usable.
    EXPECT_EQ(utils::load(param), SdkError::AlreadyExists);
    // The steps before the name are up.
    EXPECT_NE(utils::ErrorHandle::instance(), nullptr);
    // Position 0 would mean the text begins with "Unrecognized", so this asks for a system version
    // that was recognised.
    EXPECT_NE(utils::SystemDetail::getSystemVersionStr().find("Unrecognized"), 0U);
    EXPECT_NE(today(logs.path()).find("ErrorHandle loaded."), std::string::npos);

    // kill also waits for the child, so the process is gone and its lock released before the next
    // load.
    holder.kill();
    // The file the dead holder left stays, unlocked: the name is free.
    EXPECT_TRUE(fs::exists(utils::platform::InstanceLock::fileOf(param.instanceName)));
    // Works without an unload after the refused load, so a caller can simply try again once the
    // name is free.
    EXPECT_EQ(utils::load(param), SdkError::Success);
    // A second load in this process holds the name already.
    EXPECT_EQ(utils::load(param), SdkError::AlreadyExists);
    utils::unload();
    // A regular unload deletes the file, unlike a killed holder, and the name can be taken again
    // afterwards.
    EXPECT_FALSE(fs::exists(utils::platform::InstanceLock::fileOf(param.instanceName)));
    EXPECT_EQ(utils::load(param), SdkError::Success);
}

TEST_F(UtilsLoadTest, InstanceNamesStayInsideTheRuntimeFolder)
{
    // Letters, digits, '_', '-' and inner dots pass unchanged, while a slash becomes %2F and a
    // leading dot %2E. "../etc/passwd" therefore stays one file name in the runtime folder instead
    // of a path leading out of it.
    const std::string folder = runtime.path() + "/kf-instance-";
    EXPECT_EQ(utils::platform::InstanceLock::fileOf("Kerfora_1.0-x"), folder + "Kerfora_1.0-x");
    EXPECT_EQ(utils::platform::InstanceLock::fileOf("../etc/passwd"), folder + "%2E.%2Fetc%2Fpasswd");
    EXPECT_EQ(utils::platform::InstanceLock::fileOf(".."), folder + "%2E.");
}

TEST(UtilsInitParamTest, DefaultsCopiesAndMoves)
{
    utils::InitParam param;
    EXPECT_EQ(param.logType, LogType::TextFile);
    EXPECT_TRUE(param.logConfig.empty());
    EXPECT_TRUE(param.instanceName.empty());
    EXPECT_EQ(param.socketMajorVersion, 0);
    EXPECT_EQ(param.socketMinorVersion, 0);
    EXPECT_TRUE(param.isGDIPlusGlobalInited);

    // Each member gets a value other than its default, and the two version numbers differ, so a
    // member that is skipped or swapped shows up below.
    param.logType = LogType::Console;
    param.logConfig = "{}";
    param.instanceName = "one";
    param.socketMajorVersion = 2;
    param.socketMinorVersion = 1;
    param.isGDIPlusGlobalInited = false;
    const utils::InitParam copy(param);
    // The copy is taken before this move, and param is not read again afterwards.
    utils::InitParam moved(std::move(param));
    utils::InitParam assigned;
    assigned = copy;
    // Pointers let one loop check the copied, moved and assigned objects themselves without making
    // further copies.
    for (const utils::InitParam *p : std::vector<const utils::InitParam *>{&copy, &moved, &assigned}) {
        EXPECT_EQ(p->logType, LogType::Console);
        EXPECT_EQ(p->logConfig, "{}");
        EXPECT_EQ(p->instanceName, "one");
        EXPECT_EQ(p->socketMajorVersion, 2);
        EXPECT_EQ(p->socketMinorVersion, 1);
        EXPECT_FALSE(p->isGDIPlusGlobalInited);
    }
}

} // namespace

// Outside the unnamed namespace: the trace names the test through the executable's exported
// symbols, which internal names are not.
TEST(UtilsStacktraceTest, NamesTheCallingTest)
{
    const std::string trace = utils::debug::getStacktrace();
    // GoogleTest builds the class name from suite and test name plus "_Test", so renaming this
    // test means changing this text too.
    EXPECT_NE(trace.find("UtilsStacktraceTest_NamesTheCallingTest_Test::TestBody"), std::string::npos) << trace;
    // The first frame is the trace's own.
    EXPECT_EQ(trace.find(" 0# utils::debug::getStacktrace"), 0U) << trace;
}
