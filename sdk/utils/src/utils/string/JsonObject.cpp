#include "utils/string/JsonObject.h"

#include "utils/string/JsonRead.h"

#include <utility>

namespace utils {

namespace {

// The member under key, or null when it is missing (or the wrapper is empty).
boost::json::value *find(boost::json::object *object, const char *key)
{
    if (object == nullptr || key == nullptr || object->empty())
        return nullptr;
    return object->if_contains(key);
}

} // namespace

JsonObject::JsonObject(const JsonLoad &)
{
}

JsonObject::JsonObject(const JsonSave &)
    : m_value(new boost::json::object())
    , m_owns(1)
{
}

JsonObject::JsonObject(JsonObject &&other) noexcept
    : m_value(std::exchange(other.m_value, nullptr))
    , m_owns(std::exchange(other.m_owns, 0))
{
}

JsonObject &JsonObject::operator=(JsonObject &&other) noexcept
{
    if (this != &other) {
        if (m_owns != 0)
            delete m_value;
        m_value = std::exchange(other.m_value, nullptr);
        m_owns = std::exchange(other.m_owns, 0);
    }
    return *this;
}

JsonObject::~JsonObject()
{
    if (m_owns != 0)
        delete m_value;
}

JsonObject JsonObject::clone() const
{
    JsonObject copy(JsonLoad::instance);
    copy.m_value = m_value != nullptr ? new boost::json::object(*m_value) : new boost::json::object();
    copy.m_owns = 1;
    return copy;
}

void JsonObject::swap(JsonObject &other) noexcept
{
    std::swap(m_value, other.m_value);
    std::swap(m_owns, other.m_owns);
}

void JsonObject::clear()
{
    if (m_value != nullptr)
        m_value->clear();
}

bool JsonObject::isNull() const
{
    return m_value == nullptr || m_value->empty();
}

bool JsonObject::isNull(const char *key) const
{
    const boost::json::value *v = find(m_value, key);
    return v == nullptr || v->is_null();
}

bool JsonObject::exist(const char *key) const
{
    return find(m_value, key) != nullptr;
}

void JsonObject::erase(const char *key)
{
    if (m_value != nullptr && key != nullptr)
        m_value->erase(key);
}

std::vector<std::string> JsonObject::keys() const
{
    std::vector<std::string> out;
    if (m_value == nullptr)
        return out;
    out.reserve(m_value->size());
    for (const auto &member : *m_value)
        out.emplace_back(member.key().data(), member.key().size());
    return out;
}

namespace {

SdkError store(boost::json::object *object, const char *key, boost::json::value &&v)
{
    if (object == nullptr || key == nullptr)
        return SdkError::NotOpen;
    object->insert_or_assign(key, std::move(v));
    return SdkError::Success;
}

} // namespace

SdkError JsonObject::setNull(const char *key)
{
    return store(m_value, key, boost::json::value(nullptr));
}

SdkError JsonObject::set(const char *key, bool v) { return store(m_value, key, boost::json::value(v)); }
SdkError JsonObject::set(const char *key, signed char v) { return store(m_value, key, json::integerValue(v)); }
SdkError JsonObject::set(const char *key, short v) { return store(m_value, key, json::integerValue(v)); }
SdkError JsonObject::set(const char *key, int v) { return store(m_value, key, json::integerValue(v)); }
SdkError JsonObject::set(const char *key, long v) { return store(m_value, key, json::integerValue(v)); }
SdkError JsonObject::set(const char *key, long long v) { return store(m_value, key, json::integerValue(v)); }
SdkError JsonObject::set(const char *key, unsigned char v) { return store(m_value, key, json::integerValue(v)); }
SdkError JsonObject::set(const char *key, unsigned short v) { return store(m_value, key, json::integerValue(v)); }
SdkError JsonObject::set(const char *key, unsigned int v) { return store(m_value, key, json::integerValue(v)); }
SdkError JsonObject::set(const char *key, unsigned long v) { return store(m_value, key, json::integerValue(v)); }
SdkError JsonObject::set(const char *key, unsigned long long v) { return store(m_value, key, json::integerValue(v)); }
SdkError JsonObject::set(const char *key, float v) { return store(m_value, key, boost::json::value(static_cast<double>(v))); }
SdkError JsonObject::set(const char *key, double v) { return store(m_value, key, boost::json::value(v)); }
SdkError JsonObject::set(const char *key, char v) { return store(m_value, key, json::textValue(&v, 1)); }
SdkError JsonObject::set(const char *key, char16_t v) { return store(m_value, key, json::wideValue(&v, 1)); }

SdkError JsonObject::set(const char *key, const char *text, std::uint64_t length)
{
    return store(m_value, key, json::textValue(text, length));
}

SdkError JsonObject::set(const char *key, const char16_t *text, std::uint64_t length)
{
    return store(m_value, key, json::wideValue(text, length));
}

SdkError JsonObject::set(const char *key, const std::string &text)
{
    return store(m_value, key, json::textValue(text.data(), text.size()));
}

SdkError JsonObject::set(const char *key, const std::u16string &text)
{
    return store(m_value, key, json::wideValue(text.data(), text.size()));
}

SdkError JsonObject::setRaw(const char *key, const void *data, std::uint64_t length)
{
    return store(m_value, key, json::rawValue(data, length));
}

SdkError JsonObject::setJsonObject(const char *key, JsonObject &&object)
{
    if (m_value == nullptr || key == nullptr)
        return SdkError::NotOpen;
    // Made before the insertion, which may move this object's storage.
    boost::json::value v = object.m_value != nullptr ? boost::json::value(std::move(*object.m_value))
                                                     : boost::json::value(boost::json::object());
    return store(m_value, key, std::move(v));
}

SdkError JsonObject::setJsonArray(const char *key, JsonArray &&array)
{
    if (m_value == nullptr || key == nullptr)
        return SdkError::NotOpen;
    boost::json::value v = array.m_value != nullptr ? boost::json::value(std::move(*array.m_value))
                                                    : boost::json::value(boost::json::array());
    return store(m_value, key, std::move(v));
}

template <typename T>
SdkError JsonObject::get(const char *key, T &out) const
{
    const boost::json::value *v = find(m_value, key);
    if (v == nullptr)
        return SdkError::NotFound;
    return json::readValue(*v, out);
}

template <typename T>
SdkError JsonObject::get(const char *key, T &out, const T &defaultValue) const
{
    const boost::json::value *v = find(m_value, key);
    if (v == nullptr) {
        out = defaultValue;
        return SdkError::Success;
    }
    return json::readValue(*v, out);
}

template <typename T>
T JsonObject::load(const char *key, const T &defaultValue) const
{
    T out = defaultValue;
    if (get(key, out) != SdkError::Success)
        return defaultValue;
    return out;
}

// An empty string leaves out as it was.
template <>
SdkError JsonObject::get<char>(const char *key, char &out) const
{
    const boost::json::value *v = find(m_value, key);
    if (v == nullptr)
        return SdkError::NotFound;
    char first = 0;
    bool empty = true;
    if (!json::firstByte(*v, first, empty))
        return SdkError::TypeMismatch;
    if (!empty)
        out = first;
    return SdkError::Success;
}

template <>
SdkError JsonObject::get<char16_t>(const char *key, char16_t &out) const
{
    const boost::json::value *v = find(m_value, key);
    if (v == nullptr)
        return SdkError::NotFound;
    char16_t first = 0;
    bool empty = true;
    if (!json::firstUnit(*v, first, empty))
        return SdkError::TypeMismatch;
    if (!empty)
        out = first;
    return SdkError::Success;
}

// With a default, an empty string reads as 0.
template <>
SdkError JsonObject::get<char>(const char *key, char &out, const char &defaultValue) const
{
    const boost::json::value *v = find(m_value, key);
    if (v == nullptr) {
        out = defaultValue;
        return SdkError::Success;
    }
    char first = 0;
    bool empty = true;
    if (!json::firstByte(*v, first, empty))
        return SdkError::TypeMismatch;
    out = empty ? '\0' : first;
    return SdkError::Success;
}

template <>
SdkError JsonObject::get<char16_t>(const char *key, char16_t &out, const char16_t &defaultValue) const
{
    const boost::json::value *v = find(m_value, key);
    if (v == nullptr) {
        out = defaultValue;
        return SdkError::Success;
    }
    char16_t first = 0;
    bool empty = true;
    if (!json::firstUnit(*v, first, empty))
        return SdkError::TypeMismatch;
    out = empty ? u'\0' : first;
    return SdkError::Success;
}

// The key read as a string, the default standing for a one-character string: its first
// byte, 0 for an empty stored string.
template <>
char JsonObject::load<char>(const char *key, const char &defaultValue) const
{
    char out = defaultValue;
    return get(key, out, defaultValue) == SdkError::Success ? out : defaultValue;
}

template <>
char16_t JsonObject::load<char16_t>(const char *key, const char16_t &defaultValue) const
{
    char16_t out = defaultValue;
    return get(key, out, defaultValue) == SdkError::Success ? out : defaultValue;
}

std::string JsonObject::load(const char *key, const char *defaultValue) const
{
    return load<std::string>(key, std::string(defaultValue != nullptr ? defaultValue : ""));
}

std::u16string JsonObject::load(const char *key, const char16_t *defaultValue) const
{
    return load<std::u16string>(key, std::u16string(defaultValue != nullptr ? defaultValue : u""));
}

#define KF_JSON_OBJECT_READS(Type)                                                                     \
    template SdkError JsonObject::get<Type>(const char *, Type &) const;                               \
    template SdkError JsonObject::get<Type>(const char *, Type &, const Type &) const;                 \
    template Type JsonObject::load<Type>(const char *, const Type &) const;

KF_JSON_OBJECT_READS(bool)
KF_JSON_OBJECT_READS(signed char)
KF_JSON_OBJECT_READS(short)
KF_JSON_OBJECT_READS(int)
KF_JSON_OBJECT_READS(long)
KF_JSON_OBJECT_READS(long long)
KF_JSON_OBJECT_READS(unsigned char)
KF_JSON_OBJECT_READS(unsigned short)
KF_JSON_OBJECT_READS(unsigned int)
KF_JSON_OBJECT_READS(unsigned long)
KF_JSON_OBJECT_READS(unsigned long long)
KF_JSON_OBJECT_READS(float)
KF_JSON_OBJECT_READS(double)
KF_JSON_OBJECT_READS(std::string)
KF_JSON_OBJECT_READS(std::u16string)

#undef KF_JSON_OBJECT_READS

SdkError JsonObject::getRaw(const char *key, void *buffer, std::uint64_t &length) const
{
    const boost::json::value *v = find(m_value, key);
    if (v == nullptr)
        return SdkError::NotFound;
    return json::readRaw(*v, buffer, length);
}

SdkError JsonObject::getJsonObject(const char *key, JsonObject &out) const
{
    boost::json::value *child = find(m_value, key);
    if (child == nullptr)
        return SdkError::NotFound;
    if (&out == this || (out.m_owns != 0 && json::containerHolds(*out.m_value, m_value)))
        return SdkError::InvalidArgument;
    if (out.m_owns != 0)
        delete out.m_value;
    out.m_owns = 0;
    out.m_value = child->is_object() ? &child->get_object() : nullptr;
    return out.m_value != nullptr ? SdkError::Success : SdkError::TypeMismatch;
}

SdkError JsonObject::getJsonArray(const char *key, JsonArray &out) const
{
    boost::json::value *child = find(m_value, key);
    if (child == nullptr)
        return SdkError::NotFound;
    if (out.m_owns != 0 && json::containerHolds(*out.m_value, m_value))
        return SdkError::InvalidArgument;
    if (out.m_owns != 0)
        delete out.m_value;
    out.m_owns = 0;
    out.m_value = child->is_array() ? &child->get_array() : nullptr;
    return out.m_value != nullptr ? SdkError::Success : SdkError::TypeMismatch;
}

} // namespace utils
