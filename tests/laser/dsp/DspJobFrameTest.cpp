// The outer frame each DSP driver writes around its job-file stages, with the stages replaced
// by markers: the Ruida preamble and frequency reads, the TopWisdom head, check record and
// length, the Trocen head with its feeder values, and the controller form of each file.

#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "laser/RuidaScramble.h"
#include "laser/connections/Connection_UDP.h"
#include "laser/dsp/DspPacket.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "laser/dsp/Protocol_Topwisdom.h"
#include "laser/dsp/Protocol_Trocen.h"
#include "planning/CutBuilder.h"
#include "planning/JobSetup.h"
#include "support/DspControllerEmulator.h"
#include "support/Oracle.h"
#include "support/RecordingConnection.h"
#include "support/RecordingMessageSink.h"

#include <QRandomGenerator>
#include <QRectF>

#include <gtest/gtest.h>

namespace {

// Spaces let a test group the expected bytes by command: "d812 d800" gives the four bytes D8 12 D8
// 00. An empty text gives an empty array.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The Ruida stages each leave one marker byte, so the frame around them shows.
class StubRuida : public Protocol_Ruida
{
public:
    using Protocol_Ruida::Protocol_Ruida;
    // Follows the marker 03 inside the body stage. It is empty unless a test fills it, so most
    // frames show the bare markers 01 02 03 04.
    QByteArray body;

protected:
    // The stages append and never assign, so what the frame wrote before them stays in the job.
    // The order of the four markers then shows the order in which the frame calls its stages.
    void writeJobHeader(CutBuilder *, JobSetup *, QByteArray &job) override { job.append('\x01'); }
    void writeLayerTable(CutBuilder *, QByteArray &job) override { job.append('\x02'); }
    void writeJobBody(CutBuilder *, JobSetup *, QByteArray &job) override
    {
        job.append('\x03').append(body);
    }
    void writeJobFooter(CutBuilder *, QByteArray &job) override { job.append('\x04'); }
};

// The body stage writes the two frequencies the frame left for the layers without their own.
class FrequencyStubRuida : public StubRuida
{
protected:
    // Writing the frequencies from inside the stage catches the values as they stand while the job
    // is being written, not just those left after GenerateCuts. The marker 03 and the body of the
    // base stub are left out here.
    void writeJobBody(CutBuilder *, JobSetup *, QByteArray &job) override
    {
        appendAbs(laser1Frequency, job);
        appendAbs(laser2Frequency, job);
    }
};

// The TopWisdom stages write what the test gives them.
class StubTopwisdom : public Protocol_Topwisdom
{
public:
    using Protocol_Topwisdom::Protocol_Topwisdom;
    // Both are empty by default, which leaves the bare head and check record. The frame works out
    // its length and check from whatever bytes these two add.
    QByteArray header, body;

protected:
    void writeJobHeader(CutBuilder *, JobSetup *, QByteArray &job) override { job.append(header); }
    void writeJobBody(CutBuilder *, JobSetup *, QByteArray &job) override { job.append(body); }
};

// The Trocen frame calls its stages in another order than the Ruida one: the preview images and
// the layer table come after the body, so the markers read 01, 02 and body, 03, 04.
class StubTrocen : public Protocol_Trocen
{
public:
    using Protocol_Trocen::Protocol_Trocen;
    QByteArray body;

protected:
    void writeJobHeader(CutBuilder *, JobSetup *, QByteArray &job) override { job.append('\x01'); }
    void writeJobBody(CutBuilder *, JobSetup *, QByteArray &job) override
    {
        job.append('\x02').append(body);
    }
    void writePreviewImages(CutBuilder *, QByteArray &job) override { job.append('\x03'); }
    void writeLayerTable(CutBuilder *, QByteArray &job) override { job.append('\x04'); }
};

// The setup is taken by value because GenerateCuts wants a pointer it may write through; the
// caller's setup stays as it was for a second run. A failure is an EXPECT, since ASSERT cannot be
// used in a function that returns a value. The bounds are dropped.
template <class Driver>
QByteArray generate(Driver &driver, CutBuilder &plan, JobSetup setup)
{
    QByteArray job;
    QRectF bounds;
    EXPECT_TRUE(driver.GenerateCuts(&plan, &setup, job, bounds));
    return job;
}

// A plan whose one job layer overrides the laser frequency, or not.
void addLayer(CutBuilder &plan, bool overridesFrequency)
{
    // The flag goes on the main sub-layer. Several calls on one plan build a job with several
    // layers, in the order of the calls.
    auto *layer = new CutSetting;
    layer->mainSubLayer().overrideFrequency = overridesFrequency;
    plan.jobSettings.append(layer);
}

// The same seed gives the same bytes on each run, so a mismatch can be repeated. The array starts
// uninitialised, which is fine because the loop writes each byte before it is returned.
QByteArray randomBytes(qsizetype count, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(count, Qt::Uninitialized);
    // The bound is exclusive, so values run from 0 to 255 and bytes with the top bit set occur as
    // well; 7-bit data alone would not exercise the check and the transform fully.
    for (char &b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

// ---- Ruida -----------------------------------------------------------------------------------

TEST(DspJobFrame, RuidaPreambleByModelModeAndFeeder)
{
    struct Case
    {
        int model;
        // Goes into startFrom. In the table 0 gives D8 12, 1 gives D8 11, 2 gives D8 10, and 3
        // leaves that command out.
        int mode;
        bool feeder;
        const char *preamble; // what precedes the four stages
    };
    // Model index 2 writes neither F0 nor F1 commands and ignores the feeder. Index 5 adds F0 and
    // F1 02 00, E6 01 before them in mode 2, and F1 04 00 with the feeder. Index 11 also puts CA
    // 30 67 10 before the closing D8 00.
    const Case cases[] = {
        {2, 0, false, "d812 d800"},
        {2, 1, false, "d811 d800"},
        {2, 2, false, "d810 d800"},
        {2, 3, false, "d800"},
        {2, 0, true, "d812 d800"},
        {2, 1, true, "d811 d800"},
        {2, 2, true, "d810 d800"},
        {2, 3, true, "d800"},
        {5, 0, false, "d812 f0 f10200 d800"},
        {5, 1, false, "d811 f0 f10200 d800"},
        {5, 2, false, "d810 e601 f0 f10200 d800"},
        {5, 3, false, "f0 f10200 d800"},
        {5, 0, true, "d812 f0 f10200 f10400 d800"},
        {5, 1, true, "d811 f0 f10200 f10400 d800"},
        {5, 2, true, "d810 e601 f0 f10200 f10400 d800"},
        {5, 3, true, "f0 f10200 f10400 d800"},
        {11, 0, false, "d812 f0 f10200 ca306710 d800"},
        {11, 1, false, "d811 f0 f10200 ca306710 d800"},
        {11, 2, false, "d810 e601 f0 f10200 ca306710 d800"},
        {11, 3, false, "f0 f10200 ca306710 d800"},
        {11, 0, true, "d812 f0 f10200 f10400 ca306710 d800"},
        {11, 1, true, "d811 f0 f10200 f10400 ca306710 d800"},
        {11, 2, true, "d810 e601 f0 f10200 f10400 ca306710 d800"},
        {11, 3, true, "f0 f10200 f10400 ca306710 d800"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " mode " << c.mode
                                        << (c.feeder ? " with feeder" : ""));
        // A fresh driver for each case, so nothing one model or mode left behind can reach the
        // next preamble.
        StubRuida ruida;
        ruida.setModelIndex(c.model);
        CutBuilder plan;
        JobSetup setup;
        setup.startFrom = c.mode;
        setup.feederEnable = c.feeder;
        // Comparing the hex text makes a failure print readable bytes. The match is over the whole
        // job, so nothing may stand between the preamble and the first stage, or after the last
        // one.
        EXPECT_EQ(generate(ruida, plan, setup).toHex(), (hex(c.preamble) + hex("01020304")).toHex());
    }
}

// The driver starts with values such as an earlier job could leave, then generates three jobs in a
// row on changed settings. State that is merely set when needed, and not reset, would carry over
// and show.
TEST(DspJobFrame, RuidaJobStateIsResetAndTakenFromTheSetup)
{
    DeviceDefinition device;
    device.Settings = QJsonObject{{"Laser2Enabled", true}, {"Laser2OffsetEnabled", true},
                                  {"Laser2OffsetX", 4.5}, {"Laser2OffsetY", -2.0}};
    StubRuida ruida(&device);
    // Values that differ from the ones expected after the reset; with the defaults left in place,
    // a missing reset would pass unnoticed.
    ruida.encoderCache.fill(123);
    ruida.lastZUm = 900;
    ruida.lastUUm = 400;
    CutBuilder plan;
    JobSetup setup;
    setup.originX = 12.5f;
    setup.originY = 40.0f;
    setup.zStart = 3.25f;
    generate(ruida, plan, setup);
    // Each entry must go back to -1, while the Z and U positions below go back to 0.
    for (int32_t v : ruida.encoderCache)
        EXPECT_EQ(v, -1);
    EXPECT_EQ(ruida.lastZUm, 0);
    EXPECT_EQ(ruida.lastUUm, 0);
    EXPECT_FLOAT_EQ(ruida.jobStartX, 12.5f);
    EXPECT_FLOAT_EQ(ruida.jobStartY, 40.0f);
    EXPECT_FLOAT_EQ(ruida.jobZReference, 3.25f);
    EXPECT_TRUE(ruida.Laser2Enabled);
    EXPECT_FLOAT_EQ(ruida.laser2OffsetX, 4.5f);
    EXPECT_FLOAT_EQ(ruida.laser2OffsetY, -2.0f);

    // On a one-laser model the second laser and its offset stay out of the job.
    ruida.setModelIndex(12);
    // The device still asks for the second laser and the driver has it enabled from the first run,
    // so this shows that the model overrules the setting and that the earlier value is cleared.
    generate(ruida, plan, setup);
    EXPECT_FALSE(ruida.Laser2Enabled);
    EXPECT_EQ(ruida.GetEnabledLasers(), 1);
    EXPECT_FLOAT_EQ(ruida.laser2OffsetX, 0.0f);

    // The offsets 4.5 and -2 stay in the settings; with the switch off the job must still take
    // zero on both axes.
    device.Settings.insert("Laser2OffsetEnabled", false);
    ruida.setModelIndex(5);
    generate(ruida, plan, setup);
    EXPECT_FLOAT_EQ(ruida.laser2OffsetX, 0.0f);
    EXPECT_FLOAT_EQ(ruida.laser2OffsetY, 0.0f);
}

TEST(DspJobFrame, RuidaAsksTheControllerOnlyWhenALayerOverridesTheFrequency)
{
    testsupport::RecordingConnection link;
    testsupport::RecordingMessageSink sink;
    StubRuida ruida;
    ruida.SetConnection(&link);
    ruida.messageCallback = &sink;
    JobSetup setup;

    CutBuilder plain;
    addLayer(plain, false);
    addLayer(plain, false);
    const QByteArray plainJob = generate(ruida, plain, setup);
    // Without an overriding layer the link is not even opened, so such a job can be written with
    // no controller present.
    EXPECT_TRUE(link.calls.isEmpty()) << link.calls.join(", ").toStdString();
    EXPECT_TRUE(sink.messages().isEmpty());
    EXPECT_FALSE(ruida.frequencyOverride);

    // A controller that does not answer: the job still comes out, with the default
    // frequencies, and the user is told once.
    CutBuilder overriding;
    // Two of the three layers override the frequency, yet one message is expected below: the
    // question is asked once for the job and not once for each layer.
    addLayer(overriding, false);
    addLayer(overriding, true);
    addLayer(overriding, true);
    const QByteArray job = generate(ruida, overriding, setup);
    EXPECT_TRUE(ruida.frequencyOverride);
    // The stub stages write no frequency, so equal bytes mean that the failed read neither cut the
    // frame short nor added anything to it.
    EXPECT_EQ(job, plainJob);
    EXPECT_EQ(ruida.laser1Frequency, 20000);
    EXPECT_EQ(ruida.laser2Frequency, 20000);
    // The driver opens the link itself and shuts it again, also when no answer came; the first and
    // the last recorded call show both ends.
    EXPECT_EQ(link.calls.value(0), "OpenWait(5000)");
    EXPECT_EQ(link.calls.last(), "Shutdown");
    const auto messages = sink.messages();
    // Must hold before first() is used below, which needs an element.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().second, ProtocolMsgCallback::kLevelError);
    EXPECT_TRUE(messages.first().first.contains("20 kHz")) << messages.first().first.toStdString();
}

TEST(DspJobFrame, RuidaFrequenciesComeFromTheControllerOrTheUserIsTold)
{
    using testsupport::DspControllerEmulator;
    using testsupport::DspFault;
    struct Case
    {
        const char *what;
        bool silent;
        int silentPacket; // -1: none; 0 the key probe, 1 and 2 the two register reads
        int32_t laser1;
        int32_t laser2;
        bool told;
    };
    // The last row shows that half an answer is not kept: laser 1 was read as 25000, but as the
    // second read fails both lasers fall back to 20000 and the user is told.
    const Case cases[] = {
        {"both read", false, -1, 25000, 30000, false},
        {"controller silent", true, -1, 20000, 20000, true},
        // Test query, probe, the two read-backs, 0x0011, then 0x0017.
        {"second read unanswered", false, 5, 20000, 20000, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DspControllerEmulator controller(testsupport::DspFamily::Ruida);
        controller.setRegister(Protocol_Ruida::kLaser1FrequencyRegister, 25000);
        controller.setRegister(Protocol_Ruida::kLaser2FrequencyRegister, 30000);
        // The driver detects the controller before it reads the registers, so the emulator needs a
        // board word to answer with.
        controller.setHardwareWord(0x65000000);
        controller.setSilent(c.silent);
        // Packets count from 0, so 5 is the sixth one, the read of register 0017.
        if (c.silentPacket >= 0)
            controller.setFault(c.silentPacket, {DspFault::Silent, 0, {}});
        FrequencyStubRuida ruida;
        ruida.controllerUdpPort = controller.serveUdp();
        ruida.localUdpPort = DspControllerEmulator::freeUdpPort();
        Connection_UDP link;
        ASSERT_TRUE(DspControllerEmulator::attachUdp(ruida, link));
        ruida.SetConnection(&link);
        testsupport::RecordingMessageSink sink;
        ruida.messageCallback = &sink;

        CutBuilder plan;
        addLayer(plan, false);
        addLayer(plan, true);
        const QByteArray job = generate(ruida, plan, JobSetup());
        QByteArray frequencies;
        appendAbs(c.laser1, frequencies);
        appendAbs(c.laser2, frequencies);
        // The stub writes the two values next to each other, laser 1 first, so a swapped pair
        // fails here. Where they stand in the job is left open.
        EXPECT_TRUE(job.contains(frequencies)) << job.toHex(' ').toStdString();
        EXPECT_EQ(ruida.laser1Frequency, c.laser1);
        EXPECT_EQ(ruida.laser2Frequency, c.laser2);
        EXPECT_EQ(sink.messages().size(), c.told ? 1 : 0);
        // Just the cases in which the controller answers have a sequence to compare. The size is
        // asserted before the indexing; the unanswered sixth packet is counted too, as it is
        // recorded although no reply goes out.
        if (!c.silent) {
            const QList<QByteArray> asked = controller.commands();
            ASSERT_GE(asked.size(), 6);
            EXPECT_EQ(asked[3], hex("da00 0004")); // the detection's last read-back
            EXPECT_EQ(asked[4], hex("da00 0011"));
            EXPECT_EQ(asked[5], hex("da00 0017"));
        }
        // The link was declared after the driver and so is destroyed first. The driver lets go of
        // it here, while both still exist.
        ruida.SetConnection(nullptr);
    }
}

TEST(DspJobFrame, RuidaControllerFormIsTheByteTransformWithoutChecksum)
{
    StubRuida ruida;
    // The body holds each of the 256 byte values once, so the comparison below covers the whole
    // transform for each key.
    for (int b = 0; b < 256; ++b)
        ruida.body.append(char(b));
    CutBuilder plan;
    JobSetup setup;
    const QByteArray plain = generate(ruida, plan, setup);
    ASSERT_EQ(plain.toHex().left(4), "d812");
    // The last byte is the footer marker 04, which puts the 256 body bytes at size - 257.
    EXPECT_EQ(plain.mid(plain.size() - 257, 256), ruida.body) << "plain by default";

    for (uint8_t key : kRuidaKeyBytes) {
        SCOPED_TRACE(int(key));
        ruida.keyState.setKey(key);
        ruida.setControllerForm(true);
        const QByteArray job = generate(ruida, plan, setup);
        ruida.setControllerForm(false);
        // Also guards the loop below, which uses one index for both arrays.
        ASSERT_EQ(job.size(), plain.size()) << "no checksum is added to a file";
        // Each byte depends on the key and its own plain value alone, not on its position. That
        // holds for the preamble and the markers as much as for the body.
        for (qsizetype i = 0; i < plain.size(); ++i)
            ASSERT_EQ(uint8_t(job.at(i)), scrambleRuidaByte(key, uint8_t(plain.at(i)))) << i;
        // The key is still set at this point, so the key alone must not change the output; the
        // controller form has to be switched on.
        EXPECT_EQ(generate(ruida, plan, setup), plain) << "the flag does not stick";
    }
}

// ---- TopWisdom and Trocen against a reference written from the file layout -------------------

const QByteArray kTopWisdomReference = R"PY(
import struct, sys
header, body, xor = sys.stdin.read().split(',')
f = bytearray(b'\xe2' + bytes(5) + b'\xe2\x01' + b'Kerforab\x00' + b'\xc5\x00\x00')
f += bytes.fromhex(header) + bytes.fromhex(body)
c = 0xEF
if len(f) > 20:
    for b in f[17:]:
        c ^= b
f += bytes([0xE3, 0x02, c >> 7, c & 0x7F])
n = len(f) - 20
f[1:6] = bytes((n >> s) & 0x7F for s in (28, 21, 14, 7, 0))
if xor:
    k = int(xor, 16)
    f = bytearray(b ^ k for b in f)
sys.stdout.write(f.hex())
)PY";

// Takes five fields split by commas. A value is rounded to thousandths and laid out in five bytes,
// the top 4 bits and then four 7-bit groups: 12.3456 becomes 12346, or 00 00 00 60 3A, as 96 * 128
// + 58 = 12346. An XOR key, if given, is applied last to the whole file.
const QByteArray kTrocenReference = R"PY(
import struct, sys
body, repeats, distance, delay, xor = sys.stdin.read().split(',')
def reg(v):
    u = struct.unpack('>I', struct.pack('>i', v))[0]
    return bytes([(u >> 28) & 0x0F] + [(u >> s) & 0x7F for s in (21, 14, 7, 0)])
f = bytearray.fromhex('d812d800d401e805') + bytes(5)
f += b'\xe8\x06' + reg(int(repeats)) + reg(round(float(distance) * 1000))
f += b'\xe8\x10' + reg(round(float(delay) * 1000))
f += b'\xe8\x16' + bytes(5)
f += b'\x01\x02' + bytes.fromhex(body) + b'\x03\x04\xd0'
if xor:
    k = int(xor, 16)
    f = bytearray(b ^ k for b in f)
sys.stdout.write(f.hex())
)PY";

// The input goes to the script on its standard input. If the script fails, its error text is
// reported here, and whatever it printed is still returned for the caller to compare.
QByteArray reference(const QByteArray &script, const QByteArray &input)
{
    const testsupport::ToolResult run = testsupport::runPython(script, input);
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return run.out;
}

// The head is 20 bytes long. With nothing after it the check stays at its seed EF, written in
// 7-bit groups as 01 6F. The length counts what follows the head, here just the 4 bytes of the
// check record, hence 00 00 00 00 04.
TEST(DspJobFrame, TopWisdomHeadAloneCarriesTheSeedCheck)
{
    StubTopwisdom topWisdom;
    CutBuilder plan;
    const QByteArray job = generate(topWisdom, plan, JobSetup());
    EXPECT_EQ(job.toHex(), (hex("e2 0000000004 e201") + QByteArray("Kerforab") + hex("00 c50000 e302016f")).toHex());
}

// The length is header + body + 4 in five 7-bit groups. 40 + 150 gives 194, or 01 42; 120 + 20000
// gives 20124, or 01 1D 1C; 96 + 2100000 gives 2100100, or 01 00 17 04.
TEST(DspJobFrame, TopWisdomCheckAndLengthMatchTheReference)
{
    struct Case
    {
        qsizetype headerSize, bodySize;
        bool controllerForm;
    };
    // One byte after the head; lengths that need a second, third and fourth 7-bit group.
    const Case cases[] = {
        {1, 0, false}, {40, 150, false}, {120, 20000, false}, {96, 2100000, false},
        {40, 150, true}, {96, 2100000, true},
    };
    // Runs on through the cases, so header and body, and one case and the next, get different
    // bytes.
    quint32 seed = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.headerSize << "+" << c.bodySize
                                        << (c.controllerForm ? " controller form" : ""));
        StubTopwisdom topWisdom;
        topWisdom.header = randomBytes(c.headerSize, seed++);
        topWisdom.body = randomBytes(c.bodySize, seed++);
        topWisdom.setControllerForm(c.controllerForm);
        CutBuilder plan;
        const QByteArray job = generate(topWisdom, plan, JobSetup());
        // An empty last field leaves the reference plain. Otherwise the script applies the key
        // after the check and the length are in place, so both are worked out over the plain
        // bytes.
        const QByteArray input = topWisdom.header.toHex() + ',' + topWisdom.body.toHex() + ','
            + (c.controllerForm ? "63" : "");
        // Compared as a plain truth value: a mismatch prints the first 24 bytes, enough for the
        // whole head, instead of two dumps of a file of over 2 MB.
        EXPECT_TRUE(job.toHex() == reference(kTopWisdomReference, input))
            << "first bytes " << job.left(24).toHex().toStdString();
    }
}

