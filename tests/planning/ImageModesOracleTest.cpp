// The bitonal image modes judged by a numpy reference written independently from the
// description of each conversion (tone table, matrices, kernels, noise rows, Hacktone runs),
// with the images handed over as PNG files read by Pillow; and the sketch mode judged by
// OpenCV's own Python binding at the same block size and constant.

#include "document/pathengine/DitherTables.h"
#include "document/pathengine/ErrorDiffusion.h"
#include "planning/ImageModes.h"

#include "document/CutSetting.h"

#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Reads a JSON list of cases on stdin and prints the three tables plus, for each case, rows of '0'
// and '1' with '1' for white. Python's // floors where C++ division truncates, so negative errors
// go through tdiv: tdiv(-9, 8) is -1, while -9 // 8 would be -2. s16 wraps sums to 16 bits. The
// diffusion level is (param >> 5) | (param << 3): param 128 gives 4 | 1024 = 1028, so grey 128,
// whose tone is 1027, stays black unless carried error lifts it. Indentation inside the raw string
// is Python syntax and must be kept.
const char *const kReference = R"PY(
import json, sys
import numpy as np
from PIL import Image

f32 = np.float32
TONE_MAX = 2047

BAYER = [0, 48, 12, 60, 3, 51, 15, 63, 32, 16, 44, 28, 35, 19, 47, 31,
         8, 56, 4, 52, 11, 59, 7, 55, 40, 24, 36, 20, 43, 27, 39, 23,
         2, 50, 14, 62, 1, 49, 13, 61, 34, 18, 46, 30, 33, 17, 45, 29,
         10, 58, 6, 54, 9, 57, 5, 53, 42, 26, 38, 22, 41, 25, 37, 21]
CLUSTER = [24, 10, 12, 26, 35, 47, 49, 37, 8, 0, 2, 14, 45, 59, 61, 51,
           22, 6, 4, 16, 43, 57, 63, 53, 30, 20, 18, 28, 33, 41, 55, 39,
           34, 46, 48, 36, 25, 11, 13, 27, 44, 58, 60, 50, 9, 1, 3, 15,
           42, 56, 62, 52, 23, 7, 5, 17, 32, 40, 54, 38, 31, 21, 19, 29]

GAMMA = np.trunc(np.power(np.arange(256, dtype=f32) / f32(255), f32(1.0)) * f32(2047.1)).astype(np.int64)

def matrix(src):
    m = np.array(src, dtype=f32)
    return np.trunc(m * f32(2046) / f32(63) - f32(1023)).astype(np.int64).reshape(8, 8)

def s16(v):
    return ((int(v) + 32768) & 0xFFFF) - 32768

def tdiv(a, b):            # C division, toward zero (b > 0)
    q = abs(a) // b
    return q if a >= 0 else -q

def noise_row(count):      # srand(1); (rand() & 0x1FF) - 255, Microsoft's rand
    state, out = 1, []
    for _ in range(count):
        state = (state * 214013 + 2531011) & 0xFFFFFFFF
        out.append((((state >> 16) & 0x7FFF) & 0x1FF) - 255)
    return out

def threshold(value, alpha, low, high):
    white = (value >= low) & (value <= high)
    if alpha is not None:
        white |= alpha < 128
    return white

def ordered(value, m, param):
    h, w = value.shape
    xs, ys = np.meshgrid(np.arange(w), np.arange(h))
    entry = m[xs % 8, ys % 8]           # column picks the matrix row
    return (entry + GAMMA[value]) >= param * 8

# (row offset, column offset, share) for an error s
def atkinson(s):
    e = tdiv(s, 8)
    return [(0, 1, e), (0, 2, e), (1, -1, e), (1, 0, e), (1, 1, e), (2, 0, e)]

def floyd(s):
    return [(0, 1, tdiv(7 * s, 16)), (1, -1, tdiv(3 * s, 16)), (1, 0, tdiv(5 * s, 16)), (1, 1, tdiv(s, 16))]

def stucki(s):
    d = tdiv(8 * s, 42)
    h, q, e = d >> 1, d >> 2, d >> 3     # Python's >> floors, like an arithmetic shift
    return [(0, 1, d), (0, 2, h),
            (1, -2, q), (1, -1, h), (1, 0, d), (1, 1, h), (1, 2, q),
            (2, -2, e), (2, -1, q), (2, 0, h), (2, 1, q), (2, 2, e)]

