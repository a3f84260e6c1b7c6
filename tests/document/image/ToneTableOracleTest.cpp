// The tone table compared with a numpy implementation of the same curve, written
// independently in float32 arithmetic, over a grid of brightness, contrast and gamma.

#include "document/image/ImageProcessing.h"

#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>

namespace {

// Reads a JSON list of brightness, contrast and gamma triples from standard input and prints one
// list of 256 entries for each, in the same order. At contrast 0, C is 0 and F is 256, so dividing
// prod by 256 gives L - 2048 back and contrast changes nothing. At contrast 1, C is 255 and F is
// 132090 / 1020 * 256 = 33152. At contrast -1 the numerator of F is 0, so all 256 entries come out
// equal.
const char *const kReference = R"PY(
import json, sys
import numpy as np
f32 = np.float32

def tone_table(b, c, g):
    C = int(np.int16(int(np.trunc(f32(c) * f32(255)))))
    F = int(np.trunc(f32(259 * C + 66045) / f32(66045 - 255 * C) * f32(256)))
    B = int(np.int16(int(np.trunc(f32(b) * f32(4095)))))
    i = np.arange(256, dtype=np.float32)
    L = np.trunc(np.power(i * f32(0.003921569), f32(0.45454544)) * f32(4095)).astype(np.int64)
    prod = F * (L - 2048)
    q = np.sign(prod) * (np.abs(prod) // 256)          # C's truncating division
    v = np.clip(B + q + 2048, 0, 4095).astype(np.float32)
    out = np.power(np.power(v / f32(4095), f32(2.2)), f32(g)) * f32(255)
    return np.trunc(np.clip(out, 0, 255)).astype(int).tolist()

grid = json.load(sys.stdin)
print(json.dumps([tone_table(b, c, g) for (b, c, g) in grid]))
)PY";

struct GridPoint
{
    float brightness;
    float contrast;
    float gamma;
};

TEST(ToneTableOracle, MatchesNumpyOverGrid)
{
    const float brightness[] = {-1.0f, -0.5f, -0.1f, 0.0f, 0.3f, 1.0f};
    const float contrast[] = {-1.0f, -0.6f, -0.25f, 0.0f, 0.2f, 0.75f, 1.0f};
    const float gamma[] = {0.3f, 0.8f, 1.0f, 1.7f, 4.0f};
    QList<GridPoint> grid;
    // Filled in step with grid, so table k of the answer belongs to grid point k; 6 * 7 * 5 values
    // give 210 points.
    QJsonArray request;
    for (float b : brightness)
        for (float c : contrast)
            for (float g : gamma) {
                grid.append({b, c, g});
                request.append(QJsonArray{b, c, g});
            }

    const testsupport::ToolResult r =
        testsupport::runPython(kReference, QJsonDocument(request).toJson(QJsonDocument::Compact));
    ASSERT_TRUE(r.started);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonArray tables = QJsonDocument::fromJson(r.out).array();
    // Output that is not a JSON array parses to an empty one and stops here, before the loop
    // indexes tables by k.
    ASSERT_EQ(tables.size(), grid.size());

    // numpy's float32 pow and the C library's may differ in the last bit, which can move a
    // truncated value by one; anything more is a different curve.
    int offByOne = 0;
    for (qsizetype k = 0; k < grid.size(); ++k) {
        const GridPoint &p = grid.at(k);
        SCOPED_TRACE(testing::Message() << "brightness " << p.brightness << " contrast "
                                        << p.contrast << " gamma " << p.gamma);
        const ImageProcessing::ToneTable table =
            ImageProcessing::buildToneTable(p.brightness, p.contrast, p.gamma);
        const QJsonArray expected = tables.at(k).toArray();
        ASSERT_EQ(expected.size(), 256);
        for (int i = 0; i < 256; ++i) {
            const int diff = std::abs(int(table[size_t(i)]) - expected.at(i).toInt());
            ASSERT_LE(diff, 1) << "entry " << i;
            // The assertion above leaves only 0 or 1, so the sum is the number of entries that
            // differ.
            offByOne += diff;
        }
    }
    RecordProperty("offByOne", offByOne);
    // For 210 tables the integer division allows 53760 / 200 = 268 entries.
    EXPECT_LE(offByOne, grid.size() * 256 / 200) << "more than 0.5 % of entries off by one";
}

} // namespace
