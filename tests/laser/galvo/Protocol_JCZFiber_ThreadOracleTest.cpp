// The JCZ worker's packets judged by a declarative description of the wire in Python's
// construct: every packet must parse as exactly 256 commands of the board's list opcodes,
// with the words each opcode leaves unused at 0 and the used ones in their ranges. The
// decoded commands are then compared with the values the encoders must produce. The same
// description builds status replies, which the worker must read back as flags.

#include "laser/galvo/JczOpcode.h"
#include "laser/galvo/Protocol_JCZFiber.h"
#include "laser/galvo/Protocol_JCZFiber_Thread.h"

#include "laser/galvo/JczTestSupport.h"
#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

using jcztest::Command;

namespace {

// Python side of the test. It takes JSON on stdin, with named cases of hex packets and flag sets
// for replies, and writes back the decoded commands as lists of six words plus the built replies
// as hex. Packet takes exactly 256 commands of 12 bytes, 3072 in all, and Terminated rejects a
// longer one. Enum yields a plain integer for an unlisted opcode, so the isinstance check fails on
// it. A parse error is stored in its own case and the other cases still run; an error while
// building a reply ends the script.
const char kWire[] = R"PY(
import json, sys
from construct import (Struct, Int16ul, Const, Check, Array, Terminated, Switch, Enum,
                       Padding, BitStruct, Flag, BitsInteger, this)

W = Int16ul
Z = Const(0, Int16ul)
def words(*used):
    # used: names of w1..w5 in order, None for a word that must be 0
    return Struct(*[(n / W) if n else Z for n in used])

Op = Enum(Int16ul, ListJump=0x8001, ListNop=0x8002, ListLaserOnTime=0x8003, ListDelay=0x8004,
          ListMark=0x8005, ListJumpSpeed=0x8006, ListLaserOnDelay=0x8007,
          ListLaserOffDelay=0x8008, ListPeriod=0x800A, ListOnTime=0x800B, ListMarkSpeed=0x800C,
          ListJumpDelay=0x800D, ListPolygonDelay=0x800F, ListWritePort=0x8011,
          ListPowerLevel=0x8012, ListQSwitchPeriod=0x801B, ListRunMode=0x801C,
          ListCo2Fpk=0x801E, ListMasterOscillator=0x8021, ListPulseWidth=0x8026,
          ListBegin=0x8051, ListSelectSource=0x8053)

one = words("v", None, None, None, None)
Args = Switch(this.op, {
    "ListJump": Struct("x" / W, "y" / W, Z, "length" / W, Z),
    "ListMark": Struct("x" / W, "y" / W, "corner" / W, "length" / W, Z,
                       Check(this.corner <= 0x8000)),
    "ListNop": words(None, None, None, None, None),
    "ListBegin": words(None, None, None, None, None),
    "ListDelay": Struct("v" / W, Z, Z, Z, Z, Check((this.v >= 1) & (this.v <= 65000))),
    "ListLaserOnTime": Struct("v" / W, Z, Z, Z, Z, Check(this.v <= 0x7FFF)),
    "ListLaserOnDelay": Struct("v" / W, "sign" / W, Z, Z, Z,
                               Check(this.v <= 0x7FFF), Check((this.sign == 0) | (this.sign == 0x8000))),
    "ListLaserOffDelay": Struct("v" / W, "sign" / W, Z, Z, Z,
                                Check(this.v <= 0x7FFF), Check((this.sign == 0) | (this.sign == 0x8000))),
    "ListPowerLevel": Struct("v" / W, Z, Z, Z, Z, Check(this.v <= 4095)),
    "ListRunMode": Struct("v" / W, Z, Z, Z, Z, Check((this.v == 0) | (this.v == 10))),
    "ListMasterOscillator": Struct("v" / W, Z, Z, Z, Z, Check(this.v <= 1)),
    "ListSelectSource": Struct("v" / W, Z, Z, Z, Z, Check(this.v <= 1)),
    "ListCo2Fpk": Struct("start" / W, "step" / W, Z, "enable" / W, Z, Check(this.enable <= 1)),
}, default=one)
Command = Struct("op" / Op, Check(lambda ctx: isinstance(ctx.op, str)), "args" / Args)
Packet = Struct("commands" / Array(256, Command), Terminated)

Reply = Struct(Padding(2), "word1" / W, "word2" / W,
               "status" / BitStruct("spare" / BitsInteger(1), "axisMoving" / Flag, "ready" / Flag,
                                    "bit4" / Flag, "paused" / Flag, "busy" / Flag,
                                    "low" / BitsInteger(2)),
               Padding(1))

def flat(c):
    raw = Command.build(c)
    return [int.from_bytes(raw[2 * i:2 * i + 2], "little") for i in range(6)]

inp = json.load(sys.stdin)
out = {"cases": {}, "replies": []}
for case in inp["cases"]:
    res = {"finals": [], "commands": [], "error": ""}
    try:
        for p in case["packets"]:
            parsed = Packet.parse(bytes.fromhex(p["hex"]))
            res["finals"].append(p["final"])
            res["commands"] += [flat(c) for c in parsed.commands if c.op != "ListNop"]
    except Exception as e:
        res["error"] = str(e)
    out["cases"][case["name"]] = res
for f in inp["replies"]:
    b = Reply.build(dict(word1=f["w1"], word2=f["w2"],
                         status=dict(spare=0, axisMoving=f["moving"], ready=f["ready"], bit4=False,
                                     paused=f["paused"], busy=f["busy"], low=0)))
    out["replies"].append(b.hex())
json.dump(out, sys.stdout)
)PY";

