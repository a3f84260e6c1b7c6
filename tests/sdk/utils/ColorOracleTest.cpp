// Colour round trips judged by Python's colorsys on fixed-seed random colours.
#include "utils/Color.h"

#include "support/PythonOracle.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string text(const utils::rgb_t &v)
{
    return std::to_string(v.r) + "," + std::to_string(v.g) + "," + std::to_string(v.b);
}

} // namespace

// RGB -> HSV/HSL -> RGB for random colours, each step judged by colorsys within one step of
// each channel (and one degree of hue); the exact numbers are pinned above, not here.
TEST(ColorOracle, RoundTripsAgreeWithColorsys)
{
    constexpr int kColours = 10000;
    std::mt19937 random(245);
    std::uniform_int_distribution<int> channel(0, 255);
    std::ostringstream input;
    std::vector<utils::rgb_t> colours;
    for (int i = 0; i < kColours; ++i) {
        const utils::rgb_t c(channel(random), channel(random), channel(random));
        colours.push_back(c);
        const utils::hsv_t hsv = utils::rgb2hsv(c);
        const utils::hsl_t hsl = utils::rgb2hsl(c);
        const utils::rgb_t backV = utils::hsv2rgb(hsv);
        const utils::rgb_t backL = utils::hsl2rgb(hsl);
        input << int(c.r) << ' ' << int(c.g) << ' ' << int(c.b) << ' ' << hsv.h << ' ' << int(hsv.s) << ' '
              << int(hsv.v) << ' ' << hsl.h << ' ' << int(hsl.s) << ' ' << int(hsl.l) << ' ' << int(backV.r) << ' '
              << int(backV.g) << ' ' << int(backV.b) << ' ' << int(backL.r) << ' ' << int(backL.g) << ' '
              << int(backL.b) << '\n';
    }
    // Each line answers "ok" or what disagreed. Percentages are rounded to whole numbers, so
    // a channel read back from them may differ from colorsys by up to one percent of 255.
    const std::string script = R"PY(
import sys, colorsys
# Truncation after a product that lands a hair below a whole number loses a full step.
ONE = 1 + 1e-9
def hue_close(a, b):
    d = abs(a - b) % 360
    return min(d, 360 - d) <= 1
for line in sys.stdin:
    r, g, b, hv, sv, vv, hl, sl, ll, r1, g1, b1, r2, g2, b2 = map(int, line.split())
    bad = []
    h, s, v = colorsys.rgb_to_hsv(r / 255, g / 255, b / 255)
    if s > 0 and not hue_close(hv, h * 360): bad.append('hsv hue')
    if abs(sv - s * 100) > 1 or abs(vv - v * 100) > 1: bad.append('hsv s/v')
    h, l, s = colorsys.rgb_to_hls(r / 255, g / 255, b / 255)
    if s > 0 and not hue_close(hl, h * 360): bad.append('hsl hue')
    # The saturation's formula is chosen by the rounded lightness; where that is 50 but the
    # exact lightness lies just above, the other half's formula applies.
    mx, mn = max(r, g, b), min(r, g, b)
    s_other = (mx - mn) / (mx + mn) if ll == 50 and mx + mn else s
    if min(abs(sl - s * 100), abs(sl - s_other * 100)) > 1 or abs(ll - l * 100) > 1: bad.append('hsl s/l')
    x = colorsys.hsv_to_rgb((hv % 360) / 360, sv / 100, vv / 100)
    if hv < 360 and any(abs(p - q * 255) > ONE for p, q in zip((r1, g1, b1), x)): bad.append('hsv back')
    x = colorsys.hls_to_rgb(hl / 360, ll / 100, sl / 100)
    if any(abs(p - q * 255) > ONE for p, q in zip((r2, g2, b2), x)): bad.append('hsl back')
    print(' '.join(bad) if bad else 'ok')
)PY";
    const sdktest::PythonAnswer answer = sdktest::runPython(script, input.str());
    ASSERT_TRUE(answer.ran) << answer.error;
    std::istringstream lines(answer.output);
    std::string line;
    int judged = 0, wrong = 0;
    while (std::getline(lines, line)) {
        if (line != "ok" && ++wrong <= 10)
            ADD_FAILURE() << text(colours[judged]) << ": " << line;
        ++judged;
    }
    EXPECT_EQ(judged, kColours);
    EXPECT_EQ(wrong, 0);
}
