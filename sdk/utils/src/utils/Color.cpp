#include "utils/Color.h"

#include <algorithm>
#include <cmath>

namespace utils {

namespace {

constexpr int kChannelMax = 255;
constexpr int kPercent = 100;
constexpr int kHueSector = 60;
constexpr int kFullTurn = 360;

// Luma weights, summed green, red, blue in that order in double precision.
constexpr double kLumaGreen = 0.587;
constexpr double kLumaRed = 0.299;
constexpr double kLumaBlue = 0.114;

std::uint8_t luma(const rgb_t &value)
{
    return static_cast<std::uint8_t>(value.g * kLumaGreen + value.r * kLumaRed + value.b * kLumaBlue);
}

std::uint8_t invert(std::uint8_t channel)
{
    return static_cast<std::uint8_t>(kChannelMax - channel);
}

// The hue shared by HSL and HSV, in single precision and rounded; a red-dominant colour just
// below pure red rounds up to 360, which is kept.
std::uint16_t hueOf(const rgb_t &value, int maxChannel, int delta)
{
    if (delta == 0)
        return 0;
    float hue = 0.0f;
    if (value.r == maxChannel) {
        const int gb = value.g - value.b;
        hue = static_cast<float>(kHueSector * gb) / static_cast<float>(delta);
        if (gb < 0)
            hue += static_cast<float>(kFullTurn);
    } else if (value.g == maxChannel) {
        hue = static_cast<float>(kHueSector * (value.b - value.r)) / static_cast<float>(delta) + 120.0f;
    } else {
        hue = static_cast<float>(kHueSector * (value.r - value.g)) / static_cast<float>(delta) + 240.0f;
    }
    return static_cast<std::uint16_t>(hue + 0.5f);
}

float roundedPercent(float value)
{
    return value + 0.5f;
}

// The cyan, magenta and yellow channels with the shared black taken out.
cmyk_t separateBlack(int c, int m, int y)
{
    const int k = std::min({c, m, y});
    if (k == kChannelMax)
        return cmyk_t(0, 0, 0, kChannelMax);
    auto channel = [&](int x) {
        return static_cast<std::uint8_t>(static_cast<float>(x - k) * static_cast<float>(kChannelMax)
                                         / static_cast<float>(kChannelMax - k));
    };
    return cmyk_t(channel(c), channel(m), channel(y), static_cast<std::uint8_t>(k));
}

double hueToChannel(double p, double q, double t)
{
    if (t < 0.0)
        t += 1.0;
    if (t > 1.0)
        t -= 1.0;
    if (t < 1.0 / 6.0)
        return p + (q - p) * 6.0 * t;
    if (t < 1.0 / 2.0)
        return q;
    if (t < 2.0 / 3.0)
        return p + (q - p) * 6.0 * (2.0 / 3.0 - t);
    return p;
}

std::uint8_t toChannel(double unit)
{
    return static_cast<std::uint8_t>(unit * kChannelMax);
}

bool isKnown(color_modes model)
{
    const auto value = static_cast<std::uint8_t>(model);
    return value >= static_cast<std::uint8_t>(color_modes::Gray) && value <= static_cast<std::uint8_t>(color_modes::HSV);
}

} // namespace

cmyk_t::cmyk_t(const cmy_t &cmy) : cmyk_t(cmy2cmyk(cmy)) {}

rgb_t rgba2rgb(const rgba_t &value)
{
    const float t = static_cast<float>(value.a) / static_cast<float>(kPercent);
    auto blend = [t](std::uint8_t channel) {
        return static_cast<std::uint8_t>(static_cast<float>(channel) * t + (1.0f - t) * static_cast<float>(kChannelMax));
    };
    return rgb_t(blend(value.r), blend(value.g), blend(value.b));
}

cmy_t rgb2cmy(const rgb_t &value)
{
    return cmy_t(invert(value.r), invert(value.g), invert(value.b));
}

rgb_t cmy2rgb(const cmy_t &value)
{
    return rgb_t(invert(value.c), invert(value.m), invert(value.y));
}

cmyk_t rgb2cmyk(const rgb_t &value)
{
    return separateBlack(invert(value.r), invert(value.g), invert(value.b));
}

cmyk_t cmy2cmyk(const cmy_t &value)
{
    return separateBlack(value.c, value.m, value.y);
}

rgb_t cmyk2rgb(const cmyk_t &value)
{
    auto channel = [k = value.k](std::uint8_t x) {
        return static_cast<std::uint8_t>(static_cast<double>(kChannelMax - x) * (kChannelMax - k) / kChannelMax);
    };
    return rgb_t(channel(value.c), channel(value.m), channel(value.y));
}

cmy_t cmyk2cmy(const cmyk_t &value)
{
    auto channel = [k = value.k](std::uint8_t x) {
        return static_cast<std::uint8_t>(static_cast<double>(x) * (kChannelMax - k) / kChannelMax + k);
    };
    return cmy_t(channel(value.c), channel(value.m), channel(value.y));
}

hsl_t rgb2hsl(const rgb_t &value)
{
    const int maxChannel = std::max({value.r, value.g, value.b});
    const int minChannel = std::min({value.r, value.g, value.b});
    const int delta = maxChannel - minChannel;
    const auto l = static_cast<std::uint8_t>(
        roundedPercent(static_cast<float>((minChannel + maxChannel) * 50) / static_cast<float>(kChannelMax)));
    if (delta == 0)
        return hsl_t(0, 0, l);
    std::uint8_t s = 0;
    if (l != 0) {
        const int range = l > 50 ? 2 * kChannelMax - minChannel - maxChannel : minChannel + maxChannel;
        s = static_cast<std::uint8_t>(roundedPercent(static_cast<float>(delta * kPercent) / static_cast<float>(range)));
    }
    return hsl_t(hueOf(value, maxChannel, delta), s, l);
}

rgb_t hsl2rgb(const hsl_t &value)
{
    const double s = static_cast<double>(value.s) / kPercent;
    const double l = static_cast<double>(value.l) / kPercent;
    if (s == 0.0) {
        const std::uint8_t grey = toChannel(l);
        return rgb_t(grey, grey, grey);
    }
    const double q = l < 0.5 ? l * (1.0 + s) : l + s - l * s;
    const double p = 2.0 * l - q;
    const double h = static_cast<double>(value.h) / kFullTurn;
    return rgb_t(toChannel(hueToChannel(p, q, h + 1.0 / 3.0)), toChannel(hueToChannel(p, q, h)),
                 toChannel(hueToChannel(p, q, h - 1.0 / 3.0)));
}

hsv_t rgb2hsv(const rgb_t &value)
{
    const int maxChannel = std::max({value.r, value.g, value.b});
    const int minChannel = std::min({value.r, value.g, value.b});
    const int delta = maxChannel - minChannel;
    const auto v = static_cast<std::uint8_t>(
        roundedPercent(static_cast<float>(maxChannel * kPercent) / static_cast<float>(kChannelMax)));
    std::uint8_t s = 0;
    if (maxChannel != 0 && delta != 0)
        s = static_cast<std::uint8_t>(roundedPercent(static_cast<float>(delta * kPercent) / static_cast<float>(maxChannel)));
    return hsv_t(hueOf(value, maxChannel, delta), s, v);
}

rgb_t hsv2rgb(const hsv_t &value)
{
    const double s = static_cast<double>(value.s) / kPercent;
    const double v = static_cast<double>(value.v) / kPercent;
    const double c = v * s;
    const double m = v - c;
    const double x = c * (1.0 - std::abs(std::fmod(static_cast<double>(value.h) / kHueSector, 2.0) - 1.0));
    double r = 0.0, g = 0.0, b = 0.0;
    // A hue of 360 or more falls in no sector and leaves black.
    if (value.h < 60) {
        r = c; g = x;
    } else if (value.h < 120) {
        r = x; g = c;
    } else if (value.h < 180) {
        g = c; b = x;
    } else if (value.h < 240) {
        g = x; b = c;
    } else if (value.h < 300) {
        r = x; b = c;
    } else if (value.h < kFullTurn) {
        r = c; b = x;
    } else {
        return rgb_t(0, 0, 0);
    }
    return rgb_t(toChannel(m + r), toChannel(m + g), toChannel(m + b));
}

const Color Color::Black = Color::from_rgba(0, 0, 0, 100);
const Color Color::White = Color::from_rgba(255, 255, 255, 100);
const Color Color::Red = Color::from_rgba(255, 0, 0, 100);
const Color Color::Green = Color::from_rgba(0, 255, 0, 100);
const Color Color::Blue = Color::from_rgba(0, 0, 255, 100);
const Color Color::Yellow = Color::from_rgba(255, 255, 0, 100);
const Color Color::Cyan = Color::from_rgba(0, 255, 255, 100);
const Color Color::Gray = Color::from_rgba(190, 190, 190, 100);
const Color Color::Transparent = Color::from_rgba(255, 255, 255, 0);

Color::Color() : m_mode(color_modes::RGBA), m_values(rgba_t(255, 255, 255, 0)) {}

Color::Color(color_modes model, const color_values &values) : m_mode(model), m_values(values) {}

Color Color::from_rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return Color(color_modes::RGB, rgb_t(r, g, b));
}