def jarvis(s):
    a, b, c, d = tdiv(7 * s, 48), tdiv(5 * s, 48), tdiv(3 * s, 48), tdiv(s, 48)
    return [(0, 1, a), (0, 2, b),
            (1, -2, c), (1, -1, b), (1, 0, a), (1, 1, b), (1, 2, c),
            (2, -2, d), (2, -1, c), (2, 0, b), (2, 1, c), (2, 2, d)]

KERNELS = {2: (atkinson, 0), 3: (floyd, 1), 4: (stucki, 2), 5: (jarvis, 2)}

def diffusion(value, kernel, seeded, param):
    h, w = value.shape
    T = (param >> 5) | (param << 3)
    err = {}                             # absolute image row -> list of errors, columns -2..w+1
    for r in range(seeded):
        err[r] = [0, 0] + noise_row(w) + [0, 0]
    out = np.zeros((h, w), dtype=bool)
    for y in range(h):
        for r in (y, y + 1, y + 2):
            err.setdefault(r, [0] * (w + 4))
        for x in range(w):
            s = s16(GAMMA[value[y, x]] + err[y][x + 2])
            if s >= T:
                out[y, x] = True
                s = s16(s - TONE_MAX)
            for dy, dx, share in kernel(s):
                row = err[y + dy]
                row[x + dx + 2] = s16(row[x + dx + 2] + share)
        del err[y]
    return out

def hacktone(value, n):
    h, w = value.shape
    step = (n // 2 + 2047) // n
    err = {0: [0, 0] + noise_row(w) + [0, 0], 1: [0, 0] + noise_row(w) + [0, 0]}
    out = np.zeros((h, w * n), dtype=bool)
    for y in range(h):
        for r in (y, y + 1, y + 2):
            err.setdefault(r, [0] * (w + 4))
        p = y % n
        for x in range(w):
            s = s16(GAMMA[value[y, x]] + err[y][x + 2])
            q = tdiv(s, step)
            count = q if q >= n // 2 else 0
            s = s16(s - step * count)
            for b in range(x * n + p, x * n + p + count):
                if b < w * n:
                    out[y, b] = True
            for dy, dx, share in stucki(s):
                row = err[y + dy]
                row[x + dx + 2] = s16(row[x + dx + 2] + share)
        del err[y]
    return out

def convert(case):
    img = Image.open(case['file'])
    arr = np.asarray(img.convert('RGBA') if img.mode != 'L' else img)
    if arr.ndim == 2:
        value, alpha = arr.astype(np.int64), None
    else:                                   # the first byte in memory of a Qt ARGB32 pixel is blue
        value, alpha = arr[:, :, 2].astype(np.int64), arr[:, :, 3].astype(np.int64)
    mode, param = case['mode'], case['param']
    if mode in (0, 10):
        bits = threshold(value, alpha, param, 255)
    elif mode == 1:
        bits = ordered(value, matrix(BAYER), param)
    elif mode == 6:
        bits = ordered(value, matrix(CLUSTER), param)
    elif mode in KERNELS:
        kernel, seeded = KERNELS[mode]
        bits = diffusion(value, kernel, seeded, param)
    elif mode == 12:
        bits = hacktone(value, case.get('n', 8))
    else:
        raise ValueError(mode)
    return [''.join('1' if b else '0' for b in row) for row in bits]

cases = json.load(sys.stdin)
print(json.dumps({
    'gamma': GAMMA.tolist(),
    'bayer': matrix(BAYER).flatten().tolist(),
    'cluster': matrix(CLUSTER).flatten().tolist(),
    'images': [convert(c) for c in cases],
}))
)PY";

// adaptiveThreshold needs an odd block size above 1, hence the | 1 and the step from 1 to 3: a
// shorter side of 161 gives 161 // 32 = 5, a side of 65 gives 2 | 1 = 3, and a side of 20 gives 0
// | 1 = 1, raised to 3. The block size travels back with the rows so that a wrong size shows up
// separately from wrong pixels.
const char *const kSketchReference = R"PY(
import json, sys
import cv2
import numpy as np
from PIL import Image

def block_size(w, h):
    b = (min(w, h) // 32) | 1
    return 3 if b == 1 else b

out = []
for case in json.load(sys.stdin):
    grey = np.asarray(Image.open(case['file']).convert('L'))
    h, w = grey.shape
    res = cv2.adaptiveThreshold(grey, 255, cv2.ADAPTIVE_THRESH_GAUSSIAN_C, cv2.THRESH_BINARY,
                                block_size(w, h), case['param'] * 0.25)
    out.append({'block': block_size(w, h),
                'rows': [''.join('1' if v >= 128 else '0' for v in row) for row in res]})
print(json.dumps(out))
)PY";

