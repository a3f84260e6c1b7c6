// Python's struct module packs the correction block's default content from its byte table; the
// block's 600 bytes must be those bytes.
#include "param/galvo/GalvoCalPar.h"

#include "support/PythonOracle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const std::string kPackScript = R"PY(
import math, struct
block = (struct.pack('<36f', *([0.0] * 36))
         + struct.pack('<2d', 0, 0) + struct.pack('<d', 1.0) + struct.pack('<4d', 0, 0, 0, 0)
         + struct.pack('<d', 1.0) + struct.pack('<2d', 0, 0) + struct.pack('<4d', 50, 50, 50, 50)
         + struct.pack('<2d', 0, 0) + struct.pack('<6d', *([1.0] * 6)) + struct.pack('<6d', *([0.0] * 6))
         + struct.pack('<d', math.pi / 2) + bytes(224))
assert len(block) == 600
print(block.hex())
)PY";

TEST(GalvoCalOracle, DefaultCorrectionBlockIsThePackedTable)
{
    const CalDataPt9 block;
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(&block);
    std::string hex;
    for (std::size_t i = 0; i < sizeof(block); ++i) {
        char digits[3];
        std::snprintf(digits, sizeof(digits), "%02x", bytes[i]);
        hex += digits;
    }
    const sdktest::PythonAnswer answer = sdktest::runPython(kPackScript, "");
    ASSERT_TRUE(answer.ran) << answer.error;
    EXPECT_EQ(answer.output, hex + "\n");

    // A copy assignment takes the block byte for byte.
    CalDataPt9 changed;
    changed.values[28] = 0.0;
    changed.reserved[0] = 1;
    changed = block;
    EXPECT_EQ(std::memcmp(&changed, &block, sizeof(block)), 0);
}

} // namespace
