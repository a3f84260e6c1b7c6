#include "param/SeriArray.h"

#include "param/SeriObject.h"

#include <utility>

SeriArray::SeriArray(const utils::JsonLoad &tag)
    : utils::JsonArray(tag)
{
}

SeriArray::SeriArray(const utils::JsonSave &tag)
    : utils::JsonArray(tag)
{
}

SeriArray::SeriArray(utils::JsonArray &&json, const SeriInfo *info)
    : utils::JsonArray(std::move(json))
    , m_info(info)
{
}

SeriArray::SeriArray(SeriArray &&other) noexcept
    : utils::JsonArray(std::move(other))
    , m_info(std::exchange(other.m_info, nullptr))
{
}

SeriArray &SeriArray::operator=(SeriArray &&other) noexcept
{
    if (this != &other) {
        utils::JsonArray::operator=(std::move(other));
        m_info = std::exchange(other.m_info, nullptr);
    }
    return *this;
}

SeriArray::~SeriArray() = default;

void SeriArray::swap(SeriArray &other) noexcept
{
    utils::JsonArray::swap(other);
    std::swap(m_info, other.m_info);
}

SeriArray SeriArray::clone() const
{
    return SeriArray(utils::JsonArray::clone(), m_info);
}

SdkError SeriArray::addSeriObject(SeriObject &&element)
{
    element.m_info = m_info;
    return addJsonObject(std::move(element));
}

SdkError SeriArray::getSeriObject(std::uint64_t index, SeriObject &out) const
{
    out.m_info = m_info;
    return getJsonObject(index, out);
}

SdkError SeriArray::addSeriArray(SeriArray &&element)
{
    element.m_info = m_info;
    return addJsonArray(std::move(element));
}

SdkError SeriArray::getSeriArray(std::uint64_t index, SeriArray &out) const
{
    out.m_info = m_info;
    return getJsonArray(index, out);
}