using PixelFn = std::function<int(int x, int y)>;

// Calls value once per pixel, row by row from the top left. That order matters for a function with
// state, such as one drawing from a random generator. The result is narrowed to uchar, so a value
// outside 0..255 would wrap rather than clamp.
QImage greyImage(int w, int h, const PixelFn &value)
{
    QImage img(w, h, QImage::Format_Grayscale8);
    // Rows are addressed through scanLine because Qt pads each one to a multiple of four bytes: a
    // 17-pixel grey row takes 20.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.scanLine(y)[x] = uchar(value(x, y));
    return img;
}

// The same greys as a 32-bit image with the given alpha.
QImage argbImage(const QImage &grey, const PixelFn &alpha)
{
    // ARGB32 is not premultiplied, so a translucent pixel keeps its full grey next to its alpha. A
    // premultiplied format would scale the colours and change the tones being compared.
    QImage img(grey.width(), grey.height(), QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const int v = grey.constScanLine(y)[x];
            // Red, green and blue are equal, so the grey read back does not depend on which colour
            // channel a converter looks at.
            row[x] = qRgba(v, v, v, alpha(x, y));
        }
    }
    return img;
}

// Unpacks a one-bit image into the same '0'/'1' strings the scripts print, so a mismatch can be
// read directly in the test output. It reads the stored bits and ignores the colour table, and it
// stops at the width, leaving padding bits unchecked.
std::vector<std::string> bitRows(const QImage &bitonal)
{
    std::vector<std::string> rows;
    for (int y = 0; y < bitonal.height(); ++y) {
        const uchar *line = bitonal.constScanLine(y);
        std::string row;
        // The lowest bit of a byte is the leftmost pixel: x = 10 is bit 2 of byte 1. An image
        // stored highest bit first would come out scrambled in groups of eight.
        for (int x = 0; x < bitonal.width(); ++x)
            row += ((line[x >> 3] >> (x & 7)) & 1) ? '1' : '0';
        rows.push_back(row);
    }
    return rows;
}

// One picture in two forms: image goes to the C++ conversion, while file is the path of the PNG
// the script opens. Both must hold the same pixels for a comparison to mean anything.
struct NamedImage
{
    std::string name;
    QImage image;
    QString file;
};

// Small images with odd widths, single rows and columns, gradients, flat greys and noise,
// each as 8-bit grey and as 32-bit with alpha.
std::vector<NamedImage> referenceImages(const QTemporaryDir &dir)
{
    // The generator's sequence is fixed by the C++ standard, and plain % 256 keeps it so; the
    // standard distributions may give different numbers from one library to another.
    std::mt19937 rng(4911);
    std::vector<int> noise(64 * 64);
    for (int &v : noise)
        v = int(rng() % 256);
    std::vector<int> alphaNoise(64 * 64);
    for (int &v : alphaNoise)
        v = int(rng() % 256);
    // The stride is 64, so a picture using this or alphaNoise may be at most 64 pixels wide and
    // high; a larger one would read wrong cells or run past the vector. Pixel (2, 3) is entry 3 *
    // 64 + 2 = 194.
    const auto noiseAt = [&noise](int x, int y) { return noise[size_t(y * 64 + x)]; };

    struct Spec
    {
        const char *name;
        int w, h;
        PixelFn value;
    };
    const Spec specs[] = {
        {"gradient 17x11", 17, 11, [](int x, int y) { return (x * 15 + y * 7) % 256; }},
        {"noise 23x9", 23, 9, noiseAt},
        {"column 1x13", 1, 13, noiseAt},
        {"row 21x1", 21, 1, [](int x, int) { return x * 12; }},
        {"grey 128 9x10", 9, 10, [](int, int) { return 128; }},
        {"dark ramp 31x17", 31, 17, [](int x, int y) { return (x + y) * 2; }},
        {"noise 40x24", 40, 24, noiseAt},
    };
    std::vector<NamedImage> images;
    for (const Spec &s : specs) {
        const QImage grey = greyImage(s.w, s.h, s.value);
        images.push_back({std::string(s.name) + " grey8", grey, {}});
        const QImage argb = argbImage(grey, [&alphaNoise](int x, int y) {
            // A third of the pixels stay opaque; the rest spread over all alphas.
            const int a = alphaNoise[size_t(y * 64 + x)];
            // The result is 255 or a value in 85..255, so pixels fall on both sides of the
            // script's alpha < 128 test, which only the threshold modes apply.
            return a < 85 ? 255 : a;
        });
        images.push_back({std::string(s.name) + " argb32", argb, {}});
    }
    // Files are written once the list is complete, numbered by position. PNG is lossless, so the
    // script sees exactly the pixels held in memory.
    for (size_t i = 0; i < images.size(); ++i) {
        images[i].file = dir.filePath(QStringLiteral("image%1.png").arg(i));
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(images[i].image.save(images[i].file)) << images[i].name;
    }
    return images;
}

