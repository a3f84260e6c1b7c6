#include "utils/string/JsonArray.h"

#include "utils/string/JsonObject.h"
#include "utils/string/JsonRead.h"

#include <cstring>
#include <utility>

namespace utils {

const JsonLoad JsonLoad::instance{};
const JsonSave JsonSave::instance{};

namespace {

std::uint64_t wideLength(const char16_t *text)
{
    std::uint64_t n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

} // namespace

JsonArray::JsonArray(const JsonLoad &)
{
}

JsonArray::JsonArray(const JsonSave &)
    : m_value(new boost::json::array())
    , m_owns(1)
{
}

JsonArray::JsonArray(JsonArray &&other) noexcept
    : m_value(std::exchange(other.m_value, nullptr))
    , m_owns(std::exchange(other.m_owns, 0))
{
}

JsonArray &JsonArray::operator=(JsonArray &&other) noexcept
{
    if (this != &other) {
        if (m_owns != 0)
            delete m_value;
        m_value = std::exchange(other.m_value, nullptr);
        m_owns = std::exchange(other.m_owns, 0);
    }
    return *this;
}

JsonArray::~JsonArray()
{
    if (m_owns != 0)
        delete m_value;
}

JsonArray JsonArray::clone() const
{
    JsonArray copy(JsonLoad::instance);
    copy.m_value = m_value != nullptr ? new boost::json::array(*m_value) : new boost::json::array();
    copy.m_owns = 1;
    return copy;
}

void JsonArray::swap(JsonArray &other) noexcept
{
    std::swap(m_value, other.m_value);
    std::swap(m_owns, other.m_owns);
}

std::uint64_t JsonArray::size() const
{
    return m_value != nullptr ? m_value->size() : 0;
}

void JsonArray::reserve(std::uint64_t n)
{
    if (m_value != nullptr)
        m_value->reserve(static_cast<std::size_t>(n));
}

void JsonArray::clear()
{
    if (m_value != nullptr)
        m_value->clear();
}

#define KF_JSON_ARRAY_ADD(Type, make)                                                                 \
    SdkError JsonArray::add(Type v)                                                                    \
    {                                                                                                  \
        if (m_value == nullptr)                                                                        \
            return SdkError::NotOpen;                                                                  \
        m_value->emplace_back(make);                                                                   \
        return SdkError::Success;                                                                      \
    }

KF_JSON_ARRAY_ADD(signed char, json::integerValue(v))
KF_JSON_ARRAY_ADD(short, json::integerValue(v))
KF_JSON_ARRAY_ADD(int, json::integerValue(v))
KF_JSON_ARRAY_ADD(long, json::integerValue(v))
KF_JSON_ARRAY_ADD(long long, json::integerValue(v))
KF_JSON_ARRAY_ADD(unsigned char, json::integerValue(v))
KF_JSON_ARRAY_ADD(unsigned short, json::integerValue(v))
KF_JSON_ARRAY_ADD(unsigned int, json::integerValue(v))
KF_JSON_ARRAY_ADD(unsigned long, json::integerValue(v))
KF_JSON_ARRAY_ADD(unsigned long long, json::integerValue(v))
KF_JSON_ARRAY_ADD(float, boost::json::value(static_cast<double>(v)))
KF_JSON_ARRAY_ADD(double, boost::json::value(v))
KF_JSON_ARRAY_ADD(char, json::textValue(&v, 1))
KF_JSON_ARRAY_ADD(char16_t, json::wideValue(&v, 1))

#undef KF_JSON_ARRAY_ADD

SdkError JsonArray::add(const char *text, std::uint64_t length)
{
    if (m_value == nullptr)
        return SdkError::NotOpen;
    if (length == 0 && text != nullptr)
        length = std::strlen(text);
    m_value->emplace_back(json::textValue(text, length));
    return SdkError::Success;
}

SdkError JsonArray::add(const char16_t *text, std::uint64_t length)
{
    if (m_value == nullptr)
        return SdkError::NotOpen;
    if (length == 0 && text != nullptr)
        length = wideLength(text);
    m_value->emplace_back(json::wideValue(text, length));
    return SdkError::Success;
}

SdkError JsonArray::add(const std::string &text)
{
    if (m_value == nullptr)
        return SdkError::NotOpen;
    m_value->emplace_back(json::textValue(text.data(), text.size()));
    return SdkError::Success;
}

SdkError JsonArray::add(const std::u16string &text)
{
    if (m_value == nullptr)
        return SdkError::NotOpen;
    m_value->emplace_back(json::wideValue(text.data(), text.size()));
    return SdkError::Success;
}

SdkError JsonArray::addRaw(const void *data, std::uint64_t length)
{
    if (m_value == nullptr)
        return SdkError::NotOpen;
    m_value->emplace_back(json::rawValue(data, length));
    return SdkError::Success;
}

SdkError JsonArray::addJsonObject(JsonObject &&object)
{
    if (m_value == nullptr)
        return SdkError::NotOpen;
    // Made before the append, which may move this array's storage.
    boost::json::value v = object.m_value != nullptr ? boost::json::value(std::move(*object.m_value))
                                                     : boost::json::value(boost::json::object());
    m_value->emplace_back(std::move(v));
    return SdkError::Success;
}

SdkError JsonArray::addJsonArray(JsonArray &&array)
{
    if (m_value == nullptr)
        return SdkError::NotOpen;
    boost::json::value v = array.m_value != nullptr ? boost::json::value(std::move(*array.m_value))
                                                    : boost::json::value(boost::json::array());
    m_value->emplace_back(std::move(v));
    return SdkError::Success;
}

template <typename T>
SdkError JsonArray::get(std::uint64_t i, T &out) const
{
    if (i >= size())
        return SdkError::OutOfRange;
    return json::readValue((*m_value)[static_cast<std::size_t>(i)], out);
}

template <>
SdkError JsonArray::get<char>(std::uint64_t i, char &out) const
{
    if (i >= size())
        return SdkError::OutOfRange;
    char first = 0;
    bool empty = true;
    if (!json::firstByte((*m_value)[static_cast<std::size_t>(i)], first, empty))
        return SdkError::TypeMismatch;
    out = empty ? '\0' : first;
    return SdkError::Success;
}

template <>
SdkError JsonArray::get<char16_t>(std::uint64_t i, char16_t &out) const
{
    if (i >= size())
        return SdkError::OutOfRange;
    char16_t first = 0;
    bool empty = true;
    if (!json::firstUnit((*m_value)[static_cast<std::size_t>(i)], first, empty))
        return SdkError::TypeMismatch;
    out = empty ? u'\0' : first;
    return SdkError::Success;
}

template SdkError JsonArray::get<bool>(std::uint64_t, bool &) const;
template SdkError JsonArray::get<signed char>(std::uint64_t, signed char &) const;
template SdkError JsonArray::get<short>(std::uint64_t, short &) const;
template SdkError JsonArray::get<int>(std::uint64_t, int &) const;
template SdkError JsonArray::get<long>(std::uint64_t, long &) const;
template SdkError JsonArray::get<long long>(std::uint64_t, long long &) const;
template SdkError JsonArray::get<unsigned char>(std::uint64_t, unsigned char &) const;
template SdkError JsonArray::get<unsigned short>(std::uint64_t, unsigned short &) const;
template SdkError JsonArray::get<unsigned int>(std::uint64_t, unsigned int &) const;
template SdkError JsonArray::get<unsigned long>(std::uint64_t, unsigned long &) const;
template SdkError JsonArray::get<unsigned long long>(std::uint64_t, unsigned long long &) const;
template SdkError JsonArray::get<float>(std::uint64_t, float &) const;
template SdkError JsonArray::get<double>(std::uint64_t, double &) const;
template SdkError JsonArray::get<std::string>(std::uint64_t, std::string &) const;
template SdkError JsonArray::get<std::u16string>(std::uint64_t, std::u16string &) const;

SdkError JsonArray::getRaw(std::uint64_t i, void *buffer, std::uint64_t &length) const
{
    if (i >= size())
        return SdkError::OutOfRange;
    return json::readRaw((*m_value)[static_cast<std::size_t>(i)], buffer, length);
}

SdkError JsonArray::getJsonObject(std::uint64_t i, JsonObject &out) const
{
    if (i >= size())
        return SdkError::OutOfRange;
    if (out.m_owns != 0 && json::containerHolds(*out.m_value, m_value))
        return SdkError::InvalidArgument;
    boost::json::value &child = (*m_value)[static_cast<std::size_t>(i)];
    if (out.m_owns != 0)
        delete out.m_value;
    out.m_owns = 0;
    out.m_value = child.is_object() ? &child.get_object() : nullptr;
    return out.m_value != nullptr ? SdkError::Success : SdkError::TypeMismatch;
}

SdkError JsonArray::getJsonArray(std::uint64_t i, JsonArray &out) const
{
    if (i >= size())
        return SdkError::OutOfRange;
    if (&out == this || (out.m_owns != 0 && json::containerHolds(*out.m_value, m_value)))
        return SdkError::InvalidArgument;
    boost::json::value &child = (*m_value)[static_cast<std::size_t>(i)];
    if (out.m_owns != 0)
        delete out.m_value;
    out.m_owns = 0;
    out.m_value = child.is_array() ? &child.get_array() : nullptr;
    return out.m_value != nullptr ? SdkError::Success : SdkError::TypeMismatch;
}

} // namespace utils
