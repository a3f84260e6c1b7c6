// The log manager's level and plug-in registry, and how a service becomes current.
#include "utils/log/LogConsole.h"
#include "utils/log/LogMgr.h"

#include "support/CapturingLogService.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>

namespace {

// Builds a record with just the fields the registry compares and names in its lines. No create or
// destroy function is set, so these records suit enabling and disabling, not making a service.
std::shared_ptr<PluginInterface> plugin(std::int32_t kind, int type, const char *name)
{
    auto record = std::make_shared<PluginInterface>();
    record->kind = kind;
    record->type = static_cast<LogType>(type);
    record->name = name;
    return record;
}

} // namespace

TEST(LogMgr, IsOneSingletonAtDebugWhoseLevelSticks)
{
    const std::shared_ptr<LogMgr> mgr = LogMgr::instance();
    ASSERT_TRUE(mgr);
    EXPECT_EQ(mgr.get(), LogMgr::instance().get());
    EXPECT_EQ(mgr->getLogLevel(), LogLevel::Debug);
    // The level is set through one pointer and read through a fresh instance() call, so it has to
    // live in the shared manager. It goes back to Debug afterwards because later tests in the
    // process see the same object.
    mgr->setLogLevel(LogLevel::Warning);
    EXPECT_EQ(LogMgr::instance()->getLogLevel(), LogLevel::Warning);
    mgr->setLogLevel(LogLevel::Debug);
    // A manager constructed directly is separate from the singleton and starts at Info, while the
    // singleton stands at Debug. Assignment carries the level across, turning the copy's Error
    // into Debug.
    EXPECT_EQ(LogMgr().getLogLevel(), LogLevel::Info);
    LogMgr copy(LogLevel::Error);
    copy = *mgr;
    EXPECT_EQ(copy.getLogLevel(), LogLevel::Debug);
}

TEST(LogMgr, AGlobalLevelAboveErrorLetsNoLineThrough)
{
    sdktest::LogCaptureScope capture;
    // The cast makes a level one step past the named ones. Even an Error line ranks below it and
    // is dropped before it reaches the service.
    LogMgr::instance()->setLogLevel(static_cast<LogLevel>(4));
    Logger(LogLevel::Error, "Utils", "x");
    EXPECT_TRUE(capture.service->lines.empty());
}

TEST(LogMgr, PluginRegistryCodesAndLines)
{
    sdktest::LogCaptureScope capture;
    LogMgr &mgr = *LogMgr::instance();
    // The first two records share type 40 and differ in name, which lets the steps show that the
    // registry goes by type and not by record.
    auto first = plugin(PluginInterface::kLogServiceKind, 40, "first");
    auto sameType = plugin(PluginInterface::kLogServiceKind, 40, "second");
    auto otherType = plugin(PluginInterface::kLogServiceKind, 41, "third");
    auto wrongKind = plugin(2, 42, "wrong");

    struct Step
    {
        const char *what;
        std::function<SdkError()> run;
        SdkError expected;
        const char *line;  // the message written, or null for none
        LogLevel level;
    };
    // The steps depend on each other and must keep their order: type 40 is registered by the first
    // one, refused the second time and removed by the sixth. The calls sit in lambdas so that they
    // run in the loop, one by one, and not while the table is built.
    const Step steps[] = {
        {"enable", [&] { return mgr.enablePlugin(first); }, SdkError::Success, "logger plugin: first enabled", LogLevel::Info},
        {"enable again", [&] { return mgr.enablePlugin(sameType); }, SdkError::AlreadyRegistered, nullptr, LogLevel::Info},
        {"kind 2 enable", [&] { return mgr.enablePlugin(wrongKind); }, SdkError::TypeMismatch, nullptr, LogLevel::Info},
        {"kind 2 disable", [&] { return mgr.disablePlugin(wrongKind); }, SdkError::TypeMismatch, nullptr, LogLevel::Info},
        {"missing type", [&] { return mgr.disablePlugin(otherType); }, SdkError::NotRegistered, nullptr, LogLevel::Info},
        // The entry of the type goes, whichever record it holds; the line names the one passed.
        {"disable by type", [&] { return mgr.disablePlugin(sameType); }, SdkError::Success,
         "logger plugin: second disabled", LogLevel::Debug},
        {"gone", [&] { return mgr.disablePlugin(first); }, SdkError::NotRegistered, nullptr, LogLevel::Info},
        {"enable other", [&] { return mgr.enablePlugin(otherType); }, SdkError::Success, "logger plugin: third enabled",
         LogLevel::Info},
        {"disable all", [&] { mgr.disableAllPlugin(); return SdkError::Success; }, SdkError::Success,
         "all logger plugin are disabled", LogLevel::Debug},
        {"emptied", [&] { return mgr.disablePlugin(otherType); }, SdkError::NotRegistered, nullptr, LogLevel::Info},
        {"null", [&] { return mgr.enablePlugin(nullptr); }, SdkError::InvalidArgument, nullptr, LogLevel::Info},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        // Lines of the previous step are dropped, so that the count of one below belongs to this
        // step alone.
        capture.service->lines.clear();
        EXPECT_EQ(step.run(), step.expected);
        if (step.line == nullptr) {
            EXPECT_TRUE(capture.service->lines.empty());
            continue;
        }
        ASSERT_EQ(capture.service->lines.size(), 1u);
        const sdktest::CapturedLine &line = capture.service->lines[0];
        EXPECT_EQ(line.module, "Utils");
        EXPECT_EQ(line.level, step.level);
        std::smatch m;
        // The text starts with the source file and line number of the logging call. The pattern
        // accepts any line number, so edits to LogMgr.cpp don't break the test, and group 1 holds
        // the message itself.
        ASSERT_TRUE(std::regex_match(line.text, m, std::regex(R"(^\(LogMgr\.cpp:\d+\) (.*)$)"))) << line.text;
        EXPECT_EQ(m[1].str(), step.line);
    }
}

