// The reply parser and the three status parsers on mutated real controller lines and random
// bytes (fixed seed). Run in the sanitizer build, where any undefined conversion or bad access
// is reported; the settings map may only hold numbers that setting lines gave.
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_Marlin.h"
#include "laser/gcode/Protocol_Smoothie.h"

#include "GCodeReplyTestRig.h"

#include <gtest/gtest.h>

#include <QSet>

#include <random>

using gcodetest::ReplyRig;

namespace {

// The three rigs take turns, so each parser gets 40000 of these lines.
constexpr int kLinesPerRun = 120000;
// A fixed seed repeats the same lines on every run with the same standard library; the
// distributions may draw differently on another one.
constexpr unsigned kSeed = 20261227u;

// Some seeds are extreme before any edit: 999999999999 does not fit 32 bits, and 1e38, inf and nan
// strain float conversions.
const char *const kSeeds[] = {
    "ok",
    "ok:WORKING_ONLINE",
    "error:22",
    "ALARM:9",
    "error:999999999999",
    "$13=1 (report inches, bool)",
    "$110=5000.000",
    "$N0=G21",
    "<Idle|MPos:10.000,20.000,5.000|FS:0,0|WCO:1.000,2.000,3.000>",
    "<Run|WPos:-1.5,2e3,0.000,4|Bf:15,128|FS:500,1000|Ov:100,100,100|Pn:XYZ>",
    "<Idle,MPos:5.000,6.000,7.000,WPos:1.000,2.000,3.000,Buf:0,RX:0>",
    "<Idle|MPos:1e38,1e38,-1e38,nan|WCO:-1e38,inf,0,0>",
    "X:10.00 Y:20.00 Z:0.00 E:0.00 Count X:800 Y:1600 Z:0",
    "[PRB:1.000,2.000,-3.500:1]",
    "[TLO:2.500]",
    "[MSG:Reset to continue]",
    "[GC:G0 G54 G17 G21 G90 G94 M5 M9 T0 F0 S0]",
    "{\"r\":{}}ok",
    "Grbl 1.1h ['$' for help]",
};

// One line: a seed with a few byte edits, or random bytes.
QByteArray nextLine(std::mt19937 &rng)
{
    std::uniform_int_distribution<int> pick(0, 9);
    std::uniform_int_distribution<int> byte(0, 255);
    QByteArray line;
    // One line in ten is pure noise of 0 to 80 bytes, so the parsers also meet an empty line.
    if (pick(rng) == 0) {
        const int length = std::uniform_int_distribution<int>(0, 80)(rng);
        for (int i = 0; i < length; ++i)
            line.append(char(byte(rng)));
        return line;
    }
    const int seeds = int(sizeof(kSeeds) / sizeof(kSeeds[0]));
    line = kSeeds[std::uniform_int_distribution<int>(0, seeds - 1)(rng)];
    // The embedded NUL is one of the choices, so the array's size must come from sizeof; strlen
    // would stop before it.
    const char interesting[] = ",:|<>{}$=.-e0123456789 \0\r";
    const int edits = std::uniform_int_distribution<int>(0, 4)(rng);
    // A truncate at 0 or the removal of the last byte can empty the line; the check then stops the
    // loop, since a distribution from 0 to -1 is undefined.
    for (int e = 0; e < edits && !line.isEmpty(); ++e) {
        const int at = std::uniform_int_distribution<int>(0, int(line.size()) - 1)(rng);
        // The upper index is sizeof - 2, which is the carriage return: it leaves out the literal's
        // own terminator.
        const char c = pick(rng) < 5 ? interesting[std::uniform_int_distribution<int>(0, int(sizeof(interesting)) - 2)(rng)]
                                     : char(byte(rng));
        switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
        case 0: line[at] = c; break;
        case 1: line.insert(at, c); break;
        case 2: line.remove(at, 1); break;
        default: line.truncate(at); break;
        }
    }
    return line;
}

// Every number a setting line could name: the text between its "$" and its first "=", 0 when
// that is not a number.
void noteSettingCandidates(const QByteArray &line, QSet<int32_t> &candidates)
{
    const qsizetype dollar = line.indexOf('$');
    const qsizetype equals = line.indexOf('=', dollar);
    if (dollar < 0 || equals < 0)
        return;
    bool ok = false;
    // "$13=1" gives 13; "$N0=G21" gives 0 because "N0" does not convert, and so does a number too
    // large for an int.
    const int32_t number = line.mid(dollar + 1, equals - dollar - 1).toInt(&ok, 10);
    candidates.insert(ok ? number : 0);
}

} // namespace

TEST(GCodeReplyFuzz, MutatedAndRandomLinesAreReadSafely)
{
    std::mt19937 rng(kSeed);
    ReplyRig grbl(new Protocol_GRBL);
    ReplyRig marlin(new Protocol_Marlin);
    ReplyRig smoothie(new Protocol_Smoothie);
    ReplyRig *rigs[] = {&grbl, &marlin, &smoothie};
    QSet<int32_t> candidates;
    int settingsLines = 0;
    for (int i = 0; i < kLinesPerRun; ++i) {
        const QByteArray line = nextLine(rng);
        ReplyRig &rig = *rigs[i % 3];
        // The periods 3, 7, 11 and 4 (the two flag bits below) share no factor, so every parser
        // meets every mix of modes within 924 lines.
        rig.worker->xToolDialect = (i % 7) == 0;
        rig.worker->captureOn = (i % 11) == 0;
        noteSettingCandidates(line, candidates);
        if (line.contains('$') && line.contains('='))
            ++settingsLines;
        // parseReply works on a copy, so the status parser below reads the line exactly as
        // generated.
        QByteArray copy = line;
        rig.worker->parseReply(copy, (i & 1) != 0, (i & 2) != 0);
        rig.worker->ParseStatusReport(line);
        // Emptying both buffers past 4096 bytes keeps memory bounded over the long run.
        if (rig.connection.written.size() > 4096)
            rig.connection.written.clear();
        if (rig.worker->captureText.size() > 4096)
            rig.worker->captureText.clear();
    }
    for (ReplyRig *rig : rigs) {
        const QMap<int32_t, float> settings = rig->worker->reportedSettings();
        // A loose bound: the count covers the lines of all three rigs, and a line can add one
        // setting at most.
        EXPECT_LE(settings.size(), settingsLines);
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            EXPECT_TRUE(candidates.contains(it.key())) << it.key();
    }
    std::printf("%d lines through parseReply and the status parsers (seed %u)\n", kLinesPerRun, kSeed);
}
