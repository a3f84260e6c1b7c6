#include "document/pathengine/ErrorDiffusion.h"

#include "document/pathengine/BitonalImage.h"
#include "document/pathengine/DitherTables.h"
#include "platform/CRandom.h"

#include <QtGlobal>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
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

// One image row: cur is its error from above, next and next2 the rows below it (next2 only for
// the kernels that reach two rows down).
template<typename Kernel>
void diffuseRow(const DitherTables &tables, const uint8_t *src, int step, int w, int threshold, const int16_t *cur,
                int16_t *__restrict next, int16_t *__restrict next2, uint8_t *dst)
{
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
}

#if defined(__SSE2__)
// Floyd-Steinberg on a band of eight rows at once, one row to each 16-bit lane. Lane r walks
// row y + r two columns behind lane r - 1: at step t it takes column t - 2r, whose error from
// above lane r - 1 closed at step t - 1. So every step is one vector of eight pixels on eight
// independent chains. All sums are taken in 16 bits, where they wrap as the row entries do;
// only the quotients need more, and they come out exact from the high half of a product.
class FloydSteinbergBand
{
public:
    static constexpr int kLanes = 8;
    static constexpr int kLag = 2;                          // columns between neighbouring lanes
    static constexpr int kSkew = kLag * (kLanes - 1);       // lane 7 starts this many steps late
    static constexpr int kMaxWidth = INT16_MAX - 2 * kSkew; // columns stay 16-bit in a lane

    // The bytes past the last step let the bit gathering read whole words.
    explicit FloydSteinbergBand(int width) : w(width), steps(width + kSkew + kLag), whites(size_t(steps) + 8) {}

    // Rows y .. y + 7: src[r] is row y + r's pixels, cur row y's error from above; writes row
    // y + 8's error into below (columns 0 .. w - 1) and the rows' bits into dst[r].
    template<int Step>
    void run(const DitherTables &tables, const uint8_t *const *src, int pixelStep, int threshold,
             const int16_t *__restrict cur, int16_t *__restrict below, uint8_t *const *dst)
    {
        const int step = Step != 0 ? Step : pixelStep;
        const int16_t *gamma = tables.gamma;
        const __m128i white = _mm_set1_epi16(int16_t(kWhiteTone));
        const __m128i level = _mm_set1_epi16(int16_t(std::max(threshold, int(INT16_MIN))));
        const __m128i fifteen = _mm_set1_epi16(15);
        const __m128i zero = _mm_setzero_si128();
        const __m128i one = _mm_set1_epi16(1);
        const __m128i width = _mm_set1_epi16(int16_t(w));
        const __m128i before = _mm_set1_epi16(-1);
        // 3/16, 5/16 and 7/16 as fractions of 2^16: the high half of s times these is the
        // floor of the share.
        const __m128i three = _mm_set1_epi16(3 << 12);
        const __m128i five = _mm_set1_epi16(5 << 12);
        const __m128i seven = _mm_set1_epi16(7 << 12);
        __m128i column = _mm_setr_epi16(0, -2, -4, -6, -8, -10, -12, -14);
        __m128i pending = zero;
        __m128i left1 = zero;               // 3/16 shares of the last step
        __m128i down1 = zero, down2 = zero; // 5/16 shares of the last two steps
        __m128i right1 = zero, right2 = zero, right3 = zero;

        // Step t. At the edges (edge true), a lane before its first column or past its last takes a
        // tone of 0 and its error is masked off, so it leaves no share anywhere.
        const auto walk = [&](int t, auto edge) {
            // Lane r's entry from above closes now: the lane before it left its last share
            // there at the last step. Lane 7's is row y + 8's, column t - 16.
            const __m128i closed = _mm_add_epi16(_mm_add_epi16(left1, down2), right3);
            if (t >= kSkew + kLag)
                below[t - kSkew - kLag] = int16_t(_mm_extract_epi16(closed, kLanes - 1));
            __m128i tone;
            if constexpr (decltype(edge)::value) {
                alignas(16) int16_t lanes[kLanes];
                for (int r = 0; r < kLanes; ++r) {
                    const int x = t - kLag * r;
                    lanes[r] = int16_t(x >= 0 && x < w ? gamma[src[r][x * step]] + (r == 0 ? cur[x] : 0) : 0);
                }
                tone = _mm_load_si128(reinterpret_cast<const __m128i *>(lanes));
            } else {
                tone = _mm_cvtsi32_si128(gamma[src[0][t * step]] + cur[t]);
                tone = _mm_insert_epi16(tone, gamma[src[1][(t - 2) * step]], 1);
                tone = _mm_insert_epi16(tone, gamma[src[2][(t - 4) * step]], 2);
                tone = _mm_insert_epi16(tone, gamma[src[3][(t - 6) * step]], 3);
                tone = _mm_insert_epi16(tone, gamma[src[4][(t - 8) * step]], 4);
                tone = _mm_insert_epi16(tone, gamma[src[5][(t - 10) * step]], 5);
                tone = _mm_insert_epi16(tone, gamma[src[6][(t - 12) * step]], 6);
                tone = _mm_insert_epi16(tone, gamma[src[7][(t - 14) * step]], 7);
            }
            const __m128i base = _mm_add_epi16(tone, _mm_slli_si128(closed, 2));

            const __m128i sum = _mm_add_epi16(base, pending);
            const __m128i black = _mm_cmplt_epi16(sum, level);
            whites[size_t(t)] = uint8_t(~_mm_movemask_epi8(_mm_packs_epi16(black, black)));
            __m128i error = _mm_sub_epi16(sum, _mm_andnot_si128(black, white));
            if constexpr (decltype(edge)::value) {
                const __m128i active = _mm_and_si128(_mm_cmpgt_epi16(column, before), _mm_cmpgt_epi16(width, column));
                error = _mm_and_si128(error, active);
            }
            column = _mm_add_epi16(column, one);

            // Quotients round toward zero: a negative error whose low four bits are not all
            // clear gets one added to its floor (3, 5 and 7 are odd, so the same test does for
            // every share).
            const __m128i inexact = _mm_andnot_si128(_mm_cmpeq_epi16(_mm_and_si128(error, fifteen), zero),
                                                     _mm_srai_epi16(error, 15));
            pending = _mm_sub_epi16(_mm_mulhi_epi16(error, seven), inexact);
            right3 = right2;
            right2 = right1;
            right1 = _mm_sub_epi16(_mm_srai_epi16(error, 4), inexact);
            down2 = down1;
            down1 = _mm_sub_epi16(_mm_mulhi_epi16(error, five), inexact);
            left1 = _mm_sub_epi16(_mm_mulhi_epi16(error, three), inexact);
        };
        // Every lane is inside the image from step kSkew to step w - 1.
        const int inner = std::max(w, kSkew);
        int t = 0;
        for (; t < kSkew; ++t)
            walk(t, std::true_type());
        for (; t < inner; ++t)
            walk(t, std::false_type());
        for (; t < steps; ++t)
            walk(t, std::true_type());

        // Lane r's bit for column x is bit r of the byte of step x + 2r. Eight such bytes make
        // one output byte: each bit is moved down to bit 0 of its byte, and the product with
        // 0x0102040810204080 gathers byte k's bit into bit 56 + k without carries.
        constexpr uint64_t kByteBits = 0x0101010101010101ull;
        constexpr uint64_t kGather = 0x0102040810204080ull;
        for (int r = 0; r < kLanes; ++r) {
            const uint8_t *lane = whites.data() + kLag * r;
            uint8_t *row = dst[r];
            for (int x0 = 0; x0 < w; x0 += 8) {
                uint64_t bytes;
                std::memcpy(&bytes, lane + x0, sizeof bytes);
                row[x0 >> 3] = uint8_t((((bytes >> r) & kByteBits) * kGather) >> 56);
            }
            if (w & 7)
                row[w >> 3] = uint8_t(row[w >> 3] & ((1u << (w & 7)) - 1u));
        }
    }

private:
    int w;
    int steps;
    std::vector<uint8_t> whites;
};
#endif

