// The rotated line sampler judged by a numpy reference written from the algorithm: random
// angles, transforms and intervals over small 8-bit and 32-bit pictures, all four
// interpolations, every sample compared exactly.

#include "planning/ImageLineSampler.h"
#include "planning/ScanlineHandler.h"

#include "support/Oracle.h"

#include <QByteArray>
#include <QImage>
#include <QList>

#include <gtest/gtest.h>

#include <random>

namespace {

// The reference: the same geometry in double precision, the single-precision steps in
// numpy float32, one output line per handed-over scan line.
const char *const kSamplerScript = R"PY(
import math, sys
import numpy as np
f32 = np.float32

def rnd(x):
    a = abs(x); r = math.floor(a)
    if a - r >= 0.5: r += 1
    return math.copysign(r, x)

def clampi(v, hi):
    return 0 if v < 0 else (hi if v > hi else v)

def catmull(p0, p1, p2, p3, t):
    t2 = t * t; t3 = t2 * t
    return f32(0.5) * ((f32(2) * t2 - t3 - t) * p0 + (f32(3) * t3 - f32(5) * t2 + f32(2)) * p1
                      + (f32(4) * t2 - f32(3) * t3 + t) * p2 + (t3 - t2) * p3)

def sample(P, mode, u, v, mr, mc):
    if mode == 0:
        return int(P[clampi(math.trunc(v + 0.5), mr)][clampi(math.trunc(u + 0.5), mc)])
    U = u + 2.0; V = v + 2.0
    c = math.trunc(U); r = math.trunc(V)
    fx = U - c; fy = V - r
    at = lambda dr, dc: f32(int(P[clampi(r + dr, mr)][clampi(c + dc, mc)]))
    if mode == 1:
        f = f32(fx)
        def lerp(a, b):
            return a if a == b else a + (b - a) * f
        top = lerp(at(-2, -2), at(-2, -1)); bot = lerp(at(-1, -2), at(-1, -1))
        if top == bot:
            val = math.trunc(float(top))
        else:
            val = math.trunc(float((bot - top) * f32(fy) + top + f32(0.5)))
    elif mode == 2:
        wx = (1.0 - math.cos(fx * math.pi)) / 2.0
        wy = (1.0 - math.cos(fy * math.pi)) / 2.0
        lower = (1.0 - wx) * float(at(-1, -2)) + wx * float(at(-1, -1))
        upper = (1.0 - wx) * float(at(-2, -2)) + wx * float(at(-2, -1))
        val = rnd(lower * wy + (1.0 - wy) * upper)
    else:
        t = f32(fx)
        h = [catmull(at(k - 3, -3), at(k - 3, -2), at(k - 3, -1), at(k - 3, 0), t) for k in range(4)]
        val = rnd(float(catmull(h[0], h[1], h[2], h[3], f32(fy))))
    return int(min(255, max(0, val)))

def run(W, H, bpp, width, height, m, angle, interval, mode, grey, alpha):
    local = []; corners = []; pixel = []
    for k in range(4):
        j = k // 2; i = k % 2
        lx = (2 * j - 1) * width / 2.0; ly = (2 * i - 1) * height / 2.0
        corners.append([lx * m[0] + ly * m[2] + m[4], lx * m[1] + ly * m[3] + m[5]])
        pixel.append((j * float(W) - 0.5, i * float(H) - 0.5))
    sx = 0.0; sy = 0.0
    for p in corners: sx += p[0]; sy += p[1]
    cx = sx / 4.0; cy = sy / 4.0
    co = math.cos(angle); si = math.sin(angle)
    if angle != 0.0:
        for p in corners:
            dx = p[0] - cx; dy = p[1] - cy
            p[0], p[1] = cx + (dx * co - dy * si), cy + (dx * si + dy * co)
    minX = min(p[0] for p in corners); maxX = max(p[0] for p in corners)
    minY = min(p[1] for p in corners); maxY = max(p[1] for p in corners)
    step = float(f32(interval))
    spl = int(math.ceil((maxX - minX) / step - 1e-6)); lines = int(math.ceil((maxY - minY) / step - 1e-6))
    P = grey; out = []
    for line in range(lines):
        y = line * interval + minY
        left = None; right = None; crossed = False
        for a, b in ((0, 1), (1, 3), (3, 2), (2, 0)):
            A = corners[a]; B = corners[b]
            if (A[1] > y and B[1] > y) or (A[1] < y and B[1] < y): continue
            crossed = True
            if A[1] == B[1]: continue
            t = (y - A[1]) / (B[1] - A[1])
            hit = (A[0] + (B[0] - A[0]) * t, pixel[a][0] + (pixel[b][0] - pixel[a][0]) * t,
                   pixel[a][1] + (pixel[b][1] - pixel[a][1]) * t)
            if left is None or hit[0] < left[0]: left = hit
            if right is None or hit[0] > right[0]: right = hit
        if not crossed or left is None: continue
        x1 = left[0]; x2 = right[0]
        e = (x1 - minX) / interval
        first = int(min(max(rnd(e), 0), spl))
        n = float(f32((x2 - x1) / interval))
        if n == 0.0:
            du = dv = 0.0  # a line through one corner: no sample is taken
        else:
            du = (right[1] - left[1]) / n; dv = (right[2] - left[2]) / n
        u = left[1] + du * (first - e); v = left[2] + dv * (first - e)
        i = first; x = x1; g = []; al = []
        while x < x2 and i < spl:
            g.append(sample(grey, mode, u, v, H - 1, W - 1))
            if bpp == 4: al.append(sample(alpha, mode, u, v, H - 1, W - 1))
            i += 1; u += du; v += dv; x += interval
        out.append("%d %d %d %s %s" % (lines - line - 1, first, i, bytes(g).hex() or "-", bytes(al).hex() or "-"))
    return out

tokens = sys.stdin.read().split()
pos = 0
res = []
while pos < len(tokens):
    W, H, bpp = int(tokens[pos]), int(tokens[pos + 1]), int(tokens[pos + 2])
    vals = [float(t) for t in tokens[pos + 3:pos + 13]]
    mode = int(tokens[pos + 13])
    g = bytes.fromhex(tokens[pos + 14]); a = bytes.fromhex(tokens[pos + 15]) if bpp == 4 else b""
    pos += 16
    grey = np.frombuffer(g, dtype=np.uint8).reshape(H, W)
    alpha = np.frombuffer(a, dtype=np.uint8).reshape(H, W) if bpp == 4 else None
    res.extend(run(W, H, bpp, vals[0], vals[1], vals[2:8], vals[8], vals[9], mode, grey, alpha))
    res.append("end")
print("\n".join(res))
)PY";

