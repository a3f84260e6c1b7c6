// Frames judged by Python's struct module: the script packs each frame from the wire layout
// (header, big-endian length, byte 4, padded payload, checksum) on its own, and our frames
// must match it byte for byte.
#include "transfer/TransferPackage.h"

#include "support/PythonOracle.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string hexOf(const unsigned char *data, std::size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 15]);
    }
    return out;
}

} // namespace

TEST(TransferPackageOracle, FramesAgreeWithStructPacking)
{
    constexpr int kCases = 10000;
    std::mt19937 random(2560);
    std::uniform_int_distribution<int> size(1, 1536);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> small(0, 3);
    std::ostringstream input;
    std::vector<std::string> ours;
    ours.reserve(kCases);
    int grown = 0;
    for (int i = 0; i < kCases; ++i) {
        // Short payloads, where the covered positions overlap, are drawn as often as long ones.
        const int n = small(random) == 0 ? 1 + byte(random) % 14 : size(random);
        std::vector<unsigned char> payload(static_cast<std::size_t>(n));
        for (unsigned char &b : payload)
            b = static_cast<unsigned char>(byte(random));
        const bool enlarge = byte(random) % 2 == 0;
        const int channel = byte(random) % 2;
        const int seq = byte(random) % 16;
        const int retry = byte(random) % 8;

        TransferPackage frame;
        ASSERT_TRUE(frame.init(payload.data(), n, enlarge));
        frame.setSeqReCh(static_cast<unsigned char>(channel), static_cast<unsigned char>(seq),
                         static_cast<unsigned char>(retry));
        if (frame.getCapacity() > 1536)
            ++grown;
        ours.push_back(hexOf(reinterpret_cast<const unsigned char *>(frame.getDataPtr()), frame.getPackageLen()));
        input << hexOf(payload.data(), payload.size()) << ' ' << enlarge << ' ' << channel << ' ' << seq << ' '
              << retry << '\n';
    }
    const std::string script = R"PY(
import struct, sys
out = []
for line in sys.stdin:
    hexp, enlarge, channel, seq, retry = line.split()
    payload = bytes.fromhex(hexp)
    padded = len(payload)
    if enlarge == '1':
        padded += padded % 2
        padded = max(padded, 12)
    total = padded + 8
    flags4 = (int(channel) << 7) | ((int(retry) & 7) << 4) | (int(seq) & 15)
    frame = bytearray(struct.pack('<H', 0xFFFE) + struct.pack('>H', total) + struct.pack('BB', flags4, 0))
    frame += payload + bytes(padded - len(payload)) + bytes(2)
    frame[total - 1] = (frame[6] + frame[7] + frame[total - 4] + frame[total - 3]) & 0xFF
    out.append(frame.hex())
sys.stdout.write('\n'.join(out) + '\n')
)PY";
    const sdktest::PythonAnswer answer = sdktest::runPython(script, input.str());
    ASSERT_TRUE(answer.ran) << answer.error;
    std::istringstream lines(answer.output);
    std::string line;
    int judged = 0, wrong = 0;
    while (std::getline(lines, line)) {
        if (judged < kCases && line != ours[static_cast<std::size_t>(judged)] && ++wrong <= 5)
            ADD_FAILURE() << "case " << judged << ":\npython " << line << "\nours   " << ours[static_cast<std::size_t>(judged)];
        ++judged;
    }
    EXPECT_EQ(judged, kCases);
    EXPECT_EQ(wrong, 0);
    // Payloads near 1536 bytes need a larger buffer than a new frame's.
    EXPECT_GT(grown, 10);
}
