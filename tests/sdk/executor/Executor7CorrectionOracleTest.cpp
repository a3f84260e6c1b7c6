// The box correction packet judged by numpy: the script forms the factor matrix as a product of
// the flip, swap and box matrices in single precision on its own, and the packet's fixed-point
// factors must match it to the bit.

#include "CommandPackets.h"

#include "support/PythonOracle.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

using sdktest::CommandBed;

namespace {

const char *const kBoxScript = R"PY(
import sys
import numpy as np

f32 = np.float32
ONE = f32(16384)

def fixed(v):
    t = np.trunc(f32(v))
    return int(np.clip(t, -32768, 32767)) & 0xFFFF

out = []
for line in sys.stdin:
    bx, by, px, py, tx, ty, sx, sy, xinv, yinv, swap = line.split()
    sx, sy = f32(float(sx) / 100.0), f32(float(sy) / 100.0)
    px, py = f32(float(px) - 1.0), f32(float(py) - 1.0)
    box = np.array([[sx, py * sx], [px * sy, sy]], dtype=np.float32)
    order = np.array([[0, 1], [1, 0]] if swap == '1' else [[1, 0], [0, 1]], dtype=np.float32)
    flips = np.diag(np.array([-1 if xinv == '1' else 1, -1 if yinv == '1' else 1], dtype=np.float32))
    m = (flips @ order @ box).astype(np.float32) * ONE
    words = [fixed(f32(float(tx) - 1.0) * ONE), fixed(f32(float(ty) - 1.0) * ONE),
             fixed(f32(float(bx) - 1.0) * ONE), fixed(f32(float(by) - 1.0) * ONE),
             fixed(m[0][0]), fixed(m[0][1]), fixed(m[1][0]), fixed(m[1][1])]
    packet = bytes([0x02, 0x24, 24, 0]) + b''.join(w.to_bytes(2, 'big') for w in words) + bytes(4)
    out.append(packet.hex())
sys.stdout.write('\n'.join(out) + '\n')
)PY";

struct BoxCase
{
    GalvoBox box;
    bool xInvert = false;
    bool yInvert = false;
    bool swap = false;
    const char *bytes = nullptr; // the factors spelled out, where they are
};

} // namespace

TEST(Executor7CorrectionOracle, BoxFactorsAgreeWithNumpy)
{
    ASSERT_TRUE(sdktest::pythonHasModule("numpy"));
    std::vector<BoxCase> cases;
    cases.push_back({GalvoBox{}, false, false, false, "022418000000000000000000400000000000400000000000"});
    cases.push_back({GalvoBox{}, true, false, false, "022418000000000000000000c00000000000400000000000"});
    cases.push_back({GalvoBox{}, false, false, true, "022418000000000000000000000040004000000000000000"});
    GalvoBox scaled;
    scaled.scaleX = 101.0;
    cases.push_back({scaled, false, false, false, "02241800000000000000000040a300000000400000000000"});
    GalvoBox skewed;
    skewed.prrlX = 1.01;
    skewed.prrlY = 0.98;
    skewed.bucketX = 0.995;
    skewed.trapeY = 1.002;
    cases.push_back({skewed, true, true, true});
    GalvoBox wild;
    wild.scaleX = 250.0; // beyond the field: kept at the largest factor
    wild.prrlY = -3.0;
    cases.push_back({wild, false, true, false});
    std::mt19937 random(2024);
    std::uniform_real_distribution<double> near(0.9, 1.1);
    std::uniform_real_distribution<double> scale(90.0, 110.0);
    for (int i = 0; i < 200; ++i) {
        GalvoBox b;
        b.bucketX = near(random);
        b.bucketY = near(random);
        b.prrlX = near(random);
        b.prrlY = near(random);
        b.trapeX = near(random);
        b.trapeY = near(random);
        b.scaleX = scale(random);
        b.scaleY = scale(random);
        cases.push_back({b, (i & 1) != 0, (i & 2) != 0, (i & 4) != 0});
    }

    std::ostringstream input;
    input.precision(17);
    std::vector<std::string> ours;
    for (const BoxCase &c : cases) {
        CommandBed bed(BOARD_PROTOCOL_1);
        GalvoParam galvo;
        galvo.boxCorPar = c.box;
        galvo.bXInvert = c.xInvert;
        galvo.bYInvert = c.yInvert;
        galvo.bXYFlip = c.swap;
        bed.probe7->sendGalvoBoxParam(galvo);
        ours.push_back(sdktest::hexJoined(bed.queued()));
        const GalvoBox &b = c.box;
        input << b.bucketX << ' ' << b.bucketY << ' ' << b.prrlX << ' ' << b.prrlY << ' ' << b.trapeX << ' '
              << b.trapeY << ' ' << b.scaleX << ' ' << b.scaleY << ' ' << c.xInvert << ' ' << c.yInvert << ' '
              << c.swap << '\n';
    }
    const sdktest::PythonAnswer answer = sdktest::runPython(kBoxScript, input.str());
    ASSERT_TRUE(answer.ran) << answer.error;
    std::istringstream lines(answer.output);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        std::string expected;
        ASSERT_TRUE(std::getline(lines, expected));
        EXPECT_EQ(ours[i], expected);
        if (cases[i].bytes != nullptr) {
            EXPECT_EQ(ours[i], cases[i].bytes);
        }
    }
}
