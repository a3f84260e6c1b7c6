/*
 * Drives the text-file log service through its configuration, its start and stop, and the three
 * calls that make up a line: startWrite, write and finishWrite. Some tests call these directly on
 * a service, others go through Logger with the service made current. The day's file name comes
 * from a clock that reads g_today, so a test changes the day by assigning that string. The last
 * part covers how LogMgr creates services, from a plug-in or by falling back to the console. The
 * log level belongs to the shared LogMgr and not to a service, so tests set it before they rely on
 * it.
 */
#include "utils/log/LogTxtFile.h"

#include "utils/InitParam.h"
#include "utils/log/LogConsole.h"
#include "utils/log/LogMgr.h"
#include "utils/log/Logger.h"

#include "support/CapturingLogService.h"
#include "support/StdoutCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <filesystem>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

// LogMgr's private start-up operations.
struct LogMgrSwitch
{
    // LogMgr has to name this struct as a friend for the calls to compile, so it stays outside the
    // unnamed namespace below and keeps its name.
    static std::shared_ptr<LogSvc> create(LogType type, const std::string &config)
    {
        return LogMgr::createService(type, config);
    }
    static SdkError load(const utils::InitParam &param) { return LogMgr::load(param); }
};

namespace {

using sdktest::TempFolder;

// The day the service's clock answers, set by each test.
std::string g_today = "20261231";

// The lambda captures nothing and reads g_today at each call. A service that is already running,
// or a copy of it, therefore sees a new day as soon as the string is assigned.
class ClockedTxtFile : public LogTxtFile
{
public:
    ClockedTxtFile()
        : LogTxtFile([] { return g_today; })
    {
    }
};

// Points a fresh clocked service at the folder, configures it and makes it current for the
// test; a fresh console is current again when the scope ends.
class CurrentTxtFile
{
public:
    // The folder is pasted into the JSON text unescaped, so it must hold no quotes or backslashes.
    // set also starts the service, which the constructor has not done.
    CurrentTxtFile(const std::string &folder, bool realtimeWrite)
        : service(std::make_shared<ClockedTxtFile>())
    {
        LogMgr::instance()->setLogLevel(LogLevel::Debug);
        const std::string config = R"({"level":0,"directory":")" + folder + R"(","realtimeWrite":)"
                                   + (realtimeWrite ? "true" : "false") + "}";
        EXPECT_EQ(static_cast<LogSvc &>(*service).loadFromJson(config), SdkError::Success);
        EXPECT_EQ(utils::LogServiceSwitch::set(service), SdkError::Success);
    }
    // The fresh console takes the place of the file service, and the day goes back to its initial
    // value for the next test. Tests declare the TempFolder before this object, so the service is
    // let go while its folder still exists.
    ~CurrentTxtFile()
    {
        utils::LogServiceSwitch::set(std::make_shared<LogConsole>());
        g_today = "20261231";
    }
    // A copy would run the destructor a second time and switch the service away while the original
    // still needs it.
    CurrentTxtFile(const CurrentTxtFile &) = delete;
    CurrentTxtFile &operator=(const CurrentTxtFile &) = delete;

    std::shared_ptr<ClockedTxtFile> service;
};

// Whether the process holds a descriptor open on that file.
bool isOpenHere(const std::string &file)
{
    // The links under /proc/self/fd show resolved paths, so the wanted name is resolved too. The
    // weak form accepts a file that does not exist.
    const std::filesystem::path wanted = std::filesystem::weakly_canonical(file);
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        // A descriptor can be closed between the listing and this read, such as one the listing
        // itself uses. The error code turns that into a skipped entry instead of an exception.
        const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), ec);
        if (!ec && target == wanted)
            return true;
    }
    return false;
}

// Used with regex_match, which must cover the whole string: it accepts exactly one line, ended by
// a bare newline. The number in brackets after the time is there only with monotonic on.
const std::regex kLineLayout(R"(\d{8} \d\d:\d\d:\d\d\[\d+\] \[[DIWE]\] \[[A-Za-z]+\] ==> [^\r\n]*\n)");

// Splits after each newline and keeps it on the line. "a\nb" gives "a\n" and "b", so a last line
// without its end stays visible, and empty text gives no lines at all.
std::vector<std::string> linesOf(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::size_t stop = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, stop - start));
        start = stop;
    }
    return lines;
}

