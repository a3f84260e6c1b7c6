// The log line: what Logger hands a service, and what the console writes, over one table;
// the level filter, the lock that keeps lines whole across threads, and LoggerGuard.
#include "utils/TimeDate.h"
#include "utils/log/LogConsole.h"
#include "utils/log/LogMgr.h"
#include "utils/log/Logger.h"

#include "support/CapturingLogService.h"
#include "support/EventLog.h"
#include "support/PythonOracle.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

namespace {

struct LineCase
{
    const char *name;
    LogLevel level;
    LogLevel globalLevel;
    std::function<void(Logger &)> append;
    // What the service is handed as the message, and what the console shows of it.
    std::string message;
    std::string consoleMessage;
    bool passes = true;
};

std::vector<LineCase> lineCases()
{
    const unsigned char dump[] = {0x01, 0xAB};
    return {
        {"filtered debug", LogLevel::Debug, LogLevel::Info, [](Logger &l) { l.printf("%s", "hidden"); }, "", "", false},
        {"empty printf", LogLevel::Error, LogLevel::Debug, [](Logger &l) { l.printf("%s", ""); }, "", ""},
        {"null pointer", LogLevel::Info, LogLevel::Debug, [](Logger &l) { l.write(static_cast<const void *>(nullptr)); },
         "0x0000000000000000", "0x0000000000000000"},
        {"pointer", LogLevel::Info, LogLevel::Debug,
         [](Logger &l) { l.write(reinterpret_cast<const void *>(std::uintptr_t{0x1234abcd})); }, "0x000000001234ABCD",
         "0x000000001234ABCD"},
        {"double", LogLevel::Info, LogLevel::Info, [](Logger &l) { l.write(0.5); }, "0.5000000000000000",
         "0.5000000000000000"},
        {"float", LogLevel::Warning, LogLevel::Info, [](Logger &l) { l.write(1.5f); }, "1.50000000", "1.50000000"},
        {"code", LogLevel::Error, LogLevel::Error, [](Logger &l) { l.write(SdkError::InvalidArgument); }, "0x00210001",
         "0x00210001"},
        {"dump", LogLevel::Info, LogLevel::Debug, [dump](Logger &l) { l.write(static_cast<const void *>(dump), 2); },
         "01 AB", "01 AB"},
        {"empty dump", LogLevel::Info, LogLevel::Debug, [dump](Logger &l) { l.write(static_cast<const void *>(dump), 0); },
         "", ""},
        {"integers", LogLevel::Info, LogLevel::Debug,
         [](Logger &l) {
             l.write(static_cast<short>(-5)).write(' ').write(static_cast<unsigned char>(200)).write(' ');
             l.write(-3000000000LL).write(' ').write(18446744073709551615ULL).write(' ').write(-7L);
         },
         "-5 200 -3000000000 18446744073709551615 -7", "-5 200 -3000000000 18446744073709551615 -7"},
        // The service gets every byte; the console stops at the NUL.
        {"raw bytes", LogLevel::Info, LogLevel::Debug, [](Logger &l) { l.write("a\0b", 3); }, std::string("a\0b", 3),
         "a"},
        {"wide", LogLevel::Info, LogLevel::Debug, [](Logger &l) { l.write(std::u16string(u"\u65E5\u672C \U0001F600")); },
         "\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80", "\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80"},
        {"lone high surrogate", LogLevel::Info, LogLevel::Debug,
         [](Logger &l) { l.write(std::u16string(1, char16_t(0xD800))).write("|"); }, "|", "|"},
        {"printf chain", LogLevel::Info, LogLevel::Debug,
         [](Logger &l) { l.printf("%d-%s", 7, "x").printf("%05.1f", 2.5); }, "7-x002.5", "7-x002.5"},
    };
}

// One console line: time, monotonic milliseconds, sign, module, message.
const std::regex kConsoleLine(R"(^(\d{8} \d\d:\d\d:\d\d)\[(-?\d+)\] \[([DIWE])\] \[Utils\] ==> (.*)$)");

const char kSigns[] = "DIWE";

} // namespace

TEST(Logger, ServiceIsHandedEachPieceOfTheLine)
{
    for (const LineCase &c : lineCases()) {
        SCOPED_TRACE(c.name);
        sdktest::LogCaptureScope capture;
        LogMgr::instance()->setLogLevel(c.globalLevel);
        {
            Logger line(c.level, "Utils");
            c.append(line);
        }
        if (!c.passes) {
            EXPECT_TRUE(capture.service->lines.empty());
            continue;
        }
        ASSERT_EQ(capture.service->lines.size(), 1u);
        const sdktest::CapturedLine &line = capture.service->lines[0];
        EXPECT_EQ(line.level, c.level);
        EXPECT_EQ(line.module, "Utils");
        EXPECT_EQ(line.text, c.message);
        EXPECT_TRUE(line.finished);
        EXPECT_TRUE(capture.service->terminated);
        EXPECT_EQ(capture.service->currentLevel(), c.level);
    }
}