TEST(LogService, SwitchStartsAServiceNotStartedAndKeepsTheCurrentOneOnFailure)
{
    sdktest::LogCaptureScope capture;
    std::shared_ptr<sdktest::CapturingLogService> current = capture.service;

    auto failing = std::make_shared<sdktest::CapturingLogService>();
    failing->started = false;
    failing->startResult = SdkError::StartupFailed;
    // set starts a service that is not running and passes its start result on. Only after a
    // successful start does it replace the current one, so the next line still lands in the old
    // service.
    EXPECT_EQ(utils::LogServiceSwitch::set(failing), SdkError::StartupFailed);
    EXPECT_EQ(failing->startCount, 1);
    Logger(LogLevel::Info, "Utils", "still here");
    ASSERT_EQ(current->lines.size(), 1u);
    EXPECT_TRUE(failing->lines.empty());

    auto fresh = std::make_shared<sdktest::CapturingLogService>();
    fresh->started = false;
    std::weak_ptr<sdktest::CapturingLogService> previous = current;
    std::shared_ptr<int> previousDestroyed = current->destroyedCount;
    // Both strong references held by the test have to go before the switch. While either is left,
    // the old service would stay alive and the weak pointer below could not expire.
    capture.service.reset();
    current.reset();
    EXPECT_EQ(utils::LogServiceSwitch::set(fresh), SdkError::Success);
    EXPECT_EQ(fresh->startCount, 1);
    // The previous service is released, not stopped.
    EXPECT_TRUE(previous.expired());
    // The counter is held by its own shared pointer and so can still be read after the service
    // that counted is gone.
    EXPECT_EQ(*previousDestroyed, 1);
    Logger(LogLevel::Info, "Utils", "to fresh");
    ASSERT_EQ(fresh->lines.size(), 1u);
    EXPECT_EQ(fresh->lines[0].text, "to fresh");

    // A started service is not started again.
    auto started = std::make_shared<sdktest::CapturingLogService>();
    EXPECT_EQ(utils::LogServiceSwitch::set(started), SdkError::Success);
    EXPECT_EQ(started->startCount, 0);
    EXPECT_EQ(fresh->stopCount, 0);
}

TEST(LogService, ServiceFieldsCopyAndTheSignsSetter)
{
    LogConsole console;
    EXPECT_EQ(console.type(), LogType::Console);
    EXPECT_STREQ(console.getTimeFormat(), "%Y%m%d %H:%M:%S");
    EXPECT_EQ(console.getLevelSign()[0], "D");
    EXPECT_EQ(console.getLevelSign()[3], "E");
    // Before a line has been written the current level is 4, past the four named ones; after the
    // Error line at the end of this test it is Error.
    EXPECT_EQ(static_cast<int>(console.currentLevel()), 4);
    EXPECT_TRUE(console.isStart());
    // The console is handed its own array, so the setter has to cope with source and target being
    // the same strings.
    console.setLevelSign(console.getLevelSign());
    EXPECT_EQ(console.getLevelSign()[1], "I");
    const std::string signs[LogSvc::kLevelSignCount] = {"dbg", "inf", "wrn", "err"};
    console.setLevelSign(signs);
    console.setTimeFormat("");
    console.setMonotonic(false);

    LogConsole copy;
    copy = console;
    EXPECT_EQ(copy.getLevelSign()[2], "wrn");
    EXPECT_STREQ(copy.getTimeFormat(), "");
    EXPECT_FALSE(copy.isMonotonic());

    sdktest::LogCaptureScope restore;
    auto shown = std::make_shared<LogConsole>();
    shown->setLevelSign(signs);
    // With monotonic off the bracketed number after the time is absent, which is why the pattern
    // below goes straight from the seconds to the sign.
    shown->setMonotonic(false);
    utils::LogServiceSwitch::set(shown);
    // Declared last, so it is destroyed first: standard output is given back before the log scope
    // ends.
    sdktest::StdoutCapture out;
    Logger(LogLevel::Error, "Param", "colorMgr loaded.");
    EXPECT_TRUE(std::regex_match(out.text(), std::regex(R"(^\d{8} \d\d:\d\d:\d\d \[err\] \[Param\] ==> colorMgr loaded\.\n$)")));
    EXPECT_EQ(shown->currentLevel(), LogLevel::Error);
}

TEST(LogService, ConsoleStartAndStopKeepTheConsoleWriting)
{
    sdktest::LogCaptureScope restore;
    auto console = std::make_shared<LogConsole>();
    console->setTimeFormat("");
    EXPECT_EQ(console->startSvc(), SdkError::Success);
    EXPECT_EQ(utils::LogServiceSwitch::set(console), SdkError::Success);
    std::string text;
    {
        sdktest::StdoutCapture out;
        Logger(LogLevel::Info, "Utils", "one");
        // Stopping between the two lines must not silence the console: the second line is expected
        // in the same form as the first.
        EXPECT_EQ(console->stopSvc(), SdkError::Success);
        Logger(LogLevel::Info, "Utils", "two");
        text = out.text();
    }
    // The expected text has neither time nor sign in front of the module, so it can be compared
    // exactly. The check stands outside the capture's block, where a failure message reaches the
    // real output.
    EXPECT_EQ(text, "[Utils] ==> one\n[Utils] ==> two\n");
}
