/*
 * Checks a bounded byte ring three ways: fixed cases with hand-written results, random operations
 * mirrored on a deque model, and a two-thread transfer of a predictable stream. In each, bytes
 * must come out once and in order, a write takes only what fits, and a line read gives up nothing
 * until it finds a line end, unless the ring is full and the limit covers all of it. The random
 * test compares result, bytes and count after each operation, so any change to the ring's rules
 * has to be made in the model as well.
 */
#include "laser/connections/ByteRing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint8_t kCR = 13;
constexpr uint8_t kLF = 10;

std::vector<uint8_t> bytesOf(const std::string &text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::string textOf(const uint8_t *data, int32_t length)
{
    return std::string(reinterpret_cast<const char *>(data), size_t(length));
}

// Everything still stored, oldest first.
std::string drain(ByteRing &ring)
{
    // One byte more than the ring can hold, so a single read empties it and the buffer has an
    // element even at capacity 0.
    std::vector<uint8_t> out(size_t(ring.capacity()) + 1);
    const int32_t n = ring.read(out.data(), int32_t(out.size()));
    return textOf(out.data(), n);
}

// The ring's contract on a plain double-ended queue.
struct RingModel
{
    int32_t capacity = 0;
    std::deque<uint8_t> bytes;

    int32_t write(const uint8_t *src, int32_t length)
    {
        // Takes the part that fits and drops the rest: with capacity 8 and 6 bytes stored, a write
        // of 5 returns 2.
        const int32_t n = std::min(length, capacity - int32_t(bytes.size()));
        bytes.insert(bytes.end(), src, src + n);
        return n;
    }
    int32_t read(uint8_t *dst, int32_t length)
    {
        const int32_t n = std::min(length, int32_t(bytes.size()));
        std::copy_n(bytes.begin(), n, dst);
        bytes.erase(bytes.begin(), bytes.begin() + n);
        return n;
    }
    int32_t readLine(uint8_t *dst, int32_t length)
    {
        // The scan sees only what the caller has room for, so a line end beyond the limit counts
        // as not found.
        const int32_t limit = std::min(length, int32_t(bytes.size()));
        const auto isEnd = [](uint8_t b) { return b == kCR || b == kLF; };
        int32_t end = 0;
        while (end < limit && !isEnd(bytes[size_t(end)]))
            ++end;
        if (end == limit) {
            // A full ring with no line end could never accept one, so its whole content is handed
            // over as a line. A limit below the capacity still yields 0: 2048 stored bytes with
            // limit 2047 stay where they are.
            const bool full = capacity > 0 && int32_t(bytes.size()) == capacity && limit == capacity;
            return full ? read(dst, limit) : 0;
        }
        // Extends over the whole run of CR and LF bytes, in any order. For "abc\r\n\r\nxy" end is
        // 3 and n grows from 4 to 7, leaving "xy"; a limit of 3 on "ab\r\n" cuts the run and
        // leaves "\n".
        int32_t n = end + 1;
        while (n < limit && isEnd(bytes[size_t(n)]))
            ++n;
        return read(dst, n);
    }
};

} // namespace

