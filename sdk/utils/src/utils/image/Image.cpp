#include "utils/image/Image.h"

#include "utils/algorithm/base64.h"
#include "utils/filesystem/mmfile.h"
#include "utils/filesystem/path.h"

namespace utils {

namespace {
constexpr std::uint16_t kUnsetDPI = 65535;
}

const std::uint16_t Image::g_maxDPI = 1000;
const std::uint32_t Image::g_maxSize = 65535;

Image::Image() : m_dpiX(kUnsetDPI), m_dpiY(kUnsetDPI) {}

Image::Image(ImageImpl *impl, std::uint16_t dpiX, std::uint16_t dpiY) : m_impl(impl), m_dpiX(dpiX), m_dpiY(dpiY) {}

Image::Image(const Image &other) : m_dpiX(other.m_dpiX), m_dpiY(other.m_dpiY) {}

Image &Image::operator=(const Image &other)
{
    m_dpiX = other.m_dpiX;
    m_dpiY = other.m_dpiY;
    return *this;
}

Image::Image(Image &&other) noexcept : m_impl(std::move(other.m_impl)), m_dpiX(other.m_dpiX), m_dpiY(other.m_dpiY) {}

Image &Image::operator=(Image &&other) noexcept
{
    if (this != &other) {
        m_impl.reset();
        m_impl = std::move(other.m_impl);
        m_dpiX = other.m_dpiX;
        m_dpiY = other.m_dpiY;
    }
    return *this;
}

Image::~Image() = default;

void Image::close() { m_impl.reset(); }
void Image::setImpl(ImageImpl *impl) { m_impl.reset(impl); }
void Image::setImpl(const ImageImpl *) {}
ImageImpl *Image::getImpl() { return m_impl.get(); }
const ImageImpl *Image::getImpl() const { return m_impl.get(); }

void Image::setDPIX(std::uint16_t dpi)
{
    if (dpi <= g_maxDPI)
        m_dpiX = dpi;
}

void Image::setDPIY(std::uint16_t dpi)
{
    if (dpi <= g_maxDPI)
        m_dpiY = dpi;
}

void Image::setDPI(std::uint16_t x, std::uint16_t y)
{
    if (x <= g_maxDPI && y <= g_maxDPI) {
        m_dpiX = x;
        m_dpiY = y;
    }
}

std::uint16_t Image::getDPIX() const { return m_dpiX; }
std::uint16_t Image::getDPIY() const { return m_dpiY; }

void Image::getDPI(std::uint16_t &x, std::uint16_t &y) const
{
    x = m_dpiX;
    y = m_dpiY;
}

std::uint16_t Image::getDefaultDPI() { return 0; }
void Image::setDefaultDPI(std::uint16_t) {}

double Image::actualWidth() const { return static_cast<double>(width()) / m_dpiX * 25.4; }
double Image::actualHeight() const { return static_cast<double>(height()) / m_dpiY * 25.4; }

SdkError Image::open(const path &file)
{
    ro_mmfile mapping;
    const SdkError mapped = mapping.open(file, 0, 0);
    if (mapped != SdkError::Success)
        return mapped;
    mapping.close();
    return SdkError::NotSupported;
}

SdkError Image::base64Decode(const std::string &text)
{
    if (text.empty())
        return SdkError::InvalidArgument;
    (void)algorithm::base64::decode(text);
    return SdkError::NotSupported;
}

std::string Image::base64Encode(const std::string &format) const
{
    const std::vector<std::uint8_t> bytes = writeToMemory(format);
    return std::string(bytes.begin(), bytes.end()); // empty: no pixels to encode
}

std::vector<std::uint8_t> Image::writeToMemory(const std::string &) const { return {}; }

SdkError Image::adaptiveBrightnessContrast() { return SdkError::NotSupported; }
SdkError Image::adaptiveGlobalThreshold() { return SdkError::NotSupported; }
SdkError Image::adaptiveLocalThreshold(adaptiveMethod, std::int32_t, double) { return SdkError::NotSupported; }
SdkError Image::applyAlphaMask(const Image &, std::uint8_t) { return SdkError::NotSupported; }
SdkError Image::applyImageMask(const Image &, const Color &) { return SdkError::NotSupported; }
SdkError Image::applySMask(bool, bool, bool) { return SdkError::NotSupported; }
SdkError Image::errorDiffusionDither(errorDiffusionType, std::uint8_t) { return SdkError::NotSupported; }
SdkError Image::errorDiffusionDither(std::int32_t, std::int32_t, const double *, std::uint8_t)
{
    return SdkError::NotSupported;
}
SdkError Image::gammaCorrection(std::int8_t) { return SdkError::NotSupported; }
SdkError Image::orderedDither(OrderedDitherType, std::uint8_t) { return SdkError::NotSupported; }
SdkError Image::readFromMemory(const std::uint8_t *, std::uint64_t) { return SdkError::NotSupported; }
SdkError Image::resizeTo(std::uint32_t, std::uint32_t) { return SdkError::NotSupported; }
SdkError Image::resizeWithDPI(std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t)
{
    return SdkError::NotSupported;
}
SdkError Image::reverse() { return SdkError::NotSupported; }
SdkError Image::rotate(double, bool) { return SdkError::NotSupported; }
SdkError Image::save(const path &) const { return SdkError::NotSupported; }
SdkError Image::setAlpha(std::uint8_t) { return SdkError::NotSupported; }
SdkError Image::setBrightnessContrast(std::int8_t, std::int8_t) { return SdkError::NotSupported; }
SdkError Image::setData(const std::uint8_t *, std::uint64_t, std::uint32_t, std::uint32_t)
{
    return SdkError::NotSupported;
}
SdkError Image::sketch(std::uint8_t) { return SdkError::NotSupported; }
SdkError Image::threshold(std::uint8_t) { return SdkError::NotSupported; }
SdkError Image::toGray() { return SdkError::NotSupported; }
SdkError Image::zoomROI(std::int32_t, std::int32_t, std::int32_t, std::int32_t, double, double, double, double)
{
    return SdkError::NotSupported;
}

bool Image::empty() const { return true; }
bool Image::isGray() const { return false; }
std::uint8_t Image::colorMode() const { return 0; }
std::uint32_t Image::width() const { return 0; }
std::uint32_t Image::height() const { return 0; }
std::uint32_t Image::channels() const { return 0; }
std::uint32_t Image::bytesPerLine() const { return 0; }
std::uint64_t Image::size() const { return 0; }
const std::uint8_t *Image::data() const { return nullptr; }
void Image::clear() {}
void Image::drawPoint(std::int32_t, std::int32_t, const Color &) {}
void Image::drawLine(std::int32_t, std::int32_t, std::int32_t, std::int32_t, const Color &) {}

std::shared_ptr<Image> Image::makeImage(const std::string &) { return {}; }
std::shared_ptr<Image> Image::makeImage(std::uint32_t, std::uint32_t, const Color &) { return {}; }

} // namespace utils
