// The DSP number encodings and packet framing: register, TopWisdom, relative and short values
// against a Python reference built on struct, the readers' bounds, the Ruida packet checksum
// and transform, the acknowledgement byte of each key, and the XOR block path.

#include "laser/RuidaScramble.h"
#include "laser/dsp/DspPacket.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "laser/dsp/Protocol_Topwisdom.h"
#include "laser/dsp/Protocol_Trocen.h"
#include "support/Oracle.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <climits>

namespace {

// Drops the spaces, so test data can be grouped by field.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// One line per case: the register value, the TopWisdom value and the relative value.
const QByteArray kEncodingReference = R"PY(
import struct, sys
out = []
for line in sys.stdin.read().split('\n'):
    if not line:
        continue
    v, r = (int(x) for x in line.split(','))
    u = struct.unpack('>I', struct.pack('>i', v))[0]
    groups = [(u >> s) & 0x7F for s in (21, 14, 7, 0)]
    a = bytes([(u >> 28) & 0x0F] + groups)
    a7 = bytes([(v >> 28) & 0x7F] + groups)
    rr = struct.unpack('>H', struct.pack('>h', r))[0] & 0x3FFF
    out.append((a + a7 + bytes([rr >> 7, rr & 0x7F])).hex())
sys.stdout.write('\n'.join(out))
)PY";

// Each case is encoded three ways into one 12-byte string and compared with the Python result,
// then decoded again. The second step matters because an encoder and its reader could agree with
// each other and still both be wrong.
TEST(DspPacket, EncodingsMatchTheReferenceAndReadBack)
{
    constexpr int kRandomValues = 100000;
    constexpr int kRelMin = -8192;
    constexpr int kRelMax = 8191;
    // Four 7-bit groups hold 28 bits, so 0x0FFFFFFF and 0x10000000 lie on either side of the point
    // where the first byte comes into use. INT_MIN and INT_MAX test the sign.
    QList<int> values = {0, 1, -1, 127, 128, -100000, 100000, INT_MAX, INT_MIN, 0x0FFFFFFF,
                         0x10000000, -0x10000000};
    // Must have as many entries as the list above, because the loops index both lists by the size
    // of the first. 63, 64, 127 and their negatives lie around the 7-bit group's edges.
    QList<int> rels = {0, 1, -1, kRelMin, kRelMax, -7999, 7999, 63, 64, -64, -65, 127};
    QRandomGenerator random(220);
    while (values.size() < kRandomValues) {
        values.append(int(random.generate()));
        // The upper bound is exclusive, so one is added to let 8191 itself be drawn.
        rels.append(random.bounded(kRelMin, kRelMax + 1));
    }
    // All cases go to Python as one input, so the interpreter starts once and not 100000 times.
    QByteArray input;
    QList<QByteArray> ours;
    for (qsizetype i = 0; i < values.size(); ++i) {
        input += QByteArray::number(values[i]) + ',' + QByteArray::number(rels[i]) + '\n';
        QByteArray bytes;
        appendAbs(values[i], bytes);
        appendAbs7(values[i], bytes);
        appendRel(rels[i], bytes);
        ours.append(bytes.toHex());
    }
    const testsupport::ToolResult run = testsupport::runPython(kEncodingReference, input);
    ASSERT_TRUE(run.started);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QList<QByteArray> theirs = run.out.split('\n');
    // The script joins its lines without a trailing newline, so the split gives exactly one entry
    // per case. Checking the count first keeps the indexing below in range.
    ASSERT_EQ(theirs.size(), ours.size());
    int mismatches = 0;
    // Stops after about five mismatches, so a broken encoder does not print a message for all
    // 100000 cases.
    for (qsizetype i = 0; i < ours.size() && mismatches < 5; ++i) {
        if (ours[i] != theirs[i]) {
            ++mismatches;
            ADD_FAILURE() << values[i] << "," << rels[i] << ": " << ours[i].toStdString()
                          << " expected " << theirs[i].toStdString();
        }
        const QByteArray bytes = QByteArray::fromHex(ours[i]);
        int32_t abs = 0, abs7 = 0;
        int rel = 0;
        // Offsets follow the order of appending: register form at 0, TopWisdom form at 5, relative
        // form at 10. One reader serves both five-byte forms, as they differ only in the upper
        // bits of the first byte, which a 32-bit value has no room for.
        ASSERT_TRUE(readAbs(bytes, 0, abs) && readAbs(bytes, 5, abs7) && readRel(bytes, 10, rel));
        if (abs != values[i] || abs7 != values[i] || rel != rels[i]) {
            ++mismatches;
            ADD_FAILURE() << values[i] << "," << rels[i] << " read back as " << abs << ", "
                          << abs7 << ", " << rel;
        }
    }
}