TEST(Logger, ConsoleWritesTheLineLayoutWithTheCurrentTime)
{
    std::vector<std::string> times;
    const std::int64_t before = utils::TimeDate::getMonotonicTimestamp();
    for (const LineCase &c : lineCases()) {
        SCOPED_TRACE(c.name);
        sdktest::LogCaptureScope restore;
        utils::LogServiceSwitch::set(std::make_shared<LogConsole>());
        LogMgr::instance()->setLogLevel(c.globalLevel);
        sdktest::StdoutCapture out;
        {
            Logger line(c.level, "Utils");
            c.append(line);
        }
        const std::string text = out.text();
        if (!c.passes) {
            // Not even the line feed.
            EXPECT_EQ(text, "");
            continue;
        }
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n');
        std::smatch m;
        const std::string body = text.substr(0, text.size() - 1);
        ASSERT_TRUE(std::regex_match(body, m, kConsoleLine)) << body;
        EXPECT_EQ(m[3].str()[0], kSigns[static_cast<int>(c.level)]);
        EXPECT_EQ(m[4].str(), c.consoleMessage);
        const std::int64_t monotonic = std::stoll(m[2].str());
        EXPECT_GE(monotonic, before);
        EXPECT_LE(monotonic, utils::TimeDate::getMonotonicTimestamp());
        times.push_back(m[1].str());
    }
    ASSERT_FALSE(times.empty());

    // The time texts parse as the default format and are the local time of now.
    std::ostringstream input;
    for (const std::string &t : times)
        input << t << '\n';
    const std::string script = R"PY(
import sys, time
now = time.time()
for line in sys.stdin:
    t = time.mktime(time.strptime(line.rstrip('\n'), '%Y%m%d %H:%M:%S'))
    print('ok' if abs(t - now) <= 2.0 else 'off %s by %.1f s' % (line.strip(), t - now))
)PY";
    const sdktest::PythonAnswer answer = sdktest::runPython(script, input.str());
    ASSERT_TRUE(answer.ran) << answer.error;
    std::istringstream lines(answer.output);
    std::string line;
    std::size_t judged = 0;
    while (std::getline(lines, line)) {
        EXPECT_EQ(line, "ok");
        ++judged;
    }
    EXPECT_EQ(judged, times.size());
}

