// The Kelvo reply readers and the sensor formula on random captured text: huge numbers, signs,
// separators and binary bytes. The sanitizer build stops on any overflow or bad access.
#include "laser/device_protocols/KelvoReplies.h"

#include <QRandomGenerator>

#include <cmath>
#include <iterator>

#include <gtest/gtest.h>

namespace {

constexpr int kRounds = 20000;
constexpr quint32 kSeed = 2341;

const char *const kPieces[] = {"INFO:", "ADC:", "NM:", "HV:", "SV:", "CM:", ",", ";", "\n", "\r",
                               " ", "-", "+", "e", ".", "9999999999999999999999", "2147483647",
                               "-2147483648", "4294967296", "650001", "nan", "inf", "1e39",
                               "<Idle|MPos:0,0,0>", "ok", "x"};

QByteArray randomCapture(QRandomGenerator &random)
{
    QByteArray text;
    const int parts = int(random.bounded(40));
    for (int i = 0; i < parts; ++i) {
        if (random.bounded(5) == 0)
            text += char(random.bounded(256));
        else
            text += kPieces[random.bounded(int(std::size(kPieces)))];
    }
    return text;
}

} // namespace

TEST(KelvoRepliesFuzz, RandomCapturesReadSafely)
{
    QRandomGenerator random(kSeed);
    for (int i = 0; i < kRounds; ++i) {
        const QByteArray captured = randomCapture(random);
        KelvoInfoReply info;
        readKelvoInfoReply(captured, info);
        for (int32_t v : readKelvoAdcReply(captured))
            (void)kelvoSensorTemperature(v);
        (void)kelvoSensorTemperature(int32_t(random.generate()));
    }
    // The sensor readings a garbled reply can carry give finite temperatures.
    for (int32_t v : {650001, 2147483647, -2147483647 - 1})
        EXPECT_TRUE(std::isfinite(kelvoSensorTemperature(v))) << v;
}
