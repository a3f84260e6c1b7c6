// Colour models: the pinned conversions, the readers of every model and the converters'
// failures.
#include "utils/Color.h"

#include <gtest/gtest.h>

#include <string>

using utils::Color;

namespace {

// Joins the channels as decimal numbers, so one string comparison covers all three and a mismatch
// prints readably.
std::string text(const utils::rgb_t &v)
{
    return std::to_string(v.r) + "," + std::to_string(v.g) + "," + std::to_string(v.b);
}

} // namespace

TEST(Color, PinnedConversions)
{
    struct RgbCase { const char *what; Color colour; utils::rgb_t rgb; };
    // Opacity is a percentage blended over white and truncated: at 50 the red 10 gives (10 + 255)
    // / 2 = 132.5, so 132, and at 0 only white is left. Hue 30 lies halfway from red to yellow, so
    // green is 127.5, cut to 127. The last two rows pin black as the answer for a colour with no
    // way to RGB.
    const RgbCase reads[] = {
        {"rgba opacity 0", Color::from_rgba(10, 20, 30, 0), {255, 255, 255}},
        {"rgba opacity 50", Color::from_rgba(10, 20, 30, 50), {132, 137, 142}},
        {"cmyk none", Color::from_cmyk(0, 0, 0, 0), {255, 255, 255}},
        {"cmyk full black", Color::from_cmyk(0, 0, 0, 255), {0, 0, 0}},
        {"cmy inverted", Color::from_cmy(0, 255, 10), {255, 0, 245}},
        {"hsl white", Color::from_hsl(0, 0, 100), {255, 255, 255}},
        {"hsv orange", Color::from_hsv(30, 100, 100), {255, 127, 0}},
        {"hsv hue 360 is no sector", Color::from_hsv(360, 100, 100), {0, 0, 0}},
        {"grey has no rgb", Color(utils::color_modes::Gray, utils::color_values(200)), {0, 0, 0}},
        {"unknown model", Color(static_cast<utils::color_modes>(9), utils::color_values(utils::rgb_t(1, 2, 3))), {0, 0, 0}},
    };
    for (const RgbCase &c : reads) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(text(c.colour.rgbValue()), text(c.rgb));
    }

    // Black is added to each ink: with k at 0 the inks stay as they are, with k at 255 all three
    // come out full.
    const utils::cmy_t redCmy = utils::cmyk2cmy(utils::cmyk_t(255, 0, 0, 0));
    EXPECT_EQ(redCmy.c, 255); EXPECT_EQ(redCmy.m, 0); EXPECT_EQ(redCmy.y, 0);
    const utils::cmy_t blackCmy = utils::cmyk2cmy(utils::cmyk_t(0, 0, 0, 255));
    EXPECT_EQ(blackCmy.c, 255); EXPECT_EQ(blackCmy.m, 255); EXPECT_EQ(blackCmy.y, 255);

    struct HueCase { utils::rgb_t rgb; int hsvH, hsvS, hsvV, hslH, hslS, hslL; };
    // Hue is in degrees, the rest in whole per cent. For {128, 0, 255} blue leads, so the hue is
    // 240 + 60 * 128 / 255 = 270.1, rounded to 270; for grey 100 the lightness is 100 / 255 = 39.2
    // per cent, so 39, with hue and saturation 0.
    const HueCase hues[] = {
        {{128, 0, 255}, 270, 100, 100, 270, 100, 50},
        {{0, 0, 255}, 240, 100, 100, 240, 100, 50},
        {{100, 100, 100}, 0, 0, 39, 0, 0, 39},
        {{255, 255, 255}, 0, 0, 100, 0, 0, 100},
        {{255, 0, 0}, 0, 100, 100, 0, 100, 50},
        // Just below pure red: the hue rounds up to 360 and stays there.
        {{255, 0, 1}, 360, 100, 100, 360, 100, 50},
    };
    for (const HueCase &c : hues) {
        SCOPED_TRACE(text(c.rgb));
        const utils::hsv_t hsv = utils::rgb2hsv(c.rgb);
        EXPECT_EQ(hsv.h, c.hsvH); EXPECT_EQ(hsv.s, c.hsvS); EXPECT_EQ(hsv.v, c.hsvV);
        const utils::hsl_t hsl = utils::rgb2hsl(c.rgb);
        EXPECT_EQ(hsl.h, c.hslH); EXPECT_EQ(hsl.s, c.hslS); EXPECT_EQ(hsl.l, c.hslL);
    }

    // rgb2cmyk scales in single precision after taking out the shared black.
    const utils::cmyk_t k = utils::rgb2cmyk(utils::rgb_t(255, 128, 0));
    // The inverted channels are 0, 127 and 255; their minimum, 0, is the black, so nothing is
    // taken out and the inks stay as they are.
    EXPECT_EQ(k.c, 0); EXPECT_EQ(k.m, 127); EXPECT_EQ(k.y, 255); EXPECT_EQ(k.k, 0);
    // Pure black is the edge case: 255 - k is 0, which leaves no range to scale the inks over, and
    // c is expected to be 0.
    const utils::cmyk_t black = utils::rgb2cmyk(utils::rgb_t(0, 0, 0));
    EXPECT_EQ(black.c, 0); EXPECT_EQ(black.k, 255);
    EXPECT_EQ(utils::cmyk_t(utils::cmy_t(255, 255, 255)).k, 255);
    // A black passed in is kept as given; the minimum of 1, 2 and 3 would have been 1.
    EXPECT_EQ(utils::cmyk_t(utils::cmy_t(1, 2, 3), 9).k, 9);
}