// The offset is subtracted with its sign: 10 - 2 = 8 in X and 20 - (-3) = 23 in Y. The move counts
// start at 9 to show that each generation begins with a fresh move state.
TEST(DspJobFrame, TopWisdomJobStartLessTheProcessOffset)
{
    DeviceDefinition device;
    device.EnableProcessOffset = true;
    device.ProcessOffsetX = 2.0f;
    device.ProcessOffsetY = -3.0f;
    StubTopwisdom topWisdom(&device);
    StubTrocen trocen(&device);
    topWisdom.moveState.moveCount = 9;
    trocen.moveState.moveCount = 9;
    CutBuilder plan;
    JobSetup setup;
    setup.originX = 10.0f;
    setup.originY = 20.0f;
    generate(topWisdom, plan, setup);
    generate(trocen, plan, setup);
    for (Protocol_DSP *p : std::initializer_list<Protocol_DSP *>{&topWisdom, &trocen}) {
        EXPECT_FLOAT_EQ(p->jobStartX, 8.0f);
        EXPECT_FLOAT_EQ(p->jobStartY, 23.0f);
    }
    EXPECT_EQ(topWisdom.moveState.moveCount, 0);
    EXPECT_EQ(trocen.moveState.moveCount, 0);
    // The offsets of 2 and -3 stay on the device. The start at 10 shows that the switch is looked
    // at anew for each job.
    device.EnableProcessOffset = false;
    generate(topWisdom, plan, setup);
    EXPECT_FLOAT_EQ(topWisdom.jobStartX, 10.0f);
}

