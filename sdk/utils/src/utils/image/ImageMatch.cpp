#include "utils/image/ImageMatch.h"

#include "utils/image/Image.h"

// Nothing in this library makes one: there is no matcher here.
struct ImageMatchImpl
{
};

ImageMatch::ImageMatch() : m_setting(0xFFFFFFFFu) {}

ImageMatch::ImageMatch(const ImageMatch &other) : m_setting(other.m_setting) {}

ImageMatch &ImageMatch::operator=(const ImageMatch &other)
{
    m_setting = other.m_setting;
    return *this;
}

ImageMatch::~ImageMatch() = default;

SdkError ImageMatch::setImage(const utils::Image &)
{
    return SdkError::NotSupported;
}

SdkError ImageMatch::setImage(utils::Image &&)
{
    return SdkError::NotSupported;
}

bool ImageMatch::imageMatch(const utils::Image &, double, utils::Image &)
{
    return false;
}