TEST(Color, GreyLumaAndPredefinedColours)
{
    // Luma is truncated, not rounded: Gray has a red of 190 but reads 189, and (1, 1, 1) reads 0
    // because the weighted sum lands just below 1.
    EXPECT_EQ(Color::Gray.grayValue(), 189);
    EXPECT_EQ(Color::White.grayValue(), 255);
    EXPECT_EQ(Color::from_rgb(1, 1, 1).grayValue(), 0);
    // A grey colour hands back its stored number without weighting; under mode 0 the same stored
    // 200 reads as 0.
    EXPECT_EQ(Color(utils::color_modes::Gray, utils::color_values(200)).grayValue(), 200);
    EXPECT_EQ(Color(static_cast<utils::color_modes>(0), utils::color_values(200)).grayValue(), 0);

    // A default Color is white at opacity 0, whereas a default rgba_t is fully opaque, with 100 as
    // the top of the scale.
    EXPECT_TRUE(Color() == Color::Transparent);
    const utils::rgba_t t = Color().rgbaValue();
    EXPECT_EQ(t.r, 255); EXPECT_EQ(t.g, 255); EXPECT_EQ(t.b, 255); EXPECT_EQ(t.a, 0);
    EXPECT_EQ(utils::rgba_t().a, 100);
    EXPECT_EQ(Color::Gray.rgbaValue().r, 190);
    EXPECT_EQ(Color::Cyan.rgbValue().r, 0);
    EXPECT_EQ(Color::Yellow.rgbValue().b, 0);
    // All models share four bytes. A hue can reach 360 and so needs more than one byte, which
    // leaves two bytes for the other two numbers of HSV and HSL.
    EXPECT_EQ(sizeof(utils::color_values), 4u);
}

TEST(Color, ConvertersKeepTheColourOnFailure)
{
    // Starts at a code that no check below expects, so each expected code must have been written
    // by a converter.
    SdkError error = SdkError::Failed;
    Color grey(utils::color_modes::Gray, utils::color_values(200));
    grey.toRGB(error);
    EXPECT_EQ(error, SdkError::WrongMode);
    EXPECT_EQ(grey.mode(), utils::color_modes::Gray);
    // Converting to the model a colour already has succeeds and changes nothing, even for grey,
    // which cannot become RGB.
    grey.toGray(error);
    EXPECT_EQ(error, SdkError::Success);
    EXPECT_EQ(grey.grayValue(), 200);

    Color unknown(static_cast<utils::color_modes>(8), utils::color_values(utils::rgb_t(1, 2, 3)));
    const Color before = unknown;
    // A mode outside the known models gives NotInitialized, not the WrongMode that grey got, and
    // the whole colour must stay equal to its copy.
    unknown.toGray(error);
    EXPECT_EQ(error, SdkError::NotInitialized);
    EXPECT_TRUE(unknown == before);

    Color rgba = Color::from_rgba(10, 20, 30, 50);
    const Color same = rgba;
    // RGBA to RGBA does not blend: the opacity of 50 and the channels survive.
    rgba.toRGBA(error);
    EXPECT_EQ(error, SdkError::Success);
    EXPECT_TRUE(rgba == same);

    // The const form returns a converted copy; the non-const form converts in place.
    const Color fixed = Color::from_rgba(10, 20, 30, 50);
    const Color cmy = fixed.toCMY(error);
    EXPECT_EQ(fixed.mode(), utils::color_modes::RGBA);
    EXPECT_EQ(cmy.mode(), utils::color_modes::CMY);
    // Leaving RGBA blends over white first: red 10 at opacity 50 becomes 132, and its complement
    // is 123.
    EXPECT_EQ(cmy.cmyValue().c, 255 - 132);
    Color moving = Color::from_hsv(30, 100, 100);
    Color &self = moving.toRGB(error);
    EXPECT_EQ(&self, &moving);
    EXPECT_EQ(text(moving.values().rgb), "255,127,0");
    moving.toGray(error);
    EXPECT_EQ(moving.mode(), utils::color_modes::Gray);
    // The input is the already truncated 255,127,0: 127 * 0.587 + 255 * 0.299 = 150.79, cut to
    // 150. Blue is 0 and adds nothing.
    EXPECT_EQ(moving.grayValue(), static_cast<int>(127 * 0.587 + 255 * 0.299));

    // Readers of a grey colour give zeros.
    EXPECT_EQ(grey.cmyValue().c, 0);
    EXPECT_EQ(grey.cmykValue().k, 0);
    EXPECT_EQ(grey.hsvValue().v, 0);
    // Opacity is the exception: it stays at the default 100.
    EXPECT_EQ(grey.rgbaValue().a, 100);
}