// Pins a few encodings as literal bytes, so they are checked without Python and can be read as
// examples.
TEST(DspPacket, FixedEncodings)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        const char *expected;
    };
    // Lets a table row build its bytes in place: the row passes a lambda that calls one appender
    // on an empty array.
    auto make = [](auto append) {
        QByteArray out;
        append(out);
        return out;
    };
    // -100000 is 0xFFFE7960. Its top four bits give 0F in the register form, while the TopWisdom
    // form fills the byte to 7F with the sign; the groups 7F 79 72 60 are shared. A short is two
    // 7-bit groups, so 130 = 1 x 128 + 2 gives 01 02, and a word keeps full 8-bit bytes.
    const Case cases[] = {
        {"-100000 register", make([](QByteArray &o) { appendAbs(-100000, o); }), "0f7f797260"},
        {"-100000 TopWisdom", make([](QByteArray &o) { appendAbs7(-100000, o); }), "7f7f797260"},
        {"full power", make([](QByteArray &o) { appendShort(kDspShortMax, o); }), "7f7f"},
        {"file index 130", make([](QByteArray &o) { appendShort(130, o); }), "0102"},
        {"relative pair", make([](QByteArray &o) { appendRelXY(-1, 200, o); }), "7f7f0148"},
        {"Z word", make([](QByteArray &o) { appendWord(0x800B, o); }), "800b"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.bytes.toHex(), hex(c.expected).toHex()) << c.what;
}

