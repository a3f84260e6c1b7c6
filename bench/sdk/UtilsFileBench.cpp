// The file code on the data recorder's and the document reader's paths: mapped lines beside a
// memchr loop over the same mapping, and the flushing stream write beside fwrite + fflush.
// The files live in a folder of their own under the system's temporary folder.
#include "utils/filesystem/file.h"
#include "utils/filesystem/mmfile.h"
#include "utils/filesystem/path.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

constexpr std::size_t kLineBytes = 80;
// 268,435,456 bytes is not a multiple of 80, so the writer rounds up to 3,355,444 whole lines, or
// 268,435,520 bytes.
constexpr std::size_t kMappedBytes = 256u << 20;
constexpr std::size_t kRecordBytes = 100;

// Creates a uniquely named folder and removes it with its contents on destruction. The unnamed
// namespace keeps it apart from classes of the same name in other sources.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kf-filebench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            m_path = pattern;
    }
    ~ScratchFolder()
    {
        // With an error_code, remove_all does not throw on a file system error, which a destructor
        // must not let out.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::string file(const char *name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

ScratchFolder &scratch()
{
    static ScratchFolder folder;
    return folder;
}

// 256 MiB of 80-byte lines, written once for both mapped benchmarks.
const std::string &linesFile()
{
    static const std::string name = [] {
        const std::string path = scratch().file("lines.txt");
        std::FILE *out = std::fopen(path.c_str(), "wb");
        // 79 characters plus the line end make exactly kLineBytes, the step by which the loop
        // counts.
        std::string line(kLineBytes - 1, 'x');
        line.push_back('\n');
        for (std::size_t written = 0; out != nullptr && written < kMappedBytes; written += kLineBytes)
            std::fwrite(line.data(), 1, line.size(), out);
        if (out != nullptr)
            std::fclose(out);
        return path;
    }();
    return name;
}

void MappedReadLine(benchmark::State &state)
{
    // The file is written and mapped before the timed loop, so the passes measure walking the
    // lines. The first pass may also pay for bringing pages into memory.
    utils::ro_mmfile mapped(linesFile(), 0, 0, '\n');
    if (!mapped.isOpen()) {
        state.SkipWithError("cannot map the lines file");
        return;
    }
    for (auto _ : state) {
        // Every pass starts from the top again; readLine moves on through the file, and the pass
        // before ended where no further line could be read.
        mapped.setReadAtBegin();
        const char *line = nullptr;
        std::uint64_t length = 0;
        std::uint64_t total = 0;
        while (mapped.readLine(line, length) == SdkError::Success)
            total += length;
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * mapped.size()));
}
BENCHMARK(MappedReadLine)->Unit(benchmark::kMillisecond);

// The floor: memchr from line end to line end over the same mapping.
void MappedMemchrFloor(benchmark::State &state)
{
    utils::ro_mmfile mapped(linesFile(), 0, 0, '\n');
    if (!mapped.isOpen()) {
        state.SkipWithError("cannot map the lines file");
        return;
    }
    const char *end = mapped.data() + mapped.size();
    for (auto _ : state) {
        std::uint64_t total = 0;
        for (const char *at = mapped.data(); at < end;) {
            // memchr returns null when no line end is left; the rest of the mapping then counts as
            // the last line.
            const auto *hit = static_cast<const char *>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
            const char *lineEnd = hit != nullptr ? hit : end;
            // The line end is left out, so each line adds 79 and a full pass gives 79 * 3,355,444
            // = 265,080,076.
            total += static_cast<std::uint64_t>(lineEnd - at);
            at = lineEnd + 1;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * mapped.size()));
}
BENCHMARK(MappedMemchrFloor)->Unit(benchmark::kMillisecond);

void FileWriteRecord(benchmark::State &state)
{
    const std::string record(kRecordBytes, 'r');
    utils::file out(scratch().file("records.bin"), utils::FileMode::Write);
    for (auto _ : state) {
        // After SkipWithError the loop has to be left by hand, hence the break. The file is opened
        // once and grows by one record per iteration.
        if (out.write(record.data(), record.size()) != SdkError::Success) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kRecordBytes));
}
BENCHMARK(FileWriteRecord);

// The floor: fwrite and fflush of the same record.
void FwriteFflushFloor(benchmark::State &state)
{
    const std::string record(kRecordBytes, 'r');
    std::FILE *out = std::fopen(scratch().file("records-c.bin").c_str(), "wb");
    if (out == nullptr) {
        state.SkipWithError("cannot open the records file");
        return;
    }
    for (auto _ : state) {
        std::fwrite(record.data(), 1, record.size(), out);
        // Hands each record to the operating system at once. Without it stdio would collect many
        // 100-byte records into one write, and the comparison with a write that flushes every time
        // would be lost. It does not force the data onto the disk.
        std::fflush(out);
    }
    std::fclose(out);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kRecordBytes));
}
BENCHMARK(FwriteFflushFloor);

} // namespace