// One row of the encoder table: run makes the calls on a fresh worker, and expected lists what
// must come out, opcode first. ListNop filling is left out of expected because the script drops
// it.
struct EncoderCase
{
    const char *name;
    std::function<void(Protocol_JCZFiber_Thread &)> run;
    QList<Command> expected;
    // Counts the packet that closeList finishes, so a row whose calls record nothing still has 1.
    int packets;
};

// Many rows repeat a call with the same value and expect a single command, because the worker
// skips a word that it has already sent. The rows run after closeList, so 256 commands make two
// packets: the full one and a final one of ListNop.
QList<EncoderCase> encoderCases()
{
    using W = Protocol_JCZFiber_Thread;
    // Delay words count 10 µs, at most 65000 to a command: 1 s is 100000 units and splits into
    // 65000 + 35000, while 5 µs is less than one unit and records nothing. The fiber period counts
    // 50 ns, so 30 kHz gives 20000000 / 30000 = 666.7, rounded to 667. The other laser types'
    // period counts 100 ns, so 50 kHz gives 200. Full fiber power is 4095, and half of it, 2047.5,
    // becomes 2048 on the SPI laser.
    return {
        {"256th command closes a packet",
         [](W &w) { for (int i = 0; i < 256; ++i) w.addListCommand(ListDelay, 1); },
         QList<Command>(256, Command{ListDelay, 1, 0, 0, 0, 0}), 2},
        {"257th starts the next",
         [](W &w) { for (int i = 0; i < 257; ++i) w.addListCommand(ListDelay, 1); },
         QList<Command>(257, Command{ListDelay, 1, 0, 0, 0, 0}), 2},
        {"delay 5 us", [](W &w) { w.listDelay(5); }, {}, 1},
        {"delay 10 us", [](W &w) { w.listDelay(10); }, {{ListDelay, 1, 0, 0, 0, 0}}, 1},
        {"delay 1.3 s", [](W &w) { w.listDelay(1300000); },
         {{ListDelay, 65000, 0, 0, 0, 0}, {ListDelay, 65000, 0, 0, 0, 0}}, 1},
        {"delay 1 s", [](W &w) { w.listDelay(1000000); },
         {{ListDelay, 65000, 0, 0, 0, 0}, {ListDelay, 35000, 0, 0, 0, 0}}, 1},
        {"negative laser-on delay",
         [](W &w) { w.listLaserOnDelay(-150); w.listLaserOnDelay(-150); w.listLaserOffDelay(40000); },
         {{ListLaserOnDelay, 150, 0x8000, 0, 0, 0}, {ListLaserOffDelay, 0x7FFF, 0, 0, 0, 0}}, 1},
        {"polygon delay", [](W &w) { w.listPolygonDelay(159); w.listPolygonDelay(150); },
         {{ListPolygonDelay, 15, 0, 0, 0, 0}}, 1},
        {"fiber 100 %", [](W &w) { w.listPower(100.0f); w.listPower(100.0f); w.listPower(250.0f, true); },
         {{ListPowerLevel, 4095, 0, 0, 0, 0}, {ListPowerLevel, 4095, 0, 0, 0, 0}}, 1},
        {"fiber period", [](W &w) { w.listFrequency(30000); w.listFrequency(30000); },
         {{ListQSwitchPeriod, 667, 0, 0, 0, 0}}, 1},
        {"CO2 50 % at 20 kHz",
         [](W &w) {
             // The type must be set before the first encoder call, because it selects the opcode:
             // the same listFrequency records ListQSwitchPeriod on a default worker and ListPeriod
             // here.
             w.laser.laserType = W::kLaserCo2;
             w.listFrequency(20000);
             w.listFrequency(20000); // the first-pulse killer is sent again
             // Half of the 50 µs period is 25 µs. The on-time word counts 50 ns, half the period's
             // unit, so it is 500 and happens to equal the period word.
             w.listPower(50.0f);
         },
         {{ListPeriod, 500, 0, 0, 0, 0},
          {ListCo2Fpk, 100, 100, 0, 0, 0},
          {ListCo2Fpk, 100, 100, 0, 0, 0},
          {ListOnTime, 500, 0, 0, 0, 0}}, 1},
        {"SPI period",
         [](W &w) { w.laser.laserType = W::kLaserSpi; w.listFrequency(50000); w.listPower(50.0f); },
         {{ListPeriod, 200, 0, 0, 0, 0}, {ListOnTime, 200, 0, 0, 0, 0},
          {ListPowerLevel, 2048, 0, 0, 0, 0}}, 1},
        {"UV 0.4 us with a 1 us minimum",
         [](W &w) { w.laser.laserType = W::kLaserUv; w.listPower(0.4f); w.listPower(50.0f); },
         {{ListOnTime, 20, 0, 0, 0, 0}, {ListOnTime, 400, 0, 0, 0, 0}}, 1},
        {"zero jump emits nothing",
         [](W &w) {
             // Coordinates are offset by 0x8000, so 100 becomes 0x8064 and -50 becomes 0x7FCE. The
             // length word drops its fraction: the square root of 100² + 50² is 111.8, recorded as
             // 111.
             w.listJump(Point2(100.0f, -50.0f), true);
             w.listJump(Point2(100.2f, -49.8f), true); // the same words
         },
         {{ListJumpDelay, 20, 0, 0, 0, 0}, {ListJump, 0x8064, 0x7FCE, 0, 111, 0}}, 1},
        {"corner words",
         [](W &w) {
             // The first jump of a fresh worker is recorded even though it goes to the centre and
             // has length 0. Only a later jump to the words already sent is dropped. With false as
             // second argument no ListJumpDelay precedes it.
             w.listJump(Point2(0.0f, 0.0f), false);
             w.listMark(Point2(1000.0f, 0.0f));
             // The third word of a mark holds the turn from the previous mark, with 0x8000 for 90
             // degrees. This right angle gives 0x8000, the 45 degree turn after it gives 0x4000,
             // and the first mark after a jump gives 0.
             w.listMark(Point2(1000.0f, 1000.0f));
             w.listMark(Point2(2000.0f, 2000.0f));
             w.listJump(Point2(2000.0f, 2000.0f), false); // where the mark ended: dropped
         },
         {{ListJump, 0x8000, 0x8000, 0, 0, 0},
          {ListMark, 0x8000 + 1000, 0x8000, 0, 1000, 0},
          {ListMark, 0x8000 + 1000, 0x8000 + 1000, 0x8000, 1000, 0},
          {ListMark, 0x8000 + 2000, 0x8000 + 2000, 0x4000, 1414, 0}}, 1},
        {"a 2 degree turn across the seam",
         [](W &w) {
             // The first mark points 0.29 degrees below the x axis and the second 1.72 degrees
             // above it, so the heading passes through 0. The turn must come out as the small
             // difference, 2.002 / 90 x 32768 = 728 = 0x02D8, and not as nearly a full circle.
             w.listJump(Point2(-20000.0f, 0.0f), false);
             w.listMark(Point2(0.0f, -100.0f));
             w.listMark(Point2(20000.0f, 499.0f));
         },
         {{ListJump, 0x8000 - 20000, 0x8000, 0, 20000, 0},
          {ListMark, 0x8000, 0x8000 - 100, 0, 20000, 0},
          {ListMark, 0x8000 + 20000, 0x8000 + 499, 0x02D8, 20008, 0}}, 1},
        {"clamping",
         [](W &w) {
             // Coordinates are limited to ±32767 before the length is taken: the jump from the
             // centre measures 32767 x 1.4142 = 46339. The mark across the whole diagonal would
             // measure 92679, which does not fit 16 bits and is held at 0xFFFF.
             w.listJump(Point2(-40000.0f, -1e30f), false);
             w.listMark(Point2(40000.0f, 32767.4f));
         },
         {{ListJump, 0x8000 - 32767, 0x8000 - 32767, 0, 46339, 0},
          {ListMark, 0xFFFF, 0xFFFF, 0, 0xFFFF, 0}}, 1},
    };
}

