// 100-byte log lines through Logger into the daily text file, with realtimeWrite on (open,
// write and close for every line, as the flat interface ships it) and off (the file stays
// open), on 1, 4 and 16 threads. The floor makes the plain system calls under one mutex:
// open, one write and close per line, or one write per line to a descriptor kept open.
// A second floor makes the writes the service owes a reader of the file: the prefix when the
// line starts, each piece when it is handed over and the LF at its end, three writes a line.
// Each run reports lines/s and the p99 latency of one line in microseconds.
#include "utils/log/LogConsole.h"
#include "utils/log/LogMgr.h"
#include "utils/log/LogTxtFile.h"
#include "utils/log/Logger.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace utils {

// Logger's private switch of the current service.
struct LogServiceSwitch
{
    static SdkError set(std::shared_ptr<LogSvc> service) { return Logger::setLogSerivce(std::move(service)); }
};

} // namespace utils

namespace {

const std::string kMessage(100, 'm');
constexpr double kP99 = 0.99;

// A run writes a few hundred megabytes of lines; the folder goes when the program ends.
std::string g_scratch;

void removeScratch()
{
    std::error_code ec;
    std::filesystem::remove_all(g_scratch, ec);
}

std::string scratchFolder()
{
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kf-logbench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return std::string("/tmp");
        g_scratch = pattern;
        std::atexit(removeScratch);
        return pattern;
    }();
    return folder;
}

void reportLatencies(benchmark::State &state, std::vector<double> &micros)
{
    state.SetItemsProcessed(state.iterations());
    if (micros.empty())
        return;
    std::sort(micros.begin(), micros.end());
    state.counters["p99_us"] = micros[static_cast<std::size_t>(kP99 * static_cast<double>(micros.size() - 1))];
}

template <typename Line>
void timeLines(benchmark::State &state, Line line)
{
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        line();
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    reportLatencies(state, micros);
}

void BM_LogTxtFile(benchmark::State &state)
{
    const bool realtime = state.range(0) != 0;
    if (state.thread_index() == 0) {
        auto service = std::make_shared<LogTxtFile>();
        static_cast<LogSvc &>(*service).loadFromJson(std::string(R"({"level":0,"directory":")") + scratchFolder()
                                                     + R"(","realtimeWrite":)" + (realtime ? "true" : "false")
                                                     + "}");
        utils::LogServiceSwitch::set(service);
    }
    timeLines(state, [] { Logger(LogLevel::Info, "Bench", "%s", kMessage.c_str()); });
    if (state.thread_index() == 0)
        utils::LogServiceSwitch::set(std::make_shared<LogConsole>());
}

std::mutex g_floorLock;
int g_floorFd = -1;

void BM_SyscallFloor(benchmark::State &state)
{
    const bool realtime = state.range(0) != 0;
    const std::string file = scratchFolder() + "/floor.txt";
    // The same line the service writes: time, sign, module, message and LF.
    const std::string line = "20261231 08:00:00[123456789] [I] [Bench] ==> " + kMessage + "\n";
    if (state.thread_index() == 0 && !realtime)
        g_floorFd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    timeLines(state, [&] {
        std::lock_guard<std::mutex> hold(g_floorLock);
        if (realtime) {
            const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
            benchmark::DoNotOptimize(::write(fd, line.data(), line.size()));
            ::close(fd);
        } else {
            benchmark::DoNotOptimize(::write(g_floorFd, line.data(), line.size()));
        }
    });
    if (state.thread_index() == 0 && !realtime) {
        ::close(g_floorFd);
        g_floorFd = -1;
    }
}

// The same line in the service's three writes: prefix, message, LF.
void BM_PieceFloor(benchmark::State &state)
{
    const bool realtime = state.range(0) != 0;
    const std::string file = scratchFolder() + "/pieces.txt";
    const std::string prefix = "20261231 08:00:00[123456789] [I] [Bench] ==> ";
    if (state.thread_index() == 0 && !realtime)
        g_floorFd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    timeLines(state, [&] {
        std::lock_guard<std::mutex> hold(g_floorLock);
        const int fd = realtime ? ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : g_floorFd;
        benchmark::DoNotOptimize(::write(fd, prefix.data(), prefix.size()));
        benchmark::DoNotOptimize(::write(fd, kMessage.data(), kMessage.size()));
        benchmark::DoNotOptimize(::write(fd, "\n", 1));
        if (realtime)
            ::close(fd);
    });
    if (state.thread_index() == 0 && !realtime) {
        ::close(g_floorFd);
        g_floorFd = -1;
    }
}

} // namespace

BENCHMARK(BM_LogTxtFile)->ArgName("realtime")->Arg(1)->Arg(0)->Threads(1)->Threads(4)->Threads(16)->UseRealTime();
BENCHMARK(BM_SyscallFloor)->ArgName("realtime")->Arg(1)->Arg(0)->Threads(1)->Threads(4)->Threads(16)->UseRealTime();
BENCHMARK(BM_PieceFloor)->ArgName("realtime")->Arg(1)->Arg(0)->Threads(1)->Threads(4)->Threads(16)->UseRealTime();
