/*
 * Adds a pointer to a SeriInfo header to the JSON object type and keeps it in step with the
 * content through move, swap and clone. Children and arrays take over the parent's pointer when
 * they are set or fetched, so a whole tree shares one header. The pointer is not owned: the
 * SeriInfo must outlive every object that holds it.
 */
#include "param/SeriObject.h"

#include "param/SeriArray.h"

#include <utility>

SeriObject::SeriObject(const utils::JsonLoad &tag)
    : utils::JsonObject(tag)
{
}

SeriObject::SeriObject(const utils::JsonSave &tag)
    : utils::JsonObject(tag)
{
}

SeriObject::SeriObject(utils::JsonObject &&json, const SeriInfo *info)
    : utils::JsonObject(std::move(json))
    , m_info(info)
{
}

SeriObject::SeriObject(SeriObject &&other) noexcept
    : utils::JsonObject(std::move(other))
    , m_info(std::exchange(other.m_info, nullptr))
{
}

SeriObject &SeriObject::operator=(SeriObject &&other) noexcept
{
    if (this != &other) {
        utils::JsonObject::operator=(std::move(other));
        m_info = std::exchange(other.m_info, nullptr);
    }
    return *this;
}

SeriObject::~SeriObject() = default;

void SeriObject::swap(SeriObject &other) noexcept
{
    utils::JsonObject::swap(other);
    std::swap(m_info, other.m_info);
}

SeriObject SeriObject::clone() const
{
    // The content is cloned, but the clone points to the same SeriInfo.
    return SeriObject(utils::JsonObject::clone(), m_info);
}

SdkError SeriObject::setSeriObject(const char *key, SeriObject &&child)
{
    child.m_info = m_info;
    return setJsonObject(key, std::move(child));
}

SdkError SeriObject::getSeriObject(const char *key, SeriObject &out) const
{
    // The header is set before the read, so out has it even when the read fails.
    out.m_info = m_info;
    return getJsonObject(key, out);
}

SdkError SeriObject::setSeriArray(const char *key, SeriArray &&array)
{
    array.m_info = m_info;
    return setJsonArray(key, std::move(array));
}

SdkError SeriObject::getSeriArray(const char *key, SeriArray &out) const
{
    out.m_info = m_info;
    return getJsonArray(key, out);
}
