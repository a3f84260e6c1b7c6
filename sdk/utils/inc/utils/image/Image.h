#pragma once

// An image without an image engine: it never holds pixels. Every operation that would need
// pixels answers SdkError::NotSupported; the resolution bookkeeping and the ownership of an
// implementation record work. Copies take the resolutions only; moves take the
// implementation too.

#include "utils/functional/SdkError.h"
#include "utils_export.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace utils {

class Color;
class path;
// The record an image engine would keep; this library has none, so nothing fills it.
struct ImageImpl
{
};

class UTILS_EXPORT Image
{
public:
    enum class adaptiveMethod : std::uint8_t { Mean, Gaussian };
    enum class errorDiffusionType : std::uint8_t { FloydSteinberg, Jarvis, Stucki, Atkinson, Burkes, Sierra };
    enum class OrderedDitherType : std::uint8_t { Bayer2, Bayer4, Bayer8 };

    static const std::uint16_t g_maxDPI; // 1000, the largest resolution the setters accept
    static const std::uint32_t g_maxSize; // 65535

    Image();
    // Takes ownership of impl; the resolutions are stored without the limit check.
    Image(ImageImpl *impl, std::uint16_t dpiX, std::uint16_t dpiY);
    Image(const Image &other);
    Image &operator=(const Image &other);
    Image(Image &&other) noexcept;
    Image &operator=(Image &&other) noexcept;
    ~Image();

    void close();
    void setImpl(ImageImpl *impl);
    void setImpl(const ImageImpl *impl); // no effect
    ImageImpl *getImpl();
    const ImageImpl *getImpl() const;

    void setDPIX(std::uint16_t dpi);
    void setDPIY(std::uint16_t dpi);
    // Both or neither: a value above g_maxDPI leaves both as they were.
    void setDPI(std::uint16_t x, std::uint16_t y);
    std::uint16_t getDPIX() const;
    std::uint16_t getDPIY() const;
    void getDPI(std::uint16_t &x, std::uint16_t &y) const;
    static std::uint16_t getDefaultDPI();
    static void setDefaultDPI(std::uint16_t dpi);

    // Millimetres: pixels / DPI * 25.4.
    double actualWidth() const;
    double actualHeight() const;

    // The file's mapping failure (NotFound, OpenFailed), else NotSupported: nothing decodes it.
    SdkError open(const path &file);
    // InvalidArgument for an empty text, else NotSupported.
    SdkError base64Decode(const std::string &text);
    std::string base64Encode(const std::string &format) const;
    std::vector<std::uint8_t> writeToMemory(const std::string &format) const;

    SdkError adaptiveBrightnessContrast();
    SdkError adaptiveGlobalThreshold();
    SdkError adaptiveLocalThreshold(adaptiveMethod method, std::int32_t blockSize, double offset);
    SdkError applyAlphaMask(const Image &mask, std::uint8_t alpha);
    SdkError applyImageMask(const Image &mask, const Color &color);
    SdkError applySMask(bool first, bool second, bool third);
    SdkError errorDiffusionDither(errorDiffusionType type, std::uint8_t threshold);
    SdkError errorDiffusionDither(std::int32_t width, std::int32_t height, const double *kernel, std::uint8_t threshold);
    SdkError gammaCorrection(std::int8_t gamma);
    SdkError orderedDither(OrderedDitherType type, std::uint8_t threshold);
    SdkError readFromMemory(const std::uint8_t *data, std::uint64_t length);
    SdkError resizeTo(std::uint32_t width, std::uint32_t height);
    SdkError resizeWithDPI(std::uint16_t fromX, std::uint16_t fromY, std::uint16_t toX, std::uint16_t toY);
    SdkError reverse();
    SdkError rotate(double angle, bool expand);
    SdkError save(const path &file) const;
    SdkError setAlpha(std::uint8_t alpha);
    SdkError setBrightnessContrast(std::int8_t brightness, std::int8_t contrast);
    SdkError setData(const std::uint8_t *pixels, std::uint64_t length, std::uint32_t width, std::uint32_t height);
    SdkError sketch(std::uint8_t level);
    SdkError threshold(std::uint8_t level);
    SdkError toGray();
    SdkError zoomROI(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, double scaleX,
                     double scaleY, double offsetX, double offsetY);

    bool empty() const;
    bool isGray() const;
    std::uint8_t colorMode() const;
    std::uint32_t width() const;
    std::uint32_t height() const;
    std::uint32_t channels() const;
    std::uint32_t bytesPerLine() const;
    std::uint64_t size() const;
    const std::uint8_t *data() const;
    void clear();
    void drawPoint(std::int32_t x, std::int32_t y, const Color &color);
    void drawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, const Color &color);

    static std::shared_ptr<Image> makeImage(const std::string &file);
    static std::shared_ptr<Image> makeImage(std::uint32_t width, std::uint32_t height, const Color &color);

private:
    std::unique_ptr<ImageImpl> m_impl;
    std::uint16_t m_dpiX;
    std::uint16_t m_dpiY;
};

} // namespace utils