// One configuration text with the state expected after loading it. The level is read from LogMgr,
// the signs and monotonic from the service.
struct ConfigCase
{
    const char *name;
    const char *text;
    SdkError result;
    bool monotonic;
    std::vector<std::string> signs;
    LogLevel level;
};

// Every case starts from monotonic off, signs p q r s and level Info.
TEST(LogTxtFileTest, ConfigurationKeys)
{
    // In an object that parses, a missing monotonic or levelSign goes to its default and not to
    // the preset: {"monotonic":0} turns p q r s into D I W E. A short array differs, replacing
    // only the signs it has and leaving r and s. A missing level leaves the level alone. Text that
    // doesn't parse to an object touches nothing.
    const std::vector<ConfigCase> cases = {
        {"monotonic as a number turns it on", R"({"monotonic":0})", SdkError::Success, true, {"D", "I", "W", "E"},
         LogLevel::Info},
        {"monotonic false", R"({"monotonic":false,"level":2})", SdkError::Success, false, {"D", "I", "W", "E"},
         LogLevel::Warning},
        {"a short sign array keeps the later signs", R"({"levelSign":["A","B"]})", SdkError::Success, true,
         {"A", "B", "r", "s"}, LogLevel::Info},
        {"a sign that is not a string resets all four", R"({"levelSign":["A",5]})", SdkError::Success, true,
         {"D", "I", "W", "E"}, LogLevel::Info},
        {"extra signs are ignored", R"({"levelSign":["1","2","3","4","5"]})", SdkError::Success, true,
         {"1", "2", "3", "4"}, LogLevel::Info},
        {"a level beyond eight bits leaves the level", R"({"level":300})", SdkError::Success, true,
         {"D", "I", "W", "E"}, LogLevel::Info},
        {"not JSON changes nothing", "level: 3", SdkError::ParseFailed, false, {"p", "q", "r", "s"}, LogLevel::Info},
        {"an array is not an object", R"([1,2])", SdkError::ParseFailed, false, {"p", "q", "r", "s"},
         LogLevel::Info},
    };
    const std::string preset[LogSvc::kLevelSignCount] = {"p", "q", "r", "s"};
    sdktest::LogCaptureScope quiet;
    for (const ConfigCase &c : cases) {
        SCOPED_TRACE(c.name);
        LogTxtFile file;
        LogSvc &service = file;
        service.setMonotonic(false);
        service.setLevelSign(preset);
        // The level outlives the service of each case, so without this line the Warning left by
        // the second case would show up in the third.
        LogMgr::instance()->setLogLevel(LogLevel::Info);
        EXPECT_EQ(service.loadFromJson(std::string(c.text)), c.result);
        EXPECT_EQ(service.isMonotonic(), c.monotonic);
        EXPECT_EQ(std::vector<std::string>(service.getLevelSign(), service.getLevelSign() + 4), c.signs);
        EXPECT_EQ(LogMgr::instance()->getLogLevel(), c.level);
    }
}

TEST(LogTxtFileTest, ConsoleRefusesConfigurationAndKeepsTheLevel)
{
    sdktest::LogCaptureScope capture;
    LogMgr::instance()->setLogLevel(LogLevel::Debug);
    // A refused configuration does not cost the caller the service: create still returns the
    // console and reports the refusal in one Warning line. The level 3 in the text is not applied,
    // so LogMgr stays at Debug.
    const std::shared_ptr<LogSvc> console = LogMgrSwitch::create(LogType::Console, R"({"level":3})");
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->type(), LogType::Console);
    EXPECT_EQ(LogMgr::instance()->getLogLevel(), LogLevel::Debug);
    ASSERT_EQ(capture.service->lines.size(), 1U);
    EXPECT_EQ(capture.service->lines[0].level, LogLevel::Warning);
    // Searched for instead of compared whole, because the line may carry other text in front of
    // the message.
    EXPECT_NE(capture.service->lines[0].text.find("create log service success, type = 1, but config failed with "
                                                  "config: {\"level\":3}, failover to default config"),
              std::string::npos)
        << capture.service->lines[0].text;
    // The console counts as started from its construction, and a started service takes no
    // configuration, not even an empty object.
    EXPECT_EQ(console->loadFromJson(std::string("{}")), SdkError::AlreadyStarted);
}

