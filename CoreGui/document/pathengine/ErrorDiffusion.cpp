#include "document/pathengine/ErrorDiffusion.h"

#include "document/pathengine/BitonalImage.h"
#include "document/pathengine/DitherTables.h"
#include "platform/CRandom.h"

#include <QtGlobal>

#include <algorithm>
#include <climits>
#include <type_traits>
#include <vector>

namespace {

constexpr uint32_t kNoiseSeed = 1;
constexpr int kNoiseMask = 0x1FF;
constexpr int kNoiseOffset = 255;
constexpr int kWhiteTone = DitherTables::kToneMax; // taken off a pixel that comes out white
constexpr int kHacktonePixelBytes = 4;

// Error rows reach two columns past either edge of the image; what lands there is dropped.
constexpr int kSpare = 2;

// The rolling error rows of one conversion: row(0) is the current image row, row(1) the next,
// row(2) the one after. Each has kSpare entries on either side of the image's columns.
class ErrorRows
{
public:
    ErrorRows(int width, int count) : stride(width + 2 * kSpare), rowCount(count), storage(size_t(stride) * size_t(count))
    {
        for (int i = 0; i < count; ++i)
            rows[i] = storage.data() + size_t(i) * size_t(stride) + kSpare;
    }

    int16_t *row(int i) const { return rows[i]; }
    int16_t *farthest() const { return rows[rowCount - 1]; }

    void clearFarthest() { std::fill_n(farthest() - kSpare, stride, int16_t(0)); }

    // Next becomes current; the old current row becomes the farthest.
    void roll() { std::rotate(rows, rows + 1, rows + rowCount); }

private:
    int stride;
    int rowCount;
    std::vector<int16_t> storage;
    int16_t *rows[3] = {};
};

// Division of 0..32767 by a divisor of 1..1024 through a multiplication, for the divisor that
// is only known at run time: exact, because the reciprocal's rounding error (under divisor /
// 2^32) times the dividend stays under 2^25 / 2^32, too little to change a quotient.
class Divider
{
public:
    explicit Divider(int divisor) : reciprocal(((uint64_t(1) << 32) + uint64_t(divisor) - 1) / uint64_t(divisor)) {}
    int divide(int dividend) const { return int((uint64_t(dividend) * reciprocal) >> 32); }

private:
    uint64_t reciprocal;
};

// Sets bits first .. end - 1 of a row.
inline void setRun(uint8_t *row, int first, int end)
{
    while (first < end) {
        const int low = first & 7;
        const int high = std::min(8, low + (end - first));
        row[first >> 3] = uint8_t(row[first >> 3] | (((1u << high) - 1u) & ~((1u << low) - 1u)));
        first += high - low;
    }
}

inline void add(int16_t &entry, int share)
{
    entry = int16_t(entry + share);
}

int toneThreshold(int param)
{
    // Unsigned, so that a level outside 0..255 gives some threshold instead of undefined shifts.
    const auto p = unsigned(param);
    return int((p >> 5) | (p << 3));
}

// The shares an error leaves on the current row, for columns x + 1 and x + 2. They stay in
// registers while the row is walked: the next pixel needs them at once, and 16-bit sums wrap
// the same whether they are taken share by share or once at the end.
struct Ahead
{
    int one;
    int two;
};

// The entries of the rows below that the pixel at column x can still add to, columns
// x - reach .. x + reach, held in registers while the row is walked and stored once each, when
// the walk has left them behind. Each would otherwise be read back from memory right after the
// previous pixel wrote it, and every pixel would wait on that store.
template<int Reach>
struct OpenEntries
{
    static constexpr int span = 2 * Reach + 1;
    int next[span];
    int next2[span];
};

// Each kernel adds its shares of the error s of column x to the open entries of the rows below
// (index 0 is column x - reach) and returns those for the current row. Hacktone shares
// Stucki's spread on the rows themselves.
struct Atkinson
{
    static constexpr int rowCount = 3;
    static constexpr int seededRows = 0;
    static constexpr int reach = 1;
    static Ahead spread(OpenEntries<reach> &open, int s)
    {
        const int e = s / 8;
        open.next[0] += e;
        open.next[1] += e;
        open.next[2] += e;
        open.next2[1] += e;
        return {e, e};
    }
};

struct FloydSteinberg
{
    static constexpr int rowCount = 2;
    static constexpr int seededRows = 1;
    static constexpr int reach = 1;
    static Ahead spread(OpenEntries<reach> &open, int s)
    {
        open.next[0] += 3 * s / 16;
        open.next[1] += 5 * s / 16;
        open.next[2] += s / 16;
        return {7 * s / 16, 0};
    }
};

struct Stucki
{
    static constexpr int rowCount = 3;
    static constexpr int seededRows = 2;
    static constexpr int reach = 2;
    // The halves are shifts of d, so they round toward minus infinity: -1 stays -1.
    static Ahead spread(OpenEntries<reach> &open, int s)
    {
        const int d = 8 * s / 42;
        const int d2 = d >> 1;
        const int d4 = d >> 2;
        const int d8 = d >> 3;
        open.next[0] += d4;
        open.next[1] += d2;
        open.next[2] += d;
        open.next[3] += d2;
        open.next[4] += d4;
        open.next2[0] += d8;
        open.next2[1] += d4;
        open.next2[2] += d2;
        open.next2[3] += d4;
        open.next2[4] += d8;
        return {d, d2};
    }

