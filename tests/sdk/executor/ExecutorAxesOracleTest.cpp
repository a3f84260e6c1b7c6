// Extension-axis packets of both generations judged by Python's struct module: the script derives
// the values (single precision where the board's units are) and packs them from the wire layouts.

#include "executor/AxisBed.h"

#include "support/PythonOracle.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>

namespace {

using axistest::AxisBed;
using axistest::axis;
using axistest::homingAxis;

// Each line: a case name, then the hex of its packets in queue order.
const char *const kScript = R"PY(
import struct

def f32(x):
    return struct.unpack('f', struct.pack('f', x))[0]

class Axis:
    def __init__(self, **kw):
        self.pitch, self.screw, self.maxrun = 10000, 10.0, 320.0
        self.zstart, self.zrun, self.zacc, self.zprecise, self.ztimeout = 2.0, 100.0, 100.0, 10.0, 100
        self.start, self.run, self.acc = 2.0, 10.0, 10.0
        self.rev, self.zrevert, self.sig, self.homes = False, False, 0, False
        self.__dict__.update(kw)
    def k(self):
        return f32(self.pitch / self.screw)

def profile(a, homing, capped_ramp):
    start, run, acc = (a.zstart, a.zrun, a.zacc) if homing else (a.start, a.run, a.acc)
    k = a.k()
    runc = min(a.maxrun, max(start, run))
    t = f32(f32(runc - start) / acc)
    accbyte = 255 if t > 0.255 else (int(f32(t * 1000.0)) if t > 0 else 0)
    if capped_ramp:
        ramp = min(65535, max(0, int(k * f32(start + run) * t * 0.5)))
    else:
        tu = f32(f32(run - start) / acc)
        ramp = int(k * f32(start + run) * tu * 0.5) & 0xFFFF
    return min(65535, int(k * start)), min(65535, int(k * runc)), accbyte, ramp

def distance(a):
    return int(f32(f32(float(a.ztimeout) * a.zrun) * a.k()))

def long_form(code, body):
    return struct.pack('>H', code) + body + bytes(10 - len(body))

def p5_pulse(code, pair, pulses, dirs, homing):
    if homing:
        vals = [distance(a) if a.homes else 0 for a in pair]
        b10 = sum((1 << i) for i, a in enumerate(pair) if a.rev != a.zrevert)
        b11 = sum((1 << i) for i, a in enumerate(pair) if a.homes) | \
              sum((4 << i) for i, a in enumerate(pair) if a.sig == 1)
    else:
        vals = pulses
        b10 = sum((1 << i) for i, a in enumerate(pair) if dirs[i] != a.rev)
        b11 = 0
    return long_form(code, struct.pack('>IIBB', vals[0], vals[1], b10, b11))

def p5_speed(code, pair, homing):
    body = b''
    for a in pair:
        s, r, ab, _ = profile(a, homing, False)
        body += struct.pack('>HHB', s, r, ab)
    return long_form(code, body)

def p5_ramp(pair, homing):
    if homing:
        return long_form(0x0232, b'')
    return long_form(0x0232, struct.pack('>HH', *[profile(a, False, False)[3] for a in pair]))

def p5_move(pair, pulses, dirs, homing, second=False):
    out = []
    if second:
        out.append(long_form(0x0236, struct.pack('>H', 1)))
    out.append(p5_pulse(0x0234 if second else 0x0230, pair, pulses, dirs, homing))
    out.append(p5_ramp(pair, homing))
    out.append(p5_speed(0x0235 if second else 0x0231, pair, homing))
    out.append(long_form(0x0233, b''))
    return out

def p7_move(pair, pulses, dirs):
    b4 = b5 = 0
    vals, speeds, ramps = [], b'', []
    for i, a in enumerate(pair):
        d = (a.rev != a.zrevert) if a.homes else (dirs[i] != a.rev)
        b4 |= (1 << i) if d else 0
        b4 |= (4 << i) if a.homes else 0
        b5 |= (1 << i) if a.sig == 1 else 0
        vals.append(distance(a) if a.homes else pulses[i])
        s, r, ab, ramp = profile(a, a.homes, True)
        speeds += struct.pack('>HHB', s, r, ab)
        ramps.append(ramp)
    return struct.pack('>HBBBBII', 0x03A0, 28, 0, b4, b5, vals[0], vals[1]) + speeds + struct.pack('>HH', *ramps)

def show(name, packets):
    print(name, ' '.join(p.hex() for p in packets))

idle = Axis()
show('p5_axis0_1000', p5_move([Axis(), idle], [1000, 0], [False, False], False))
show('p5_axis2_500', p5_move([Axis(), idle], [500, 0], [True, False], False, second=True))
show('p5_zero', p5_move([Axis(), idle], [0, 0], [False, False], False))
show('p5_minus5', p5_move([Axis(), idle], [1, 0], [False, False], False))
show('p7_zero', [p7_move([Axis(), idle], [0, 0], [False, False])])
show('p7_minus5', [p7_move([idle, Axis()], [0, 1], [False, True])])
show('p7_rotary', [p7_move([Axis(rev=True), idle], [200, 0], [True, False])])
show('p7_home1', [p7_move([idle, Axis(homes=True, zrevert=True)], [0, 0], [False, False])])
h = Axis(homes=True)
seq = [p7_move([h, idle], [0, 0], [False, False])]
seq.append(p7_move([Axis(homes=True, zrun=10.0, zrevert=True), idle], [0, 0], [False, False]))
seq.append(p7_move([Axis(homes=True, zrun=10.0, zrevert=True, sig=1), idle], [0, 0], [False, False]))
seq.append(p7_move([Axis(homes=True, zrun=5.0), idle], [0, 0], [False, False]))
show('p7_precise', seq)
hp = Axis(homes=True, sig=1)
seq = p5_move([hp, idle], [0, 0], [False, False], True)
seq += p5_move([Axis(homes=True, sig=1, zrun=10.0, zrevert=True), idle], [0, 0], [False, False], True)
seq += p5_move([Axis(homes=True, sig=0, zrun=10.0, zrevert=True), idle], [0, 0], [False, False], True)
last = p5_move([Axis(homes=True, sig=1, zrun=5.0), idle], [0, 0], [False, False], True)
seq += [last[0], last[2], last[3]]
show('p5_precise', seq)
direct_ramp = int((500.0 + 3000.0) * 300 / 1000.0 * 0.5)
show('p5_direct1', [long_form(0x0230, struct.pack('>IIBB', 0, 1234, 2, 0x0A)),
                    long_form(0x0231, struct.pack('>HHBHHB', 0, 0, 0, 500, 3000, 255)),
                    long_form(0x0232, struct.pack('>HH', 0, direct_ramp)),
                    long_form(0x0233, b'')])
show('p7_direct0', [struct.pack('>HBBBBII', 0x03A0, 28, 0, 0x05, 0x01, 1234, 0)
                    + struct.pack('>HHBHHB', 500, 3000, 255, 0, 0, 0) + struct.pack('>HH', direct_ramp, 0)])
)PY";