TEST(LogTxtFileTest, SavedKeysComeInOrderAndReadBack)
{
    sdktest::LogCaptureScope quiet;
    // The saved text takes its level from LogMgr, so Warning set here comes out as "level":2
    // although the file service was never given a level.
    LogMgr::instance()->setLogLevel(LogLevel::Warning);
    LogTxtFile file;
    const std::string saved = static_cast<LogSvc &>(file).saveToJson();
    const std::string folder = (std::filesystem::path(utils::path::currentFolder().getPathA()) / "logs").string();
    EXPECT_EQ(saved, R"({"level":2,"monotonic":true,"timeFormat":"%Y%m%d %H:%M:%S","levelSign":["D","I","W","E"],)"
                     R"("directory":")"
                         + folder + R"(","realtimeWrite":true})");

    LogTxtFile other;
    // Loading level 1 changes the shared level as well. Both texts compared below are saved after
    // that, so their level agrees and a difference could come only from the copied settings.
    ASSERT_EQ(static_cast<LogSvc &>(other).loadFromJson(R"({"directory":"/tmp/x","realtimeWrite":false,"level":1})"),
              SdkError::Success);
    EXPECT_EQ(other.directory().getPathA(), "/tmp/x");
    EXPECT_FALSE(other.isRealtimeWrite());
    LogTxtFile copy(other);
    EXPECT_EQ(static_cast<LogSvc &>(copy).saveToJson(), static_cast<LogSvc &>(other).saveToJson());
}

TEST(LogTxtFileTest, FirstLineAfterMidnightGoesToTheNewDayAndClosesTheOld)
{
    TempFolder folder;
    // With realtimeWrite off the file stays open between lines, so there is an old descriptor that
    // the change of day has to close.
    CurrentTxtFile current(folder.path(), false);
    Logger(LogLevel::Info, "Board", "%s", "before midnight");
    const std::string oldFile = folder.file("20261231.txt");
    EXPECT_TRUE(isOpenHere(oldFile));
    g_today = "20270101";
    Logger(LogLevel::Warning, "Board", "%s", "after midnight");
    const std::string newFile = folder.file("20270101.txt");
    // The old file is closed by the first line of the new day, not by the clock: nothing looks at
    // the date until something is written.
    EXPECT_FALSE(isOpenHere(oldFile));
    EXPECT_TRUE(isOpenHere(newFile));

    const std::vector<std::string> before = linesOf(TempFolder::read(oldFile));
    const std::vector<std::string> after = linesOf(TempFolder::read(newFile));
    ASSERT_EQ(before.size(), 1U);
    ASSERT_EQ(after.size(), 1U);
    EXPECT_TRUE(std::regex_match(before[0], kLineLayout)) << before[0];
    EXPECT_TRUE(std::regex_match(after[0], kLineLayout)) << after[0];
    EXPECT_NE(before[0].find("[I] [Board] ==> before midnight\n"), std::string::npos);
    EXPECT_NE(after[0].find("[W] [Board] ==> after midnight\n"), std::string::npos);
}