    static Ahead spread(int16_t *__restrict next, int16_t *__restrict next2, int x, int s)
    {
        OpenEntries<reach> open = {};
        const Ahead ahead = spread(open, s);
        for (int k = 0; k < OpenEntries<reach>::span; ++k) {
            add(next[x - reach + k], open.next[k]);
            add(next2[x - reach + k], open.next2[k]);
        }
        return ahead;
    }
};

struct Jarvis
{
    static constexpr int rowCount = 3;
    static constexpr int seededRows = 2;
    static constexpr int reach = 2;
    static Ahead spread(OpenEntries<reach> &open, int s)
    {
        const int w7 = 7 * s / 48;
        const int w5 = 5 * s / 48;
        const int w3 = 3 * s / 48;
        const int w1 = s / 48;
        open.next[0] += w3;
        open.next[1] += w5;
        open.next[2] += w7;
        open.next[3] += w5;
        open.next[4] += w3;
        open.next2[0] += w1;
        open.next2[1] += w3;
        open.next2[2] += w5;
        open.next2[3] += w3;
        open.next2[4] += w1;
        return {w7, w5};
    }
};

// One image row. Step is the input's pixel step when it is known at compile time (1 for grey,
// 4 for 32-bit pixels), 0 for any other, taken from pixelStep.
template<typename Kernel, int Step>
void diffuseRow(const DitherTables &tables, const uint8_t *__restrict src, int pixelStep, int w, int threshold,
                const int16_t *__restrict cur, int16_t *__restrict next, int16_t *__restrict next2,
                uint8_t *__restrict dst)
{
    constexpr int reach = Kernel::reach;
    constexpr int span = OpenEntries<reach>::span;
    constexpr bool twoRows = Kernel::rowCount > 2;
    const int step = Step != 0 ? Step : pixelStep;

    // Columns -reach .. reach - 1 open before the first pixel; each pixel opens one more on
    // the right and closes the leftmost. The spare entries take the columns off either edge.
    OpenEntries<reach> open;
    for (int k = 0; k < span - 1; ++k) {
        open.next[k] = next[k - reach];
        open.next2[k] = twoRows ? next2[k - reach] : 0;
    }
    int pending0 = 0; // shares for column x from the pixels before it
    int pending1 = 0; // and for column x + 1
    // Output bits gather in a byte and are stored once per eight pixels.
    unsigned bits = 0;
    for (int x = 0; x < w; ++x) {
        open.next[span - 1] = next[x + reach];
        open.next2[span - 1] = twoRows ? next2[x + reach] : 0;
        // 16-bit sums wrap the same taken at once, so the tone and the row's error are added
        // before the shares of the pixel just done, which leaves one add on the chain from
        // pixel to pixel.
        const int base = tables.gamma[src[x * step]] + cur[x];
        int16_t s = int16_t(base + pending0);
        // Without a branch: on noisy tones the outcome cannot be predicted.
        const unsigned white = s >= threshold;
        bits |= white << (x & 7);
        s = int16_t(s - int(white) * kWhiteTone);
        const Ahead ahead = Kernel::spread(open, s);
        pending0 = pending1 + ahead.one;
        pending1 = ahead.two;
        next[x - reach] = int16_t(open.next[0]);
        if (twoRows)
            next2[x - reach] = int16_t(open.next2[0]);
        for (int k = 0; k < span - 1; ++k) {
            open.next[k] = open.next[k + 1];
            open.next2[k] = open.next2[k + 1];
        }
        if ((x & 7) == 7) {
            dst[x >> 3] = uint8_t(bits);
            bits = 0;
        }
    }
    for (int k = 0; k < span - 1; ++k) {
        next[w - reach + k] = int16_t(open.next[k]);
        if (twoRows)
            next2[w - reach + k] = int16_t(open.next2[k]);
    }
    if (w & 7)
        dst[w >> 3] = uint8_t(bits);
}

// One Floyd-Steinberg pixel: the tone and error base (the pixel's tone plus its error from the
// row above) and the share from the pixel before it give the error s that is spread; the
// pixel's bit goes to white. 16-bit sums wrap the same taken at once, so base is added before
// pending, which leaves one add on the chain from pixel to pixel.
inline int floydSteinbergError(int base, int pending, int threshold, unsigned &white)
{
    const int16_t s = int16_t(base + pending);
    // Without a branch: on noisy tones the outcome cannot be predicted.
    white = s >= threshold;
    return int16_t(s - int(white) * kWhiteTone);
}

// The Floyd-Steinberg shares of s: 3/16, 5/16 and 1/16 to the row below, 7/16 to the next
// pixel, each rounded toward zero as / rounds. One bias does for all four: a share's sign is
// the sign of s, and adding 15 before a floor shift turns it into a truncation for a negative
// dividend. The 7/16 share is the one on the chain from pixel to pixel.
struct FloydSteinbergShares
{
    int left;
    int down;
    int right;
    int ahead;
};

inline FloydSteinbergShares floydSteinbergShares(int s)
{
    const int bias = (s >> 31) & 15;
    return {(3 * s + bias) >> 4, (5 * s + bias) >> 4, (s + bias) >> 4, (7 * s + bias) >> 4};
}

// Floyd-Steinberg on two rows at once. A pixel's error goes no further than the next row and
// one column either side, so row y + 1 can take pixel x - 1 as soon as row y has done pixel x:
// the entry that pixel closes is all row y + 1 needs from above. The two walks are chains of
// their own, and the processor runs them side by side. Row y's errors for row y + 1 never
// leave registers; row y + 1's for row y + 2 are stored once each, into below.
template<int Step>
void floydSteinbergRowPair(const DitherTables &tables, const uint8_t *__restrict src0, const uint8_t *__restrict src1,
                           int pixelStep, int w, int threshold, const int16_t *__restrict cur,
                           int16_t *__restrict below, uint8_t *__restrict dst0, uint8_t *__restrict dst1)
{
    const int step = Step != 0 ? Step : pixelStep;
    const int16_t *gamma = tables.gamma;
    // Open entries of the row below each walk, for its columns x - 1 and x.
    int a0 = 0, a1 = 0; // row y + 1, filled by row y
    int b0 = 0, b1 = 0; // row y + 2, filled by row y + 1
    int pendingA = 0;
    int pendingB = 0;
    unsigned bitsA = 0;
    unsigned bitsB = 0;

    // Row y, pixel x, its bit at position bit of the output byte; returns the closed entry of
    // column x - 1 of row y + 1.
    const auto upper = [&](int x, int bit) {
        unsigned white;
        const int s = floydSteinbergError(gamma[src0[x * step]] + cur[x], pendingA, threshold, white);
        bitsA |= white << bit;
        const FloydSteinbergShares share = floydSteinbergShares(s);
        const int closed = a0 + share.left;
        a0 = a1 + share.down;
        a1 = share.right;
        pendingA = share.ahead;
        return closed;
    };
    // Row y + 1, pixel x, with its error from row y.
    const auto lower = [&](int x, int bit, int above) {
        unsigned white;
        const int s = floydSteinbergError(gamma[src1[x * step]] + above, pendingB, threshold, white);
        bitsB |= white << bit;
        const FloydSteinbergShares share = floydSteinbergShares(s);
        below[x - 1] = int16_t(b0 + share.left);
        b0 = b1 + share.down;
        b1 = share.right;
        pendingB = share.ahead;
    };
    // One column step of both walks, where the bit positions are not known beforehand.
    const auto both = [&](int x) {
        const int closed = upper(x, x & 7);
        if ((x & 7) == 7) {
            dst0[x >> 3] = uint8_t(bitsA);
            bitsA = 0;
        }
        const int lx = x - 1;
        lower(lx, lx & 7, closed);
        if ((lx & 7) == 7) {
            dst1[lx >> 3] = uint8_t(bitsB);
            bitsB = 0;
        }
    };

    (void)upper(0, 0); // closes column -1, off the image
    int x = 1;
    for (; x < w && (x & 7) != 0; ++x)
        both(x);
    // Whole bytes of row y: the bit positions are constants and every byte is stored once.
    for (; x + 8 <= w; x += 8) {
        lower(x - 1, 7, upper(x, 0));
        dst1[(x - 1) >> 3] = uint8_t(bitsB);
        bitsB = 0;
#pragma GCC unroll 8
        for (int k = 1; k < 8; ++k)
            lower(x + k - 1, k - 1, upper(x + k, k));
        dst0[x >> 3] = uint8_t(bitsA);
        bitsA = 0;
    }
    for (; x < w; ++x)
        both(x);
    lower(w - 1, (w - 1) & 7, a0); // nothing is left to add to column w - 1
    below[w - 1] = int16_t(b0);
    below[w] = int16_t(b1);
    if (w & 7)
        dst0[w >> 3] = uint8_t(bitsA);
    dst1[(w - 1) >> 3] = uint8_t(bitsB); // row y + 1 ends one pixel after its last full byte
}

template<int Step>
void diffuseFloydSteinberg(const DitherTables &tables, const QImage &input, int threshold, QImage &out)
{
    const int w = input.width();
    const int h = input.height();
    const int pixelStep = BitonalImage::pixelStep(input);
    ErrorRows errors(w, FloydSteinberg::rowCount);
    seedErrorRow(errors.row(0), w);
    int y = 0;
    for (; y + 1 < h; y += 2) {
        floydSteinbergRowPair<Step>(tables, input.constScanLine(y), input.constScanLine(y + 1), pixelStep, w,
                                    threshold, errors.row(0), errors.row(1), out.scanLine(y), out.scanLine(y + 1));
        errors.roll();
    }
    if (y < h) {
        errors.clearFarthest();
        diffuseRow<FloydSteinberg, Step>(tables, input.constScanLine(y), pixelStep, w, threshold, errors.row(0),
                                         errors.row(1), nullptr, out.scanLine(y));
    }
}

template<typename Kernel, int Step>
void diffuseRows(const DitherTables &tables, const QImage &input, int threshold, QImage &out)
{
    const int w = input.width();
    const int pixelStep = BitonalImage::pixelStep(input);
    ErrorRows errors(w, Kernel::rowCount);
    for (int i = 0; i < Kernel::seededRows; ++i)
        seedErrorRow(errors.row(i), w);

    for (int y = 0; y < input.height(); ++y) {
        errors.clearFarthest();
        diffuseRow<Kernel, Step>(tables, input.constScanLine(y), pixelStep, w, threshold, errors.row(0),
                                 errors.row(1), Kernel::rowCount > 2 ? errors.row(2) : nullptr, out.scanLine(y));
        errors.roll();
    }
}

template<typename Kernel>
QImage diffuse(const DitherTables &tables, const QImage &input, int param)
{
    QImage out = BitonalImage::create(input.width(), input.height());
    if (out.isNull())
        return out;
    const int threshold = toneThreshold(param);
    if constexpr (std::is_same_v<Kernel, FloydSteinberg>) {
        switch (BitonalImage::pixelStep(input)) {
        case 1:
            diffuseFloydSteinberg<1>(tables, input, threshold, out);
            break;
        case 4:
            diffuseFloydSteinberg<4>(tables, input, threshold, out);
            break;
        default:
            diffuseFloydSteinberg<0>(tables, input, threshold, out);
            break;
        }
        return out;
    }
    switch (BitonalImage::pixelStep(input)) {
    case 1:
        diffuseRows<Kernel, 1>(tables, input, threshold, out);
        break;
    case 4:
        diffuseRows<Kernel, 4>(tables, input, threshold, out);
        break;
    default:
        diffuseRows<Kernel, 0>(tables, input, threshold, out);
        break;
    }
    return out;
}

} // namespace

