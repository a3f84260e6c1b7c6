// The laser and marking packets of both board generations, judged by Python's struct module:
// the script packs every packet from the board's wire layouts on its own, and the queued
// packets must match it byte for byte. Rows the layouts spell out in bytes also carry those
// bytes, so the script itself is checked against them.

#include "CommandPackets.h"

#include "support/PythonOracle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using sdktest::CommandBed;

// Packs each input line (one or more operations on a fresh executor, split by ';') into the hex
// of the packets they queue, blank-separated, one output line per input line.
const char *const kPacketScript = R"PY(
import math, struct, sys

M16, M24, M32 = 0xFFFF, 0xFFFFFF, 0xFFFFFFFF

def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]

def rnd(x):
    # halves away from zero
    if not math.isfinite(x):
        return x
    return math.floor(abs(x) + 0.5) * (1 if x >= 0 else -1)

def clamp(v, mx):
    # counts never wrap: NaN and negatives give 0, too large gives the field's largest value
    if v != v or v <= 0:
        return 0
    return mx if v >= mx else int(v)

def rcount(x, mx):
    return clamp(rnd(x), mx)

def period(clock, f, mx, off=0.0):
    if not (f > 0) or not math.isfinite(f):
        return mx
    return rcount(clock / f + off, mx)

def be(v, n):
    return (v & ((1 << (8 * n)) - 1)).to_bytes(n, 'big')

def long(code, words=(0, 0, 0, 0, 0)):
    return struct.pack('>HHHHHH', code, *words)

def short(code, payload):
    return struct.pack('>HBB', code, (len(payload) + 4) & 0xFF, 0) + payload

def num(t):
    if t in ('nan', 'inf', '-inf'):
        return float(t)
    return float(t) if ('.' in t or 'e' in t) else int(t, 0)