// The final flag is not part of the packet bytes, so it travels beside them and the script hands
// it back for each packet that parsed.
QJsonArray packetsJson(const QList<JczPacket> &packets)
{
    QJsonArray out;
    for (const JczPacket &p : packets)
        out.append(QJsonObject{{"hex", QString::fromLatin1(p.bytes.toHex())}, {"final", p.final}});
    return out;
}

// Whole jobs from the builder, on each laser type: layers, passes, wobble, dot image, varying
// power and the oscillator, for the parser alone.
QJsonArray builtJobs()
{
    QJsonArray out;
    for (int32_t laserType : {0, 1, 2, 3}) {
        // Plan and protocol are new for each laser type, so neither shapes nor words remembered as
        // sent carry over from the job before.
        jcztest::Plan plan;
        CutSetting *line = plan.layer([](SubLayer &s) { s.numPasses = 2; s.startDelay = 700.0f; });
        CutSetting *wobble = plan.layer([](SubLayer &s) { s.wobbleEnable = true; s.wobbleSize = 0.3f; });
        CutSetting *dots = plan.layer([](SubLayer &s) { s.endDelay = 2.0f; }, CutType::Image);
        dots->ditherMode = DitherMode::DotMode;
        CutSetting *varying = plan.layer([](SubLayer &s) { s.minPower = 0.0f; s.interval = 0.05f; }, CutType::Image);
        varying->ditherMode = DitherMode::Grayscale;
        plan.line({{10, 10}, {90, 10}, {90, 90}, {10, 90}}, line, true);
        plan.line({{20, 20}, {30, 25}}, wobble);
        PathShape *row = plan.line({{40, 40}, {41, 40}, {42, 40}, {43, 40}}, dots);
        PathShape *ramp = plan.line({{40, 50}, {45, 50}, {50, 52}}, varying);
        for (int i = 0; i < 4; ++i)
            row->verts[i].c0x = 0.25f * i;
        row->verts[0].sm = 1;
        ramp->verts[1].c0x = 0.3f;
        Protocol_JCZFiber proto;
        proto.positionWaitMs = 0;
        proto.Laser_Type = laserType;
        proto.Laser_FiberType = 1;
        proto.Laser_QPulseWidthEnabled = true;
        proto.Laser_OscillatorOnDemand = true;
        proto.ChooseLaser2PortBit = 16;
        QByteArray job;
        QRectF bounds;
        // The byte array and the bounds are not looked at. The packets under test are those left
        // in the worker's queue, which takeAll fetches below.
        proto.GenerateCuts(&plan.builder, &plan.setup, job, bounds);
        out.append(QJsonObject{{"name", QStringLiteral("job on laser type %1").arg(laserType)},
                               {"packets", packetsJson(jcztest::takeAll(proto.thread()))}});
    }
    return out;
}