void seedErrorRow(int16_t *row, int count)
{
    CRandom random(kNoiseSeed);
    for (int i = 0; i < count; ++i)
        row[i] = int16_t((random.next() & kNoiseMask) - kNoiseOffset);
}

QImage atkinsonDither(const DitherTables &tables, const QImage &input, int param)
{
    return diffuse<Atkinson>(tables, input, param);
}

QImage floydSteinbergDither(const DitherTables &tables, const QImage &input, int param)
{
    return diffuse<FloydSteinberg>(tables, input, param);
}

QImage stuckiDither(const DitherTables &tables, const QImage &input, int param)
{
    return diffuse<Stucki>(tables, input, param);
}

QImage jarvisDither(const DitherTables &tables, const QImage &input, int param)
{
    return diffuse<Jarvis>(tables, input, param);
}

QImage hacktoneImage(const DitherTables &tables, const QImage &input, int subPixels)
{
    const int n = subPixels;
    if (n < kHacktoneMinSubPixels || n > kHacktoneMaxSubPixels)
        return QImage();
    const int w = input.width();
    const int h = input.height();
    if (w <= 0 || h <= 0 || qint64(w) * n > INT_MAX)
        return QImage();
    Q_ASSERT_X(input.depth() == 32, "hacktoneImage", "needs a 32-bit image");
    if (input.depth() != 32)
        return QImage();
    QImage out = BitonalImage::create(w * n, h);
    if (out.isNull())
        return out;

    const int step = (n / 2 + kWhiteTone) / n;
    const int minRun = n / 2;
    const int outWidth = w * n;
    const Divider stepDivider(step);
    ErrorRows errors(w, Stucki::rowCount);
    for (int i = 0; i < Stucki::seededRows; ++i)
        seedErrorRow(errors.row(i), w);

    for (int y = 0; y < h; ++y) {
        errors.clearFarthest();
        const int16_t *cur = errors.row(0);
        int16_t *__restrict next = errors.row(1);
        int16_t *__restrict next2 = errors.row(2);
        const int phase = y % n;
        const uint8_t *src = input.constScanLine(y);
        uint8_t *dst = out.scanLine(y);
        int pending0 = 0;
        int pending1 = 0;
        for (int x = 0; x < w; ++x) {
            const int16_t error = int16_t(cur[x] + pending0);
            int16_t s = int16_t(tables.gamma[src[x * kHacktonePixelBytes]] + error);
            // A negative s gives no run, so only positive ones are divided.
            const int q = s > 0 ? stepDivider.divide(s) : 0;
            const int count = q >= minRun ? q : 0;
            s = int16_t(s - step * count);
            if (count > 0) {
                // A long run may reach into the next pixel, never past the row.
                const int first = x * n + phase;
                setRun(dst, first, std::min(first + count, outWidth));
            }
            const Ahead ahead = Stucki::spread(next, next2, x, s);
            pending0 = pending1 + ahead.one;
            pending1 = ahead.two;
        }
        errors.roll();
    }
    return out;
}
