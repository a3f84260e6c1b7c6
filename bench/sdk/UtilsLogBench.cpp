// The log line and the codec on the SDK's hot paths. A 100-byte message through Logger into a
// service that writes the console's prefix to /dev/null, beside a std::mutex, snprintf and
// fwrite writing the same line; 100-character GBK and UTF-8 conversions beside iconv with a
// descriptor kept open.
#include "utils/StringHelpers.h"
#include "utils/log/LogConsole.h"
#include "utils/log/LogMgr.h"
#include "utils/log/LogSvc.h"
#include "utils/string/codec.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iconv.h>
#include <memory>
#include <mutex>
#include <string>

namespace utils {

// Logger's private switch of the current service.
struct LogServiceSwitch
{
    static SdkError set(std::shared_ptr<LogSvc> service) { return Logger::setLogSerivce(std::move(service)); }
};

} // namespace utils

namespace {

const std::string kMessage(100, 'm');
constexpr const char *kTimeFormat = "%Y%m%d %H:%M:%S";
constexpr std::size_t kTimeSize = 128;
constexpr std::size_t kLineSize = 512;

std::FILE *devNull()
{
    static std::FILE *file = std::fopen("/dev/null", "w");
    return file;
}

const std::string kSigns[LogSvc::kLevelSignCount] = {"D", "I", "W", "E"};

// The console's line, written to /dev/null.
class NullService : public LogSvc
{
public:
    NullService()
        : LogSvc(static_cast<LogType>(90), kTimeFormat, kSigns)
    {
        setMonotonic(false);
    }
    void startWrite(LogLevel level, const char *module) override
    {
        char time[kTimeSize];
        utils::getCurrentTimeString(time, sizeof time, getTimeFormat());
        std::fprintf(devNull(), "%s [%s] [%s] ==> ", time, getLevelSign()[static_cast<int>(level)].c_str(), module);
    }
    SdkError write(const char *data, std::size_t size) override
    {
        std::fwrite(data, 1, size, devNull());
        return SdkError::Success;
    }
    void finishWrite() override { std::fputc('\n', devNull()); }

private:
    SdkError loadFromJson(const utils::JsonObject &) override { return SdkError::Success; }
    SdkError saveToJson(utils::JsonObject &) const override { return SdkError::Success; }
};

void LoggerLine(benchmark::State &state)
{
    if (state.thread_index() == 0)
        utils::LogServiceSwitch::set(std::make_shared<NullService>());
    for (auto _ : state)
        Logger(LogLevel::Info, "Bench", "%s", kMessage.c_str());
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0)
        utils::LogServiceSwitch::set(std::make_shared<LogConsole>());
}
BENCHMARK(LoggerLine)->Threads(1)->Threads(4)->Threads(16)->UseRealTime();

std::mutex g_baselineLock;

// The same line with one lock and one formatted write.
void MutexSnprintfBaseline(benchmark::State &state)
{
    for (auto _ : state) {
        std::lock_guard<std::mutex> guard(g_baselineLock);
        char time[kTimeSize];
        utils::getCurrentTimeString(time, sizeof time, kTimeFormat);
        char line[kLineSize];
        const int n = std::snprintf(line, sizeof line, "%s [%s] [%s] ==> %s\n", time, "I", "Bench", kMessage.c_str());
        std::fwrite(line, 1, static_cast<std::size_t>(n), devNull());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(MutexSnprintfBaseline)->Threads(1)->Threads(4)->Threads(16)->UseRealTime();

// 100 characters: Chinese with some ASCII, as UTF-8 and as GBK.
std::string hundredCharactersUtf8()
{
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += i % 5 == 0 ? std::string("a") : std::string("\xE4\xB8\xAD");
    return text;
}

const std::string kUtf8 = hundredCharactersUtf8();

std::string gbkText()
{
    std::string gbk;
    utils::codec::utf82Gbk(kUtf8.data(), kUtf8.size(), gbk);
    return gbk;
}

const std::string kGbk = gbkText();

void Gbk2Utf8(benchmark::State &state)
{
    std::string out;
    for (auto _ : state) {
        utils::codec::gbk2Utf8(kGbk.data(), kGbk.size(), out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(Gbk2Utf8);

void Utf82Gbk(benchmark::State &state)
{
    std::string out;
    for (auto _ : state) {
        utils::codec::utf82Gbk(kUtf8.data(), kUtf8.size(), out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(Utf82Gbk);

void Utf82Unicode(benchmark::State &state)
{
    std::u16string out;
    for (auto _ : state) {
        utils::codec::utf82Unicode(kUtf8.data(), kUtf8.size(), out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(Utf82Unicode);

// iconv with its descriptor opened once, the floor of a conversion through it.
void IconvCached(benchmark::State &state, const char *to, const char *from, const std::string &input)
{
    iconv_t cd = ::iconv_open(to, from);
    char output[1024];
    for (auto _ : state) {
        char *in = const_cast<char *>(input.data());
        std::size_t inLeft = input.size();
        char *out = output;
        std::size_t outLeft = sizeof output;
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
        ::iconv(cd, &in, &inLeft, &out, &outLeft);
        benchmark::DoNotOptimize(output);
    }
    ::iconv_close(cd);
}
BENCHMARK_CAPTURE(IconvCached, gbk_to_utf8, "UTF-8", "GBK", kGbk);
BENCHMARK_CAPTURE(IconvCached, utf8_to_gbk, "GBK", "UTF-8", kUtf8);
BENCHMARK_CAPTURE(IconvCached, utf8_to_utf16, "UTF-16LE", "UTF-8", kUtf8);

} // namespace
