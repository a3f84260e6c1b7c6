#include "utils/image/Vedio.h"

#include "utils/filesystem/path.h"
#include "utils/image/Image.h"

namespace utils {

Vedio::Vedio() = default;
Vedio::Vedio(const path &) {}
Vedio::Vedio(std::int32_t) {}
Vedio::~Vedio() = default;

SdkError Vedio::open(const path &) { return SdkError::NotSupported; }
SdkError Vedio::open(std::int32_t) { return SdkError::NotSupported; }
void Vedio::close() {}
bool Vedio::isOpen() const { return false; }
SdkError Vedio::grab() { return SdkError::NotSupported; }
SdkError Vedio::capture(Image &) { return SdkError::NotSupported; }
SdkError Vedio::fetch(Image &) { return SdkError::NotSupported; }
bool Vedio::setFrame(std::uint64_t) { return false; }
double Vedio::getFrameRate() const { return 0.0; }
std::uint32_t Vedio::getFrameWidth() const { return 0; }
std::uint32_t Vedio::getFrameHeight() const { return 0; }
std::uint64_t Vedio::totalFrames() const { return 0; }
std::uint32_t Vedio::getCameraCount() { return 0; }

} // namespace utils
