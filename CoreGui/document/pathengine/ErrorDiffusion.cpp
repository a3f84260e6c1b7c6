#include "document/pathengine/ErrorDiffusion.h"

#include "document/pathengine/BitonalImage.h"
#include "document/pathengine/DitherTables.h"
#include "platform/CRandom.h"

#include <QtGlobal>

#include <algorithm>
#include <climits>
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

// Each kernel adds its shares of the error s of column x to the rows below and returns those
// for the current row.
struct Atkinson
{
    static constexpr int rowCount = 3;
    static constexpr int seededRows = 0;
    static Ahead spread(int16_t *__restrict next, int16_t *__restrict next2, int x, int s)
    {
        const int e = s / 8;
        add(next[x - 1], e);
        add(next[x], e);
        add(next[x + 1], e);
        add(next2[x], e);
        return {e, e};
    }
};

struct FloydSteinberg
{
    static constexpr int rowCount = 2;
    static constexpr int seededRows = 1;
    static Ahead spread(int16_t *__restrict next, int16_t *, int x, int s)
    {
        add(next[x - 1], 3 * s / 16);
        add(next[x], 5 * s / 16);
        add(next[x + 1], s / 16);
        return {7 * s / 16, 0};
    }
};

struct Stucki
{
    static constexpr int rowCount = 3;
    static constexpr int seededRows = 2;
    // The halves are shifts of d, so they round toward minus infinity: -1 stays -1.
    static Ahead spread(int16_t *__restrict next, int16_t *__restrict next2, int x, int s)
    {
        const int d = 8 * s / 42;
        const int d2 = d >> 1;
        const int d4 = d >> 2;
        const int d8 = d >> 3;
        add(next[x - 2], d4);
        add(next[x - 1], d2);
        add(next[x], d);
        add(next[x + 1], d2);
        add(next[x + 2], d4);
        add(next2[x - 2], d8);
        add(next2[x - 1], d4);
        add(next2[x], d2);
        add(next2[x + 1], d4);
        add(next2[x + 2], d8);
        return {d, d2};
    }
};

struct Jarvis
{
    static constexpr int rowCount = 3;
    static constexpr int seededRows = 2;
    static Ahead spread(int16_t *__restrict next, int16_t *__restrict next2, int x, int s)
    {
        const int w7 = 7 * s / 48;
        const int w5 = 5 * s / 48;
        const int w3 = 3 * s / 48;
        const int w1 = s / 48;
        add(next[x - 2], w3);
        add(next[x - 1], w5);
        add(next[x], w7);
        add(next[x + 1], w5);
        add(next[x + 2], w3);
        add(next2[x - 2], w1);
        add(next2[x - 1], w3);
        add(next2[x], w5);
        add(next2[x + 1], w3);
        add(next2[x + 2], w1);
        return {w7, w5};
    }
};

template<typename Kernel>
QImage diffuse(const DitherTables &tables, const QImage &input, int param)
{
    QImage out = BitonalImage::create(input.width(), input.height());
    if (out.isNull())
        return out;
    const int w = input.width();
    const int step = BitonalImage::pixelStep(input);
    const int threshold = toneThreshold(param);

    ErrorRows errors(w, Kernel::rowCount);
    for (int i = 0; i < Kernel::seededRows; ++i)
        seedErrorRow(errors.row(i), w);

    for (int y = 0; y < input.height(); ++y) {
        errors.clearFarthest();
        const int16_t *cur = errors.row(0);
        int16_t *__restrict next = errors.row(1);
        int16_t *__restrict next2 = Kernel::rowCount > 2 ? errors.row(2) : nullptr;
        const uint8_t *src = input.constScanLine(y);
        uint8_t *dst = out.scanLine(y);
        int pending0 = 0; // shares for column x from the pixels before it
        int pending1 = 0; // and for column x + 1
        // Output bits gather in a byte and are stored once per eight pixels.
        unsigned bits = 0;
        for (int x = 0; x < w; ++x) {
            const int16_t error = int16_t(cur[x] + pending0);
            int16_t s = int16_t(tables.gamma[src[x * step]] + error);
            // Without a branch: on noisy tones the outcome cannot be predicted.
            const unsigned white = s >= threshold;
            bits |= white << (x & 7);
            s = int16_t(s - int(white) * kWhiteTone);
            const Ahead ahead = Kernel::spread(next, next2, x, s);
            pending0 = pending1 + ahead.one;
            pending1 = ahead.two;
            if ((x & 7) == 7) {
                dst[x >> 3] = uint8_t(bits);
                bits = 0;
            }
        }
        if (w & 7)
            dst[w >> 3] = uint8_t(bits);
        errors.roll();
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