TEST(LogTxtFileTest, RealtimeWriteClosesEachLineSoADeletedFileComesBack)
{
    TempFolder folder;
    CurrentTxtFile current(folder.path(), true);
    Logger(LogLevel::Info, "Probe", "%s", "first");
    const std::string day = folder.file("20261231.txt");
    EXPECT_FALSE(isOpenHere(day));
    // Removing the name is enough because no descriptor is left on the file. The next line opens
    // the path again and creates a new file.
    ASSERT_EQ(::unlink(day.c_str()), 0);
    Logger(LogLevel::Error, "Probe", "%s %d", "second", 2);
    const std::string text = TempFolder::read(day);
    // The pattern fits a single line, so this also shows that the first line went with the deleted
    // file.
    EXPECT_TRUE(std::regex_match(text, kLineLayout)) << text;
    EXPECT_NE(text.find("[E] [Probe] ==> second 2\n"), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
}

TEST(LogTxtFileTest, StartFailsWhenTheFolderCannotBeMadeAndStoppedLinesGoToStdout)
{
    TempFolder folder;
    // A folder below a plain file cannot be made, whoever runs the test.
    folder.write("plain", "x");
    sdktest::LogCaptureScope quiet;
    LogTxtFile file;
    LogSvc &service = file;
    // Loading only stores the directory and succeeds. The folder is made at the start, and that is
    // where the failure appears.
    ASSERT_EQ(service.loadFromJson(R"({"directory":")" + folder.file("plain") + R"(/logs"})"), SdkError::Success);
    EXPECT_EQ(service.startSvc(), SdkError::OpenFailed);
    EXPECT_FALSE(service.isStart());

    sdktest::StdoutCapture out;
    // The line is begun on a stopped service. write answers NotStarted yet still passes its 8
    // characters to standard output, without time, sign or module, and finishWrite adds the
    // newline.
    service.startWrite(LogLevel::Info, "Utils");
    EXPECT_EQ(service.write("lost? no", 8), SdkError::NotStarted);
    service.finishWrite();
    EXPECT_EQ(out.text(), "lost? no\n");
}

TEST(LogTxtFileTest, ACopyOfAStartedServiceStartsStopped)
{
    TempFolder folder;
    sdktest::LogCaptureScope quiet;
    ClockedTxtFile file;
    LogSvc &service = file;
    ASSERT_EQ(service.loadFromJson(R"({"realtimeWrite":false,"directory":")" + folder.path() + "\"}"),
              SdkError::Success);
    ASSERT_EQ(service.startSvc(), SdkError::Success);
    // Copied while the original is running: the settings and the current file name come along, the
    // started state does not, and the original goes on undisturbed.
    ClockedTxtFile copy(file);
    EXPECT_TRUE(service.isStart());
    EXPECT_FALSE(static_cast<LogSvc &>(copy).isStart());
    EXPECT_EQ(copy.currentFile(), file.currentFile());
    // The copy is started on its own file object; both write to the day's file.
    ASSERT_EQ(static_cast<LogSvc &>(copy).startSvc(), SdkError::Success);
    // Each service finishes its line before the other begins, so the order in the file is fixed.
    // Both lines must survive, which means that neither start nor write may truncate what the
    // other has put there.
    service.startWrite(LogLevel::Info, "A");
    service.write("one", 3);
    service.finishWrite();
    static_cast<LogSvc &>(copy).startWrite(LogLevel::Info, "B");
    static_cast<LogSvc &>(copy).write("two", 3);
    static_cast<LogSvc &>(copy).finishWrite();
    const std::vector<std::string> lines = linesOf(TempFolder::read(folder.file("20261231.txt")));
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_NE(lines[0].find("[A] ==> one"), std::string::npos);
    EXPECT_NE(lines[1].find("[B] ==> two"), std::string::npos);
}

struct PrefixCase
{
    const char *name;
    std::string timeFormat;
    std::string warningSign;
    std::string module;
    std::string expected;
};

// The time and sign share a 128-byte piece, cut to 127 characters; the module's frame follows
// whatever its length.
TEST(LogTxtFileTest, PrefixKeepsItsCutsAndLongModuleNames)
{
    const std::string longModule(600, 'M');
    // For the long sign, "T [" takes 3 of the 127 characters and leaves 124 of the 150 s. The
    // other 26 are lost together with the closing bracket and space, so the module's bracket
    // follows directly. A time of 200 x fills all 127 places and the sign disappears entirely.
    const std::vector<PrefixCase> cases = {
        {"literal time", "T", "W", "Board", "T [W] [Board] ==> text\n"},
        {"empty time writes no sign", "", "W", "Board", "[Board] ==> text\n"},
        {"time cut to 127 leaves no room for the sign", std::string(200, 'x'), "W", "Board",
         std::string(127, 'x') + "[Board] ==> text\n"},
        {"a long sign is cut with the time at 127", "T", std::string(150, 's'), "Board",
         "T [" + std::string(124, 's') + "[Board] ==> text\n"},
        {"long module", "T", "W", longModule, "T [W] [" + longModule + "] ==> text\n"},
    };
    for (const PrefixCase &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        sdktest::LogCaptureScope quiet;
        ClockedTxtFile file;
        LogSvc &service = file;
        // Monotonic is off to keep a changing number out of the prefix, and the time formats hold
        // no % fields, so the file can be compared character by character. The sign under test is
        // the third, the one for Warning.
        ASSERT_EQ(service.loadFromJson(R"({"monotonic":false,"realtimeWrite":false,"timeFormat":")" + c.timeFormat
                                       + R"(","levelSign":["D","I",")" + c.warningSign + R"(","E"],"directory":")"
                                       + folder.path() + "\"}"),
                  SdkError::Success);
        ASSERT_EQ(service.startSvc(), SdkError::Success);
        service.startWrite(LogLevel::Warning, c.module.c_str());
        service.write("text", 4);
        service.finishWrite();
        EXPECT_EQ(TempFolder::read(folder.file("20261231.txt")), c.expected);
    }
}