class Board:
    def __init__(self):
        self.mopa = 0
        self.upm = 546.0

    # ---- protocol 5 ----
    def move5(self, code, x, y, time, delay):
        absolute = code in (0x0241, 0x0243)
        if time == 0 and (absolute or x != 0 or y != 0):
            time = 1
        return [long(code, (time, x & M16, y & M16, 0, delay))]

    def delay5(self, n):
        out = [self.move5(0x0242, 0, 0, 1, 65534)[0] for _ in range(n // 65535)]
        if n % 65535:
            out += self.move5(0x0242, 0, 0, 1, n % 65535 - 1)
        return out

    def fiber5(self, kind, f, w, power, wait):
        if kind == 6:
            per, pul = period(50000.0, f, M16, -1.0), rcount(w * 50 + 0.01, M16)
        else:
            per, pul = period(48000.0, f, M16), rcount(w * 48, M16)
        return [struct.pack('>HBBB', 0x0210, 0, 0, 0) + struct.pack('>HHB', per, pul, min(power * 255 // 100, 255))
                + struct.pack('>H', wait)]

    def mopa5(self, kind, pulse):
        if kind != 3 or pulse == self.mopa:
            return []
        self.mopa = pulse
        return [long(0x0206, (0xA501, pulse, 0, 0, 0))]

    def len5(self, kind, red, mark, inverse, swap, moOn, res):
        codes = {0: 0x22, 1: 0x33, 2: 0x00, 3: 0x11, 4: 0x44, 5: 0x55, 6: 0x22}
        mode = 0x22 if red else (0x11 if mark == 100 else 0)
        flags = 0x41 | (0x02 if inverse and kind in (1, 4) else 0) | (0x08 if swap else 0)
        mo = clamp(moOn, M16) if kind in (1, 2, 3, 4) else 0
        return [struct.pack('>HBBBBH', 0x0211, codes.get(kind, 0), mode, flags, 0, mo) + bytes(4),
                long(0x0212, (0, 0, res & M16, res & M16, 0))]

    def preion5(self, kind, enable, endOpen, time):
        if kind not in (1, 4) or not enable:
            return []
        return [struct.pack('>HB', 0x0218, 3 if endOpen else 7) + struct.pack('>H', time) + bytes(7)]

    def co2pre5(self, kind, preion, fps, freq, pw, start, step, f):
        if kind != 0:
            return [long(0x0217)]
        p = f32(period(48000.0, f, M32))
        s = clamp(math.trunc(f32(p * f32(start)) / 100.0), M16)
        t = clamp(math.trunc(f32(p * f32(step)) / 100.0), M16)
        return [struct.pack('>HBB', 0x0217, preion | fps << 1, 0)
                + struct.pack('>HHHH', period(48000.0, f32(freq), M16), rcount(pw * 48, M16), s, t)]

    def da5(self, v):
        return [long(0x0207, (rcount(v * 40.95, M16), 0, 0, 0, 0))]

    def mo5(self, on):
        return [long(0x0281 if on else 0x0280)]

    def spi5(self, a, b, c, d, e):
        return [struct.pack('>HHHBBBB', 0x02A0, rcount(a * 40.95, M16), rcount(b * 40.95, M16), c, d, 0, e) + bytes(2)]

    def light5(self, behind, delay):
        return [long(0x0208, (clamp(behind, M16), clamp(delay, M16), 0, 0, 0))]

    def port5(self, index):
        return [struct.pack('>H', 0x0213) + bytes(5) + be(index, 1) + bytes(4)]

    # ---- protocol 7 ----
    def red7(self, on):
        return [short(0x0212, struct.pack('BB', on, 0))]

    def delay7(self, n):
        return [] if n == 0 else [short(0x0A00, struct.pack('>I', min(n * 2, M32)))]

    def move7(self, code, x, y, time, delay):
        absolute = code in (0x0241, 0x0245)
        if time == 0 and (absolute or x != 0 or y != 0):
            time = 1
        return [short(code, struct.pack('>HH', time, delay) + be(x, 3) + be(y, 3) + bytes(4))]

    def prr7(self, kind, f, factor):
        if kind not in (2, 3):
            return []
        f = f32(f)
        p16, p24 = M16, M24
        if f > 0 and math.isfinite(f):
            p = rnd(48000.0 / f * factor)
            if p >= 0:
                p16, p24 = clamp(p, M16), clamp(p, M24)
        return [short(0x0213, struct.pack('>H', p16) + be(p24, 3) + bytes(3))]

    def fiber7(self, kind, power, wait):
        if kind not in (2, 3):
            return []
        return [short(0x0214, struct.pack('>HBBH', min(power * 65535 // 100, M16), 1, 0, wait))]

    def pwm7(self, kind, enable, inverse, fps, f, w, usePen, flag, start, step):
        on = bool(enable) and kind in (0, 1, 4, 6)
        per = pul = s = t = 0
        bit2 = 0
        if on:
            per, pul = period(48000.0, f, M32), rcount(w * 48, M32)
            if inverse and kind in (1, 4):
                P = 1000.0 / f
                off = P - w
                if off >= P:
                    off = P - 1
                elif off <= 0:
                    off = 1
                pul = rcount(off * 48, M32)
            elif kind == 0 and fps:
                s = min(clamp(math.trunc(f32(f32(per) * f32(start)) / 100.0), M32), pul)
                t = clamp(math.trunc(f32(f32(per) * f32(step)) / 100.0), M32)
                bit2 = usePen
        b4 = int(on) | bit2 << 2 | flag << 3
        return [short(0x0218, struct.pack('>BBIIIIII', b4, 0, per, s, pul, 0, t, 0))]

    def pwm27(self, kind, enable, f, w, flag):
        on = bool(enable) and kind == 6
        per = period(48000.0, f, M32) if on else 0
        pul = rcount(w * 48, M32) if on else 0
        return [short(0x0217, struct.pack('>BBIIIIII', int(on) | flag << 3, 0, per, 0, pul, 0, 0, 0))]

    def da7(self, code, v, a, b):
        bits = (v != 0) | a << 1 | b << 2
        return [short(code, struct.pack('>HHHB', 0, rcount(v * 40.95, M16), 0, bits) + bytes(9))]

    def bitmap7(self, n, *values):
        if n > 80:
            return []
        bits = bytearray(10)
        for i in range(n):
            if values[i % len(values)]:
                bits[i // 8] |= 1 << (i % 8)
        return [short(0x022F, bytes(bits))]

    def encoder7(self, eid, len0, len1, rev, nodir, flowLine, speed):
        e = eid if eid in (0, 1) else 0
        length = f32((len0, len1)[e])
        v1 = rcount(length / 1000.0 * self.upm * 65536.0, M32)
        v2 = rcount(f32(speed) * self.upm * 32768.0 * 1000.0 / 120000000.0, M32)
        flags = (flowLine != 0) | (rev >> e & 1) << 1 | (nodir >> e & 1) << 2
        return [short(0x0222, struct.pack('>IBBB', v1, e + 1, 0, flags) + struct.pack('>I', v2) + bytes(1))]

    def trigger7(self, imode, itime, idist, dmode, dtime, ddist, cont, cdist):
        interval = delay = 0
        if imode != 0:
            interval = rcount(f32(f32(itime) * 1000.0), M24) if imode == 2 else rcount(f32(idist) * self.upm, M24)
        if dmode != 0:
            delay = rcount(f32(f32(dtime) * 1000.0), M32) if dmode == 2 else rcount(f32(ddist) * self.upm, M32)
        flags = (imode != 0) | (imode == 2) << 1 | (dmode != 0) << 2 | (dmode == 2) << 3 | cont << 4
        return [short(0x0223, struct.pack('B', flags) + be(interval, 3)
                      + struct.pack('>II', delay, rcount(f32(cdist) * self.upm, M32)))]

    def len7(self, size, res, wx, wy, mark, swap):
        rx = ry = res
        if size > 0:
            self.upm = res / size
            if 100 <= mark <= 199:
                rx = min(res, int(math.ceil(wx / size * res)))
                ry = min(res, int(math.ceil(wy / size * res)))
        return [short(0x0221, struct.pack('>HHBBBB', rx & M16, ry & M16, swap, 0, rx >> 16 & 0xFF, ry >> 16 & 0xFF))]

    def preion7(self, kind, preion, freq, pw, fps, endOpen, time):
        p = bytearray(8)
        if kind == 0 and preion:
            p[0] = 1
            p[2:4] = struct.pack('>H', period(48000.0, f32(freq), M16))
            p[4:6] = struct.pack('>H', rcount(pw * 48, M16))
        elif kind in (1, 4) and fps:
            p[0] = 0x02 | endOpen << 2
            p[6:8] = struct.pack('>H', time)
        return [short(0x021B, bytes(p))]

    def mopa7(self, kind, pulse):
        if kind != 3 or pulse == self.mopa:
            return []
        self.mopa = pulse
        return [short(0x0216, struct.pack('>HH', 0xA501, pulse))]

    def sisd7(self, code, v1, v2, v3, flag):
        return [short(code, struct.pack('>HHHBB', v1, v2, v3, flag, 0))]

    def sisd327(self, code, v1, v2, v3, flag):
        return [short(code, struct.pack('>IIIBB', v1, v2, v3, flag, 0))]

    def byte7(self, code, v):
        return [short(code, struct.pack('BB', v, 0))]

    def word7(self, code, v):
        return [short(code, struct.pack('>H', v))]

    def mo7(self, on, v):
        return [short(0x0210, struct.pack('>BBH', on, 0, v))]

    def bound7(self, n):
        return [short(0x0206, be(n, 3) + bytes(1))]

    def ddw7(self, a, b):
        return [short(0x022B, struct.pack('>II', rcount(f32(a) * self.upm, M32), rcount(f32(b) * self.upm, M32)))]

    def dtw7(self, t):
        return [short(0x022D, struct.pack('>I', min(t * 1000, M32)))]

    def light7(self, behind, delay):
        return [short(0x0208, struct.pack('>HH', clamp(behind, M16), clamp(delay, M16)))]

    def bare7(self, code):
        return [short(code, bytes(2))]

out = []
for line in sys.stdin:
    board = Board()
    packets = []
    for op in line.strip().split(';'):
        words = op.split()
        if not words:
            continue
        packets += getattr(board, words[0])(*[num(t) for t in words[1:]])
    out.append(' '.join(p.hex() for p in packets))
sys.stdout.write('\n'.join(out) + '\n')
)PY";

struct Row
{
    const char *oracle;                     // the operations for the script
    std::function<void(Executor &)> call;   // the same operations on the executor
    const char *bytes = nullptr;            // the bytes the layouts spell out, when they do
};

void judge(BOARD_PROTOCOL protocol, const std::vector<Row> &rows)
{
    ASSERT_TRUE(sdktest::pythonHasModule("struct"));
    std::ostringstream input;
    std::vector<std::string> ours;
    for (const Row &row : rows) {
        CommandBed bed(protocol);
        row.call(*bed.executor);
        ours.push_back(sdktest::hexJoined(bed.queued()));
        input << row.oracle << '\n';
    }
    const sdktest::PythonAnswer answer = sdktest::runPython(kPacketScript, input.str());
    ASSERT_TRUE(answer.ran) << answer.error;
    std::istringstream lines(answer.output);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].oracle);
        std::string expected;
        ASSERT_TRUE(std::getline(lines, expected));
        EXPECT_EQ(ours[i], expected);
        if (rows[i].bytes != nullptr) {
            EXPECT_EQ(ours[i], rows[i].bytes);
        }
    }
}

LaserParam laserOf(LaserType type)
{
    LaserParam laser;
    laser.laserType = type;
    return laser;
}

LmcParam lmcOf(LaserType type)
{
    LmcParam lmc;
    lmc.laserParam.laserType = type;
    return lmc;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST(ExecutorCommandsOracle, ProtocolFivePacketsAgreeWithStructPacking)
{
    const std::vector<Row> rows = {
        {"move5 0x0241 32768 32768 10000 500", [](Executor &e) { EXPECT_EQ(e.sendMoveToAbs({32768, 32768}, 10000, 500), 10500u); },
         "0241271080008000000001f4"},
        {"move5 0x0242 0 0 0 1", [](Executor &e) { EXPECT_EQ(e.sendMoveToRel({0, 0}, 0, 1), 1u); }},
        {"move5 0x0242 5 0 0 0", [](Executor &e) { EXPECT_EQ(e.sendMoveToRel({5, 0}, 0, 0), 1u); }},
        {"move5 0x0243 0 65535 0 7", [](Executor &e) { EXPECT_EQ(e.sendLineToAbs({0, 65535}, 0, 7), 8u); }},
        {"move5 0x0244 -3 4 65535 65535", [](Executor &e) { EXPECT_EQ(e.sendLineToRel({-3, 4}, 65535, 65535), 131070u); }},
        {"delay5 65535", [](Executor &e) { e.sendDelayTime(65535); }, "02420001000000000000fffe"},
        {"delay5 65536", [](Executor &e) { e.sendDelayTime(65536); },
         "02420001000000000000fffe 024200010000000000000000"},
        {"delay5 200000", [](Executor &e) { e.sendDelayTime(200000); }},
        {"delay5 0", [](Executor &e) { e.sendDelayTime(0); }, ""},
        // Fiber at 20 kHz: period 2400, pulse 480, power 50 % as 127; QCW counts 50 MHz.
        {"fiber5 2 20.0 10.0 50 20", [](Executor &e) { e.sendFiberPower(LaserType_Fiber, 20.0, 10.0, 50, 20); },
         "0210000000096001e07f0014"},
        {"fiber5 6 20.0 10.0 50 20", [](Executor &e) { e.sendFiberPower(LaserType_QCW, 20.0, 10.0, 50, 20); },
         "021000000009c301f47f0014"},
        {"fiber5 2 20.0 10.0 100 0", [](Executor &e) { e.sendFiberPower(LaserType_Fiber, 20.0, 10.0, 100, 0); }},
        // A period too long for its field says the longest one instead of wrapping (96000 would
        // be sent as 30464, about 1.58 kHz); so do a zero, NaN or infinite frequency, and a
        // power above 100 % keeps to full power.
        {"fiber5 2 0.5 10.0 50 20", [](Executor &e) { e.sendFiberPower(LaserType_Fiber, 0.5, 10.0, 50, 20); },
         "0210000000ffff01e07f0014"},
        {"fiber5 2 0.1 10.0 50 20", [](Executor &e) { e.sendFiberPower(LaserType_Fiber, 0.1, 10.0, 50, 20); }},
        {"fiber5 2 0.0 10.0 50 20", [](Executor &e) { e.sendFiberPower(LaserType_Fiber, 0.0, 10.0, 50, 20); }},
        {"fiber5 2 nan 10.0 50 20", [](Executor &e) { e.sendFiberPower(LaserType_Fiber, kNaN, 10.0, 50, 20); }},
        {"fiber5 2 -4.0 10.0 50 20", [](Executor &e) { e.sendFiberPower(LaserType_Fiber, -4.0, 10.0, 50, 20); }},
        {"fiber5 6 inf 10.0 50 20",
         [](Executor &e) { e.sendFiberPower(LaserType_QCW, std::numeric_limits<double>::infinity(), 10.0, 50, 20); }},
        {"fiber5 2 0.7325 2000.0 300 20", [](Executor &e) { e.sendFiberPower(LaserType_Fiber, 0.7325, 2000.0, 300, 20); }},
        {"fiber5 2 20.0 nan 50 20", [](Executor &e) { e.sendFiberPower(LaserType_Fiber, 20.0, kNaN, 50, 20); }},
        {"mopa5 3 200;mopa5 3 200;mopa5 3 201", [](Executor &e) {
             e.sendMOPALaser(LaserType_Mopa, 200);
             e.sendMOPALaser(LaserType_Mopa, 200);
             e.sendMOPALaser(LaserType_Mopa, 201);
         }},
        {"mopa5 2 200;mopa5 3 0", [](Executor &e) {
             e.sendMOPALaser(LaserType_Fiber, 200);
             e.sendMOPALaser(LaserType_Mopa, 0);
         }, ""},
        {"len5 2 0 0 0 0 8000 65535", [](Executor &e) { e.sendLenPara(lmcOf(LaserType_Fiber), false, 0); },
         "0211000041001f4000000000 021200000000ffffffff0000"},
        {"len5 2 1 100 0 0 8000 65535", [](Executor &e) { e.sendLenPara(lmcOf(LaserType_Fiber), true, 100); }},
        {"len5 2 0 100 0 0 8000 65535", [](Executor &e) { e.sendLenPara(lmcOf(LaserType_Fiber), false, 100); }},
        {"len5 1 0 0 1 1 8000 65535", [](Executor &e) {
             LmcParam lmc = lmcOf(LaserType_YAG);
             lmc.laserParam.yagPar.pwmPulseInverse = true;
             lmc.galvoParam.bXYFlip = true;
             e.sendLenPara(lmc, false, 0);
         }},
        // The correction file's own swap flag rules once the file is in use.
        {"len5 4 0 0 1 1 0 4095", [](Executor &e) {
             LmcParam lmc = lmcOf(LaserType_UV);
             lmc.laserParam.uvPar.pwmPulseInverse = true;
             lmc.galvoParam.bUseCorFile = true;
             lmc.galvoParam.calPar.nXYFlip = 1;
             lmc.galvoParam.nResolution = 4095;
             e.sendLenPara(lmc, false, 2);
         }},
        {"len5 0 0 0 1 0 0 65535", [](Executor &e) {
             LmcParam lmc = lmcOf(LaserType_CO2);
             lmc.laserParam.yagPar.pwmPulseInverse = true;
             lmc.galvoParam.bUseCorFile = true;
             lmc.galvoParam.bXYFlip = true;
             e.sendLenPara(lmc, false, 0);
         }},
        {"len5 9 0 0 0 0 0 65535", [](Executor &e) { e.sendLenPara(lmcOf(static_cast<LaserType>(9)), false, 0); }},
        {"len5 3 0 0 0 0 70000 65535", [](Executor &e) {
             LmcParam lmc = lmcOf(LaserType_Mopa);
             lmc.laserParam.mopaPar.moOnTime = 70000;
             e.sendLenPara(lmc, false, 0);
         }},
        {"preion5 0 1 0 300", [](Executor &e) { e.sendPreionFPS(laserOf(LaserType_CO2)); }, ""},
        {"preion5 4 1 0 300", [](Executor &e) {
             LaserParam laser = laserOf(LaserType_UV);
             laser.uvPar.fpsEnable = true;
             laser.uvPar.fpsTime = 300;
             e.sendPreionFPS(laser);
         }, "02180701" "2c00000000000000"},
        {"preion5 1 1 1 10", [](Executor &e) {
             LaserParam laser = laserOf(LaserType_YAG);
             laser.yagPar.fpsEnable = true;
             laser.yagPar.fpsEndOpenPwm = true;
             e.sendPreionFPS(laser);
         }},
        {"preion5 1 0 1 10", [](Executor &e) { e.sendPreionFPS(laserOf(LaserType_YAG)); }, ""},
        {"co2pre5 2 0 0 5.0 1 1.0 1.0 20.0", [](Executor &e) { e.sendCO2PreionFPS(laserOf(LaserType_Fiber), 20.0f); },
         "021700000000000000000000"},
        {"co2pre5 0 1 1 5.0 3 12.5 2.5 20.0", [](Executor &e) {
             LaserParam laser = laserOf(LaserType_CO2);
             laser.co2Par.preionEnable = true;
             laser.co2Par.fpsEnable = true;
             laser.co2Par.preionPw = 3;
             laser.co2Par.fpsStartPower = 12.5f;
             laser.co2Par.fpsPowerStep = 2.5f;
             e.sendCO2PreionFPS(laser, 20.0f);
         }},
        {"co2pre5 0 0 1 0.3 3 90.0 2.5 0.5", [](Executor &e) {
             LaserParam laser = laserOf(LaserType_CO2);
             laser.co2Par.fpsEnable = true;
             laser.co2Par.preionFreq = 0.3f;
             laser.co2Par.preionPw = 3;
             laser.co2Par.fpsStartPower = 90.0f;
             laser.co2Par.fpsPowerStep = 2.5f;
             e.sendCO2PreionFPS(laser, 0.5f);
         }},
        {"da5 100;da5 0;da5 33", [](Executor &e) {
             e.sendDASignal(100, true, true);
             e.sendDASignal(0, false, false);
             e.sendDASignal(33, false, true);
         }},
        {"da5 2000", [](Executor &e) { e.sendDASignal(2000, false, false); }},
        {"mo5 1;mo5 0", [](Executor &e) {
             e.sendMOSignal(true, 7);
             e.sendMOSignal(false, 7);
         }},
        {"spi5 50 100 1 2 1", [](Executor &e) { e.sendSpiPower(50, 100, 1, 2, true); }},
        {"light5 120 -5", [](Executor &e) {
             PenParam pen;
             pen.openBehind = 120;
             pen.openDelay = -5;
             e.sendLightOnDelay(pen);
         }},
        {"light5 70000 300", [](Executor &e) {
             PenParam pen;
             pen.openBehind = 70000;
             pen.openDelay = 300;
             e.sendLightOnDelay(pen);
         }},
        {"port5 5", [](Executor &e) {
             IOParam io;
             io.triggerMarkGpi.index = 5;
             e.sendPortPara(io);
         }},
        // Nothing of the other generation's own commands reaches a protocol-5 board.
        {"", [](Executor &e) {
             e.sendRedSignal(true);
             e.sendAPSignal(true);
             e.sendPRRSignal(LaserType_Fiber, 20.0f, 1.0);
             e.sendPWMSignal(laserOf(LaserType_YAG), 20.0, 10.0, false, false);
             e.sendDA2Signal(50, false, false);
             e.sendLaserEffectTime(10);
         }, ""},
    };
    judge(BOARD_PROTOCOL_0, rows);
}

TEST(ExecutorCommandsOracle, ProtocolSevenPacketsAgreeWithStructPacking)
{
    const std::vector<Row> rows = {
        {"red7 1;red7 0", [](Executor &e) {
             e.sendRedSignal(true);
             e.sendRedSignal(false);
         }, "021206000100 021206000000"},
        {"delay7 1000", [](Executor &e) { e.sendDelayTime(1000); }, "0a000800000007d0"},
        {"delay7 0", [](Executor &e) { e.sendDelayTime(0); }, ""},
        {"delay7 4294967295", [](Executor &e) { e.sendDelayTime(4294967295u); }},
        {"move7 0x0241 100000 -1 0 0", [](Executor &e) { EXPECT_EQ(e.sendMoveToAbs({100000, -1}, 0, 0), 1u); },
         "0241120000010000" "0186a0ffffff00000000"},
        {"move7 0x0242 0 0 0 1", [](Executor &e) { EXPECT_EQ(e.sendMoveToRel({0, 0}, 0, 1), 1u); }},
        {"move7 0x0245 -8388608 8388607 300 40", [](Executor &e) { e.sendLineToAbs({-8388608, 8388607}, 300, 40); }},
        {"move7 0x0246 5 -5 0 0", [](Executor &e) { EXPECT_EQ(e.sendLineToRel({5, -5}, 0, 0), 1u); }},
        {"prr7 2 0.5 1.0", [](Executor &e) { e.sendPRRSignal(LaserType_Fiber, 0.5f, 1.0); },
         "02130c00" "ffff017700000000"},
        {"prr7 3 30.0 1.5;prr7 0 30.0 1.0;prr7 6 30.0 1.0", [](Executor &e) {
             e.sendPRRSignal(LaserType_Mopa, 30.0f, 1.5);
             e.sendPRRSignal(LaserType_CO2, 30.0f, 1.0);
             e.sendPRRSignal(LaserType_QCW, 30.0f, 1.0);
         }},
        {"prr7 2 0.0 1.0;prr7 2 nan 1.0;prr7 2 0.001 1.0;prr7 2 20.0 -1.0", [](Executor &e) {
             e.sendPRRSignal(LaserType_Fiber, 0.0f, 1.0);
             e.sendPRRSignal(LaserType_Fiber, std::numeric_limits<float>::quiet_NaN(), 1.0);
             e.sendPRRSignal(LaserType_Fiber, 0.001f, 1.0);
             e.sendPRRSignal(LaserType_Fiber, 20.0f, -1.0);
         }},
        {"fiber7 3 100 20", [](Executor &e) { e.sendFiberPower(LaserType_Mopa, 1.0, 2.0, 100, 20); },
         "02140a00ffff01000014"},
        {"fiber7 2 37 0;fiber7 2 250 0;fiber7 1 50 0", [](Executor &e) {
             e.sendFiberPower(LaserType_Fiber, 1.0, 2.0, 37, 0);
             e.sendFiberPower(LaserType_Fiber, 1.0, 2.0, 250, 0);
             e.sendFiberPower(LaserType_YAG, 1.0, 2.0, 50, 0);
         }},
        // Inverted YAG pulse: the off time, (50 - 10) us, and 1 us when it would be negative.
        {"pwm7 1 1 1 0 20.0 10.0 0 0 1.0 1.0;pwm7 1 1 1 0 20.0 60.0 0 1 1.0 1.0", [](Executor &e) {
             LaserParam laser = laserOf(LaserType_YAG);
             laser.yagPar.pwmEnable = true;
             laser.yagPar.pwmPulseInverse = true;
             e.sendPWMSignal(laser, 20.0, 10.0, false, false);
             e.sendPWMSignal(laser, 20.0, 60.0, false, true);
         }, "02181e000100000009600000000000000780000000000000000000000000"
            " 02181e000900000009600000000000000030000000000000000000000000"},
        {"pwm7 2 1 0 0 20.0 10.0 1 0 1.0 1.0", [](Executor &e) {
             e.sendPWMSignal(laserOf(LaserType_Fiber), 20.0, 10.0, true, false);
         }, "02181e000000000000000000000000000000000000000000000000000000"},
        {"pwm7 0 1 0 1 25.0 30.0 1 0 12.5 3.0;pwm7 0 1 0 1 25.0 1.0 1 0 50.0 3.0", [](Executor &e) {
             LaserParam laser = laserOf(LaserType_CO2);
             laser.co2Par.fpsEnable = true;
             laser.co2Par.fpsStartPower = 12.5f;
             laser.co2Par.fpsPowerStep = 3.0f;
             e.sendPWMSignal(laser, 25.0, 30.0, true, false);
             laser.co2Par.fpsStartPower = 50.0f;
             e.sendPWMSignal(laser, 25.0, 1.0, true, false);
         }},
        {"pwm7 4 1 0 0 0.0 10.0 0 0 1.0 1.0;pwm7 6 0 0 0 20.0 5.0 0 1 1.0 1.0", [](Executor &e) {
             LaserParam uv = laserOf(LaserType_UV);
             e.sendPWMSignal(uv, 0.0, 10.0, false, false);
             e.sendPWMSignal(laserOf(LaserType_QCW), 20.0, 5.0, false, true);
         }},
        {"pwm27 6 1 40.0 5.0 1;pwm27 6 0 40.0 5.0 0;pwm27 0 1 40.0 5.0 0", [](Executor &e) {
             LaserParam qcw = laserOf(LaserType_QCW);
             qcw.qcwPar.pwm2Enable = true;
             e.sendPWM2Signal(qcw, 40.0, 5.0, true, true);
             qcw.qcwPar.pwm2Enable = false;
             e.sendPWM2Signal(qcw, 40.0, 5.0, false, false);
             LaserParam co2 = laserOf(LaserType_CO2);
             co2.qcwPar.pwm2Enable = true;
             e.sendPWM2Signal(co2, 40.0, 5.0, false, false);
         }},
        {"da7 0x021A 0 0 0;da7 0x021A 100 1 0", [](Executor &e) {
             e.sendDASignal(0, false, false);
             e.sendDASignal(100, true, false);
         }, "021a1400" "00000000000000000000000000000000"
            " 021a1400" "00000fff000003000000000000000000"},
        {"da7 0x0219 33 0 1;da7 0x021A 2000 1 1", [](Executor &e) {
             e.sendDA2Signal(33, false, true);
             e.sendDASignal(2000, true, true);
         }},
        {"bitmap7 81 1", [](Executor &e) {
             const std::uint8_t values[81] = {1};
             static_cast<Executor7 &>(e).sendBitmapLight(values, 81);
         }, ""},
        {"bitmap7 9 1", [](Executor &e) {
             const std::uint8_t values[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
             static_cast<Executor7 &>(e).sendBitmapLight(values, 9);
         }, "022f0e00ff010000000000000000"},
        {"bitmap7 80 1 0 0 7 0", [](Executor &e) {
             std::uint8_t values[80] = {};
             for (int i = 0; i < 80; ++i)
                 values[i] = (i % 5 == 0) ? 1 : (i % 5 == 3 ? 7 : 0);
             static_cast<Executor7 &>(e).sendBitmapLight(values, 80);
         }},
        {"encoder7 5 15.0 15.0 0 0 2 10.0", [](Executor &e) {
             FlyParam fly;
             fly.flyEncoderID = 5;
             static_cast<Executor7 &>(e).sendEncoderParam(fly);
         }},
        {"encoder7 1 15.0 7.5 2 2 0 250.0;encoder7 -1 20.0 7.5 1 1 1 3.0", [](Executor &e) {
             FlyParam fly;
             fly.flyEncoderID = 1;
             fly.encodePusleLen[1] = 7.5f;
             fly.encodeRevert[1] = true;
             fly.encodeNoDirection[1] = true;
             fly.flowLineType = 0;
             fly.flowFixSpeed = 250.0f;
             static_cast<Executor7 &>(e).sendEncoderParam(fly);
             FlyParam other;
             other.flyEncoderID = -1;
             other.encodePusleLen[0] = 20.0f;
             other.encodeRevert[0] = true;
             other.encodeNoDirection[0] = true;
             other.flowLineType = 1;
             other.flowFixSpeed = 3.0f;
             static_cast<Executor7 &>(e).sendEncoderParam(other);
         }},
        {"trigger7 2 1.5 0.0 0 0.0 0.0 0 0.0", [](Executor &e) {
             FlyParam fly;
             fly.triggerIntervalMode = 2;
             fly.triggerIntervalTime = 1.5f;
             static_cast<Executor7 &>(e).sendTriggerParam(fly);
         }, "02231000" "03" "0005dc" "00000000" "00000000"},
        {"trigger7 1 0.0 12.5 2 0.25 0.0 1 3.3;trigger7 0 9.0 9.0 1 0.0 4.75 0 0.0", [](Executor &e) {
             FlyParam fly;
             fly.triggerIntervalMode = 1;
             fly.triggerIntervalDistance = 12.5f;
             fly.triggerDelayMode = 2;
             fly.triggerDelayTime = 0.25f;
             fly.continuousSignal = true;
             fly.continuousDelayDistance = 3.3f;
             static_cast<Executor7 &>(e).sendTriggerParam(fly);
             FlyParam other;
             other.triggerIntervalTime = 9.0f;
             other.triggerIntervalDistance = 9.0f;
             other.triggerDelayMode = 1;
             other.triggerDelayDistance = 4.75f;
             static_cast<Executor7 &>(e).sendTriggerParam(other);
         }},
        {"len7 120.0 65535 110.0 110.0 0 0;len7 120.0 65535 110.0 110.0 100 1", [](Executor &e) {
             LmcParam lmc;
             e.sendLenPara(lmc, true, 0);
             lmc.galvoParam.bXYFlip = true;
             e.sendLenPara(lmc, false, 100);
         }, "02210c00ffffffff00000000 02210c00eaaaeaaa01000000"},
        // The field sets the units per millimetre that the distance commands after it use.
        {"len7 120.0 65535 110.0 110.0 0 0;ddw7 2.0 0.5;trigger7 1 0.0 12.5 0 0.0 0.0 0 0.0", [](Executor &e) {
             e.sendLenPara(LmcParam{}, false, 0);
             static_cast<Executor7 &>(e).sendDelayDistanceWait(2.0f, 0.5f);
             FlyParam fly;
             fly.triggerIntervalMode = 1;
             fly.triggerIntervalDistance = 12.5f;
             static_cast<Executor7 &>(e).sendTriggerParam(fly);
         }},
        {"len7 300.0 16777215 100.0 250.0 150 0;len7 0.0 100 1.0 1.0 100 0;ddw7 1.0 -1.0", [](Executor &e) {
             LmcParam lmc;
             lmc.galvoParam.galvoSize = 300.0;
             lmc.galvoParam.nResolution = 16777215;
             lmc.galvoParam.workSize = {100.0, 250.0};
             e.sendLenPara(lmc, false, 150);
             LmcParam none;
             none.galvoParam.galvoSize = 0.0;
             none.galvoParam.nResolution = 100;
             none.galvoParam.workSize = {1.0, 1.0};
             e.sendLenPara(none, false, 100);
             static_cast<Executor7 &>(e).sendDelayDistanceWait(1.0f, -1.0f);
         }},
        {"preion7 2 0 5.0 1 0 0 10", [](Executor &e) { e.sendPreionFPS(laserOf(LaserType_Fiber)); },
         "021b0c000000000000000000"},
        {"preion7 0 1 4.0 3 0 0 10;preion7 4 0 5.0 1 1 1 300;preion7 1 0 5.0 1 0 0 10", [](Executor &e) {
             LaserParam co2 = laserOf(LaserType_CO2);
             co2.co2Par.preionEnable = true;
             co2.co2Par.preionFreq = 4.0f;
             co2.co2Par.preionPw = 3;
             e.sendPreionFPS(co2);
             LaserParam uv = laserOf(LaserType_UV);
             uv.uvPar.fpsEnable = true;
             uv.uvPar.fpsEndOpenPwm = true;
             uv.uvPar.fpsTime = 300;
             e.sendPreionFPS(uv);
             e.sendPreionFPS(laserOf(LaserType_YAG));
         }},
        {"mopa7 3 200;mopa7 3 200;mopa7 2 5;mopa7 3 9", [](Executor &e) {
             e.sendMOPALaser(LaserType_Mopa, 200);
             e.sendMOPALaser(LaserType_Mopa, 200);
             e.sendMOPALaser(LaserType_Fiber, 5);
             e.sendMOPALaser(LaserType_Mopa, 9);
         }},
        {"sisd7 0x0250 1 2 3 1;sisd7 0x0251 65535 0 7 0;sisd7 0x0254 9 8 7 1;sisd327 0x0252 70000 1 4294967295 1;"
         "sisd327 0x0253 0 0 5 0",
         [](Executor &e) {
             auto &e7 = static_cast<Executor7 &>(e);
             e7.sendDA1SISD(DASISDPara{1, 2, 3, true});
             e7.sendDA2SISD(DASISDPara{65535, 0, 7, false});
             e7.sendPowerSISD(PowerSISDPara{9, 8, 7, true});
             e7.sendPWM1SISD(PWMSISDPara{70000, 1, 4294967295u, true});
             e7.sendPWM2SISD(PWMSISDPara{0, 0, 5, false});
         }},
        {"byte7 0x0203 1;bound7 1193046;bound7 16777216;byte7 0x022E 1;word7 0x0220 777;byte7 0x0211 1;mo7 1 300;"
         "bare7 0x022A;bare7 0x022C;dtw7 25;dtw7 5000000;light7 120 -5",
         [](Executor &e) {
             auto &e7 = static_cast<Executor7 &>(e);
             e7.sendStartFlyMark(true);
             e7.sendBoundaryLength(1193046);
             e7.sendBoundaryLength(16777216);
             e7.sendBitmapMode(true);
             e.sendLaserEffectTime(777);
             e.sendAPSignal(true);
             e.sendMOSignal(true, 300);
             e7.sendDelayDistanceClear();
             e7.sendDelayTimeClear();
             e7.sendDelayTimeWait(25);
             e7.sendDelayTimeWait(5000000);
             PenParam pen;
             pen.openBehind = 120;
             pen.openDelay = -5;
             e.sendLightOnDelay(pen);
         }},
        // The first generation's own commands send nothing here.
        {"", [](Executor &e) {
             e.sendPortPara(IOParam{});
             e.sendCO2PreionFPS(laserOf(LaserType_CO2), 20.0f);
             e.sendSpiPower(10, 10, 1, 1, true);
             EXPECT_TRUE(e.setSPIMode(3));
         }, ""},
    };
    judge(BOARD_PROTOCOL_1, rows);
}
