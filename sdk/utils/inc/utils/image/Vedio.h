#pragma once

// A video source without a video engine: nothing opens, and every capture answers
// NotSupported.

#include "utils/functional/SdkError.h"
#include "utils_export.h"

#include <cstdint>

namespace utils {

class Image;
class path;
struct VedioImpl;

class UTILS_EXPORT Vedio
{
public:
    Vedio();
    explicit Vedio(const path &file);
    explicit Vedio(std::int32_t cameraIndex);
    Vedio(const Vedio &other) = default;
    Vedio &operator=(const Vedio &other) = default;
    ~Vedio();

    SdkError open(const path &file);
    SdkError open(std::int32_t cameraIndex);
    void close();
    bool isOpen() const;
    SdkError grab();
    SdkError capture(Image &image);
    SdkError fetch(Image &image);
    bool setFrame(std::uint64_t index);
    double getFrameRate() const;
    std::uint32_t getFrameWidth() const;
    std::uint32_t getFrameHeight() const;
    std::uint64_t totalFrames() const;
    static std::uint32_t getCameraCount();

private:
    VedioImpl *m_impl = nullptr;
};

} // namespace utils
