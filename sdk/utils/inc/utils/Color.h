#pragma once

// A colour in one of seven models (grey, RGB, RGBA, CMY, CMYK, HSL, HSV), the model value types
// and the conversions between them. Every conversion goes through RGB, on 8-bit channels with
// fixed truncation and rounding, so the same colour always reads back the same numbers.

#include "utils/functional/SdkError.h"
#include "utils_export.h"

#include <cstdint>

namespace utils {

struct rgb_t
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    constexpr rgb_t() = default;
    constexpr rgb_t(std::uint8_t red, std::uint8_t green, std::uint8_t blue) : r(red), g(green), b(blue) {}
};

// a is the opacity in percent: 0 transparent, 100 opaque (the default).
struct rgba_t
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 100;

    constexpr rgba_t() = default;
    constexpr rgba_t(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
        : r(red), g(green), b(blue), a(alpha)
    {
    }
    constexpr rgba_t(const rgb_t &rgb, std::uint8_t alpha) : r(rgb.r), g(rgb.g), b(rgb.b), a(alpha) {}
};

struct cmy_t
{
    std::uint8_t c = 0;
    std::uint8_t m = 0;
    std::uint8_t y = 0;

    constexpr cmy_t() = default;
    constexpr cmy_t(std::uint8_t cyan, std::uint8_t magenta, std::uint8_t yellow) : c(cyan), m(magenta), y(yellow) {}
};

struct UTILS_EXPORT cmyk_t
{
    std::uint8_t c = 0;
    std::uint8_t m = 0;
    std::uint8_t y = 0;
    std::uint8_t k = 0;

    constexpr cmyk_t() = default;
    constexpr cmyk_t(std::uint8_t cyan, std::uint8_t magenta, std::uint8_t yellow, std::uint8_t black)
        : c(cyan), m(magenta), y(yellow), k(black)
    {
    }
    // Copies c, m and y as they are and sets k: no conversion.
    constexpr cmyk_t(const cmy_t &cmy, std::uint8_t black) : c(cmy.c), m(cmy.m), y(cmy.y), k(black) {}
    // Converts with cmy2cmyk.
    explicit cmyk_t(const cmy_t &cmy);
};

// h in degrees (0-360), s and l in percent.
struct hsl_t
{
    std::uint16_t h = 0;
    std::uint8_t s = 0;
    std::uint8_t l = 0;

    constexpr hsl_t() = default;
    constexpr hsl_t(std::uint16_t hue, std::uint8_t saturation, std::uint8_t lightness)
        : h(hue), s(saturation), l(lightness)
    {
    }
};

// h in degrees (0-360), s and v in percent.
struct hsv_t
{
    std::uint16_t h = 0;
    std::uint8_t s = 0;
    std::uint8_t v = 0;

    constexpr hsv_t() = default;
    constexpr hsv_t(std::uint16_t hue, std::uint8_t saturation, std::uint8_t value)
        : h(hue), s(saturation), v(value)
    {
    }
};

// The four value bytes of a colour, read through the member of its model.
union alignas(std::uint16_t) color_values
{
    std::uint8_t gray;
    rgb_t rgb;
    rgba_t rgba;
    cmy_t cmy;
    cmyk_t cmyk;
    hsl_t hsl;
    hsv_t hsv;
    std::uint8_t bytes[4];

    constexpr color_values() : bytes{0, 0, 0, 0} {}
    constexpr color_values(std::uint8_t grayValue) : bytes{grayValue, 0, 0, 0} {}
    constexpr color_values(const rgb_t &value) : bytes{value.r, value.g, value.b, 0} {}
    constexpr color_values(const rgba_t &value) : rgba(value) {}
    constexpr color_values(const cmy_t &value) : bytes{value.c, value.m, value.y, 0} {}
    constexpr color_values(const cmyk_t &value) : cmyk(value) {}
    constexpr color_values(const hsl_t &value) : hsl(value) {}
    constexpr color_values(const hsv_t &value) : hsv(value) {}
};
static_assert(sizeof(color_values) == 4, "a colour value is four bytes");

enum class color_modes : std::uint8_t {
    Gray = 1,
    RGB = 2,
    RGBA = 3,
    CMY = 4,
    CMYK = 5,
    HSL = 6,
    HSV = 7,
};

UTILS_EXPORT rgb_t rgba2rgb(const rgba_t &value);
// One inversion under two names: each channel becomes 255 minus it.
UTILS_EXPORT cmy_t rgb2cmy(const rgb_t &value);
UTILS_EXPORT rgb_t cmy2rgb(const cmy_t &value);
UTILS_EXPORT cmyk_t rgb2cmyk(const rgb_t &value);
UTILS_EXPORT cmyk_t cmy2cmyk(const cmy_t &value);
UTILS_EXPORT rgb_t cmyk2rgb(const cmyk_t &value);
UTILS_EXPORT cmy_t cmyk2cmy(const cmyk_t &value);
UTILS_EXPORT hsl_t rgb2hsl(const rgb_t &value);
UTILS_EXPORT rgb_t hsl2rgb(const hsl_t &value);
UTILS_EXPORT hsv_t rgb2hsv(const rgb_t &value);
UTILS_EXPORT rgb_t hsv2rgb(const hsv_t &value);

class UTILS_EXPORT Color
{
public:
    static const Color Black;
    static const Color White;
    static const Color Red;
    static const Color Green;
    static const Color Blue;
    static const Color Yellow;
    static const Color Cyan;
    static const Color Gray;
    static const Color Transparent;

    // The same value as Transparent, set here so that no static colour depends on another's
    // initialisation order.
    Color();
    Color(color_modes model, const color_values &values);

    static Color from_rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b);
    static Color from_rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
    static Color from_cmy(std::uint8_t c, std::uint8_t m, std::uint8_t y);
    static Color from_cmyk(std::uint8_t c, std::uint8_t m, std::uint8_t y, std::uint8_t k);
    static Color from_hsl(std::uint16_t h, std::uint8_t s, std::uint8_t l);
    static Color from_hsv(std::uint16_t h, std::uint8_t s, std::uint8_t v);

    color_modes mode() const { return m_mode; }
    const color_values &values() const { return m_values; }

    // Readers: the colour in another model, the colour itself unchanged.
    std::uint8_t grayValue() const;
    rgb_t rgbValue() const;
    rgba_t rgbaValue() const;
    cmy_t cmyValue() const;
    cmyk_t cmykValue() const;
    hsl_t hslValue() const;
    hsv_t hsvValue() const;

    // Converters: error is set to Success first; a grey colour converts only to grey
    // (WrongMode), an unknown model to nothing (NotInitialized). On failure nothing changes.
    // The non-const forms convert this colour, the const forms return a converted copy.
    Color &toGray(SdkError &error);
    Color &toRGB(SdkError &error);
    Color &toRGBA(SdkError &error);
    Color &toCMY(SdkError &error);
    Color &toCMYK(SdkError &error);
    Color &toHSL(SdkError &error);
    Color &toHSV(SdkError &error);
    Color toGray(SdkError &error) const;
    Color toRGB(SdkError &error) const;
    Color toRGBA(SdkError &error) const;
    Color toCMY(SdkError &error) const;
    Color toCMYK(SdkError &error) const;
    Color toHSL(SdkError &error) const;
    Color toHSV(SdkError &error) const;

    bool operator==(const Color &other) const;
    bool operator!=(const Color &other) const { return !(*this == other); }

private:
    Color &convertTo(color_modes target, SdkError &error);

    color_modes m_mode;
    color_values m_values;
};

} // namespace utils