Color Color::from_rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    return Color(color_modes::RGBA, rgba_t(r, g, b, a));
}

Color Color::from_cmy(std::uint8_t c, std::uint8_t m, std::uint8_t y)
{
    return Color(color_modes::CMY, cmy_t(c, m, y));
}

Color Color::from_cmyk(std::uint8_t c, std::uint8_t m, std::uint8_t y, std::uint8_t k)
{
    return Color(color_modes::CMYK, cmyk_t(c, m, y, k));
}

Color Color::from_hsl(std::uint16_t h, std::uint8_t s, std::uint8_t l)
{
    return Color(color_modes::HSL, hsl_t(h, s, l));
}

Color Color::from_hsv(std::uint16_t h, std::uint8_t s, std::uint8_t v)
{
    return Color(color_modes::HSV, hsv_t(h, s, v));
}

rgb_t Color::rgbValue() const
{
    switch (m_mode) {
    case color_modes::RGB: return m_values.rgb;
    case color_modes::RGBA: return rgba2rgb(m_values.rgba);
    case color_modes::CMY: return cmy2rgb(m_values.cmy);
    case color_modes::CMYK: return cmyk2rgb(m_values.cmyk);
    case color_modes::HSL: return hsl2rgb(m_values.hsl);
    case color_modes::HSV: return hsv2rgb(m_values.hsv);
    case color_modes::Gray: break;
    }
    return rgb_t(0, 0, 0);
}