// All cases go through a single Python run and are judged afterwards by name. Built jobs must only
// parse and end in one final packet; encoder cases must also match word for word. The replies go
// the other way: Python builds the bytes and the worker decodes them.
TEST(JczWireOracle, PacketsParseAndHoldTheEncodedWords)
{
    const QList<EncoderCase> cases = encoderCases();
    QJsonArray jsonCases = builtJobs();
    // Keeps the built jobs apart before the encoder cases are appended to jsonCases. The job loop
    // below asks for at least two packets, which many encoder cases do not have.
    const QJsonArray jobs = jsonCases;
    for (const EncoderCase &c : cases) {
        Protocol_JCZFiber_Thread worker;
        worker.resetQueue();
        c.run(worker);
        // Commands after the last full packet stay in an open one until this call, which fills it
        // up and marks it final.
        worker.closeList();
        // The script stores its results under the name, so names must be unique among encoder
        // cases and jobs; a repeated one would replace the earlier result.
        jsonCases.append(QJsonObject{{"name", c.name},
                                     {"packets", packetsJson(jcztest::takeAll(worker))}});
    }
    // Across the three rows each flag is seen both set and clear, and 0x1234 shows the byte order
    // of the words.
    struct Flags { uint16_t w1, w2; bool busy, paused, ready, moving; };
    const Flags flags[] = {
        {0x1234, 0x8000, true, false, true, false},
        {0, 0xFFFF, false, true, false, true},
        {0xFFFF, 1, true, true, true, false},
    };
    QJsonArray replies;
    for (const Flags &f : flags) {
        replies.append(QJsonObject{{"w1", f.w1}, {"w2", f.w2}, {"busy", f.busy},
                                   {"paused", f.paused}, {"ready", f.ready}, {"moving", f.moving}});
    }
    const QByteArray input = QJsonDocument(QJsonObject{{"cases", jsonCases}, {"replies", replies}})
                                 .toJson(QJsonDocument::Compact);
    const testsupport::ToolResult r = testsupport::runPython(kWire, input);
    // Everything below reads the script's output, so a Python that does not start or exits with an
    // error ends the test here with its stderr.
    ASSERT_TRUE(r.started);
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QJsonObject out = QJsonDocument::fromJson(r.out).object();
    const QJsonObject results = out.value("cases").toObject();

    for (const QJsonValue &j : jobs) {
        const QString name = j.toObject().value("name").toString();
        SCOPED_TRACE(name.toStdString());
        const QJsonObject res = results.value(name).toObject();
        EXPECT_EQ(res.value("error").toString(), QString());
        const QJsonArray finals = res.value("finals").toArray();
        // A name absent from the results reads as an empty object, whose error is an empty string
        // too. The packet count is what catches that.
        ASSERT_GE(finals.size(), 2);
        for (qsizetype i = 0; i < finals.size(); ++i)
            EXPECT_EQ(finals.at(i).toBool(), i == finals.size() - 1);
    }
    for (const EncoderCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject res = results.value(c.name).toObject();
        // An ASSERT leaves the whole test, so the reply checks at the end run only if every
        // encoder case gets past these.
        ASSERT_EQ(res.value("error").toString(), QString());
        const QJsonArray finals = res.value("finals").toArray();
        ASSERT_EQ(finals.size(), c.packets);
        for (qsizetype i = 0; i < finals.size(); ++i)
            EXPECT_EQ(finals.at(i).toBool(), i == finals.size() - 1);
        QList<Command> got;
        for (const QJsonValue &v : res.value("commands").toArray()) {
            const QJsonArray a = v.toArray();
            Command cmd{};
            for (int k = 0; k < 6; ++k)
                cmd[k] = static_cast<uint16_t>(a.at(k).toInt());
            got.append(cmd);
        }
        EXPECT_EQ(got, c.expected);
    }

    const QJsonArray built = out.value("replies").toArray();
    // Checked first because the loop uses the same index for flags.
    ASSERT_EQ(built.size(), std::size(flags));
    for (qsizetype i = 0; i < built.size(); ++i) {
        const Flags &f = flags[i];
        // A new link and worker per reply, so the flags read below can't be left over from an
        // earlier one.
        jcztest::ScriptedLink link;
        link.replies = {QByteArray::fromHex(built.at(i).toString().toLatin1())};
        Protocol_JCZFiber_Thread worker;
        worker.setConnection(&link);
        uint16_t x = 0, y = 0;
        // getPosition returns the two words and also refreshes the status flags from the same
        // reply.
        ASSERT_TRUE(worker.getPosition(x, y));
        EXPECT_EQ(x, f.w1);
        EXPECT_EQ(y, f.w2);
        EXPECT_EQ(worker.busy, f.busy) << i;
        EXPECT_EQ(worker.paused, f.paused) << i;
        EXPECT_EQ(worker.ready, f.ready) << i;
        EXPECT_EQ(worker.axisMoving, f.moving) << i;
    }
}

} // namespace