TEST(Logger, ConsoleTimeFormatAndMonotonicOption)
{
    struct Case
    {
        const char *format;
        bool monotonic;
        const char *pattern;
    };
    const Case cases[] = {
        {"", true, R"(^\[Utils\] ==> text\n$)"},
        {"", false, R"(^\[Utils\] ==> text\n$)"},
        {"%Y%m%d %H:%M:%S", false, R"(^\d{8} \d\d:\d\d:\d\d \[W\] \[Utils\] ==> text\n$)"},
        {"%Y%m%d %H:%M:%S", true, R"(^\d{8} \d\d:\d\d:\d\d\[\d+\] \[W\] \[Utils\] ==> text\n$)"},
        {"%H", true, R"(^\d\d\[\d+\] \[W\] \[Utils\] ==> text\n$)"},
        // Cut to 127 characters.
        {"%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y", false,
         R"(^\d{127} \[W\] \[Utils\] ==> text\n$)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        sdktest::LogCaptureScope restore;
        auto console = std::make_shared<LogConsole>();
        EXPECT_TRUE(console->isMonotonic());
        console->setTimeFormat(c.format);
        console->setMonotonic(c.monotonic);
        utils::LogServiceSwitch::set(console);
        sdktest::StdoutCapture out;
        Logger(LogLevel::Warning, "Utils", "%s", "text");
        const std::string text = out.text();
        EXPECT_TRUE(std::regex_match(text, std::regex(c.pattern))) << text;
    }
}

TEST(Logger, GuardWritesBeginAndFinishedLinesWithItsOwnPrefix)
{
    sdktest::LogCaptureScope capture;
    {
        LoggerGuard guard(LogLevel::Info, "Param", "loadAll", "C:\\src\\param\\Loader.cpp", 42);
        Logger(LogLevel::Info, "Param", "inside");
    }
    const auto &lines = capture.service->lines;
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(std::regex_match(lines[0].text,
                                 std::regex(R"(^\(Logger\.cpp:\d+\) begin loadAll, file: C:\\src\\param\\Loader\.cpp, line: 42$)")))
        << lines[0].text;
    EXPECT_EQ(lines[1].text, "inside");
    EXPECT_TRUE(std::regex_match(lines[2].text, std::regex(R"(^\(Logger\.cpp:\d+\) loadAll finished$)"))) << lines[2].text;
    for (const sdktest::CapturedLine &line : lines) {
        EXPECT_EQ(line.module, "Param");
        EXPECT_TRUE(line.finished);
    }
}

TEST(Logger, NothingIsWrittenOnceTheServiceIsDropped)
{
    sdktest::LogCaptureScope capture;
    std::shared_ptr<sdktest::CapturingLogService> service = capture.service;
    EXPECT_EQ(utils::LogServiceSwitch::set(nullptr), SdkError::Success);
    EXPECT_EQ(service->stopCount, 1);
    Logger(LogLevel::Error, "Utils", "%s", "after");
    LoggerGuard(LogLevel::Error, "Utils", "f", "f.cpp", 1);
    EXPECT_TRUE(service->lines.empty());
    // Dropping again with none installed does nothing.
    EXPECT_EQ(utils::LogServiceSwitch::set(nullptr), SdkError::Success);
    EXPECT_EQ(service->stopCount, 1);
}

TEST(Logger, AFilteredLineStillHoldsTheLock)
{
    sdktest::LogCaptureScope capture;
    LogMgr::instance()->setLogLevel(LogLevel::Info);
    sdktest::EventLog events;
    std::promise<void> release;
    std::thread holder([&] {
        Logger filtered(LogLevel::Debug, "Utils");
        events.record("holding");
        release.get_future().wait();
    });
    ASSERT_TRUE(events.waitFor("holding", sdktest::kGoesOn));
    std::thread other([&] {
        Logger(LogLevel::Error, "Utils", "other");
        events.record("other logged");
    });
    EXPECT_FALSE(events.waitFor("other logged", sdktest::kStaysBlocked));
    release.set_value();
    EXPECT_TRUE(events.waitFor("other logged", sdktest::kGoesOn));
    holder.join();
    other.join();
    ASSERT_EQ(capture.service->lines.size(), 1u);
    EXPECT_EQ(capture.service->lines[0].text, "other");
}

TEST(Logger, ANestedLoggerOnOneThreadPassesTheLock)
{
    sdktest::LogCaptureScope capture;
    auto nested = std::async(std::launch::async, [] {
        Logger outer(LogLevel::Info, "Utils");
        outer.write("outer");
        Logger(LogLevel::Info, "Utils", "inner");
        outer.write("+");
    });
    ASSERT_EQ(nested.wait_for(sdktest::kGoesOn), std::future_status::ready);
    // The inner line's prefix lands inside the outer line.
    ASSERT_EQ(capture.service->lines.size(), 2u);
    EXPECT_EQ(capture.service->lines[0].text, "outer");
    EXPECT_EQ(capture.service->lines[1].text, "inner+");
}

TEST(Logger, LinesOfManyThreadsNeverInterleave)
{
    constexpr int kThreads = 16;
    constexpr int kLines = 10000;
    sdktest::LogCaptureScope restore;
    auto console = std::make_shared<LogConsole>();
    console->setMonotonic(true);
    utils::LogServiceSwitch::set(console);
    std::string text;
    {
        sdktest::StdoutCapture out;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([t] {
                for (int i = 0; i < kLines; ++i)
                    Logger(LogLevel::Info, "Utils").write("t=").write(t).write(" i=").write(i).printf(" %s", "end");
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        text = out.text();
    }
    const std::regex layout(R"(^\d{8} \d\d:\d\d:\d\d\[\d+\] \[I\] \[Utils\] ==> t=(\d+) i=(\d+) end$)");
    std::vector<int> next(kThreads, 0);
    std::istringstream lines(text);
    std::string line;
    int count = 0, bad = 0;
    std::smatch m;
    while (std::getline(lines, line)) {
        ++count;
        if (!std::regex_match(line, m, layout)) {
            if (++bad <= 5)
                ADD_FAILURE() << "line " << count << ": " << line;
            continue;
        }
        const int t = std::stoi(m[1].str());
        const int i = std::stoi(m[2].str());
        // Each thread's lines arrive whole and in its own order.
        if (t < 0 || t >= kThreads || i != next[t]++)
            ++bad;
    }
    EXPECT_EQ(count, kThreads * kLines);
    EXPECT_EQ(bad, 0);
}

// Loggers on eight threads while the level flips: a line is either written whole or not at
// all (run under ThreadSanitizer, the level's reads and writes race no more).
TEST(Logger, LevelChangesRacingLoggersKeepLinesWhole)
{
    constexpr int kThreads = 8;
    constexpr int kLines = 2000;
    sdktest::LogCaptureScope capture;
    std::atomic<bool> done{false};
    std::thread flipper([&] {
        for (unsigned n = 0; !done.load(); ++n)
            LogMgr::instance()->setLogLevel(n % 2 == 0 ? LogLevel::Error : LogLevel::Debug);
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < kLines; ++i)
                Logger(LogLevel::Info, "Utils").write("a").write("b");
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    done = true;
    flipper.join();
    for (const sdktest::CapturedLine &line : capture.service->lines) {
        EXPECT_EQ(line.text, "ab");
        EXPECT_TRUE(line.finished);
    }
    EXPECT_LE(capture.service->lines.size(), static_cast<std::size_t>(kThreads * kLines));
}