std::string queuedBy5(const std::function<void(Executor5 &)> &run)
{
    AxisBed<Executor5> bed(5);
    run(*bed.executor);
    return axistest::hexJoined(bed.queued());
}

std::string queuedBy7(const std::function<void(Executor7 &)> &run)
{
    AxisBed<Executor7> bed(7);
    run(*bed.executor);
    return axistest::hexJoined(bed.queued());
}

} // namespace

TEST(ExecutorAxesOracle, PairPacketsOfBothGenerations)
{
    const sdktest::PythonAnswer answer = sdktest::runPython(kScript, "");
    ASSERT_TRUE(answer.ran) << answer.error;
    std::map<std::string, std::string> expected;
    std::istringstream lines(answer.output);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t space = line.find(' ');
        expected[line.substr(0, space)] = line.substr(space + 1);
    }

    ExtAxisPar rotary = axis(0);
    rotary.setting.bRotAxis = true;
    rotary.setting.gearRatio = 2.0f;
    rotary.setting.bRevRot = true;
    ExtAxisPar homeOne = homingAxis(1);
    homeOne.setting.zeroRevert = true;
    ExtAxisPar precise5 = homingAxis(0, true);
    precise5.setting.signalValidType = 1;

    const std::map<std::string, std::string> got = {
        {"p5_axis0_1000", queuedBy5([](Executor5 &e) { EXPECT_TRUE(e.sendAxisMovePulse(axis(0), 1000, false)); })},
        {"p5_axis2_500", queuedBy5([](Executor5 &e) { EXPECT_TRUE(e.sendAxisMovePulse(axis(2), 500, true)); })},
        {"p5_zero", queuedBy5([](Executor5 &e) { EXPECT_TRUE(e.sendAxisMovePulse(axis(0), 0, false)); })},
        {"p5_minus5", queuedBy5([](Executor5 &e) { EXPECT_TRUE(e.sendAxisMovePulse(axis(0), -5, false)); })},
        {"p7_zero", queuedBy7([](Executor7 &e) { EXPECT_TRUE(e.sendAxisMovePulse(axis(0), 0, false)); })},
        {"p7_minus5", queuedBy7([](Executor7 &e) { EXPECT_TRUE(e.sendAxisMovePulse(axis(1), -5, true)); })},
        {"p7_rotary", queuedBy7([&](Executor7 &e) { EXPECT_TRUE(e.sendAxisMovePulse(rotary, 100, true)); })},
        {"p7_home1", queuedBy7([&](Executor7 &e) { EXPECT_TRUE(e.sendAxisMovePulse(homeOne, 0, false)); })},
        {"p7_precise",
         queuedBy7([](Executor7 &e) { EXPECT_TRUE(e.sendAxisMovePulse(homingAxis(0, true), 0, false)); })},
        {"p5_precise", queuedBy5([&](Executor5 &e) { EXPECT_TRUE(e.sendAxisMovePulse(precise5, 0, false)); })},
        {"p5_direct1",
         queuedBy5([](Executor5 &e) { e.sendMovePulse(AxisID_1, true, true, 1234, true, 500.0f, 3000.0f, 300); })},
        {"p7_direct0",
         queuedBy7([](Executor7 &e) { e.sendMovePulse(AxisID_0, true, true, 1234, true, 500.0f, 3000.0f, 300); })},
    };
    ASSERT_EQ(expected.size(), got.size());
    for (const auto &[name, packets] : got)
        EXPECT_EQ(packets, expected[name]) << name;
}
