// The raster scanner's image rows against a numpy reference: the one-bit crossings of
// axis-aligned images, the ring distance search against the exact Euclidean distance to the
// nearest off pixel, and the ramped threshold image that follows from those distances.

#include "planning/RasterScanner.h"

#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/shapes/BitmapShape.h"
#include "document/pathengine/BitonalImage.h"
#include "support/Oracle.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Input: the case count, then per case "w h n p" and h rows of '1' (off) and '0' (on).
// Output per case: h lines of one-bit crossings, h lines of distances (one per pixel, -1 for
// off pixels), h lines of ramp crossings as "x power" pairs.
const char kReference[] = R"PY(
import sys
import numpy as np
lines = sys.stdin.read().split('\n')
cases = int(lines[0]); at = 1
out = []
def fmt(v):
    return repr(float(v))
for _ in range(cases):
    w, h, n, p = lines[at].split(); at += 1
    w, h, n, p = int(w), int(h), int(n), float(p)
    a = np.array([[c == '1' for c in lines[at + r]] for r in range(h)], dtype=bool)  # True = off
    at += h
    half = w * p * 0.5
    for r in range(h):
        on = np.concatenate(([0], (~a[r]).astype(np.int8), [0]))
        d = np.diff(on)
        starts = np.nonzero(d == 1)[0]; ends = np.nonzero(d == -1)[0]
        out.append(' '.join(fmt(s * p - half) + ' ' + fmt(e * p - half) for s, e in zip(starts, ends)))
    # The exact Euclidean distance transform, by brute force over every off pixel.
    off = np.argwhere(a)
    yy, xx = np.mgrid[0:h, 0:w]
    if len(off):
        edt = np.sqrt(((yy[..., None] - off[:, 0]) ** 2 + (xx[..., None] - off[:, 1]) ** 2).min(axis=2))
        dist = np.minimum(n, np.floor(edt + 0.45))
    else:
        dist = np.full((h, w), float(n))
    grey = np.where(a, 255, np.where(dist == n, 0, np.clip(np.floor((n - dist) / n * 254 + 0.5), 0, 254)))
    for r in range(h):
        out.append(' '.join('-1' if a[r, x] else str(int(dist[r, x])) for x in range(w)))
    half = w * p * 0.5
    for r in range(h):
        items = []
        x = 0
        while x < w:
            g = grey[r, x]; e = x + 1
            while e < w and grey[r, e] == g:
                e += 1
            if g != 255:
                power = (254 - g) / 254.0
                items += [fmt(x * p - half), fmt(power), fmt(e * p - half), fmt(power)]
            x = e
        out.append(' '.join(items))
print('\n'.join(out))
)PY";

// Draws 36 seeded random pictures, has one Python run compute the reference for all of them, then
// checks the scanner picture by picture. scanPicture() sends a picture through this recorder
// twice, without and with a ramp, while distanceToOffPixel() is called directly on a one-bit copy.
// The reference text holds three blocks of h lines per picture (crossings, distances, ramp), in
// the order the pictures were written. The test walks it with one cursor, which has to move on by
// h after each block or all later comparisons read the wrong lines.
class CrossingRecorder : public RasterScanner
{
public:
    // Without this flag a lone bitmap's rows are made while the sweeps are written and the table
    // stays empty, so it has to be set before rasterize().
    CrossingRecorder() { keepImageRows = true; }

    QList<QList<ScanCrossing>> recorded;

protected:
    void enteringStep(Step step) override
    {
        // Copied on entering this step, while positions are still centred on the picture: the
        // expected values hold no trace of the (30, 20) translation.
        if (step == Step::DocumentTransform)
            recorded = lines;
    }
};

struct Picture
{
    int w = 0;
    int h = 0;
    // In pixels, and used twice: as the limit of the ring search and, times the pitch, as the ramp
    // length.
    int n = 0;
    std::vector<std::string> rows; // '1' off, '0' on
};

// Reading stops at the first token that is not a number. An empty line gives an empty vector,
// which is how the reference shows a row that burns nothing.
std::vector<double> numbers(const std::string &line)
{
    std::istringstream in(line);
    std::vector<double> v;
    double x = 0;
    while (in >> x)
        v.push_back(x);
    return v;
}

QList<QList<ScanCrossing>> scanPicture(const Picture &pic, float pitch, float rampLength)
{
    CutSetting layer;
    layer.mainSubLayer().type = CutType::Image;
    layer.ditherMode = DitherMode::Threshold;
    // The bitmap measures its pixel count times the pitch, so at this dpi one scan pixel covers
    // one picture pixel and rows can be compared one to one.
    layer.dpi = 25.4f / pitch;
    layer.mainSubLayer().rampLength = rampLength;
    QImage grey(pic.w, pic.h, QImage::Format_Grayscale8);
    // Off pixels become white and on pixels black, with no grey between that would make the result
    // depend on the threshold level.
    for (int y = 0; y < pic.h; ++y)
        for (int x = 0; x < pic.w; ++x)
            grey.scanLine(y)[x] = pic.rows[size_t(y)][size_t(x)] == '1' ? 255 : 0;
    BitmapShape bitmap;
    bitmap.halfWidth = pic.w * pitch / 2;
    bitmap.halfHeight = pic.h * pitch / 2;
    EXPECT_TRUE(bitmap.setImage(grey, false, false, false));
    bitmap.setTransform(Matrix2x3::fromTranslation({30.0f, 20.0f}));
    bitmap.cutSetting = &layer;
    CrossingRecorder sc;
    sc.rasterize({&bitmap}, 0, 25.4f / layer.dpi, 0, true, false, 0);
    // The caller frees the output here; clearing the pointer keeps the scanner from being
    // destroyed with a dangling one. The recorded lists are separate and stay valid.
    delete sc.output;
    sc.output = nullptr;
    return sc.recorded;
}

} // namespace

