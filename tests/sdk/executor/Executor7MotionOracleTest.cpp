// Protocol-7 motion-axis, linkage and pass-through packets judged by Python's struct module,
// packed from the wire layouts; queued ones read from the queue, at-once ones from the wire.

#include "executor/AxisBed.h"

#include "support/PythonOracle.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>

namespace {

using axistest::AxisBed;
using sdktest::Bytes;

const char *const kScript = R"PY(
import struct

def short(code, body, flag=0):
    return struct.pack('>HBB', code, (len(body) + 4) & 0xFF, flag) + body

def long_form(code, body):
    return struct.pack('>H', code) + body + bytes(10 - len(body))

def u24(v):
    return struct.pack('>I', v & 0xFFFFFF)[1:]

k = 10000 / 10.0
rows = {
    'setpar0': short(0x0300, struct.pack('>BB4x', 0x04, 0) + u24(int(100 * k)) + u24(int(320 * k))
                     + u24(int(255 * k)) + b'\0'),
    'setpar5sig': short(0x0300, struct.pack('>BB4x', 0x80, 1) + u24(int(100 * k)) + u24(int(320 * k))
                        + u24(int(255 * k)) + b'\0'),
    'join_minus': short(0x0301, bytes([0x04 | 0x80]) + u24(500) + u24(1) + u24(2) + u24(4) + u24(3)),
    'alone_minus_reverse': short(0x0302, bytes([0x08]) + u24(500) + u24(1) + u24(2) + u24(4) + u24(3)),
    'runflag33': short(0x0340, bytes([0x05, 0])),
    'xyzr': short(0x0401, struct.pack('>iiiiBB', 1000, 0, 0, 0, 0x01, 0)),
    'abcd_zero': short(0x040B, struct.pack('>IIIIBB', 7, 0, 9, 0, 0x04, 0x05)),
    'linkparam': short(0x0403, struct.pack('>iBBHH', int(1000 / 20.8333), 0x05, 0, 100, 100)),
    'zerotime': short(0x040C, struct.pack('>I', int(5000 / 20.8333))),
    'enable': short(0x0404, bytes([0x81, 0, 0x02, 0])),
    'energy': short(0x0313, u24(1) + u24(2) + u24(3) + bytes([4]) + u24(5) + b'\0'),
    'b1': short(0x03B1, u24(5) + bytes(2) + u24(20) + bytes([0x85, 0x31]) + struct.pack('>I', 7)),
    'clear': long_form(0xAA46, struct.pack('>2xB', 0xFF)),
    'stopparam': struct.pack('>H4x8H', 0xAA47, 1, 2, 3, 4, 5, 6, 7, 8),
    'config': long_form(0xAA49, struct.pack('>2xBBBB', 0x01, 0x00, 0x80, 0x10)),
    'enable_now': long_form(0xAA4A, struct.pack('>2xBBB', 0x81, 0, 0x02)),
    'handwheel': long_form(0xAA50, struct.pack('>2xBI', 1, 0x01020304)),
    'transmit10': short(0xAAC0, bytes(range(10)), 1),
}
for name, packet in rows.items():
    print(name, packet.hex())
)PY";

template <class Run>
std::string queued(Run run)
{
    AxisBed<Executor7> bed(7);
    run(*bed.executor);
    return axistest::hexJoined(bed.queued());
}

// The packet an at-once command put on the wire, its board answering with status 0.
template <class Run>
std::string sent(std::uint16_t code, Run run)
{
    AxisBed<Executor7> bed(7);
    bed.board.answerStatus(code, 0);
    EXPECT_TRUE(run(*bed.executor)) << std::hex << code;
    const std::vector<Bytes> packets = bed.board.packets(64);
    return packets.empty() ? std::string() : axistest::hexOf(packets.back());
}

} // namespace

