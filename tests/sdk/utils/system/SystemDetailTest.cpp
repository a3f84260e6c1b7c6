/*
 * Checks what SystemDetail reports about the system: its version, the text naming it, the release
 * comparisons and the parts of the locale. Some tests put a made answer in place of the platform's
 * version query, then load, compare and unload; others let the load read the real machine and work
 * out the expected values from os-release, uname or LANG. The details are static and shared by the
 * whole process, so a test whose load succeeds unloads again before it ends. The other tests cover
 * the mapping of machine names and the execution state that the hibernation guards set and give
 * back.
 */
#include "utils/system/system.h"

#include "utils/InitParam.h"
#include "utils/platform/PowerRequest.h"
#include "utils/platform/SystemVersion.h"

#include "support/CapturingLogService.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace utils {

// The private start and stop of the details, as utils::load and unload reach them.
struct SystemDetailSwitch
{
    static SdkError load() { return SystemDetail::load(InitParam()); }
    static void unload() { SystemDetail::unload(); }
};

} // namespace utils

namespace {

using utils::SystemDetail;
using utils::SystemDetailSwitch;
using utils::platform::SystemVersionAnswer;
using utils::platform::WindowsVersionRecord;

// The source below is a lambda without captures, so its answer has to live where it can be reached
// without one. There is just one slot: a second InjectedSystem would overwrite the first one's
// answer, so keep one alive at a time.
SystemVersionAnswer g_answer;

// Answers g_answer for as long as it lives.
class InjectedSystem
{
public:
    // The answer is stored before the source is set, so a query can't see the answer of an earlier
    // test.
    explicit InjectedSystem(const SystemVersionAnswer &answer)
    {
        g_answer = answer;
        utils::platform::setSystemVersionSource([] { return g_answer; });
    }
    // Takes the source out again, so that the later test of the machine itself reads the real
    // system.
    ~InjectedSystem() { utils::platform::setSystemVersionSource(nullptr); }
    // A copy would take the source out when it dies, while the original still counts on it.
    InjectedSystem(const InjectedSystem &) = delete;
    InjectedSystem &operator=(const InjectedSystem &) = delete;
};

// Builds a successful answer with a Windows record. The defaults mean no service pack and
// architecture 9, which is printed as x64; windows(6, 1, 7601, 1, 1) is version 6.1, build 7601,
// product type 1 with service pack 1.
SystemVersionAnswer windows(std::uint32_t major, std::uint32_t minor, std::uint32_t build, std::uint8_t productType,
                            std::uint16_t servicePack = 0, std::uint16_t architecture = 9)
{
    SystemVersionAnswer answer;
    WindowsVersionRecord record;
    record.majorVersion = major;
    record.minorVersion = minor;
    record.buildNumber = build;
    record.platformId = 2;
    record.productType = productType;
    record.servicePackMajor = servicePack;
    answer.windows = record;
    answer.architecture = architecture;
    return answer;
}

// Runs the command through the shell and returns its standard output without the line end. If the
// pipe can't be opened the result is empty.
std::string commandOutput(const char *command)
{
    std::string out;
    if (FILE *pipe = ::popen(command, "r")) {
        char buffer[256];
        // One call reads at most 255 characters, so a longer line arrives in pieces and is joined
        // here.
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
            out += buffer;
        ::pclose(pipe);
    }
    // Tools end their output with a newline, which would spoil comparisons such as machine ==
    // "x86_64".
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

TEST(SystemDetailTest, BeforeLoadNothingIsKnown)
{
    // The injected answer is in place but must not show: the version stays 0.0.0 until a load
    // takes it over. This also needs every earlier test to have unloaded.
    InjectedSystem system(windows(10, 0, 22000, 1));
    EXPECT_EQ(SystemDetail::getSystemVersion(), utils::Version(0, 0, 0));
    EXPECT_FALSE(SystemDetail::isGreaterThanWindowsVista());
    EXPECT_FALSE(SystemDetail::isGreaterThanWindows10());
    EXPECT_EQ(SystemDetail::getSystemVersionStr(), "Unrecognized System, 0.0.0, x64 based");
    EXPECT_EQ(SystemDetail::getSystemLanguageStr(), "");
    EXPECT_EQ(SystemDetail::getSystemCountryStr(), "");
}

// One injected answer with the text and the two comparisons expected after loading it.
struct ReleaseCase
{
    const char *name;
    SystemVersionAnswer answer;
    const char *text;
    // True from 8.1 itself upwards: 6.3.9600 gives true, 6.2.9200 gives false.
    bool above81;
    // Here the first Windows 10 build doesn't count: 10.0.10240 gives false, 10.0.10586 gives
    // true.
    bool above10;
};

TEST(SystemDetailTest, WindowsRecordsAreNamedByTheReleaseTables)
{
    // The text is the release name, the three version numbers and the architecture. A build
    // without a row gets "Windows Version: " and its numbers as its name, so 10.0.19045 appears
    // twice; an architecture without a row is printed with its number, as for 99.
    const std::vector<ReleaseCase> cases = {
        {"Windows 7 SP1", windows(6, 1, 7601, 1, 1), "Windows 7 with SP1, 6.1.7601, x64 based", false, false},
        {"a Windows 10 build of no row", windows(10, 0, 19045, 1),
         "Windows Version: 10.0.19045, 10.0.19045, x64 based", true, true},
        {"Server 2022", windows(10, 0, 20348, 3), "Windows Server 2022, 10.0.20348, x64 based", true, true},
        {"the first Windows 10 build", windows(10, 0, 10240, 1), "Windows 10 version 1507, 10.0.10240, x64 based",
         true, false},
        {"the second Windows 10 build", windows(10, 0, 10586, 1), "Windows 10 version 1511, 10.0.10586, x64 based",
         true, true},
        {"Windows 8.1", windows(6, 3, 9600, 1), "Windows 8.1, 6.3.9600, x64 based", true, false},
        {"Windows 8 on 32 bits", windows(6, 2, 9200, 1, 0, 0), "Windows 8, 6.2.9200, x86 based", false, false},
        {"XP x64", windows(5, 2, 3790, 1), "Windows XP Professional x64 Edition, 5.2.3790, x64 based", false, false},
        {"an architecture of no row", windows(6, 1, 7600, 3, 0, 99),
         "Windows Server 2008 R2, 6.1.7600, Unknown Architecture: 99 based", false, false},
    };
    sdktest::LogCaptureScope quiet;
    for (const ReleaseCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one round only, so each load below sees its own row's answer.
        InjectedSystem system(c.answer);
        ASSERT_EQ(SystemDetailSwitch::load(), SdkError::Success);
        EXPECT_EQ(SystemDetail::getSystemVersionStr(), c.text);
        EXPECT_EQ(SystemDetail::isGreaterThanWindows81(), c.above81);
        EXPECT_EQ(SystemDetail::isGreaterThanWindows10(), c.above10);
        EXPECT_EQ(SystemDetail::getSystemVersion(),
                  utils::Version(static_cast<int>(c.answer.windows->majorVersion),
                                 static_cast<int>(c.answer.windows->minorVersion),
                                 static_cast<int>(c.answer.windows->buildNumber)));
        // Empties the details, so a value left from this row can't make the next one pass.
        SystemDetailSwitch::unload();
    }
}

TEST(SystemDetailTest, AFailingQueryFailsTheLoadWithOneErrorLine)
{
    SystemVersionAnswer broken;
    // Marks the query itself as failed, which is different from an answer that holds no Windows
    // record.
    broken.available = false;
    InjectedSystem system(broken);
    sdktest::LogCaptureScope capture;
    EXPECT_EQ(SystemDetailSwitch::load(), SdkError::LoadFailed);
    // Stops the test when there is no line or more than one, since the checks below read the
    // first.
    ASSERT_EQ(capture.service->lines.size(), 1U);
    EXPECT_EQ(capture.service->lines[0].level, LogLevel::Error);
    EXPECT_EQ(capture.service->lines[0].module, "Utils");
    // The line number after the file name is left open, so that edits to system.cpp don't break
    // the test.
    EXPECT_NE(capture.service->lines[0].text.find("(system.cpp:"), std::string::npos);
    EXPECT_NE(capture.service->lines[0].text.find("failed to initialize SystemDetail"), std::string::npos);
    // The failed load must leave no locale behind either, and so no unload follows.
    EXPECT_EQ(SystemDetail::getSystemLanguageStr(), "");
}

TEST(SystemDetailTest, TheMachineItselfIsDescribedByOsReleaseAndUname)
{
    std::string pretty;
    std::ifstream release("/etc/os-release");
    for (std::string line; std::getline(release, line);) {
        // Searching backwards from position 0 can only match at the start of the line, so this
        // asks whether the line begins with the key.
        if (line.rfind("PRETTY_NAME=", 0) == 0) {
            // The key with its equals sign is 12 characters long. The value may be quoted:
            // PRETTY_NAME="Some Linux 1" becomes Some Linux 1, with the first and last characters
            // cut off.
            pretty = line.substr(12);
            if (pretty.size() >= 2 && pretty.front() == '"')
                pretty = pretty.substr(1, pretty.size() - 2);
        }
    }
    ASSERT_FALSE(pretty.empty());
    const std::string kernel = commandOutput("uname -r");
    const std::string machine = commandOutput("uname -m");
    unsigned major = 0, minor = 0, patch = 0;
    // Reads the leading numbers and ignores the rest: 6.1.0-13-generic gives 6, 1 and 0. A number
    // that is missing keeps its zero.
    std::sscanf(kernel.c_str(), "%u.%u.%u", &major, &minor, &patch);
    const std::string architecture = machine == "x86_64" ? "x64" : machine == "aarch64" ? "ARM x64" : "x86";

    ASSERT_EQ(SystemDetailSwitch::load(), SdkError::Success);
    const std::string numbers = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    EXPECT_EQ(SystemDetail::getSystemVersionStr(), pretty + ", " + numbers + ", " + architecture + " based");
    EXPECT_EQ(SystemDetail::getSystemVersion(), utils::Version(int(major), int(minor), int(patch)));
    // No Windows record: no Windows release is passed, whatever the kernel's numbers.
    EXPECT_FALSE(SystemDetail::isGreaterThanWindowsVista());
    EXPECT_FALSE(SystemDetail::isGreaterThanWindows10());
    SystemDetailSwitch::unload();
}

TEST(SystemDetailTest, MachineNamesMapOntoTheArchitectureNumbers)
{
    // These are the numbers that the version answer carries as its architecture: 9 is printed as
    // x64 and 0 as x86. A name outside the mapping gives kArchitectureUnknown.
    EXPECT_EQ(utils::platform::architectureOfMachine("x86_64"), 9);
    EXPECT_EQ(utils::platform::architectureOfMachine("aarch64"), 12);
    EXPECT_EQ(utils::platform::architectureOfMachine("i686"), 0);
    EXPECT_EQ(utils::platform::architectureOfMachine("armv7l"), 5);
    EXPECT_EQ(utils::platform::architectureOfMachine("riscv64"), utils::platform::kArchitectureUnknown);
}

struct LocaleCase
{
    const char *lang;
    const char *language;
    const char *country;
    // LANG doesn't spell out the script; it follows from language and country, as zh_CN gives Hans
    // and zh_TW gives Hant.
    const char *script;
};

// LC_ALL and LC_CTYPE take precedence over LANG, so they are removed first; otherwise the values
// set in the loop might have no effect.
TEST(SystemDetailTest, TheLocaleComesFromLangAndIsGoneAfterUnload)
{
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_CTYPE");
    const std::vector<LocaleCase> cases = {
        {"de_DE.UTF-8", "de", "DE", "Latn"},
        {"zh_CN.UTF-8", "zh", "CN", "Hans"},
        {"zh_TW.UTF-8", "zh", "TW", "Hant"},
        {"ja_JP.UTF-8", "ja", "JP", "Jpan"},
        {"ru_RU.UTF-8", "ru", "RU", "Cyrl"},
    };
    // The rounds load again without unloading, so each load also has to replace the locale of the
    // one before.
    for (const LocaleCase &c : cases) {
        SCOPED_TRACE(c.lang);
        ::setenv("LANG", c.lang, 1);
        ASSERT_EQ(SystemDetailSwitch::load(), SdkError::Success);
        EXPECT_EQ(SystemDetail::getSystemLanguageStr(), c.language);
        EXPECT_EQ(SystemDetail::getSystemCountryStr(), c.country);
        // The locale joins its parts with a hyphen and drops the encoding: de_DE.UTF-8 becomes
        // de-DE.
        EXPECT_EQ(SystemDetail::getSystemLocaleStr(), std::string(c.language) + "-" + c.country);
        EXPECT_EQ(SystemDetail::getSystemVariantStr(), c.script);
    }
    SystemDetailSwitch::unload();
    EXPECT_EQ(SystemDetail::getSystemLanguageStr(), "");
    EXPECT_EQ(SystemDetail::getSystemCountryStr(), "");
}

TEST(SystemDetailTest, NestedHibernationGuardsRestoreInReverse)
{
    using utils::platform::threadExecutionState;
    // Read instead of assumed, since the checks below only ask that this value comes back.
    const std::uint32_t before = threadExecutionState();
    // Differs from the request made by hand below, 0x80000001, in the bit 0x40, so the checks can
    // tell the two states apart.
    constexpr std::uint32_t kAwake = 0x80000041U;
    {
        utils::PreventSystemHibernateGuard outer;
        EXPECT_EQ(threadExecutionState(), kAwake);
        // Another request on top of the guard's, which the inner guard must give back.
        utils::platform::setThreadExecutionState(0x80000001U);
        {
            // Finds 0x80000001 and has to give back that value, not the one the outer guard found.
            utils::PreventSystemHibernateGuard inner;
            EXPECT_EQ(threadExecutionState(), kAwake);
        }
        EXPECT_EQ(threadExecutionState(), 0x80000001U);
    }
    EXPECT_EQ(threadExecutionState(), before);

    // The state is the calling thread's own.
    utils::PreventSystemHibernateGuard here;
    std::uint32_t elsewhere = 0;
    // The join comes before the read of elsewhere, so the two threads don't race on it.
    std::thread([&elsewhere] { elsewhere = threadExecutionState(); }).join();
    EXPECT_EQ(elsewhere, before);
}

} // namespace