// Builds runs and request in step, so entry k of one describes entry k of the other, and sends the
// whole batch to a single Python process. With 14 images that is 14 * (8 * 5 + 1) runs through the
// dispatcher plus 7 * 3 direct Hacktone runs, 595 in all. Anything appended to one list must be
// appended to the other at the same point.
TEST(ImageModesOracle, BitonalModesMatchNumpyReferenceBitForBit)
{
    // The directory is deleted with this object, so it has to outlive the Python run that reads
    // the images.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<NamedImage> images = referenceImages(dir);

    struct Run
    {
        size_t image;
        int mode;
        int param;
        int subPixels; // Hacktone called directly with this many; 0 through the dispatcher
    };
    // The script branches on these numeric values, so its mode numbers have to agree with the
    // enum. A mode it does not know raises ValueError, and the exit code check below then fails.
    const int modes[] = {DitherMode::Threshold, DitherMode::Ordered,  DitherMode::Atkinson,
                         DitherMode::Dithered,  DitherMode::Stucki,   DitherMode::Jarvis,
                         DitherMode::Newsprint, DitherMode::Slice3D, DitherMode::Hacktone};
    // The diffusion level runs from 0 for param 0, through 1 | 296 = 297 for 37, up to 7 | 2040 =
    // 2047 for 255, which is the full white tone.
    const int params[] = {0, 37, 128, 201, 255};
    std::vector<Run> runs;
    QJsonArray request;
    for (size_t i = 0; i < images.size(); ++i)
        for (int mode : modes)
            for (int param : params) {
                if (mode == DitherMode::Hacktone && param != 128)
                    continue; // Hacktone takes no level
                // The Hacktone request carries no n, so the script falls back to 8. The comparison
                // therefore also pins the number of sub-pixels the dispatcher uses.
                runs.push_back({i, mode, param, 0});
                request.append(QJsonObject{{"file", images[i].file}, {"mode", mode}, {"param", param}});
            }
    for (size_t i = 0; i < images.size(); ++i) {
        if (images[i].image.depth() != 32)
            continue;
        // The tone step is (n / 2 + 2047) / n in whole numbers: 1024 for 2, 409 for 5 and 128 for
        // 16. The odd count checks the uneven case: tone 2047 gives 2047 / 409 = 5 sub-pixels and
        // leaves an error of 2.
        for (int n : {2, 5, 16}) {
            runs.push_back({i, DitherMode::Hacktone, 0, n});
            request.append(QJsonObject{{"file", images[i].file}, {"mode", DitherMode::Hacktone}, {"param", 0}, {"n", n}});
        }
    }

    const testsupport::ToolResult r =
        testsupport::runPython(kReference, QJsonDocument(request).toJson(QJsonDocument::Compact));
    ASSERT_TRUE(r.started);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject answer = QJsonDocument::fromJson(r.out).object();

    DitherTables tables;
    // The script's tone table uses a fixed exponent of 1.0; the argument here has to stay in line
    // with it.
    tables.init(1.0f);
    // The size is checked before any entry is read. ASSERT leaves only the lambda, so a table of
    // the wrong size fails the test but the image comparison still runs.
    const auto expectTable = [](const char *name, const int16_t *ours, int count, const QJsonArray &theirs) {
        ASSERT_EQ(theirs.size(), count) << name;
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(ours[i], theirs.at(i).toInt()) << name << "[" << i << "]";
    };
    expectTable("gamma", tables.gamma, 256, answer.value("gamma").toArray());
    // Matrix entries truncate toward zero: source 31 scales to about -16.2 and becomes -16, where
    // flooring would give -17. Comparing the tables before the images shows such a slip as one
    // entry instead of scattered pixels.
    expectTable("bayer", tables.bayer, 64, answer.value("bayer").toArray());
    expectTable("cluster", tables.cluster, 64, answer.value("cluster").toArray());

    const QJsonArray expected = answer.value("images").toArray();
    ASSERT_EQ(expected.size(), qsizetype(runs.size()));
    for (size_t k = 0; k < runs.size(); ++k) {
        const Run &run = runs[k];
        SCOPED_TRACE(testing::Message() << images[run.image].name << " mode " << run.mode << " param "
                                        << run.param << " sub-pixels " << run.subPixels);
        const QImage &input = images[run.image].image;
        // Zero sub-pixels marks a run through the dispatcher; any other count calls Hacktone
        // directly and leaves param unused.
        const QImage out = run.subPixels ? hacktoneImage(tables, input, run.subPixels)
                                         : ditherImage(tables, input, run.mode, run.param);
        ASSERT_FALSE(out.isNull());
        const std::vector<std::string> ours = bitRows(out);
        const QJsonArray theirs = expected.at(qsizetype(k)).toArray();
        ASSERT_EQ(qsizetype(ours.size()), theirs.size());
        // Whole strings are compared, so a wrong output width fails as well, including Hacktone's
        // width times n. The first bad row ends the test; in the diffusion modes later rows
        // inherit its error and would add little.
        for (size_t y = 0; y < ours.size(); ++y)
            ASSERT_EQ(ours[y], theirs.at(qsizetype(y)).toString().toStdString()) << "row " << y;
    }
}