std::uint8_t Color::grayValue() const
{
    if (m_mode == color_modes::Gray)
        return m_values.gray;
    if (!isKnown(m_mode))
        return 0;
    return luma(rgbValue());
}

rgba_t Color::rgbaValue() const
{
    if (m_mode == color_modes::RGBA)
        return m_values.rgba;
    return rgba_t(rgbValue(), 100);
}

cmy_t Color::cmyValue() const
{
    if (m_mode == color_modes::CMY)
        return m_values.cmy;
    if (m_mode == color_modes::CMYK)
        return cmyk2cmy(m_values.cmyk);
    if (m_mode == color_modes::Gray || !isKnown(m_mode))
        return cmy_t(0, 0, 0);
    return rgb2cmy(rgbValue());
}

cmyk_t Color::cmykValue() const
{
    if (m_mode == color_modes::CMYK)
        return m_values.cmyk;
    if (m_mode == color_modes::CMY)
        return cmy2cmyk(m_values.cmy);
    if (m_mode == color_modes::Gray || !isKnown(m_mode))
        return cmyk_t(0, 0, 0, 0);
    return rgb2cmyk(rgbValue());
}

hsl_t Color::hslValue() const
{
    if (m_mode == color_modes::HSL)
        return m_values.hsl;
    if (m_mode == color_modes::Gray || !isKnown(m_mode))
        return hsl_t(0, 0, 0);
    return rgb2hsl(rgbValue());
}

hsv_t Color::hsvValue() const
{
    if (m_mode == color_modes::HSV)
        return m_values.hsv;
    if (m_mode == color_modes::Gray || !isKnown(m_mode))
        return hsv_t(0, 0, 0);
    return rgb2hsv(rgbValue());
}

Color &Color::convertTo(color_modes target, SdkError &error)
{
    error = SdkError::Success;
    if (!isKnown(m_mode)) {
        error = SdkError::NotInitialized;
        return *this;
    }
    if (m_mode == target)
        return *this;
    if (m_mode == color_modes::Gray) {
        error = SdkError::WrongMode;
        return *this;
    }
    switch (target) {
    case color_modes::Gray: m_values = color_values(grayValue()); break;
    case color_modes::RGB: m_values = color_values(rgbValue()); break;
    case color_modes::RGBA: m_values = color_values(rgbaValue()); break;
    case color_modes::CMY: m_values = color_values(cmyValue()); break;
    case color_modes::CMYK: m_values = color_values(cmykValue()); break;
    case color_modes::HSL: m_values = color_values(hslValue()); break;
    case color_modes::HSV: m_values = color_values(hsvValue()); break;
    }
    m_mode = target;
    return *this;
}

Color &Color::toGray(SdkError &error) { return convertTo(color_modes::Gray, error); }
Color &Color::toRGB(SdkError &error) { return convertTo(color_modes::RGB, error); }
Color &Color::toRGBA(SdkError &error) { return convertTo(color_modes::RGBA, error); }
Color &Color::toCMY(SdkError &error) { return convertTo(color_modes::CMY, error); }
Color &Color::toCMYK(SdkError &error) { return convertTo(color_modes::CMYK, error); }
Color &Color::toHSL(SdkError &error) { return convertTo(color_modes::HSL, error); }
Color &Color::toHSV(SdkError &error) { return convertTo(color_modes::HSV, error); }

Color Color::toGray(SdkError &error) const { return Color(*this).convertTo(color_modes::Gray, error); }
Color Color::toRGB(SdkError &error) const { return Color(*this).convertTo(color_modes::RGB, error); }
Color Color::toRGBA(SdkError &error) const { return Color(*this).convertTo(color_modes::RGBA, error); }
Color Color::toCMY(SdkError &error) const { return Color(*this).convertTo(color_modes::CMY, error); }
Color Color::toCMYK(SdkError &error) const { return Color(*this).convertTo(color_modes::CMYK, error); }
Color Color::toHSL(SdkError &error) const { return Color(*this).convertTo(color_modes::HSL, error); }
Color Color::toHSV(SdkError &error) const { return Color(*this).convertTo(color_modes::HSV, error); }

bool Color::operator==(const Color &other) const
{
    return m_mode == other.m_mode && std::equal(m_values.bytes, m_values.bytes + 4, other.m_values.bytes);
}

} // namespace utils
