// Packet bytes judged by Python's struct module, packed from the wire layouts of the packets.

#include "executor/GvcCmd.h"
#include "executor/GvcCmdList.h"

#include "support/PythonOracle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string hexOf(const std::uint8_t *data, std::size_t n)
{
    std::string out;
    char buf[3];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", data[i]);
        out += buf;
    }
    return out;
}

std::string hexOf(const GvcCmd &cmd)
{
    return hexOf(cmd.data(), cmd.length());
}

// Each line of the script's output is the hex of one expected packet, in the order below.
const char *const kScript = R"PY(
import struct
rows = [
    struct.pack('>H5H', 0x0123, 0, 0, 0, 0, 0),
    struct.pack('>HHHHHH', 0x0001, 0, 0x1234, 0, 0, 0),
    struct.pack('>HBB', 0x0A00, 4, 0),
    struct.pack('>HBB8x', 0x0A00, 12, 0),
    struct.pack('>HBB8x', 0x0A00, 0, 0),
    struct.pack('>HBB300x', 0x0A00, 304 & 0xFF, 0),
    struct.pack('>HBBI', 0x0A00, 8, 0, 0x01020304),
    struct.pack('>HBB', 0x0A00, 8, 0) + struct.pack('<I', 0x01020304),
    struct.pack('>H5H', 0x0101, 1, 2, 3, 4, 5) + struct.pack('>H5H', 0x0202, 0, 0, 0, 0, 0),
]
for r in rows:
    print(r.hex())
)PY";

} // namespace

TEST(GvcCmdOracle, PacketsMatchTheWireLayouts)
{
    const sdktest::PythonAnswer answer = sdktest::runPython(kScript, "");
    ASSERT_TRUE(answer.ran) << answer.error;
    std::istringstream lines(answer.output);
    std::vector<std::string> expected;
    for (std::string line; std::getline(lines, line);)
        expected.push_back(line);
    ASSERT_EQ(expected.size(), 9u);

    std::vector<std::string> got;
    got.push_back(hexOf(GvcCmd(0x0123, true)));
    {
        GvcCmd c(0x0001, true);
        c.setParam2(0x1234);
        got.push_back(hexOf(c));
    }
    got.push_back(hexOf(GvcCmd(0x0A00, false)));
    {
        GvcCmd c(0x0A00, false);
        c.resize(8, true);
        got.push_back(hexOf(c));
    }
    {
        GvcCmd c(0x0A00, false);
        c.resize(8, false);
        got.push_back(hexOf(c));
    }
    {
        GvcCmd c(0x0A00, false);
        c.resize(300, true);
        EXPECT_EQ(c.length(), 304);
        got.push_back(hexOf(c));
    }
    const std::uint32_t number = 0x01020304; // host memory, whatever the host's order
    {
        GvcCmd c(0x0A00, false);
        c.resize(4, true);
        c.setBytes(0, &number, 4, false);
        got.push_back(hexOf(c));
    }
    {
        GvcCmd c(0x0A00, false);
        c.resize(4, true);
        c.setBytes(0, &number, 4, true);
        got.push_back(hexOf(c));
    }
    {
        GvcCmdList list;
        auto *a = new GvcCmd(0x0101, true);
        a->setParam1(1);
        a->setParam2(2);
        a->setParam3(3);
        a->setParam4(4);
        a->setParam5(5);
        list.add(a);
        list.add(new GvcCmd(0x0202, true));
        auto *tail = new GvcCmd(0x0A00, false);
        tail->resize(4, true);
        list.add(tail);
        std::uint32_t length = 0;
        std::unique_ptr<std::uint8_t[]> block = list.takeBlock(24, length);
        ASSERT_TRUE(block);
        got.push_back(hexOf(block.get(), length));
        EXPECT_EQ(list.totalLength(), 8u);
    }
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(got[i], expected[i]) << "row " << i;
}
