#pragma once

// Board replies packed by Python's struct module from the reply layouts of the state queries,
// so the tests judge the executor's reading against bytes it did not make itself. Each row is
// one line: a layout name, then the layout's values in order (decimal or 0x...). The answer is
// one 256-byte reply per row.
//
//   base7   status nBoardStat flags auxByte auxWord1 finished free24 in out aux2 aux3 mark aux4
//   base5   stateByte inputs freeSteps aux2 axisByte counter
//   ext7    status w0 w1 p0 p1 p2 w3 w4 w5 st01 st2 laser ext2
//   ext5    laserByte w3 w5
//   axis5   status signals pos0 pos1
//   heart7  status counter
//   plain   status byte2 byte10 byte11          (mode and control replies)

#include "support/PythonOracle.h"

#include <sstream>
#include <string>
#include <vector>

namespace sdktest {

inline const char *stateReplyScript()
{
    return R"PY(
import struct, sys
CODES = {'base7': 0xAA05, 'base5': 0x0101, 'ext7': 0xAA07, 'ext5': 0x0103, 'axis5': 0x1667,
         'heart7': 0xAA01, 'plain': 0}
out = []
for line in sys.stdin:
    f = line.split()
    if not f:
        continue
    kind, v = f[0], [int(x, 0) for x in f[1:]]
    r = bytearray(256)
    struct.pack_into('>H', r, 0, CODES[kind])
    if kind == 'base7':
        status, stat, flags, auxb, aux1, fin, free, inp, outp, a2, a3, mark, a4 = v
        struct.pack_into('>BxBBBxHxxB', r, 2, status, stat, flags, auxb, aux1, fin)
        r[13:16] = free.to_bytes(3, 'big')
        struct.pack_into('>IIHHHH', r, 16, inp, outp, a2, a3, mark, a4)
    elif kind == 'base5':
        state, inputs, steps, a2, axes, counter = v
        struct.pack_into('>BxxBBBBH', r, 2, state, inputs, steps, a2, axes, counter)
    elif kind == 'ext7':
        status, w0, w1, p0, p1, p2, w3, w4, w5, st01, st2, laser, e2 = v
        struct.pack_into('>BxIIiiixxxxIIIBBBB', r, 2, status, w0, w1, p0, p1, p2, w3, w4, w5,
                         st01, st2, laser, e2)
    elif kind == 'ext5':
        laser, w3, w5 = v
        struct.pack_into('>BxII', r, 2, laser, w3, w5)
    elif kind == 'axis5':
        status, signals, p0, p1 = v
        struct.pack_into('>BBii', r, 2, status, signals, p0, p1)
    elif kind == 'heart7':
        status, counter = v
        struct.pack_into('>Bx', r, 2, status)
        struct.pack_into('<H', r, 4, counter)
    elif kind == 'plain':
        status, b10, b11 = v
        r[2], r[10], r[11] = status, b10, b11
    out.append(r.hex())
sys.stdout.write('\n'.join(out) + '\n')
)PY";
}

// The replies for rows, in order; empty when the interpreter did not run (the error says why).
inline std::vector<std::vector<unsigned char>> stateReplies(const std::vector<std::string> &rows, std::string &error)
{
    std::string input;
    for (const std::string &row : rows)
        input += row + '\n';
    const PythonAnswer answer = runPython(stateReplyScript(), input);
    std::vector<std::vector<unsigned char>> replies;
    if (!answer.ran) {
        error = answer.error;
        return replies;
    }
    std::istringstream lines(answer.output);
    std::string hex;
    while (lines >> hex) {
        std::vector<unsigned char> bytes;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        replies.push_back(std::move(bytes));
    }
    return replies;
}

} // namespace sdktest