TEST(ByteRing, WritesReadsAndLines)
{
    const std::string crlf = "\r\n";
    struct Case
    {
        const char *name;
        int32_t capacity;
        std::string before;  // written first
        std::string write;   // then written; -> written
        int32_t written;
        int32_t lineLimit;   // then one readLine of this limit, 0 for none
        std::string line;    // its result
        std::string left;    // what a read then finds
    };
    const std::string full2048(2048, 'x');
    const Case cases[] = {
        {"full ring takes what fits", 8, "abcdef", "ghijk", 2, 0, "", "abcdefgh"},
        {"full ring takes nothing", 4, "abcd", "e", 0, 0, "", "abcd"},
        {"no line end", 16, "", "abc", 3, 16, "", "abc"},
        {"terminator run", 16, "", "abc\r\n\r\nxy", 9, 16, "abc\r\n\r\n", "xy"},
        {"limit stops before the line end", 16, "", "ab\n", 3, 2, "", "ab\n"},
        {"limit cuts the terminator run", 16, "", "ab\r\n", 4, 3, "ab\r", "\n"},
        {"line end first", 16, "", "\nok", 3, 16, "\n", "ok"},
        {"CR now, LF later", 16, "", "ok\r", 3, 16, "ok\r", ""},
        {"full ring of one line", 2048, "", full2048, 2048, 2048, full2048, ""},
        {"full ring, limit too short", 2048, "", full2048, 2048, 2047, "", full2048},
        {"not full, no line end", 2048, "", std::string(2047, 'x'), 2047, 2048, "",
         std::string(2047, 'x')},
        {"full ring with a line end", 8, "", "abcdef\ngh", 8, 8, "abcdef\n", "g"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ByteRing ring;
        ring.allocate(c.capacity);
        const std::vector<uint8_t> before = bytesOf(c.before);
        // Must fit completely, since the expected count below adds the full size of this first
        // write.
        ASSERT_EQ(ring.write(before.data(), int32_t(before.size())), int32_t(before.size()));
        const std::vector<uint8_t> more = bytesOf(c.write);
        EXPECT_EQ(ring.write(more.data(), int32_t(more.size())), c.written);
        EXPECT_EQ(ring.count(), int32_t(before.size()) + c.written);
        // With limit 0 the line read is skipped, so the drain below shows the result of the writes
        // alone.
        if (c.lineLimit > 0) {
            std::vector<uint8_t> line(size_t(c.lineLimit));
            const int32_t n = ring.readLine(line.data(), c.lineLimit);
            EXPECT_EQ(textOf(line.data(), n), c.line);
        }
        // Comes last because it empties the ring. In the last case 'h' was refused by the full
        // ring, so only "g" is left after the line.
        EXPECT_EQ(drain(ring), c.left);
    }
}

TEST(ByteRing, LaterLineFeedIsALineOfItsOwn)
{
    ByteRing ring;
    ring.allocate(16);
    uint8_t line[16];
    ASSERT_EQ(ring.write(reinterpret_cast<const uint8_t *>("ok\r"), 3), 3);
    // The CR ends the line at once, without waiting to see whether an LF follows.
    EXPECT_EQ(textOf(line, ring.readLine(line, 16)), "ok\r");
    ASSERT_EQ(ring.write(reinterpret_cast<const uint8_t *>("\nok\n"), 4), 4);
    // The ring keeps no memory of the CR already taken, so a CR LF pair split over two writes
    // gives an extra line holding just the LF.
    EXPECT_EQ(textOf(line, ring.readLine(line, 16)), "\n");
    EXPECT_EQ(textOf(line, ring.readLine(line, 16)), "ok\n");
    EXPECT_EQ(ring.readLine(line, 16), 0);
}

TEST(ByteRing, ResetAllocateAndEmptyRings)
{
    ByteRing ring;
    uint8_t buffer[8] = {};
    // Never allocated: nothing goes in, nothing comes out.
    EXPECT_EQ(ring.write(reinterpret_cast<const uint8_t *>("ab"), 2), 0);
    EXPECT_EQ(ring.read(buffer, 8), 0);
    EXPECT_EQ(ring.readLine(buffer, 8), 0);

    ring.allocate(4);
    ASSERT_EQ(ring.write(reinterpret_cast<const uint8_t *>("abc"), 3), 3);
    // A zero-length read returns 0 even though three bytes are stored.
    EXPECT_EQ(ring.read(buffer, 0), 0);
    ring.reset();
    EXPECT_EQ(ring.count(), 0);
    EXPECT_EQ(ring.capacity(), 4);
    // All four bytes fit after the reset, so the full capacity is usable and no slot is held back.
    EXPECT_EQ(ring.write(reinterpret_cast<const uint8_t *>("wxyz"), 4), 4);
    EXPECT_EQ(drain(ring), "wxyz");

    ASSERT_EQ(ring.write(reinterpret_cast<const uint8_t *>("ab"), 2), 2);
    ring.allocate(6); // new storage drops the old contents
    EXPECT_EQ(ring.count(), 0);
    EXPECT_EQ(ring.write(reinterpret_cast<const uint8_t *>("abcdefg"), 7), 6);
    // A negative size acts as capacity 0, and the ring then refuses writes.
    ring.allocate(-1);
    EXPECT_EQ(ring.capacity(), 0);
    EXPECT_EQ(ring.write(reinterpret_cast<const uint8_t *>("a"), 1), 0);
}

// Random operations from every starting offset of the indices, so each copy and each line
// scan meets the wrap at every position, judged against the queue model.
TEST(ByteRing, RandomOperationsMatchTheModelAtEveryWrapOffset)
{
    constexpr int kOpsPerOffset = 3000;
    const int32_t capacities[] = {1, 2, 7, 16, 33};
    // The fixed seed repeats the same sequence on each run. The generator is not reseeded per
    // offset, so every offset gets different operations.
    std::mt19937 random(20260101);
    for (int32_t capacity : capacities) {
        for (int32_t offset = 0; offset < capacity; ++offset) {
            SCOPED_TRACE(testing::Message() << "capacity " << capacity << " offset " << offset);
            ByteRing ring;
            RingModel model;
            ring.allocate(capacity);
            model.capacity = capacity;
            std::vector<uint8_t> scratch(size_t(capacity) + 8);
            std::vector<uint8_t> expected(scratch.size());
            // Writing and reading back this many filler bytes moves the indices forward and leaves
            // the ring empty, so the model needs no matching step.
            std::fill(scratch.begin(), scratch.begin() + offset, uint8_t('.'));
            ASSERT_EQ(ring.write(scratch.data(), offset), offset);
            ASSERT_EQ(ring.read(scratch.data(), offset), offset);

            for (int op = 0; op < kOpsPerOffset; ++op) {
                // Runs from 0 to capacity + 3, covering empty and oversized requests; the 8 spare
                // bytes in the buffers leave room for it.
                const int32_t length = int32_t(random() % uint32_t(capacity + 4));
                switch (random() % 8) {
                case 0:
                case 1:
                case 2: {
                    // Letters with a line end now and then, so lines of every length occur.
                    for (int32_t i = 0; i < length; ++i) {
                        const uint32_t r = random() % 10;
                        // About one byte in five is a line end; the others are the letters 'c' to
                        // 'j'.
                        scratch[size_t(i)] = r == 0 ? kCR : r == 1 ? kLF : uint8_t('a' + r);
                    }
                    ASSERT_EQ(ring.write(scratch.data(), length), model.write(scratch.data(), length));
                    break;
                }
                case 3:
                case 4: {
                    const int32_t n = ring.read(scratch.data(), length);
                    ASSERT_EQ(n, model.read(expected.data(), length));
                    // Only the first n bytes are compared, as the rest of both buffers holds
                    // leftovers from earlier operations.
                    ASSERT_EQ(textOf(scratch.data(), n), textOf(expected.data(), n));
                    break;
                }
                case 5:
                case 6: {
                    const int32_t n = ring.readLine(scratch.data(), length);
                    ASSERT_EQ(n, model.readLine(expected.data(), length));
                    ASSERT_EQ(textOf(scratch.data(), n), textOf(expected.data(), n));
                    break;
                }
                default:
                    // Resets are kept rare, about one operation in 128, so the ring has time to
                    // fill and wrap between them.
                    if (random() % 16 == 0) {
                        ring.reset();
                        model.bytes.clear();
                    }
                    break;
                }
                ASSERT_EQ(ring.count(), int32_t(model.bytes.size()));
            }
        }
    }
}

// One thread fills, the other takes by reads and lines, as a connection and its I/O thread
// do; every byte arrives once and in order. Neither side sleeps: each yields while the ring
// is full or empty, and a deadline turns a stall into a failure rather than a hang.
TEST(ByteRingThreads, WriterAndReaderMoveTenMillionBytesInOrder)
{
    constexpr int64_t kTotal = 10'000'000;
    constexpr int32_t kCapacity = 2048;
    constexpr auto kDeadline = std::chrono::seconds(120);
    // Each byte depends only on its position, so the reader can check the stream without sharing
    // data with the writer. The pattern repeats after 37 * 23 = 851 bytes; losing exactly that
    // many would match, but the total would then fall short.
    const auto byteAt = [](int64_t i) {
        return i % 37 == 36 ? kLF : uint8_t('A' + i % 23);
    };

    ByteRing ring;
    ring.allocate(kCapacity);
    std::atomic<bool> timedOut{false};
    const auto start = std::chrono::steady_clock::now();
    // Called by both threads. Whichever first sees the deadline pass sets the atomic flag, which
    // ends the loops on both sides.
    const auto late = [&] {
        if (std::chrono::steady_clock::now() - start > kDeadline)
            timedOut = true;
        return timedOut.load();
    };

    std::thread writer([&] {
        std::vector<uint8_t> chunk(700);
        int64_t sent = 0;
        uint32_t step = 1;
        while (sent < kTotal && !late()) {
            // Between 1 and 700 bytes, so it fits the chunk, and capped so that the stream stops
            // exactly at kTotal.
            const int32_t want = int32_t(std::min<int64_t>(1 + (step++ * 131) % 700, kTotal - sent));
            for (int32_t i = 0; i < want; ++i)
                chunk[size_t(i)] = byteAt(sent + i);
            int32_t done = 0;
            while (done < want && !late()) {
                // A write may be partial, so the next one resumes at the first byte not yet
                // accepted.
                const int32_t n = ring.write(chunk.data() + done, want - done);
                if (n == 0)
                    std::this_thread::yield();
                done += n;
            }
            sent += done;
        }
    });

    int64_t received = 0;
    int64_t mismatches = 0;
    std::vector<uint8_t> buffer(kCapacity);
    uint32_t step = 1;
    while (received < kTotal && !late()) {
        const int32_t length = int32_t(1 + (step * 197) % kCapacity);
        // Plain reads and line reads must alternate even after a 0 result. The stream ends with 10
        // bytes after its last LF, which a line read would not return from a ring that isn't full.
        const int32_t n = (step++ % 2) ? ring.read(buffer.data(), length)
                                       : ring.readLine(buffer.data(), length);
        if (n == 0) {
            std::this_thread::yield();
            continue;
        }
        for (int32_t i = 0; i < n; ++i) {
            // Counted rather than asserted: a fatal assertion would return while the writer is
            // still joinable, and destroying such a thread terminates the program.
            if (buffer[size_t(i)] != byteAt(received + i))
                ++mismatches;
        }
        received += n;
    }
    // The writer's loops also check the deadline, so this join returns even after a stall.
    writer.join();
    EXPECT_FALSE(timedOut.load());
    EXPECT_EQ(received, kTotal);
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(ring.count(), 0);
}
