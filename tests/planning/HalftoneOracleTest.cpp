// The halftone screen judged by a numpy reference in single precision, written from the
// screen's description (dot profile, rotated and scaled matrix, cell index and fraction,
// checkerboard thresholds), with the images handed over as PNG files read by Pillow. Sine,
// cosine and square root may round differently in numpy, so a pixel may differ where its
// value meets the threshold or its screen position lies on a cell edge, and nowhere else.

#include "document/pathengine/BitonalImage.h"
#include "document/pathengine/DitherTables.h"
#include "planning/Halftone.h"

#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// The script reads a JSON list of cases from stdin and prints, for each one in the same order,
// rows of 0 and 1 saying which pixels are white and which are loose, meaning rounding may decide
// them. The test below makes the images, saves them, sends every image and screen pair in one
// request, and then draws each pair with halftoneImage. Answers carry no name, so answer k belongs
// to run k by position alone. A differing pixel passes only when its loose flag is set, and the
// total of differing pixels is capped as well.
const char *const kReference = R"PY(
import json, sys
import numpy as np
from PIL import Image

f32 = np.float32
EDGE = 1e-3      # screen positions this close to a cell edge may round either way

def dot_profile():
    i = np.arange(1024, dtype=f32)
    r = i / f32(1023) * np.sqrt(f32(2))
    area = f32(np.pi) * r * r
    big = r > 1
    phi = np.arccos(f32(1) / np.where(big, r, f32(1)))
    caps = (f32(2) * phi - np.sin(f32(2) * phi)) * f32(0.5) * r * r * f32(4)
    area = np.where(big, area - caps, area)
    return np.trunc(area * f32(0.25) * f32(127)).astype(f32)

DOT = dot_profile()

def screen(value, cell, angle):
    h, w = value.shape
    a = f32(angle) * f32(0.017453292)
    c, s = np.cos(a), np.sin(a)
    k = f32(1) / f32(cell)
    m11, m12, m21, m22 = c * k, -s * k, s * k, c * k
    ys, xs = np.meshgrid(np.arange(h, dtype=f32), np.arange(w, dtype=f32), indexing='ij')
    u = xs * m11 + ys * m21
    v = xs * m12 + ys * m22
    def axis(t):
        i = np.trunc(t).astype(np.int64)
        f = np.fmod(t, f32(1))
        neg = t < 0
        i = np.where(neg, i - 1, i)
        f = np.where(neg, f + f32(1), f)
        return i, f32(2) * f - f32(1), np.minimum(f, f32(1) - f)
    iu, du, eu = axis(u)
    iv, dv, ev = axis(v)
    r = np.sqrt(du * du + dv * dv)
    index = np.minimum(np.trunc(r * f32(723.37024)).astype(np.int64), 1023)
    d = DOT[index]
    even = (iu + iv) % 2 == 0
    thr = np.where(even, f32(254) - d, d)
    white = value.astype(f32) > thr
    # Where rounding may decide: the value within one level of the threshold (a dot index one
    # step away changes the level by at most one), or the position on a cell edge.
    loose = (np.abs(value.astype(f32) - thr) <= 1) | (np.minimum(eu, ev) < EDGE)
    return white, loose

out = []
for case in json.load(sys.stdin):
    img = Image.open(case['file'])
    arr = np.asarray(img.convert('RGBA') if img.mode != 'L' else img)
    value = arr if arr.ndim == 2 else arr[:, :, 2]   # the first byte of a Qt ARGB32 pixel is blue
    white, loose = screen(value.astype(np.int64), case['cell'], case['angle'])
    out.append({'white': [''.join('1' if b else '0' for b in row) for row in white],
                'loose': [''.join('1' if b else '0' for b in row) for row in loose]})
print(json.dumps(out))
)PY";

// Makes a smooth wave with noise on it, so that neighbouring pixels meet many different
// thresholds. The grey form takes one random number per pixel and the ARGB form two, so a change
// here also changes the images made later from the same generator.
QImage photo(int w, int h, std::mt19937 &rng, bool argb)
{
    QImage img(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double ramp = 255.0 * (0.5 + 0.5 * std::sin(x * 0.05) * std::cos(y * 0.037));
            // The noise is -10 to 10 and can leave the byte range: 250 + 10 is 260, which would
            // wrap to 4 without the clamp.
            img.scanLine(y)[x] = uchar(std::clamp(int(ramp) + int(rng() % 21) - 10, 0, 255));
        }
    if (!argb)
        return img;
    QImage wide(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = img.constScanLine(y)[x];
            // Only blue carries the value; red is its inverse and green is random. With v = 200
            // red is 55, so reading the wrong channel gives a visibly different screen.
            wide.setPixel(x, y, qRgba(255 - v, int(rng() % 256), v, 255));
        }
    return wide;
}

