// Random and mutated controller answers into the DSP answer readers, the register read, the
// TopWisdom/Trocen exchange and the answer-record walk. Run under the sanitizers, a read past an
// answer's end or an overflow in the number readers shows as a failure.

#include "laser/ConnectionKind.h"
#include "laser/RuidaScramble.h"
#include "laser/dsp/DspPacket.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "laser/dsp/Protocol_Topwisdom.h"
#include "laser/dsp/Protocol_Trocen.h"
#include "support/LogCapture.h"
#include "support/ScriptedDspLink.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

using testsupport::ScriptedDspLink;

// Both tests loop this many times, creating the drivers and links anew inside the loop, so one
// round's leftover bytes cannot reach the next.
constexpr int kRounds = 3000;
// Exclusive bound for pure noise, which is therefore 0 to 39 bytes long, from nothing at all to
// well past the longest valid answer here, 22 bytes.
constexpr int kLongest = 40;

QByteArray randomBytes(QRandomGenerator &random, int size)
{
    // The buffer may start uninitialized because the loop below writes all of it before it is
    // returned.
    QByteArray out(size, Qt::Uninitialized);
    for (char &b : out)
        b = char(random.bounded(256));
    return out;
}

// A valid answer with a few bytes flipped, cut or appended, or plain noise.
QByteArray mutated(QRandomGenerator &random, QByteArray answer)
{
    // Four equally likely shapes. A cut may keep the full length and an append may add zero bytes,
    // so some results are still the untouched answer.
    switch (random.bounded(4)) {
    case 0:
        return randomBytes(random, random.bounded(kLongest));
    case 1:
        return answer.left(random.bounded(int(answer.size()) + 1));
    case 2:
        return answer + randomBytes(random, random.bounded(8));
    default:
        // Overwrites one to three bytes, since the upper bound is exclusive. The empty check keeps
        // the index draw from running on an answer with no bytes.
        for (int i = random.bounded(1, 4); i > 0 && !answer.isEmpty(); --i)
            answer[random.bounded(int(answer.size()))] = char(random.bounded(256));
        return answer;
    }
}

QByteArray scrambled(QByteArray plain)
{
    for (char &b : plain)
        b = char(scrambleRuidaByte(kRuidaDefaultKey, uint8_t(b)));
    return plain;
}

TEST(DspPacketFuzz, RuidaAnswersOfAnyShape)
{
    // The fixed seed replays the same sequence on each run, so a failing round can be reproduced.
    QRandomGenerator random(9205);
    // Nine bytes: command DA01, register 0421, then -100000 as five 7-bit groups.
    const QByteArray good = QByteArray::fromHex("da0104210f7f797260");
    const QByteArray text = QByteArray::fromHex("da000400") + "RDC6442G" + '\0';
    const QByteArray ack(1, char(0xC6));
    testsupport::LogCapture quiet;
    int taken = 0;
    for (int round = 0; round < kRounds; ++round) {
        Protocol_Ruida ruida;
        ScriptedDspLink link(ConnectionKindId::UDP);
        ruida.SetConnection(&link);
        const QByteArray answer = scrambled(mutated(random, good));
        // The acknowledgement comes as a datagram of its own before the answer. It is already in
        // its wire form, so it is not scrambled.
        link.repliesPerWrite.push_back({ack, answer});
        int32_t value = 0;
        if (ruida.readMemoryValue(0x0421, value)) {
            ++taken;
            QByteArray plain = answer;
            ruida.descrambleAnswer(plain);
            // A read that succeeds must rest on a full record that echoes the command and the
            // register. Extra bytes after it are allowed, hence a lower bound and not equality.
            EXPECT_GE(plain.size(), Protocol_Ruida::kRegisterAnswerSize);
            EXPECT_EQ(plain.left(4), good.left(4));
        }
        link.pending.push_back(scrambled(mutated(random, text)));
        QByteArray out;
        if (ruida.readStringAnswer(out)) {
            // The four bytes of echo alone are no text, so an accepted answer is longer and ends
            // in its zero.
            EXPECT_GT(out.size(), 4);
            EXPECT_EQ(out.back(), '\0');
        }
        // Sent without the transform, so even an intact record descrambles to something else. The
        // result is ignored; the call only has to stay within the bytes.
        link.pending.push_back(mutated(random, good));
        ruida.readAnswer(out, Protocol_Ruida::kRegisterAnswerSize);
    }
    // Without one accepted answer the checks inside the branch would not have run at all.
    EXPECT_GT(taken, 0) << "some mutations leave the record intact";
}

TEST(DspPacketFuzz, TopWisdomAndTrocenAnswersOfAnyShape)
{
    QRandomGenerator random(9104);
    // A 4-byte head and two 9-byte records, which gives the 22 bytes asked of transact.
    const QByteArray good = QByteArray::fromHex("0000d401 d4010026 0000000105 d4010036 0000000105");
    const QList<uint32_t> tags = {0xD4010026, 0xD4010036};
    testsupport::LogCapture quiet;
    for (int round = 0; round < kRounds; ++round) {
        ScriptedDspLink link(ConnectionKindId::UDP);
        Protocol_Topwisdom topWisdom;
        Protocol_Trocen trocen;
        topWisdom.SetConnection(&link);
        trocen.SetConnection(&link);
        QByteArray packet = QByteArray::fromHex("0000d4000026");
        xorTopWisdomPacket(topWisdom, packet);
        // One reply for each driver's write; both drivers share the link.
        link.repliesPerWrite.push_back({mutated(random, good)});
        link.repliesPerWrite.push_back({mutated(random, good)});
        QByteArray answer;
        if (topWisdom.transact(packet, answer, 22)) {
            EXPECT_GE(answer.size(), 4);
        }
        // The walk runs even after a failed exchange, so it must cope with whatever the answer
        // holds then.
        readAnswerRecords(answer, topWisdom.answerOffset, tags);
        xorTrocenPacket(trocen, packet);
        if (trocen.transact(packet, answer, 22)) {
            EXPECT_GE(answer.size(), 4);
        }
        readAnswerRecords(answer, trocen.answerOffset, tags);
        const QByteArray noise = mutated(random, good);
        // Offsets run from -2 to 29, so the walk also starts before the first byte and beyond the
        // last.
        const QMap<uint32_t, int32_t> records =
            readAnswerRecords(noise, random.bounded(-2, 30), tags);
        for (auto it = records.cbegin(); it != records.cend(); ++it)
            EXPECT_TRUE(tags.contains(it.key()));
        int32_t value = 0;
        int small = 0;
        readAbs(noise, random.bounded(-2, 30), value);
        readRel(noise, random.bounded(-2, 30), small);
        readShort(noise, random.bounded(-2, 30), small);
        // Both readers write to the same variable and a refused read leaves it alone, so the range
        // joins the relative minimum with the short maximum.
        EXPECT_TRUE(small >= -8192 && small <= kDspShortMax);
    }
}

} // namespace
