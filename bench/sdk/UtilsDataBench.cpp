// The stored-data code beside its usual stand-ins: the data recorder's load and look-up beside
// Python's set(open(f).read().splitlines()) and "in", bound SQLite INSERTs beside the bare
// sqlite3_step loop, and reading .xlsx cells beside openpyxl in read-only mode. The Python
// sides run in one interpreter per benchmark and report their own times (manual time).
#include "utils/TimeDate.h"
#include "utils/filesystem/ExcelReader.h"
#include "utils/filesystem/SQLCommand.h"
#include "utils/filesystem/SQLite.h"
#include "utils/filesystem/dataRecorder.h"
#include "utils/filesystem/path.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kRecorderLines = 1000000;
// The look-ups step through the records by 997. The last one is 999 * 997 = 996,003, below
// kRecorderLines, so every number asked for was written to the file. Raising either factor without
// more lines would turn hits into misses.
constexpr int kLookups = 1000;
constexpr int kInserts = 100000;
constexpr int kSheetRows = 1000;
constexpr int kSheetCols = 100;
constexpr int kPythonRepeats = 5;
constexpr const char *kPython = "/usr/bin/python3";

// Owns a temporary folder: the constructor creates it and the destructor deletes it with
// everything inside.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and the
        // path is kept only once the folder exists.
        std::string pattern = (std::filesystem::temp_directory_path() / "kf-databench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            m_path = pattern;
    }
    ~ScratchFolder()
    {
        // The error_code overload reports a failed removal through ec instead of throwing, which
        // would end the program from inside a destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::string file(const char *name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Created on first use and shared by all benchmarks here. It is destroyed at normal program exit,
// so the generated files last for the whole run.
ScratchFolder &scratch()
{
    static ScratchFolder folder;
    return folder;
}

// Runs a script of our own with the arguments; its stdout is one time in seconds per line.
std::vector<double> pythonTimes(const std::string &script, const std::string &argument)
{
    // Every call overwrites the same script file. That works because pclose waits for the
    // interpreter to finish before this function returns.
    const std::string name = scratch().file("peer.py");
    if (std::FILE *f = std::fopen(name.c_str(), "wb")) {
        std::fwrite(script.data(), 1, script.size(), f);
        std::fclose(f);
    }
    // The single quotes keep a path with spaces as one shell word, so neither path may contain a
    // single quote itself.
    const std::string command = std::string(kPython) + " '" + name + "' '" + argument + "'";
    std::vector<double> times;
    if (std::FILE *p = ::popen(command.c_str(), "r")) {
        double t = 0;
        // Reading stops at the end of the output or at the first text that is not a number. A
        // script that prints nothing, or fails before printing, gives an empty vector.
        while (std::fscanf(p, "%lf", &t) == 1)
            times.push_back(t);
        ::pclose(p);
    }
    return times;
}

// Replays times measured elsewhere as the iteration times, so the benchmark must be registered
// with UseManualTime. An empty list marks it as skipped, which also avoids a modulo by zero below.
void runManual(benchmark::State &state, const std::vector<double> &times)
{
    if (times.empty()) {
        state.SkipWithError("the Python peer did not run");
        return;
    }
    std::size_t i = 0;
    for (auto _ : state)
        state.SetIterationTime(times[i++ % times.size()]);
}

// Writes the file on the first call only. Each line has 33 bytes: 22 for the bracketed time and
// its space, 10 for the serial number and one for the line end, so about 33 MB in all.
const std::string &recordFile()
{
    static const std::string name = [] {
        const std::string path = scratch().file("record.txt");
        std::FILE *out = std::fopen(path.c_str(), "wb");
        for (int i = 0; out != nullptr && i < kRecorderLines; ++i)
            std::fprintf(out, "[2026-03-10 10:00:00] SN-%07d\n", i);
        if (out != nullptr)
            std::fclose(out);
        return path;
    }();
    return name;
}

void BM_RecorderLoadAndLookUp(benchmark::State &state)
{
    const utils::path file(recordFile());
    for (auto _ : state) {
        // A new recorder in each pass makes loading the file part of the measured time, as the
        // Python peer rebuilds its set each round.
        utils::dataRecorder recorder;
        recorder.initialize(true, true, true, false, false, utils::TimeDate(), file);
        int found = 0;
        char item[16];
        for (int i = 0; i < kLookups; ++i) {
            // "SN-" and seven digits take 10 characters plus the NUL, so 16 bytes are enough. For
            // i = 2 the item is SN-0001994.
            std::snprintf(item, sizeof item, "SN-%07d", i * 997);
            // The item goes in without the bracketed time, whereas the Python set holds whole
            // lines and has to be searched with the time in front.
            found += recorder.isExist(std::string(item));
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_RecorderLoadAndLookUp)->Unit(benchmark::kMillisecond);

void BM_PythonSetLoadAndLookUp(benchmark::State &state)
{
    // Static, so the interpreter runs once even if the library enters this function again. The
    // script starts its clock after the imports, which leaves interpreter start-up out of the
    // times.
    static const std::vector<double> times = pythonTimes(
        "import sys, time\n"
        "for _ in range(" + std::to_string(kPythonRepeats) + "):\n"
        "    t = time.perf_counter()\n"
        "    s = set(open(sys.argv[1]).read().splitlines())\n"
        "    found = sum(('[2026-03-10 10:00:00] SN-%07d' % (i * 997)) in s for i in range(" + std::to_string(kLookups) + "))\n"
        "    print(time.perf_counter() - t)\n",
        recordFile());
    runManual(state, times);
}
// One iteration per measured time: five rounds in the script, five iterations here. Left to
// itself, the library would pick a count and could replay the same five times over and over.
BENCHMARK(BM_PythonSetLoadAndLookUp)->UseManualTime()->Iterations(kPythonRepeats)->Unit(benchmark::kMillisecond);

void BM_SqliteBoundInserts(benchmark::State &state)
{
    for (auto _ : state) {
        utils::SQLite db;
        db.openInMemory("bench");
        db.executeIgnoreResult("CREATE TABLE t (k INTEGER, v TEXT);");
        // One transaction spans all 100,000 inserts, like the BEGIN and COMMIT of the bare loop,
        // so both sides pay for a single commit.
        db.startTransaction();
        utils::SQLCommand insert;
        insert.prepare(&db, "INSERT INTO t VALUES (?1, ?2);", -1);
        const std::string text = "serial number text";
        for (int i = 0; i < kInserts; ++i) {
            insert.bind(1, i);
            insert.bind(2, text);
            insert.execute();
            insert.reset();
        }
        db.finishTransaction();
    }
}
BENCHMARK(BM_SqliteBoundInserts)->Unit(benchmark::kMillisecond);

void BM_SqliteBareStepLoop(benchmark::State &state)
{
    for (auto _ : state) {
        sqlite3 *db = nullptr;
        // SQLITE_OPEN_MEMORY keeps the database in memory, so no file named "bench" appears.
        // SQLITE_OPEN_NOMUTEX drops the connection's own locking, which is fine while one thread
        // uses it.
        sqlite3_open_v2("bench", &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY | SQLITE_OPEN_NOMUTEX |
                            SQLITE_OPEN_PRIVATECACHE,
                        nullptr);
        sqlite3_exec(db, "CREATE TABLE t (k INTEGER, v TEXT); BEGIN;", nullptr, nullptr, nullptr);
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?1, ?2);", -1, &stmt, nullptr);
        const std::string text = "serial number text";
        for (int i = 0; i < kInserts; ++i) {
            sqlite3_bind_int64(stmt, 1, i);
            // SQLITE_STATIC tells SQLite not to copy the text, so the string must stay alive and
            // unchanged while it is bound. It is declared outside the loop and outlives the
            // statement.
            sqlite3_bind_text(stmt, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            sqlite3_step(stmt);
            // A stepped statement must be reset before new values can be bound; otherwise the next
            // bind fails with SQLITE_MISUSE.
            sqlite3_reset(stmt);
        }
        // The statement is finalized before the close, because sqlite3_close_v2 would otherwise
        // keep the connection alive until its last statement is gone.
        sqlite3_finalize(stmt);
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db);
    }
}
BENCHMARK(BM_SqliteBareStepLoop)->Unit(benchmark::kMillisecond);

// Uses pythonTimes only to run a script; it prints no times, so the result is dropped. Odd columns
// hold numbers and even ones text: row 2, column 3 gets (14 + 3) * 0.25 = 4.25, while column 2
// holds "cell 2" in every row.
const std::string &sheetFile()
{
    static const std::string name = [] {
        const std::string path = scratch().file("cells.xlsx");
        pythonTimes("import sys, openpyxl\n"
                    "wb = openpyxl.Workbook(); ws = wb.active\n"
                    "for r in range(" + std::to_string(kSheetRows) + "):\n"
                    "    ws.append([(r * 7 + c) * 0.25 if c % 2 else 'cell %d' % c for c in range(" +
                        std::to_string(kSheetCols) + ")])\n"
                    "wb.save(sys.argv[1])\n",
                    path);
        return path;
    }();
    return name;
}

void BM_XlsxReadCells(benchmark::State &state)
{
    const utils::path file(sheetFile());
    for (auto _ : state) {
        // Opening the workbook is inside the loop, matching the peer, whose clock also covers
        // load_workbook.
        utils::ExcelReader reader;
        reader.open(file, "");
        std::size_t cells = 0;
        for (std::uint64_t r = 0; r < reader.colRowCount(0); ++r)
            cells += reader.rowContent(r).size();
        benchmark::DoNotOptimize(cells);
    }
    // The count comes from the constants, 1000 * 100 = 100,000 cells a pass, not from the cells
    // found, so both sides are rated on the same number.
    state.SetItemsProcessed(state.iterations() * kSheetRows * kSheetCols);
}
BENCHMARK(BM_XlsxReadCells)->Unit(benchmark::kMillisecond);

void BM_OpenpyxlReadOnlyCells(benchmark::State &state)
{
    // The sheet is written while the arguments are evaluated, before the script starts. In
    // read-only mode openpyxl reads rows on demand and keeps the file open, hence the close in
    // every round.
    static const std::vector<double> times = pythonTimes(
        "import sys, time, openpyxl\n"
        "for _ in range(" + std::to_string(kPythonRepeats) + "):\n"
        "    t = time.perf_counter()\n"
        "    wb = openpyxl.load_workbook(sys.argv[1], read_only=True)\n"
        "    cells = sum(1 for row in wb.active.iter_rows(values_only=True) for v in row)\n"
        "    wb.close()\n"
        "    print(time.perf_counter() - t)\n",
        sheetFile());
    runManual(state, times);
    state.SetItemsProcessed(state.iterations() * kSheetRows * kSheetCols);
}
BENCHMARK(BM_OpenpyxlReadOnlyCells)->UseManualTime()->Iterations(kPythonRepeats)->Unit(benchmark::kMillisecond);

} // namespace