// A reader needs its whole field from the given offset on: five bytes for a register value, two
// for a short or a word. Otherwise it returns false and leaves the output as it was.
TEST(DspPacket, ReadersRefuseBytesThatAreNotThere)
{
    const QByteArray five = hex("0f7f797260");
    struct Case
    {
        qsizetype size, at;
        bool abs, shortValue;
    };
    // With five bytes, offset 1 leaves four, too few for a register value but enough for a short;
    // offset 4 leaves one, too few for both. Negative offsets and an offset equal to the size are
    // refused.
    const Case cases[] = {
        {5, 0, true, true}, {5, 1, false, true}, {5, 3, false, true}, {5, 4, false, false},
        {4, 0, false, true}, {0, 0, false, false}, {5, -1, false, false}, {5, 5, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes at " << c.at);
        const QByteArray bytes = five.left(c.size);
        // 42 marks the outputs, so a refused read that still writes is noticed.
        int32_t abs = 42;
        int value = 42, word = 42;
        EXPECT_EQ(readAbs(bytes, c.at, abs), c.abs);
        EXPECT_EQ(readShort(bytes, c.at, value), c.shortValue);
        // A word is two bytes like a short, so it shares the expected result.
        EXPECT_EQ(readWord(bytes, c.at, word), c.shortValue);
        if (!c.abs) {
            EXPECT_EQ(abs, 42);
        }
        if (!c.shortValue) {
            EXPECT_EQ(value, 42);
        }
    }
    int32_t value = 0;
    ASSERT_TRUE(readAbs(hex("0f7f797260"), 0, value));
    EXPECT_EQ(value, -100000) << "the register read of -100000";
}

// The head holds the low 16 bits of the sum of the payload bytes, high byte first, taken after the
// transform. For the register read, D4 + 89 + 89 + AF = 661 = 0x0295.
TEST(DspPacket, RuidaPacketChecksumCoversTheTransformedPayload)
{
    struct Case
    {
        const char *what;
        uint8_t key;
        QByteArray plain;
        QByteArray expected;
    };
    // More than 256 bytes that transform to FF: 300 x 255 = 76500, carried down to 0x2AD4.
    const QByteArray overflowPlain(300, char(descrambleRuidaByte(0x88, 0xFF)));
    // An empty array comes back as a two-byte zero head, so a caller need not reserve the head
    // when there is no payload.
    const Case cases[] = {
        {"no payload", 0x88, hex("0000"), hex("0000")},
        {"nothing reserved", 0x88, QByteArray(), hex("0000")},
        {"register read", 0x88, hex("0000 da000026"), hex("0295 d48989af")},
        {"other key", 0x11, hex("0000 da000421"), hex("0125 4b1216b2")},
        {"carries dropped", 0x88, hex("0000") + overflowPlain, hex("2ad4") + QByteArray(300, char(0xFF))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray packet = c.plain;
        scrambleRuidaPacket(c.key, packet);
        EXPECT_EQ(packet.toHex(), c.expected.toHex());
        // Only the payload goes through the inverse, because the checksum is written
        // untransformed.
        QByteArray payload = packet.mid(kDspPacketHeadSize);
        descrambleRuidaAnswer(c.key, payload);
        EXPECT_EQ(payload, c.plain.mid(kDspPacketHeadSize)) << "the inverse restores the payload";
    }
}

TEST(DspPacket, RuidaPacketTransformEqualsTheByteLoopAtEveryLength)
{
    // The packet transform works on blocks of bytes; every length, key and byte value must
    // come out as the one-byte transform and a plain sum would give.
    QByteArray plain(kDspPacketHeadSize, '\0');
    // 149 is odd, so the first 256 steps give each byte value exactly once. At full length the
    // payload therefore holds all of them.
    for (int i = 0; i < 300; ++i)
        plain.append(char((i * 149 + 7) & 0xFF));
    for (uint8_t key : kRuidaKeyBytes) {
        // Lengths 0 and 1 are shorter than the head; for these the result is a zeroed head with no
        // payload.
        for (qsizetype size = 0; size <= plain.size(); ++size) {
            SCOPED_TRACE(testing::Message() << "key " << int(key) << ", " << size << " bytes");
            QByteArray packet = plain.left(size);
            QByteArray expected = packet.size() < kDspPacketHeadSize
                ? QByteArray(kDspPacketHeadSize, '\0') : packet;
            // The sum is kept wide and cut to 16 bits only when stored: 300 bytes of at most 255
            // reach no more than 76500, which does not fit in 16 bits.
            unsigned sum = 0;
            for (qsizetype i = kDspPacketHeadSize; i < expected.size(); ++i) {
                expected[i] = char(scrambleRuidaByte(key, uint8_t(expected[i])));
                sum += uint8_t(expected[i]);
            }
            expected[0] = char((sum >> 8) & 0xFF);
            expected[1] = char(sum & 0xFF);
            scrambleRuidaPacket(key, packet);
            // Stops at the first difference, since one wrong block step would fail at many
            // lengths.
            ASSERT_EQ(packet.toHex(), expected.toHex());
        }
    }
}

// The key set on the driver must give the same packet as the key passed directly, and must also
// set the acknowledgement byte that goes with it.
TEST(DspPacket, DriverKeyGovernsPacketAndAcknowledgement)
{
    struct Case
    {
        uint8_t key, ack;
    };
    // Worked from the formula tested below: 0x88 ^ 0x4D = 0xC5, plus one is 0xC6; 0x11 ^ 0x4D =
    // 0x5C, plus one is 0x5D.
    const Case cases[] = {{0x88, 0xC6}, {0x11, 0x5D}};
    for (const Case &c : cases) {
        Protocol_Ruida ruida;
        ruida.keyState.setKey(c.key);
        EXPECT_EQ(ruida.keyState.ack, c.ack) << int(c.key);
        QByteArray packet = hex("0000 da00");
        scrambleRuidaPacket(ruida, packet);
        QByteArray byKey = hex("0000 da00");
        scrambleRuidaPacket(c.key, byKey);
        EXPECT_EQ(packet, byKey);
        // The inverse also runs over the two checksum bytes and turns them into meaningless
        // values, so the comparison starts at byte 2.
        ruida.descrambleAnswer(packet);
        EXPECT_EQ(packet.mid(2), hex("da00"));
    }
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int key = 0; key < 256; ++key) {
        RuidaKeyState state;
        state.setKey(uint8_t(key));
        // The sum is cut back to one byte: key 0xB2 gives 0xFF, and adding one wraps to 0x00.
        EXPECT_EQ(state.ack, uint8_t((key ^ 0x4D) + 1)) << key;
    }
}

TEST(DspPacket, XorBlocksEqualTheByteLoop)
{
    constexpr int kLongest = 300;
    const uint8_t keys[] = {0x63, 0x7D, 0x7A, 0xFF};
    QRandomGenerator random(64);
    for (uint8_t key : keys) {
        // Running through all lengths from 0 to 300 covers whole blocks as well as each possible
        // remainder after them.
        for (int length = 0; length <= kLongest; ++length) {
            // One byte in front so the blocks start off any word boundary.
            QByteArray buffer(length + 1, Qt::Uninitialized);
            for (char &b : buffer)
                b = char(random.bounded(256));
            // The copy keeps byte 0 unchanged, so comparing whole buffers also shows a write in
            // front of the given start.
            QByteArray expected = buffer;
            for (int i = 1; i <= length; ++i)
                expected[i] = char(uint8_t(expected[i]) ^ key);
            xorDspBytes(key, buffer.data() + 1, length);
            ASSERT_EQ(buffer, expected) << "key " << int(key) << " length " << length;
        }
    }
}

// The old header must not leak into the result: AB CD is zeroed before the XOR and so comes out as
// the key itself, 63 63. The payload is only XORed: 85 ^ 63 = E6.
TEST(DspPacket, XorPacketsZeroTheirHeaderFirst)
{
    Protocol_Topwisdom topWisdom;
    QByteArray packet = hex("abcd 85 01");
    xorTopWisdomPacket(topWisdom, packet);
    EXPECT_EQ(packet.toHex(), QByteArray("6363e662"));

    Protocol_Trocen trocen;
    packet = hex("abcd 0001 d872");
    xorTrocenPacket(trocen, packet);
    EXPECT_EQ(packet.toHex(), QByteArray("7d7d7d7ca50f"));
    // The key is read from the driver when the packet is transformed, so a changed keyByte applies
    // at once.
    trocen.keyByte = 0x7A;
    packet = QByteArray();
    xorTrocenPacket(trocen, packet);
    EXPECT_EQ(packet.toHex(), QByteArray("7a7a")) << "a packet is at least its header";
}

} // namespace