TEST(RasterScannerImageOracle, RowsDistancesAndRampMatchNumpy)
{
    std::mt19937 rng(5400);
    // One-bit rows pack eight pixels to a byte, so these widths fall below, on and just past byte
    // boundaries.
    const int widths[] = {1, 2, 7, 8, 9, 15, 16, 17, 31, 40};
    std::vector<Picture> pictures;
    for (int i = 0; i < 36; ++i) {
        Picture pic;
        // Ten widths against three densities repeat only after 30 pictures, so each width meets
        // each density at least once.
        pic.w = widths[size_t(i) % 10];
        pic.h = 1 + int(rng() % 20);
        pic.n = 2 + int(rng() % 12);
        // Some images are sparse in off pixels so that the block map skips whole blocks.
        const unsigned density = i % 3 == 0 ? 2 : i % 3 == 1 ? 40 : 400;
        // On average 0.2, 4 or 40 percent of the pixels are off. At the lowest density a picture
        // may have none, and then every distance is n.
        for (int y = 0; y < pic.h; ++y) {
            std::string row;
            for (int x = 0; x < pic.w; ++x)
                row += rng() % 1000 < density ? '1' : '0';
            pic.rows.push_back(row);
        }
        pictures.push_back(pic);
    }
    // The input below spells this pitch out as "1.0", so the two must change together.
    const float pitch = 1.0f;
    std::string input = std::to_string(pictures.size()) + "\n";
    for (const Picture &pic : pictures) {
        input += std::to_string(pic.w) + " " + std::to_string(pic.h) + " " + std::to_string(pic.n) + " 1.0\n";
        for (const std::string &row : pic.rows)
            input += row + "\n";
    }
    const testsupport::ToolResult ref = testsupport::runPython(kReference, QByteArray::fromStdString(input));
    ASSERT_TRUE(ref.started);
    ASSERT_EQ(ref.exitCode, 0) << ref.err.toStdString();
    const QList<QByteArray> out = ref.out.split('\n');

    qsizetype at = 0;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Picture &pic = pictures[i];
        SCOPED_TRACE(testing::Message() << "picture " << i << " (" << pic.w << " x " << pic.h << ", n " << pic.n
                                        << ")");
        // Guards the indexing of all three blocks against output that ends early.
        ASSERT_LE(at + 3 * pic.h, out.size());

        // One-bit crossings: the runs of burned pixels, at j x p - h.
        const QList<QList<ScanCrossing>> lines = scanPicture(pic, pitch, 0.0f);
        ASSERT_GE(lines.size(), pic.h);
        for (int r = 0; r < pic.h; ++r) {
            const std::vector<double> expected = numbers(out[at + r].toStdString());
            // Fatal on a mismatch, because the loop below indexes the scanned row by the
            // reference's count.
            ASSERT_EQ(size_t(lines[r].size()), expected.size()) << "row " << r;
            for (size_t k = 0; k < expected.size(); ++k) {
                EXPECT_NEAR(lines[r][qsizetype(k)].x, expected[k], 1e-4) << "row " << r << " crossing " << k;
                // Crossings come in pairs: even ones enter a burned run, odd ones leave it.
                EXPECT_EQ(lines[r][qsizetype(k)].direction, k % 2 ? -1 : 1);
            }
        }
        at += pic.h;

        // The ring search against the exact distance transform, on every on pixel.
        QImage bits = BitonalImage::create(pic.w, pic.h);
        // Only off pixels are set, as the search measures to white ones.
        for (int y = 0; y < pic.h; ++y)
            for (int x = 0; x < pic.w; ++x)
                if (pic.rows[size_t(y)][size_t(x)] == '1')
                    BitonalImage::setWhite(bits.scanLine(y), x);
        for (int y = 0; y < pic.h; ++y) {
            const std::vector<double> expected = numbers(out[at + y].toStdString());
            ASSERT_EQ(expected.size(), size_t(pic.w));
            for (int x = 0; x < pic.w; ++x) {
                // The reference writes -1 for off pixels, which have no distance to compare.
                if (expected[size_t(x)] < 0)
                    continue;
                // Distances are floored after adding 0.45 and capped at n: an off pixel 2 across
                // and 3 down is 3.61 away and gives 4, while 1 across and 2 down is 2.24 and gives
                // 2.
                EXPECT_EQ(distanceToOffPixel(bits, x, y, pic.n), int(expected[size_t(x)])) << x << "," << y;
            }
        }
        at += pic.h;

        // The ramp: grey round((n - d) / n x 254) as runs of equal grey.
        const QList<QList<ScanCrossing>> ramp = scanPicture(pic, pitch, float(pic.n) * pitch);
        ASSERT_GE(ramp.size(), pic.h);
        for (int r = 0; r < pic.h; ++r) {
            const std::vector<double> expected = numbers(out[at + r].toStdString());
            // The reference prints two numbers per crossing, position then power.
            ASSERT_EQ(size_t(ramp[r].size()) * 2, expected.size()) << "ramp row " << r;
            for (size_t k = 0; k < expected.size() / 2; ++k) {
                EXPECT_NEAR(ramp[r][qsizetype(k)].x, expected[2 * k], 1e-4) << "ramp row " << r << " crossing " << k;
                // With n = 4, a pixel at distance 1 gets grey 191 and power 63 / 254 = 0.248; at
                // distance 4 it gets grey 0 and power 1. One grey step is about 0.004, so this
                // tolerance catches an error of a single level.
                EXPECT_NEAR(ramp[r][qsizetype(k)].value, expected[2 * k + 1], 1e-5)
                    << "ramp row " << r << " crossing " << k;
            }
        }
        at += pic.h;
    }
}