TEST(HalftoneOracle, AgreesWithNumpyReferenceBarRounding)
{
    // Must outlive the Python run, because its destructor removes the PNG files.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::mt19937 rng(5003);
    struct Image
    {
        std::string name;
        QImage image;
        QString file;
    };
    // The braces are evaluated in order, which fixes the random numbers each image gets. Widths
    // 151 and 300 are not multiples of 8, so their rows end within a byte.
    std::vector<Image> images = {
        {"photo 240x180 grey8", photo(240, 180, rng, false), {}},
        {"photo 151x97 argb32", photo(151, 97, rng, true), {}},
        {"row 300x2 grey8", photo(300, 2, rng, false), {}},
    };
    for (size_t i = 0; i < images.size(); ++i) {
        images[i].file = dir.filePath(QStringLiteral("h%1.png").arg(i));
        ASSERT_TRUE(images[i].image.save(images[i].file));
    }
    struct Screen
    {
        float cell, angle;
    };
    // 405 is 45 plus a full turn, and a negative cell turns the screen by half a turn. Angle -30
    // gives negative positions: at cell 4.2, pixel (0, 1) has u = -0.119, so its cell is -1, its
    // fraction 0.881 and its offset from the centre 0.762.
    const Screen screens[] = {{8.0f, 0.0f},   {7.3f, 22.5f}, {12.5f, 45.0f}, {5.0f, 405.0f},
                              {4.2f, -30.0f}, {6.0f, 90.0f}, {-9.0f, 137.5f}, {3.0f, 181.0f}};
    QJsonArray request;
    struct Run
    {
        size_t image;
        Screen screen;
    };
    std::vector<Run> runs;
    for (size_t i = 0; i < images.size(); ++i)
        for (const Screen s : screens) {
            runs.push_back({i, s});
            // Widening a float to double is exact, so the script's f32 gets back the very same
            // cell and angle. Append to runs and request together, or the answers no longer match.
            request.append(QJsonObject{{"file", images[i].file}, {"cell", double(s.cell)}, {"angle", double(s.angle)}});
        }
    const testsupport::ToolResult r =
        testsupport::runPython(kReference, QJsonDocument(request).toJson(QJsonDocument::Compact));
    ASSERT_TRUE(r.started);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonArray answers = QJsonDocument::fromJson(r.out).array();
    // Output that is not valid JSON parses to an empty array and stops here, before any answer is
    // indexed.
    ASSERT_EQ(answers.size(), qsizetype(runs.size()));

    DitherTables tables;
    tables.init(1.0f);
    long total = 0, differ = 0;
    for (size_t k = 0; k < runs.size(); ++k) {
        const Run &run = runs[k];
        const QImage &input = images[run.image].image;
        SCOPED_TRACE(testing::Message() << images[run.image].name << " cell " << run.screen.cell << " angle "
                                        << run.screen.angle);
        const QImage out = halftoneImage(tables, input, run.screen.cell, run.screen.angle);
        ASSERT_FALSE(out.isNull());
        const QJsonObject answer = answers.at(qsizetype(k)).toObject();
        const QJsonArray white = answer.value("white").toArray();
        const QJsonArray loose = answer.value("loose").toArray();
        ASSERT_EQ(white.size(), input.height());
        for (int y = 0; y < input.height(); ++y) {
            const std::string theirs = white.at(y).toString().toStdString();
            const std::string looseRow = loose.at(y).toString().toStdString();
            ASSERT_EQ(int(theirs.size()), input.width());
            for (int x = 0; x < input.width(); ++x) {
                ++total;
                const bool ours = BitonalImage::isWhite(out.constScanLine(y), x);
                if (ours == (theirs[size_t(x)] == '1'))
                    continue;
                ++differ;
                EXPECT_EQ(looseRow[size_t(x)], '1') << "pixel " << x << "," << y << " differs away from any edge";
            }
        }
    }
    // The loose flag alone would forgive too much: at cell 8 and angle 0 each pixel with x or y a
    // multiple of 8 lies on a cell edge, 15 of 64. The 24 runs cover 467576 pixels, so at most 467
    // may differ.
    EXPECT_LE(double(differ), 0.001 * double(total)) << differ << " of " << total << " pixels differ";
    RecordProperty("differing_pixels", std::to_string(differ) + " of " + std::to_string(total));
    std::printf("halftone oracle: %ld of %ld pixels differ\n", differ, total);
}

} // namespace