// Edges, blobs and noise at sizes that give block sizes 3, 5 and 7, several constants.
TEST(ImageModesOracle, SketchMatchesOpenCvAdaptiveThreshold)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Both speckle pictures draw from this one generator, so their pixels depend on the order of
    // the specs below.
    std::mt19937 rng(4912);
    struct Spec
    {
        const char *name;
        int w, h;
        PixelFn value;
    };
    // Every call advances the generator, so asking twice for the same pixel gives different
    // values. The sum peaks at 199 + 55 = 254 and never wraps.
    const auto speckle = [&rng](int x, int y) { return int((x * 3 + y * 5) % 200 + rng() % 56); };
    // The shorter sides 15, 65 and 1 lead to block size 3, 161 to 5 and 224 to 7. The
    // one-pixel-wide line is narrower than its own block, which brings the border handling into
    // play.
    const Spec specs[] = {
        {"edges 20x15", 20, 15, [](int x, int y) { return (x / 4 + y / 3) % 2 ? 230 : 40; }},
        {"speckle 65x70", 65, 70, speckle},
        {"rings 170x161", 170, 161, [](int x, int y) { return ((x - 80) * (x - 80) + (y - 70) * (y - 70)) / 40 % 256; }},
        {"speckle 230x224", 230, 224, speckle},
        {"line 1x40", 1, 40, [](int, int y) { return y == 20 ? 0 : 200; }},
    };
    // A quarter of each is the constant subtracted from the local mean: 0, 2.5, 16 and 63.75, so
    // fractional constants are covered too.
    const int params[] = {0, 10, 64, 255};

    struct Run
    {
        QImage image;
        int param;
        std::string name;
    };
    std::vector<Run> runs;
    QJsonArray request;
    int fileIndex = 0;
    for (const Spec &s : specs) {
        // Generated once per spec, then both saved and kept for the runs. Building it again for
        // the C++ side would give a speckle picture different from the one in the file.
        const QImage grey = greyImage(s.w, s.h, s.value);
        const QString file = dir.filePath(QStringLiteral("sketch%1.png").arg(fileIndex++));
        ASSERT_TRUE(grey.save(file));
        for (int param : params) {
            runs.push_back({grey, param, s.name});
            request.append(QJsonObject{{"file", file}, {"param", param}});
        }
    }

    const testsupport::ToolResult r =
        testsupport::runPython(kSketchReference, QJsonDocument(request).toJson(QJsonDocument::Compact));
    ASSERT_TRUE(r.started);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonArray expected = QJsonDocument::fromJson(r.out).array();
    ASSERT_EQ(expected.size(), qsizetype(runs.size()));

    for (size_t k = 0; k < runs.size(); ++k) {
        const Run &run = runs[k];
        SCOPED_TRACE(testing::Message() << run.name << " param " << run.param);
        const QJsonObject theirs = expected.at(qsizetype(k)).toObject();
        // EXPECT lets the pixel comparison go on after a wrong block size, so both results appear
        // in the output.
        EXPECT_EQ(sketchBlockSize(run.image.width(), run.image.height()), theirs.value("block").toInt());
        const std::vector<std::string> ours = bitRows(sketchImage(run.image, run.param));
        const QJsonArray rows = theirs.value("rows").toArray();
        ASSERT_EQ(qsizetype(ours.size()), rows.size());
        for (size_t y = 0; y < ours.size(); ++y)
            ASSERT_EQ(ours[y], rows.at(qsizetype(y)).toString().toStdString()) << "row " << y;
    }
}

} // namespace