// Writes a handed-over line in the same five text fields the script prints: line index, first
// sample, end, grey bytes and alpha bytes in hex. The comparison with the reference is then plain
// string equality.
class TextHandler final : public ScanlineHandler
{
public:
    // The end points stay unnamed because the script prints none, so this test judges sample
    // values and ranges but not positions. Samples are addressed by their index on the line, from
    // first up to but not including end.
    void handleLine(int lineIndex, const uint8_t *values, const uint8_t *mask, int first, int end, const double *,
                    const double *) override
    {
        QByteArray g;
        QByteArray a;
        for (int k = first; k < end; ++k) {
            g.append(char(values[k]));
            if (mask)
                a.append(char(mask[k]));
        }
        lines.append(QByteArray::number(lineIndex) + ' ' + QByteArray::number(first) + ' '
                     + QByteArray::number(end) + ' ' + (g.isEmpty() ? QByteArray("-") : g.toHex()) + ' '
                     + (a.isEmpty() ? QByteArray("-") : a.toHex()));
    }
    QList<QByteArray> lines;
};

// Seventeen significant digits carry a double through text unchanged, so Python starts from the
// same bits. With fewer digits the geometry could differ slightly and a sample near a rounding
// border would change.
QByteArray num(double v) { return QByteArray::number(v, 'g', 17); }

} // namespace