namespace {

// A record is a four-byte tag and a five-byte value. The walk collects the wanted tags and ends at
// the first record that is not complete, keeping those found before it.
TEST(DspPacket, AnswerRecordWalkStopsWhereTheBytesEnd)
{
    const uint32_t x = 0xD7010026, y = 0xD7010036;
    const QByteArray recordX = hex("d7010026 0f7f797260"); // -100000
    const QByteArray recordY = hex("d7010036 0000000105"); // 133
    struct Case
    {
        const char *what;
        QByteArray answer;
        qsizetype offset;
        QMap<uint32_t, int32_t> values;
    };
    // An unknown tag is passed over by its four bytes alone, with no value assumed after it, so
    // the next record is still found. The cut record has 7 of its 9 bytes and adds no entry, and
    // an offset beyond the end gives an empty map.
    const Case cases[] = {
        {"two records after the head", hex("00000001") + recordX + recordY, 4, {{x, -100000}, {y, 133}}},
        {"an unknown tag is stepped over", recordX + hex("e7010000") + recordY, 0, {{x, -100000}, {y, 133}}},
        {"a record cut short", recordX + recordY.left(7), 0, {{x, -100000}}},
        {"a tag cut short", recordX + hex("d701"), 0, {{x, -100000}}},
        {"the head alone", hex("00000001"), 4, {}},
        {"offset past the end", recordX, 20, {}},
        {"nothing", QByteArray(), 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readAnswerRecords(c.answer, c.offset, {x, y}), c.values);
    }
}

} // namespace
