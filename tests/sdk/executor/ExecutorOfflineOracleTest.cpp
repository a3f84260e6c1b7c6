// Offline-program list commands of both generations judged by Python's struct module: the
// document table, the patch of its addresses at download time, blocks, inputs and the program
// size.

#include "executor/AxisBed.h"

#include "support/PythonOracle.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>

namespace {

using axistest::AxisBed;

// Each printed line is a name and its packets in hex, separated by blanks. Addresses travel
// halved. For number 0x12345678 at 0x1000, protocol 5 keeps the low byte and a 24-bit address, 78
// 000800, in a packet zero-filled to twelve bytes; protocol 7 sends the number little-endian and
// the address big-endian, 78563412 00000800, behind a header that holds the packet's full length.
// A table has eight places in four packets, so of ten entries the last two are dropped, and
// missing ones are zero.
const char *const kScript = R"PY(
import struct

def long_form(code, body):
    return struct.pack('>H', code) + body + bytes(10 - len(body))

def short(code, body):
    return struct.pack('>HBB', code, len(body) + 4, 0) + body

def p5_param(entries):
    out = []
    for k in range(4):
        a, b = entries[2 * k], entries[2 * k + 1]
        out.append(long_form(0x0260 + k, struct.pack('>B', a[0] & 0xFF) + struct.pack('>I', a[1] // 2)[1:]
                             + struct.pack('>B', b[0] & 0xFF) + struct.pack('>I', b[1] // 2)[1:]))
    return out

def p7_param(entries):
    return [short(0x0260 + k, struct.pack('<I', entries[2 * k][0]) + struct.pack('>I', entries[2 * k][1] // 2)
                  + struct.pack('<I', entries[2 * k + 1][0]) + struct.pack('>I', entries[2 * k + 1][1] // 2))
            for k in range(4)]

one = [(0x12345678, 0x1000)] + [(0, 0)] * 7
ten = [(0x100 + i, 0x200 * i) for i in range(10)]
table = [0, 0x100, 0x200, 0x300, 0x400, 0x500, 0x600, 0x700]
rows = {
    'p5_one': p5_param(one),
    'p7_one': p7_param(one),
    'p5_ten': p5_param(ten[:8]),
    'p7_ten': p7_param(ten[:8]),
    'p5_patched': [p5_param([(ten[i][0], table[i]) for i in range(8)])[1]],
    'p7_patched': [p7_param([(ten[i][0], table[i]) for i in range(8)])[1]],
    'p5_seven': [p5_param(ten[:8])[1]],
    'p5_inport': [long_form(0x2F90, struct.pack('>HHHB', 1, 2, 3, 1))],
    'p7_inport': [short(0x0290, struct.pack('<II', 0x10001, 2) + struct.pack('>HBB', 3, 1, 0))],
    'p5_block': [long_form(0x2F91, struct.pack('>HBB', 0xABCD, 0x78, 1))],
    'p7_block': [short(0x0291, struct.pack('<I', 0x12345678) + struct.pack('>HBB', 0xABCD, 1, 0))],
    'p7_stop': [short(0x0293, struct.pack('<II', 0x01020304, 5))],
    'p7_warn': [short(0x0294, struct.pack('<IIII', 1, 2, 3, 0xA0B0C0D0))],
    # The program size after the table: four packets of 12 (protocol 5) or 20 bytes, halved.
    'p5_sram': [long_form(0x2F92, struct.pack('>B', 0) + struct.pack('>I', 48 // 2)[1:])],
    'p7_sram': [short(0x0292, struct.pack('>I', 80 // 2))],
}
for name, packets in rows.items():
    print(name, ' '.join(p.hex() for p in packets))
)PY";

// Has to produce the same pairs as the list ten in the script: entry 3 is number 0x103 at address
// 0x600.
std::vector<OfflineParam> entries(int n)
{
    std::vector<OfflineParam> out;
    for (int i = 0; i < n; ++i)
        out.push_back({static_cast<std::uint32_t>(0x100 + i), static_cast<std::uint32_t>(0x200 * i)});
    return out;
}

// Runs one command on a fresh bed and returns what it queued, in the script's format of hex
// packets joined by blanks. A new bed for each call keeps packets of one row out of the next.
template <class Generation>
std::string queued(int protVer, const std::function<void(Generation &)> &run)
{
    AxisBed<Generation> bed(protVer);
    run(*bed.executor);
    return axistest::hexJoined(bed.queued());
}

// The queued parameter packet 0x0261 after the download-time patch from table.
template <class Generation>
std::string patched(int protVer, std::vector<unsigned> table)
{
    AxisBed<Generation> bed(protVer);
    bed.executor->sendOfflineParam(entries(8));
    // Packet 1 carries entries 2 and 3. A full table replaces their addresses 0x400 and 0x600 with
    // 0x200 and 0x300, which go out halved as 0x100 and 0x180. The packet stays in the executor's
    // list and is only borrowed here.
    GvcCmd *second = bed.executor->m_cmdList.at(1);
    bed.executor->modifyOfflineAddr(second, table);
    return axistest::hexOf(axistest::Bytes(second->data(), second->data() + second->length()));
}

} // namespace

TEST(ExecutorOfflineOracle, ListCommandsMatchTheWireLayouts)
{
    const sdktest::PythonAnswer answer = sdktest::runPython(kScript, "");
    ASSERT_TRUE(answer.ran) << answer.error;
    std::map<std::string, std::string> expected;
    std::istringstream lines(answer.output);
    // Splits at the first blank only, since the packets after the name are themselves separated by
    // blanks.
    for (std::string line; std::getline(lines, line);)
        expected[line.substr(0, line.find(' '))] = line.substr(line.find(' ') + 1);

    const std::vector<unsigned> table = {0, 0x100, 0x200, 0x300, 0x400, 0x500, 0x600, 0x700};
    // One address short of the eight places. The expected row is the unpatched packet, so a table
    // of this length must leave the addresses as they were queued.
    const std::vector<unsigned> seven(table.begin(), table.end() - 1);
    const std::vector<OfflineParam> one = {{0x12345678, 0x1000}};
    std::map<std::string, std::string> got = {
        {"p5_one", queued<Executor5>(5, [&](Executor5 &e) { e.sendOfflineParam(one); })},
        {"p7_one", queued<Executor7>(7, [&](Executor7 &e) { e.sendOfflineParam(one); })},
        {"p5_ten", queued<Executor5>(5, [](Executor5 &e) { e.sendOfflineParam(entries(10)); })},
        {"p7_ten", queued<Executor7>(7, [](Executor7 &e) { e.sendOfflineParam(entries(10)); })},
        {"p5_patched", patched<Executor5>(5, table)},
        {"p7_patched", patched<Executor7>(7, table)},
        {"p5_seven", patched<Executor5>(5, seven)},
        {"p5_inport", queued<Executor5>(5, [](Executor5 &e) { e.sendMarkInport(0x10001, 2, 3, true); })},
        {"p7_inport", queued<Executor7>(7, [](Executor7 &e) { e.sendMarkInport(0x10001, 2, 3, true); })},
        {"p5_block", queued<Executor5>(5, [](Executor5 &e) { e.sendOfflineBlock(0xABCD, 0x12345678, true); })},
        {"p7_block", queued<Executor7>(7, [](Executor7 &e) { e.sendOfflineBlock(0xABCD, 0x12345678, true); })},
        {"p7_stop", queued<Executor7>(7, [](Executor7 &e) { e.sendOfflineStopIo(0x01020304, 5); })},
        {"p7_warn", queued<Executor7>(7, [](Executor7 &e) { e.sendOfflineWarnIo(1, 2, 3, 0xA0B0C0D0); })},
    };
    // The program size is measured in offline mode, where the packets go to the offline queue.
    {
        // Four table packets of 12 bytes make 48, sent halved as 24; with protocol 7 it is 4 * 20
        // = 80, sent as 40. The packet that carries the size does not count itself. Only the last
        // packet is compared, as the table has rows of its own.
        AxisBed<Executor5> bed(5);
        bed.executor->setOfflineMode(true);
        bed.executor->sendOfflineParam(one);
        bed.executor->sendSramBack();
        got["p5_sram"] = axistest::hexOf(bed.offlineQueued().back());
    }
    {
        AxisBed<Executor7> bed(7);
        bed.executor->setOfflineMode(true);
        bed.executor->sendOfflineParam(one);
        bed.executor->sendSramBack();
        got["p7_sram"] = axistest::hexOf(bed.offlineQueued().back());
    }
    // Equal counts catch a script row that nothing here produces. The loop catches the reverse,
    // because looking up an unknown name yields an empty string that no queued packet matches.
    EXPECT_EQ(got.size(), expected.size());
    for (const auto &[name, packets] : got)
        EXPECT_EQ(packets, expected[name]) << name;
}