TEST(ImageLineSamplerOracle, MatchesTheNumpyReferenceInAllModes)
{
    // The fixed seed makes a failure repeatable with the same standard library.
    std::mt19937 rng(5526);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    QByteArray input;
    QList<QByteArray> expected;
    int cases = 0;
    for (int run = 0; run < 160; ++run) {
        const int w = 1 + int(rng() % 12);
        const int h = 1 + int(rng() % 12);
        const bool wide = rng() % 2 == 0;
        QImage img(w, h, wide ? QImage::Format_ARGB32 : QImage::Format_Grayscale8);
        // The bytes are gathered pixel by pixel, without the padding QImage puts at the end of a
        // row. The script reshapes them to h rows of w and would fail on padded rows.
        QByteArray grey;
        QByteArray alpha;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Both values are drawn for either format, although an 8-bit picture uses just the
                // grey one.
                const int g = int(rng() % 256);
                const int a = int(rng() % 256);
                if (wide) {
                    // Red and green get random values of their own that are not passed to the
                    // script, so a sampler reading the wrong byte of the pixel would disagree with
                    // the reference.
                    img.setPixel(x, y, qRgba(int(rng() % 256), int(rng() % 256), g, a));
                    // Byte 0 of a little-endian ARGB32 pixel is blue.
                    grey.append(char(qBlue(img.pixel(x, y))));
                    alpha.append(char(qAlpha(img.pixel(x, y))));
                } else {
                    img.scanLine(y)[x] = uchar(g);
                    grey.append(char(g));
                }
            }
        }
        ImageLineSampler s(&img);
        // The shown size is independent of the pixel count, so pictures get both stretched and
        // squeezed.
        s.width = 0.5 + unit(rng) * 15;
        s.height = 0.5 + unit(rng) * 15;
        const double turn = unit(rng) * 6.3;
        const double sx = 0.3 + unit(rng) * 2;
        const double sy = 0.3 + unit(rng) * 2;
        const double skew = unit(rng) - 0.5;
        // The order is that of the script: x = lx * m[0] + ly * m[2] + m[4] and y = lx * m[1] + ly
        // * m[3] + m[5]. The skew is added to m[2] alone, which turns the rectangle into a
        // parallelogram.
        const double m[6] = {std::cos(turn) * sx, -std::sin(turn) * sx, std::sin(turn) * sy + skew,
                             std::cos(turn) * sy, unit(rng) * 100 - 50, unit(rng) * 100 - 50};
        std::copy(m, m + 6, s.transform);
        // One run in eight uses exactly zero, for which the script skips the turn altogether. The
        // others go slightly past a full turn in both directions.
        s.angle = run % 8 == 0 ? 0.0 : unit(rng) * 12.6 - 6.3;
        // The value is rounded to a float first. The script counts lines and samples with a
        // float32 step but places them with the interval as given, and this way the two are the
        // same number.
        s.interval = static_cast<float>(0.05 + unit(rng) * 1.5);
        const int mode = run % 4;
        TextHandler handler;
        s.scanAll(&handler, mode);
        expected.append(handler.lines);
        // The separator matches the one the script adds after a case. It keeps a line from passing
        // as part of the neighbouring case, and a case without lines still leaves an entry.
        expected.append("end");
        cases += 1;

        // The script reads 16 tokens a case: width, height, bytes per pixel, ten numbers, mode,
        // grey and alpha. Changing the order or count here means changing its offsets too.
        input += QByteArray::number(w) + ' ' + QByteArray::number(h) + ' ' + QByteArray::number(wide ? 4 : 1);
        for (double v : {s.width, s.height, m[0], m[1], m[2], m[3], m[4], m[5], s.angle, s.interval})
            input += ' ' + num(v);
        // The dash fills the alpha place of an 8-bit picture. Without it the script's step of 16
        // tokens would run into the next case.
        input += ' ' + QByteArray::number(mode) + ' ' + grey.toHex() + ' '
            + (wide ? alpha.toHex() : QByteArray("-")) + '\n';
    }

    // One Python process works through the whole batch, so the interpreter and numpy start once
    // instead of 160 times.
    const testsupport::ToolResult r = testsupport::runPython(kSamplerScript, input);
    ASSERT_TRUE(r.started);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Trimming drops the newline that print adds, which would otherwise give an extra empty entry
    // and upset the size check.
    const QList<QByteArray> got = r.out.trimmed().split('\n');
    // Equal sizes are required before the loop, which indexes both lists with the same i.
    ASSERT_EQ(got.size(), expected.size());
    int lines = 0;
    for (qsizetype i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].toStdString(), expected[i].toStdString()) << "output line " << i;
        lines += expected[i] != "end";
    }
    // Two outputs made of nothing but "end" entries would also match, so a minimum number of real
    // scan lines has to have been compared.
    EXPECT_GT(lines, 1000);
    std::printf("sampler oracle: %d cases, %d scan lines\n", cases, lines);
}
