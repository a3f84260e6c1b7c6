// The bridge frame format: building frames and decoding a stream cut anywhere, checked
// against a plain reference parse of the whole stream.

#include "laser/connections/RelayFrameDecoder.h"
#include "laser/connections/RelayPacket.h"

#include <gtest/gtest.h>

#include <QList>
#include <QRandomGenerator>

#include <algorithm>

namespace {

// Parses a whole stream at once; empty frames are dropped.
QList<RelayPacket> referenceDecode(const QByteArray &stream)
{
    QList<RelayPacket> out;
    qsizetype at = 0;
    while (stream.size() - at >= 3) {
        const int n = uint8_t(stream[at + 1]) * 256 + uint8_t(stream[at + 2]);
        if (stream.size() - at - 3 < n)
            break;
        if (n > 0)
            out.append(RelayPacket{uint8_t(stream[at]), stream.mid(at + 3, n)});
        at += 3 + n;
    }
    return out;
}

// Feeds `stream` in pieces of the given sizes, each piece only as far as the decoder asks.
QList<RelayPacket> decodeInPieces(const QByteArray &stream, const QList<int> &pieces)
{
    RelayFrameDecoder decoder;
    QList<RelayPacket> out;
    qsizetype at = 0;
    for (int piece : pieces) {
        const qsizetype end = std::min(stream.size(), at + piece);
        while (at < end) {
            const int32_t take = std::min<int32_t>(decoder.wanted(), int32_t(end - at));
            EXPECT_GT(take, 0);
            RelayPacket packet;
            if (decoder.feed(stream.constData() + at, take, packet))
                out.append(packet);
            at += take;
        }
    }
    return out;
}

bool samePackets(const QList<RelayPacket> &a, const QList<RelayPacket> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].type != b[i].type || a[i].payload != b[i].payload)
            return false;
    }
    return true;
}

} // namespace

TEST(RelayFrame, IsBuiltToThePayloadsSize)
{
    const struct
    {
        int payload;
        const char *headerHex;
    } cases[] = {{0, "4c0000"}, {3, "4c0003"}, {258, "4c0102"}, {4096, "4c1000"}, {65535, "4cffff"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.payload);
        const QByteArray payload(c.payload, 'p');
        const QByteArray frame = relayFrame(RelayPacket{0x4C, payload});
        EXPECT_EQ(frame.size(), 3 + c.payload);
        EXPECT_EQ(frame.left(3).toHex(), QByteArray(c.headerHex));
        EXPECT_EQ(frame.mid(3), payload);
    }
    EXPECT_TRUE(relayFrame(RelayPacket{0x4C, QByteArray(65536, 'p')}).isEmpty());
}

TEST(RelayFrameDecoder, NeverAsksPastTheCurrentFieldAndDropsEmptyFrames)
{
    RelayFrameDecoder decoder;
    RelayPacket packet;
    EXPECT_EQ(decoder.wanted(), 3);
    // Extra bytes beyond what is wanted are not taken.
    const QByteArray stream = QByteArray::fromHex("520000" "410002" "6869");
    EXPECT_FALSE(decoder.feed(stream.constData(), 6, packet)); // takes the empty frame only
    EXPECT_EQ(decoder.wanted(), 3);
    EXPECT_FALSE(decoder.feed(stream.constData() + 3, 3, packet));
    EXPECT_EQ(decoder.wanted(), 2);
    EXPECT_FALSE(decoder.feed(stream.constData() + 6, 1, packet));
    EXPECT_EQ(decoder.wanted(), 1);
    ASSERT_TRUE(decoder.feed(stream.constData() + 7, 1, packet));
    EXPECT_EQ(packet.type, 0x41);
    EXPECT_EQ(packet.payload, QByteArray("hi"));
    EXPECT_EQ(decoder.wanted(), 3);

    // A reset forgets a half-read frame.
    EXPECT_FALSE(decoder.feed("\x4c\x00", 2, packet));
    decoder.reset();
    EXPECT_EQ(decoder.wanted(), 3);
}

TEST(RelayFrameDecoder, RandomStreamsCutAnywhereMatchTheReference)
{
    constexpr int kStreams = 3000;
    QRandomGenerator rng(0x5005);
    for (int s = 0; s < kStreams; ++s) {
        QByteArray stream;
        const int frames = int(rng.bounded(1, 12));
        for (int f = 0; f < frames; ++f) {
            // Mostly short payloads, some empty, a few past one read chunk.
            const int pick = int(rng.bounded(10));
            const int n = pick == 0 ? 0 : pick == 1 ? int(rng.bounded(1025, 3000))
                                                    : int(rng.bounded(1, 64));
            QByteArray payload(n, '\0');
            for (char &b : payload)
                b = char(rng.bounded(256));
            stream += relayFrame(RelayPacket{uint8_t(rng.bounded(256)), payload});
        }
        // Sometimes a torn last frame, which must yield nothing.
        if (rng.bounded(4) == 0)
            stream += QByteArray::fromHex("4c00ff").left(int(rng.bounded(1, 4))) + "xy";
        QList<int> pieces;
        for (qsizetype left = stream.size(); left > 0;) {
            const int piece = int(rng.bounded(1, 40));
            pieces.append(piece);
            left -= piece;
        }
        const QList<RelayPacket> want = referenceDecode(stream);
        ASSERT_TRUE(samePackets(decodeInPieces(stream, pieces), want)) << "stream " << s;
        ASSERT_TRUE(samePackets(decodeInPieces(stream, {int(stream.size())}), want));
    }
}
