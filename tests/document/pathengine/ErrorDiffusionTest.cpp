// The error-diffusion kernels against a plain reference loop that adds every share to the error
// rows as it is made, one pixel at a time: the bitonal bytes must agree exactly for every
// kernel, input format, width, level and picture, including the pictures that drive the 16-bit
// errors past their range (the reference counts the wrap-arounds so the table shows it reaches
// them).

#include "document/pathengine/BitonalImage.h"
#include "document/pathengine/DitherTables.h"
#include "document/pathengine/ErrorDiffusion.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

namespace reference {

constexpr int kWhiteTone = DitherTables::kToneMax;
constexpr int kSpare = 2;

// 16-bit sums that left the range, over every share and every pixel tone of a run.
long long wrapCount = 0;

int16_t wrapped(int value)
{
    if (value != int16_t(value))
        ++wrapCount;
    return int16_t(value);
}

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

    void roll() { std::rotate(rows, rows + 1, rows + rowCount); }

private:
    int stride;
    int rowCount;
    std::vector<int16_t> storage;
    int16_t *rows[3] = {};
};

inline void add(int16_t &entry, int share)
{
    entry = wrapped(entry + share);
}

int toneThreshold(int param)
{
    const auto p = unsigned(param);
    return int((p >> 5) | (p << 3));
}

struct Ahead
{
    int one;
    int two;
};

struct Atkinson
{
    static constexpr int rowCount = 3;
    static constexpr int seededRows = 0;
    static Ahead spread(int16_t *next, int16_t *next2, int x, int s)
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
    static Ahead spread(int16_t *next, int16_t *, int x, int s)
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
    static Ahead spread(int16_t *next, int16_t *next2, int x, int s)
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
    static Ahead spread(int16_t *next, int16_t *next2, int x, int s)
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
        int16_t *next = errors.row(1);
        int16_t *next2 = Kernel::rowCount > 2 ? errors.row(2) : nullptr;
        const uint8_t *src = input.constScanLine(y);
        uint8_t *dst = out.scanLine(y);
        int pending0 = 0;
        int pending1 = 0;
        unsigned bits = 0;
        for (int x = 0; x < w; ++x) {
            const int16_t error = wrapped(cur[x] + pending0);
            int16_t s = wrapped(tables.gamma[src[x * step]] + error);
            const unsigned white = s >= threshold;
            bits |= white << (x & 7);
            s = wrapped(s - int(white) * kWhiteTone);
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

} // namespace reference

using Convert = QImage (*)(const DitherTables &, const QImage &, int);

struct Kernel
{
    const char *name;
    Convert convert;
    Convert expected;
};

const Kernel kKernels[] = {
    {"atkinson", atkinsonDither, reference::diffuse<reference::Atkinson>},
    {"floyd-steinberg", floydSteinbergDither, reference::diffuse<reference::FloydSteinberg>},
    {"stucki", stuckiDither, reference::diffuse<reference::Stucki>},
    {"jarvis", jarvisDither, reference::diffuse<reference::Jarvis>},
};

enum class Picture { Random, Black, White, Alternating, Ramp };

const char *pictureName(Picture p)
{
    switch (p) {
    case Picture::Random: return "random";
    case Picture::Black: return "black";
    case Picture::White: return "white";
    case Picture::Alternating: return "alternating";
    case Picture::Ramp: return "ramp";
    }
    return "?";
}

int greyAt(Picture p, int x, int y, int w, std::mt19937 &rng)
{
    switch (p) {
    case Picture::Random: return int(rng() & 0xFF);
    case Picture::Black: return 0;
    case Picture::White: return 255;
    case Picture::Alternating: return ((x + y) & 1) ? 255 : 0;
    case Picture::Ramp: return w > 1 ? x * 255 / (w - 1) : 128;
    }
    return 0;
}

// Random pictures fill all four bytes of an ARGB pixel, so that a kernel reading any byte but
// the first would show it.
QImage picture(Picture p, int w, int h, QImage::Format format, unsigned seed)
{
    QImage img(w, h, format);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y) {
        uchar *row = img.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const int grey = greyAt(p, x, y, w, rng);
            if (format == QImage::Format_Grayscale8) {
                row[x] = uchar(grey);
            } else {
                row[4 * x] = uchar(grey);
                for (int b = 1; b < 4; ++b)
                    row[4 * x + b] = uchar(p == Picture::Random ? rng() & 0xFF : grey);
            }
        }
    }
    return img;
}