// Floyd-Steinberg by bands of eight rows where the band can take the image; the rows left over,
// and images the band cannot take, one row at a time.
template<int Step>
void diffuseFloydSteinberg(const DitherTables &tables, const QImage &input, int threshold, QImage &out)
{
    const int w = input.width();
    const int h = input.height();
    const int pixelStep = BitonalImage::pixelStep(input);
    ErrorRows errors(w, FloydSteinberg::rowCount);
    seedErrorRow(errors.row(0), w);
    int y = 0;
#if defined(__SSE2__)
    // A level above every 16-bit tone leaves every pixel black whatever the errors; the band
    // compares in 16 bits and leaves that case to the row walk.
    if (w <= FloydSteinbergBand::kMaxWidth && threshold <= INT16_MAX && h >= FloydSteinbergBand::kLanes) {
        FloydSteinbergBand band(w);
        for (; y + FloydSteinbergBand::kLanes <= h; y += FloydSteinbergBand::kLanes) {
            const uint8_t *src[FloydSteinbergBand::kLanes];
            uint8_t *dst[FloydSteinbergBand::kLanes];
            for (int r = 0; r < FloydSteinbergBand::kLanes; ++r) {
                src[r] = input.constScanLine(y + r);
                dst[r] = out.scanLine(y + r);
            }
            band.run<Step>(tables, src, pixelStep, threshold, errors.row(0), errors.row(1), dst);
            errors.roll();
        }
    }
#endif
    for (; y < h; ++y) {
        errors.clearFarthest();
        diffuseRow<FloydSteinberg>(tables, input.constScanLine(y), pixelStep, w, threshold, errors.row(0),
                                   errors.row(1), nullptr, out.scanLine(y));
        errors.roll();
    }
}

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
        diffuseRow<Kernel>(tables, input.constScanLine(y), step, w, threshold, errors.row(0), errors.row(1),
                           Kernel::rowCount > 2 ? errors.row(2) : nullptr, out.scanLine(y));
        errors.roll();
    }
    return out;
}

// Floyd-Steinberg, the mode the planner uses most, has walks of its own; the step of the
// input's pixels is a constant for the two formats it hands them in.
template<>
QImage diffuse<FloydSteinberg>(const DitherTables &tables, const QImage &input, int param)
{
    QImage out = BitonalImage::create(input.width(), input.height());
    if (out.isNull())
        return out;
    const int threshold = toneThreshold(param);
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