TEST(DspJobFrame, TrocenHeadWithoutFeederIsZeros)
{
    StubTrocen trocen;
    CutBuilder plan;
    JobSetup setup;
    setup.feedRepeatCount = 4; // ignored while the feeder is off
    setup.feedDistance = 25.0f;
    setup.feedDelay = 1.0f;
    setup.startFrom = JobSetup::StartFromUserOrigin; // the head starts D8 12 whatever the mode
    const QByteArray job = generate(trocen, plan, setup);
    // Each zero value still takes its five bytes: repeats and distance after E8 06, the delay
    // after E8 10. The head therefore has the same length with and without the feeder.
    EXPECT_EQ(job.toHex(), hex("d812 d800 d401 e805 0000000000"
                               " e806 0000000000 0000000000 e810 0000000000"
                               " e816 0000000000 01 02 03 04 d0")
                               .toHex());
}

TEST(DspJobFrame, TrocenFeederValuesAndControllerFormMatchTheReference)
{
    struct Case
    {
        int repeats;
        float distance, delay;
        bool controllerForm;
    };
    // Distances and delays are rounded to thousandths: 12.3456 becomes 12346 and 0.75 becomes 750.
    // The delay of 0.0004 rounds down to 0, although the feeder is on.
    const Case cases[] = {
        {3, 12.3456f, 0.75f, false},
        {250, 1234.5678f, 12.3f, false},
        {1, 0.4f, 0.0004f, true},
        {3, 12.3456f, 0.75f, true},
    };
    quint32 seed = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.repeats << " x " << c.distance << " mm, "
                                        << c.delay << " s" << (c.controllerForm ? ", controller form" : ""));
        StubTrocen trocen;
        trocen.body = randomBytes(300, seed++);
        trocen.setControllerForm(c.controllerForm);
        CutBuilder plan;
        JobSetup setup;
        setup.feederEnable = true;
        setup.feedRepeatCount = c.repeats;
        setup.feedDistance = c.distance;
        setup.feedDelay = c.delay;
        const QByteArray job = generate(trocen, plan, setup);
        // Nine significant digits are enough to restore a float exactly, so the script rounds the
        // same value as the driver and not a shortened one.
        const QByteArray input = trocen.body.toHex() + ',' + QByteArray::number(c.repeats) + ','
            + QByteArray::number(double(c.distance), 'g', 9) + ','
            + QByteArray::number(double(c.delay), 'g', 9) + ',' + (c.controllerForm ? "7d" : "");
        EXPECT_EQ(job.toHex(), reference(kTrocenReference, input));
    }
}

} // namespace
