// Fixed-seed fuzzing of the legacy reader: mutated fixtures and random streams rich in marker
// bytes, read by objects with nested declared objects. Run under ASan+UBSan, any read past the
// data or undefined step is a report; the block buffer never grows beyond twice the stream and the
// live heap stays small.
#include "LegacyRecords.h"

#include <gtest/gtest.h>

#include <random>

using namespace legacytest;

namespace {

constexpr unsigned kSeed = 264;
constexpr int kRuns = 100000;
constexpr std::size_t kLiveHeapLimit = 8u << 20;
constexpr std::size_t kMaxRandomBody = 600;

// Names the fuzzer likes to write, so that declared properties are hit as well as skipped.
const char *const kNames[] = {"i", "d", "w", "n", "inner", "owned", "raw", "zz"};
const char *const kPieces[] = {"{", "}", ",", "{:*j", "}!~p", ",8^+"};

std::string mutate(std::string s, std::mt19937 &rng)
{
    const int edits = 1 + int(rng() % 4);
    for (int e = 0; e < edits && !s.empty(); ++e) {
        const std::size_t at = rng() % s.size();
        switch (rng() % 6) {
        case 0: s[at] = char(rng()); break;
        case 1: s.erase(at, 1 + rng() % 8); break;
        case 2: s.insert(at, kPieces[rng() % 6]); break;
        case 3: s.resize(at); break;
        case 4: {
            // A length field gone wild.
            const std::int32_t values[] = {-1, INT32_MIN, INT32_MAX, 0, 1 << 20, int(s.size())};
            s.replace(at, 4, le32(values[rng() % 6]));
            break;
        }
        default: s.insert(at, nameBlock(kNames[rng() % 8])); break;
        }
    }
    return s;
}

std::string randomStream(std::mt19937 &rng)
{
    std::string s = header(std::uint8_t(rng() % 2 == 0 ? 1 : 2));
    s += kPieces[rng() % 2 == 0 ? 0 : 3];
    const std::size_t body = rng() % kMaxRandomBody;
    while (s.size() < SriFile::kHeaderSize + body) {
        switch (rng() % 5) {
        case 0: s += kPieces[rng() % 6]; break;
        case 1: s += nameBlock(kNames[rng() % 8]); break;
        case 2: s += le32(std::int32_t(rng() % 16) - 2); break;
        default: s += char(rng()); break;
        }
    }
    return s;
}

} // namespace

TEST(SriFileFuzzTest, MutatedAndRandomStreamsReadSafely)
{
    const char *const fixtures[] = {"v1_every_width.bin", "v2_every_width.bin", "v81_every_width.bin",
                                    "v1_nested.bin",      "v2_nested.bin",      "v1_undeclared.bin",
                                    "v2_undeclared.bin",  "v1_short_tail.bin",  "v2_marker_in_value.bin"};
    std::vector<std::string> seeds;
    for (const char *name : fixtures) {
        seeds.push_back(fixture(name));
        ASSERT_FALSE(seeds.back().empty()) << name;
    }

    std::mt19937 rng(kSeed);
    const std::size_t heapBefore = liveHeapBytes();
    std::size_t heapPeak = 0;
    int good = 0, failed = 0;
    for (int run = 0; run < kRuns; ++run) {
        const std::string stream = run % 2 == 0 ? mutate(seeds[rng() % seeds.size()], rng) : randomStream(rng);
        const std::vector<char> bytes = exact(stream);
        SriFile file;
        file.readFromStream(bytes.data(), bytes.size());
        if (run % 3 == 0) {
            Nested r;
            r.Read(&file);
            heapPeak = std::max(heapPeak, liveHeapBytes() - heapBefore);
        } else if (run % 3 == 1) {
            EveryWidth r;
            r.Read(&file);
            heapPeak = std::max(heapPeak, liveHeapBytes() - heapBefore);
        } else {
            OnlyI r;
            r.Read(&file);
            heapPeak = std::max(heapPeak, liveHeapBytes() - heapBefore);
        }
        heapPeak = std::max(heapPeak, liveHeapBytes() - heapBefore);
        (file.IsOk() ? good : failed) += 1;
        if (!file.IsOk()) {
            ASSERT_FALSE(file.GetError().empty()) << "run " << run;
        }
        ASSERT_LE(file.bufferSize(), std::max<std::size_t>(1024, 2 * (bytes.size() + 3))) << "run " << run;
    }
    // Live heap while a stream is being read, not the sanitizer's quarantine of freed blocks.
    EXPECT_LT(heapPeak, kLiveHeapLimit);
    // Both outcomes are exercised, not only the refusals.
    EXPECT_GT(good, 100);
    EXPECT_GT(failed, 100);
}