// The first row where the bytes differ, with both rows in hex, or an empty string.
std::string firstDifference(const QImage &actual, const QImage &expected)
{
    if (actual.size() != expected.size() || actual.format() != expected.format()
        || actual.bytesPerLine() != expected.bytesPerLine())
        return "shape or format differs";
    for (int y = 0; y < actual.height(); ++y) {
        const uchar *a = actual.constScanLine(y);
        const uchar *e = expected.constScanLine(y);
        const size_t n = size_t(actual.bytesPerLine());
        if (std::memcmp(a, e, n) != 0) {
            std::string text = "row " + std::to_string(y) + ":";
            for (size_t i = 0; i < n; ++i)
                if (a[i] != e[i])
                    text += " byte " + std::to_string(i) + " " + std::to_string(a[i]) + " not " + std::to_string(e[i]);
            return text;
        }
    }
    return std::string();
}

DitherTables readyTables()
{
    DitherTables t;
    t.init(1.0f);
    return t;
}

// Levels 0..255 and outside: the threshold takes any int. INT_MIN gives a threshold no tone
// reaches (every pixel black) and 0x10000000 one below every tone (every pixel white); 4000
// and -1048500 give thresholds of 32125 and -32158, near the ends of the 16-bit range, where
// the errors of a white or a black picture climb or fall until they wrap round, and the
// wrapped errors decide bits.
constexpr int kWrapHigh = 4000;
constexpr int kWrapLow = -1048500;
constexpr int kParams[] = {0, 127, 128, 255, -1, 256, 1000, INT_MIN, 0x10000000, kWrapHigh, kWrapLow};
constexpr int kWidths[] = {1, 2, 7, 8, 9, 63, 64, 65, 301};
constexpr int kHeights[] = {1, 2, 5, 13, 45};

TEST(ErrorDiffusion, MatchesThePlainLoopBitForBit)
{
    const DitherTables t = readyTables();
    const Picture pictures[] = {Picture::Random, Picture::Black, Picture::White, Picture::Alternating, Picture::Ramp};
    int compared = 0;
    unsigned seed = 7;
    for (QImage::Format format : {QImage::Format_Grayscale8, QImage::Format_ARGB32, QImage::Format_RGB32}) {
        for (Picture p : pictures) {
            for (int w : kWidths) {
                for (int h : kHeights) {
                    const QImage input = picture(p, w, h, format, ++seed);
                    for (const Kernel &k : kKernels) {
                        for (int param : kParams) {
                            const QImage expected = k.expected(t, input, param);
                            const QImage actual = k.convert(t, input, param);
                            ASSERT_EQ(firstDifference(actual, expected), "")
                                << k.name << " " << pictureName(p) << " format " << format << " " << w << "x" << h
                                << " param " << param;
                            ++compared;
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(compared, 3 * 5 * 9 * 5 * 4 * 11);
}

// The levels near the ends of the 16-bit range on flat pictures of the table's tallest height
// take the errors past 16 bits, so the comparison above covers the wrap-around. Atkinson passes
// on only six eighths of each error, which keeps it within four times the tone range: it
// cannot wrap.
TEST(ErrorDiffusion, LevelsNearTheRangeEndsWrapTheErrors)
{
    const DitherTables t = readyTables();
    for (const Kernel &k : kKernels) {
        if (k.expected == reference::diffuse<reference::Atkinson>)
            continue;
        for (int param : {kWrapHigh, kWrapLow}) {
            const QImage input = picture(param == kWrapHigh ? Picture::White : Picture::Black, 65, 45,
                                         QImage::Format_ARGB32, 1);
            reference::wrapCount = 0;
            (void)k.expected(t, input, param);
            EXPECT_GT(reference::wrapCount, 0) << k.name << " param " << param;
        }
    }
}

// A longer row and a row count that leaves rows past the last whole band of eight.
TEST(ErrorDiffusion, MatchesThePlainLoopOnALargerPicture)
{
    const DitherTables t = readyTables();
    for (QImage::Format format : {QImage::Format_Grayscale8, QImage::Format_ARGB32}) {
        const QImage input = picture(Picture::Random, 1021, 97, format, 99);
        for (const Kernel &k : kKernels) {
            ASSERT_EQ(firstDifference(k.convert(t, input, 128), k.expected(t, input, 128)), "")
                << k.name << " format " << format;
        }
    }
}

// Formats with another pixel step read the first byte of each pixel as before: 16-bit grey
// and 24-bit RGB.
TEST(ErrorDiffusion, OtherPixelStepsMatchThePlainLoop)
{
    const DitherTables t = readyTables();
    for (QImage::Format format : {QImage::Format_Grayscale16, QImage::Format_RGB888}) {
        const QImage input = picture(Picture::Random, 301, 13, QImage::Format_ARGB32, 5).convertToFormat(format);
        for (const Kernel &k : kKernels) {
            for (int param : kParams) {
                ASSERT_EQ(firstDifference(k.convert(t, input, param), k.expected(t, input, param)), "")
                    << k.name << " format " << format << " param " << param;
            }
        }
    }
}

} // namespace
