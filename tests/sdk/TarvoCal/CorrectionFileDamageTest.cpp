// Damaged correction files: each loads or fails with false, and none makes the reader ask for
// more than a megabyte at once. Every allocation of this binary passes the counter below.
#include "TarvoCal/CorrectionFile.h"
#include "TarvoCal/TarvoCal.h"

#include "CorrectionFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

using namespace tarvocal;
using sdktest::TempFolder;

namespace {

std::atomic<bool> g_watching{false};
std::atomic<std::size_t> g_largest{0};

void noteAllocation(std::size_t size)
{
    if (!g_watching.load(std::memory_order_relaxed)) return;
    std::size_t seen = g_largest.load(std::memory_order_relaxed);
    while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {}
}

} // namespace

// malloc and free behind new and delete, so that every size passes the counter.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void *operator new(std::size_t size)
{
    noteAllocation(size);
    if (void *p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void *operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete[](void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void *p, std::size_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

constexpr std::size_t kMegabyte = 1 << 20;
constexpr int kFuzzCases = 100000;
constexpr unsigned kSeed = 266;

// A file in memory, reached by name through /proc: the truncation and fuzz runs rewrite it a
// few hundred thousand times, which a disk-backed folder makes slow.
class MemoryFile
{
public:
    MemoryFile() : m_fd(::memfd_create("kf-correction", MFD_CLOEXEC)) {}
    ~MemoryFile()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    MemoryFile(const MemoryFile &) = delete;
    MemoryFile &operator=(const MemoryFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    std::string path() const { return "/proc/self/fd/" + std::to_string(m_fd); }
    const std::string &set(const std::string &bytes)
    {
        EXPECT_EQ(::ftruncate(m_fd, 0), 0);
        EXPECT_EQ(::pwrite(m_fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
        m_path = path();
        return m_path;
    }
    void cut(std::size_t size) { EXPECT_EQ(::ftruncate(m_fd, off_t(size)), 0); }

private:
    int m_fd;
    std::string m_path;
};

// The largest single allocation made while loading path, and the load's answer.
struct Load
{
    bool ok = false;
    std::size_t largest = 0;
    tagLenPar rec;
};

Load load(const std::string &path)
{
    Load l;
    g_largest = 0;
    g_watching = true;
    TarvoCal cal;
    l.ok = cal.loadUcf(path.c_str(), l.rec);
    g_watching = false;
    l.largest = g_largest;
    return l;
}

void putInt(std::string &bytes, std::size_t at, std::int32_t v)
{
    if (bytes.size() < at + 4) bytes.resize(at + 4);
    std::memcpy(&bytes[at], &v, 4);
}

// A loaded record stays inside the limits the writer keeps, so it can be saved again.
void expectWithinTheForm(const tagLenPar &rec)
{
    EXPECT_LE(rec.grids.size(), std::size_t(kMaxGrids));
    for (const CalGrid &g : rec.grids) {
        EXPECT_GE(g.n, kMinGridSide);
        EXPECT_LE(g.n, kMaxGridSide);
        EXPECT_EQ(g.points.size(), std::size_t(g.n) * std::size_t(g.n));
    }
}

std::string twoGridFile(const TempFolder &dir)
{
    const std::string path = dir.file("two.ucf");
    EXPECT_TRUE(writeCorrectionFile(path, sdktest::twoGridRecord()));
    return TempFolder::read(path);
}

TEST(CorrectionFileDamage, DamagedCountsFailWithoutSizingAnything)
{
    TempFolder dir;
    const std::string good = twoGridFile(dir);
    std::mt19937 rng(kSeed);
    std::string noise = "TVOCLDT";
    for (int i = 0; i < 70000; ++i) noise += char(rng());
    // Random header, block and tables, then a count and sides that random bytes would give
    // about half the time.
    std::string noiseHugeG = noise, noiseGrids = noise;
    putInt(noiseHugeG, 60000, std::int32_t(0x9f3e21c4u & 0x7fffffff));
    putInt(noiseGrids, 60000, 3);
    putInt(noiseGrids, 64000, 65);
    putInt(noiseGrids, 64008 + 65 * 65 * 16, 4);
    putInt(noiseGrids, 64008 + 65 * 65 * 16 + 8 + 16 * 16, std::int32_t(0xe1a3b2c1u));
    struct Case
    {
        const char *name;
        std::string bytes;
        bool ok;
        std::size_t grids;
    };
    auto with = [&good](std::size_t at, std::int32_t v) {
        std::string b = good;
        putInt(b, at, v);
        return b;
    };
    const Case cases[] = {
        {"G of 10^9", with(60000, 1000000000), false, 0},
        {"G of 1000", with(60000, 1000), false, 0},
        {"negative G", with(60000, -5), true, 0},
        {"first n of 100000", with(64000, 100000), false, 0},
        {"second n of 100000", with(64408, 100000), false, 0},
        {"n of 1", with(64000, 1), false, 0},
        {"negative n", with(64408, -9), false, 0},
        {"negative entry count", with(34, -1), true, 2},
        {"entry count of 10^9", with(34, 1000000000), true, 2},
        {"G of 999 in a short file", with(60000, 999), true, 2},
        {"side table damaged", with(60004, 100000), true, 2},
        {"random bytes after the signature, G too large", noiseHugeG, false, 0},
        {"random bytes after the signature, a random third side", noiseGrids, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Load l = load(dir.write("bad.ucf", c.bytes));
        EXPECT_EQ(l.ok, c.ok);
        EXPECT_EQ(l.rec.grids.size(), c.grids);
        EXPECT_LT(l.largest, kMegabyte);
        expectWithinTheForm(l.rec);
    }
}

TEST(CorrectionFileDamage, EveryTruncationLoadsWhatItHolds)
{
    TempFolder dir;
    const std::string good = twoGridFile(dir);
    const tagLenPar full = sdktest::twoGridRecord();
    MemoryFile file;
    ASSERT_TRUE(file.isOpen());
    const std::string path = file.set(good);
    for (std::size_t size = good.size() + 1; size-- > 0;) {
        SCOPED_TRACE("cut at " + std::to_string(size));
        file.cut(size);
        const Load l = load(path);
        // Shorter than the signature it is a text file without the nine points.
        EXPECT_EQ(l.ok, size >= 7);
        EXPECT_LT(l.largest, kMegabyte);
        expectWithinTheForm(l.rec);
        // A grid is kept once its side could be read.
        const std::size_t grids = size >= 64408 + 4 ? 2 : size >= 64000 + 4 ? 1 : 0;
        ASSERT_EQ(l.rec.grids.size(), grids);
        for (std::size_t g = 0; g < grids; ++g) EXPECT_EQ(l.rec.grids[g].n, full.grids[g].n);
        if (HasFailure()) break;
    }
}

// Mutated real files, binary and text, loaded under ASan: nothing may crash, leak, read out
// of bounds or ask for a megabyte.
TEST(CorrectionFileDamage, FuzzedFilesLoadOrFailCleanly)
{
    TempFolder dir;
    const std::string binary = twoGridFile(dir);
    std::string text = "[CalCoefs]\nValSize=90\nResolution=65535\norder=5\n[Cal3]\n";
    for (int i = 0; i < 9; ++i) text += "PNT" + std::to_string(i) + "=1.5 -2 3e1 4\n";
    text += "grid=1\nLineCount=5\nXT1=2\nk4=0.5\n[Cal5]\n";
    for (int i = 0; i < 25; ++i) text += "PNT" + std::to_string(i) + "=" + std::to_string(i) + " 0 1 2\n";
    const std::size_t interesting[] = {7, 10, 18, 34, 38, 42, 4096, 60000, 60004, 60008, 64000, 64004, 64408};
    std::mt19937 rng(kSeed);
    std::size_t largest = 0;
    int loaded = 0;
    MemoryFile file;
    ASSERT_TRUE(file.isOpen());
    for (int t = 0; t < kFuzzCases; ++t) {
        const bool isText = t % 4 == 3;
        std::string b = isText ? text : binary;
        const int edits = std::uniform_int_distribution<int>(1, 6)(rng);
        for (int e = 0; e < edits && !b.empty(); ++e) {
            const std::size_t at = std::uniform_int_distribution<std::size_t>(0, b.size() - 1)(rng);
            switch (std::uniform_int_distribution<int>(0, isText ? 3 : 4)(rng)) {
            case 0: b[at] = char(rng()); break;
            case 1: b.resize(at); break;
            case 2: b.insert(at, 1, isText ? " =;[]\n0e-"[rng() % 9] : char(rng())); break;
            case 3: b.erase(at, std::uniform_int_distribution<std::size_t>(1, 16)(rng)); break;
            default: {
                const std::size_t where = interesting[rng() % std::size(interesting)];
                const std::int32_t values[] = {0, -1, 1, 2, 65, 66, 999, 1000, std::int32_t(rng())};
                putInt(b, where, values[rng() % std::size(values)]);
            }
            }
        }
        const Load l = load(file.set(b));
        loaded += l.ok;
        largest = std::max(largest, l.largest);
        expectWithinTheForm(l.rec);
        if (HasFailure()) {
            ADD_FAILURE() << "case " << t;
            break;
        }
    }
    EXPECT_LT(largest, kMegabyte);
    RecordProperty("loaded", loaded);
    std::printf("%d of %d fuzzed files loaded; largest allocation %zu bytes\n", loaded, kFuzzCases, largest);
}

} // namespace