// A reader of the file sees each piece as soon as its call returns, so the start of a line
// whose caller dies before its end is on disk.
TEST(LogTxtFileTest, EachPieceIsInTheFileWhenItsCallReturns)
{
    // Both modes must give the same file contents after each call; they differ only in whether the
    // file is still open after the line.
    for (const bool realtime : {true, false}) {
        SCOPED_TRACE(realtime ? "realtimeWrite on" : "realtimeWrite off");
        TempFolder folder;
        sdktest::LogCaptureScope quiet;
        ClockedTxtFile file;
        LogSvc &service = file;
        ASSERT_EQ(service.loadFromJson(std::string(R"({"monotonic":false,"timeFormat":"T","realtimeWrite":)")
                                       + (realtime ? "true" : "false") + R"(,"directory":")" + folder.path() + "\"}"),
                  SdkError::Success);
        ASSERT_EQ(service.startSvc(), SdkError::Success);
        const std::string day = folder.file("20261231.txt");
        service.startWrite(LogLevel::Info, "Probe");
        // The prefix is readable before any text has been written, so it can't be held back until
        // the line is complete.
        EXPECT_EQ(TempFolder::read(day), "T [I] [Probe] ==> ");
        EXPECT_EQ(service.write("one ", 4), SdkError::Success);
        EXPECT_EQ(TempFolder::read(day), "T [I] [Probe] ==> one ");
        EXPECT_EQ(service.write("two", 3), SdkError::Success);
        EXPECT_EQ(TempFolder::read(day), "T [I] [Probe] ==> one two");
        service.finishWrite();
        EXPECT_EQ(TempFolder::read(day), "T [I] [Probe] ==> one two\n");
        // Asked only after finishWrite: realtimeWrite closes the file with the end of the line,
        // the other mode keeps it open for the next.
        EXPECT_EQ(isOpenHere(day), !realtime);
    }
}

// Kept at namespace scope because the destroy function below captures nothing and could not reach
// a local counter.
int g_pluginDestroyed = 0;

TEST(LogTxtFileTest, PluginServicesOutliveTheirPluginAndUnknownTypesFallBackToTheConsole)
{
    sdktest::LogCaptureScope capture;
    auto plugin = std::make_shared<PluginInterface>();
    plugin->kind = PluginInterface::kLogServiceKind;
    plugin->type = static_cast<LogType>(sdktest::CapturingLogService::kType);
    plugin->name = "capture";
    plugin->create = []() -> LogSvc * { return new sdktest::CapturingLogService; };
    plugin->destroy = [](LogSvc *service) {
        ++g_pluginDestroyed;
        delete service;
    };
    ASSERT_EQ(LogMgr::instance()->enablePlugin(plugin), SdkError::Success);
    std::shared_ptr<LogSvc> made = LogMgrSwitch::create(plugin->type, "{}");
    // The plug-in is disabled while its service is still alive. The later reset must still reach
    // the plug-in's destroy function, exactly once, so the pointer that create returned has to
    // carry it.
    ASSERT_EQ(LogMgr::instance()->disablePlugin(plugin), SdkError::Success);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->type(), plugin->type);
    made.reset();
    EXPECT_EQ(g_pluginDestroyed, 1);

    // Drops the lines written while the plug-in was enabled and disabled, so that the three
    // counted below come from load alone.
    capture.service->lines.clear();
    utils::InitParam param;
    param.logType = static_cast<LogType>(99);
    // The console that takes over is current once load returns; the capture is its own again
    // when the scope ends.
    EXPECT_EQ(LogMgrSwitch::load(param), SdkError::Success);
    std::vector<std::string> texts;
    for (const sdktest::CapturedLine &line : capture.service->lines)
        texts.push_back(line.text);
    // The order tells the story: type 99 fails, the console is chosen, then type 1 is created with
    // an empty configuration. All three reached the capture, so the console took over only after
    // they were written.
    ASSERT_EQ(texts.size(), 3U);
    EXPECT_NE(texts[0].find("create log service failed, type = 99, not supported or memory not enough"),
              std::string::npos);
    EXPECT_NE(texts[1].find("using default console logger instead."), std::string::npos);
    EXPECT_NE(texts[2].find("create log service success, type = 1, but config is empty, failover to default config"),
              std::string::npos);
}

} // namespace
