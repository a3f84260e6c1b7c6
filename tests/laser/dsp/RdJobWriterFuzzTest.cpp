// Random cut plans through the Ruida job writer: empty paths, coordinates from micrometres to
// far past what 32 bits of micrometres hold, up to 40 layers with random settings, on random
// controller models. Every file must encode without a sanitizer report and be read whole by
// the decoder written from the format's tables.

#include "support/RuidaJobPlans.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

constexpr int kPlans = 60;
// Has models from each kind that the tests tell apart: without a layer table, with one, with and
// without a checksum, and model 11 with its own power opcodes.
const int kModels[] = {0, 1, 2, 3, 5, 7, 11, 14, 17, 19};

// Picks one of four size ranges in millimetres with equal chance, so a single path can mix tiny
// steps with huge ones and cross from relative to absolute moves.
float coordinate(QRandomGenerator &rng)
{
    switch (rng.bounded(4)) {
    case 0:
        return float(rng.generateDouble() * 0.01); // below one micrometre steps
    case 1:
        return float(rng.generateDouble() * 600.0 - 100.0);
    case 2:
        // Gives up to 1e7 mm either way, which is 1e10 micrometres, while a signed 32-bit number
        // ends near 2.1e9.
        return float((rng.generateDouble() - 0.5) * 2e7); // past 32 bits of micrometres
    default:
        return float(rng.generateDouble() * 20.0);
    }
}

} // namespace

TEST(RdJobWriterFuzz, RandomPlansEncodeAndDecodeWhole)
{
    // The fixed seed makes each run build the same plans, so a failing round can be repeated.
    // Adding or removing a draw anywhere changes the values that come after it.
    QRandomGenerator rng(20261230);
    for (int round = 0; round < kPlans; ++round) {
        SCOPED_TRACE(round);
        testsupport::RuidaPlan p;
        const int layers = 1 + int(rng.bounded(40));
        QList<CutSetting *> settings;
        for (int l = 0; l < layers; ++l) {
            static const int kTypes[] = {CutType::Line, CutType::Fill, CutType::OffsetFill,
                                         CutType::Image};
            CutSetting *s = p.layer(l, kTypes[rng.bounded(4)], 1 + int(rng.bounded(29)));
            SubLayer &sub = s->mainSubLayer();
            sub.speed = float(rng.generateDouble() * 1000.0);
            // Minimum and maximum are drawn separately, so the minimum may well be the larger one.
            // The writer has to cope with that as well.
            sub.minPower = float(rng.generateDouble() * 100.0);
            sub.maxPower = float(rng.generateDouble() * 100.0);
            sub.defaultPower1 = rng.bounded(5) == 0;
            sub.defaultSpeed = rng.bounded(5) == 0;
            // bounded(4) gives 0 to 3, so layers with zero passes are included.
            sub.numPasses = int(rng.bounded(4));
            sub.overcut = rng.bounded(3) == 0 ? float(rng.generateDouble() * 10.0) : 0.0f;
            sub.dotMode = rng.bounded(6) == 0;
            sub.dotTime = float(rng.generateDouble());
            sub.startDelay = float(rng.generateDouble() * 0.1);
            sub.endDelay = float(rng.generateDouble() * 0.1);
            sub.zOffset = float(rng.generateDouble() * 5.0);
            sub.angle = float(rng.bounded(8) * 45);
            sub.bidir = rng.bounded(2) == 0;
            sub.overrideFrequency = rng.bounded(8) == 0;
            sub.enableLaser2 = rng.bounded(3) == 0;
            settings.append(s);
        }
        // May be 0, which gives a job with layers but no paths. As the layer is drawn for each
        // path, some layers stay unused and others get several.
        const int paths = int(rng.bounded(30));
        for (int i = 0; i < paths; ++i) {
            CutSetting *s = settings.at(int(rng.bounded(settings.size())));
            switch (rng.bounded(4)) {
            case 0:
                p.add(std::make_unique<PathShape>(), s); // empty
                break;
            case 1: {
                // The second X is an offset from the first and can be negative, so scan lines also
                // run from right to left. The scan angle is drawn apart from the layer's own and
                // need not agree with it.
                const float x = coordinate(rng), y = coordinate(rng);
                p.scanLines(s, x, x + coordinate(rng), y, 1 + int(rng.bounded(6)),
                            float(rng.generateDouble()), rng.bounded(2) == 0)
                    ->scanAngle = float(rng.bounded(8) * 45);
                break;
            }
            default: {
                QList<Point2> points;
                const int n = 2 + int(rng.bounded(8));
                for (int k = 0; k < n; ++k)
                    points.append(Point2(coordinate(rng), coordinate(rng)));
                p.add(fixtures::polyline(points, rng.bounded(2) == 0), s);
            }
            }
        }
        Protocol_Ruida driver;
        const int model = kModels[rng.bounded(int(std::size(kModels)))];
        driver.setModelIndex(model);
        driver.EnableZ = rng.bounded(2) == 0;
        driver.RelativeZOnly = rng.bounded(2) == 0;
        driver.OptimizeZ = rng.bounded(2) == 0;
        driver.EnableU = rng.bounded(2) == 0;
        driver.OstrelPolar = rng.bounded(4) == 0;
        // Up to 30 s, which is more than the 10 s that one delay record carries, so the splitting
        // into several records is exercised too.
        driver.JobStartDelay = float(rng.generateDouble() * 30.0);
        JobSetup setup;
        setup.originX = coordinate(rng);
        setup.originY = coordinate(rng);
        setup.zStart = float(rng.generateDouble() * 10.0);
        setup.feederEnable = rng.bounded(3) == 0;
        setup.feedFirst = rng.bounded(2) == 0;
        setup.feedDistance = float(rng.generateDouble() * 100.0);
        setup.feedRepeatCount = int(rng.bounded(5));
        const QByteArray file = p.write(driver, setup);
        ASSERT_FALSE(file.isEmpty());
        // A plain file ends with the byte D7 whatever the plan holds, even one without paths.
        EXPECT_EQ(uint8_t(file.back()), 0xD7);
        const QJsonObject d = testsupport::decodeRuidaFile(file, model);
        // An ASSERT ends the whole test at the first unreadable file. The trace then names the
        // round, and the message the model.
        ASSERT_FALSE(d.contains("error"))
            << "model " << model << ": " << d.value("error").toString().toStdString();
        EXPECT_TRUE(d.value("end").toBool());
        // Of the models listed above, this asks for a checksum from 3, 5, 7, 14, 17 and 19. For 0,
        // 1, 2 and 11 nothing is required.
        if (model == 3 || (model >= 5 && model != 11))
            EXPECT_TRUE(d.value("checksum_ok").toBool());
    }
}
