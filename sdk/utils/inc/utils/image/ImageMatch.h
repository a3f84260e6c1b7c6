#pragma once

// Image matching without a matcher: setImage answers NotSupported and no image matches.

#include "utils/functional/SdkError.h"
#include "utils_export.h"

#include <cstdint>
#include <memory>

namespace utils {
class Image;
}

struct ImageMatchImpl;

class UTILS_EXPORT ImageMatch
{
public:
    ImageMatch();
    // A copy takes the setting, never the implementation.
    ImageMatch(const ImageMatch &other);
    ImageMatch &operator=(const ImageMatch &other);
    ~ImageMatch();

    SdkError setImage(const utils::Image &image);
    SdkError setImage(utils::Image &&image);
    bool imageMatch(const utils::Image &image, double threshold, utils::Image &out);

    std::uint32_t setting() const { return m_setting; }

private:
    std::unique_ptr<ImageMatchImpl> m_impl;
    std::uint32_t m_setting;
};