TEST(Executor7MotionOracle, PacketsMatchTheWireLayouts)
{
    const sdktest::PythonAnswer answer = sdktest::runPython(kScript, "");
    ASSERT_TRUE(answer.ran) << answer.error;
    std::map<std::string, std::string> expected;
    std::istringstream lines(answer.output);
    for (std::string line; std::getline(lines, line);)
        expected[line.substr(0, line.find(' '))] = line.substr(line.find(' ') + 1);

    AxisSetting axis5;
    axis5.axisId = 5;
    axis5.signalValidType = 1;
    AxisSetting reversed;
    reversed.axisId = 1;
    reversed.bRevRot = true;
    AxisMoveParam x;
    x.value = 1000;
    x.bFlag = true;
    AxisMoveZeroParam a, c;
    a.value = 7;
    a.mode = 1;
    c.value = 9;
    c.bFlag = true;
    c.mode = 1;
    AxisLinkageParam link;
    link.fValue = 1000;
    link.bFlag1 = link.bFlag3 = true;
    AxisEnableParam enable;
    enable.bEnable[0] = enable.bEnable[7] = enable.bEnable[9] = true;
    AxisStopParam stop;
    for (int i = 0; i < 8; ++i)
        stop.values[i] = static_cast<std::int16_t>(i + 1);
    AxisConfigParam config;
    config.bits[0] = config.bits[23] = config.bits[28] = true;

    std::map<std::string, std::string> got = {
        {"setpar0", queued([](Executor7 &e) { e.sendMotionAxisSetPar(AxisSetting()); })},
        {"setpar5sig", queued([&](Executor7 &e) { e.sendMotionAxisSetPar(axis5); })},
        {"join_minus", queued([](Executor7 &e) { e.sendMotionAxisJoinMove(AxisSetting(), -500, 1, 2, 3, 4, false); })},
        // Reversed twice, by the call and by the axis: no sign bit.
        {"alone_minus_reverse",
         queued([&](Executor7 &e) { e.sendMotionAxisAloneMove(reversed, 500, 1, 2, 3, 4, true); })},
        {"runflag33", queued([](Executor7 &e) { e.sendMotionAxisRunFlag(true, false, 33); })},
        {"xyzr", queued([&](Executor7 &e) { e.sendAxisLinkageXYZR(x, {}, {}, {}); })},
        {"abcd_zero", queued([&](Executor7 &e) { e.sendAxisLinkageABCDToZero(a, {}, c, {}); })},
        {"linkparam", queued([&](Executor7 &e) { e.sendAxisLinkageParam(link); })},
        {"zerotime", queued([](Executor7 &e) { e.sendAxisLinkageToZeroTime(5000); })},
        {"enable", queued([&](Executor7 &e) { e.sendEnableAxis(enable); })},
        {"energy", queued([](Executor7 &e) { e.sendMotionAxisJoinEnergy(1, 2, 3, 4, 5); })},
        {"b1", queued([](Executor7 &e) { e.sendAxis_03B1(3, 7, true, false, true, DevPoint{10, 20}, 5); })},
        {"clear", sent(0xAA46, [](Executor7 &e) { return e.setClearAxisPulse(AxisClearParam()); })},
        {"stopparam", sent(0xAA47, [&](Executor7 &e) { return e.setAxisLinkageStopParam(stop); })},
        {"config", sent(0xAA49, [&](Executor7 &e) { return e.setAxisConfig(config); })},
        {"enable_now", sent(0xAA4A, [&](Executor7 &e) { return e.setEnableAxis(enable); })},
        {"handwheel", sent(0xAA50, [](Executor7 &e) { return e.setHandwheelParam(true, 0x01020304); })},
    };
    {
        AxisBed<Executor7> bed(7);
        Bytes reply = {0, 0, 0, 0};
        for (unsigned char i = 0; i < 10; ++i)
            reply.push_back(static_cast<unsigned char>(0xA0 + i));
        bed.board.answer(0xAAC0, reply);
        Bytes data;
        for (unsigned char i = 0; i < 10; ++i)
            data.push_back(i);
        unsigned char out[6] = {};
        EXPECT_EQ(bed.executor->setDataTransmit(data.data(), 10, true, out, sizeof out), 10);
        EXPECT_EQ(out[0], 0xA0);
        EXPECT_EQ(out[5], 0xA5);
        const std::vector<Bytes> packets = bed.board.packets(64);
        got["transmit10"] = packets.empty() ? std::string() : axistest::hexOf(packets.back());
    }
    EXPECT_EQ(got.size(), expected.size());
    for (const auto &[name, packet] : got)
        EXPECT_EQ(packet, expected[name]) << name;
}

TEST(Executor7MotionOracle, PassThroughRefusals)
{
    AxisBed<Executor7> bed(7);
    Bytes data(1461, 0x11);
    unsigned char out[16];
    EXPECT_EQ(bed.executor->setDataTransmit(data.data(), 1461, false, out, sizeof out), -1);
    EXPECT_EQ(bed.executor->setDataTransmit(data.data(), 10, false, out, 1461), -1);
    EXPECT_TRUE(bed.board.packets().empty());
    // The largest request goes; a board that does not answer gives -1.
    bed.board.silence(0xAAC0);
    EXPECT_EQ(bed.executor->setDataTransmit(data.data(), 1460, false, out, sizeof out), -1);
    ASSERT_FALSE(bed.board.packets().empty());
    // An at-once command refused by the board's status byte.
    bed.board.answerStatus(0xAA48, 1);
    EXPECT_FALSE(bed.executor->setAxisLinkageStop());
}
