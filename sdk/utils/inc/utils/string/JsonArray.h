#pragma once

// The SDK's JSON array: an owner of its array, a view of an array inside another tree, or
// empty. A view reads and writes the child in place and stays valid while the owning tree
// lives and the child's parent container does not change shape. One thread per tree.

#include "utils_export.h"
#include "utils/functional/SdkError.h"

#include <cstdint>
#include <string>

namespace boost::json {
class array;
} // namespace boost::json

namespace utils {

class JsonObject;

// Selects the constructor of an empty wrapper (for reading into) or of a new owner.
struct UTILS_EXPORT JsonLoad
{
    static const JsonLoad instance;
};

struct UTILS_EXPORT JsonSave
{
    static const JsonSave instance;
};

class UTILS_EXPORT JsonArray
{
public:
    explicit JsonArray(const JsonLoad &);
    explicit JsonArray(const JsonSave &);
    JsonArray(JsonArray &&other) noexcept;
    JsonArray &operator=(JsonArray &&other) noexcept;
    JsonArray(const JsonArray &) = delete;
    JsonArray &operator=(const JsonArray &) = delete;
    virtual ~JsonArray();

    // A new owner of a deep copy (of the viewed child for a view).
    JsonArray clone() const;
    void swap(JsonArray &other) noexcept;

    std::uint64_t size() const;
    void reserve(std::uint64_t n);
    void clear();

    // Integers keep their sign kind, a float is widened exactly, a char is a one-byte string,
    // a UTF-16 unit or text is stored as UTF-8. A wrapper in the empty state changes nothing
    // and answers NotOpen.
    SdkError add(signed char v);
    SdkError add(short v);
    SdkError add(int v);
    SdkError add(long v);
    SdkError add(long long v);
    SdkError add(unsigned char v);
    SdkError add(unsigned short v);
    SdkError add(unsigned int v);
    SdkError add(unsigned long v);
    SdkError add(unsigned long long v);
    SdkError add(float v);
    SdkError add(double v);
    SdkError add(char v);
    SdkError add(char16_t v);
    // length 0: up to the terminating zero.
    SdkError add(const char *text, std::uint64_t length);
    SdkError add(const char16_t *text, std::uint64_t length);
    SdkError add(const std::string &text);
    SdkError add(const std::u16string &text);
    SdkError addRaw(const void *data, std::uint64_t length);
    // Moves the members in: the source keeps an empty container.
    SdkError addJsonObject(JsonObject &&object);
    SdkError addJsonArray(JsonArray &&array);

    // OutOfRange for a position at or past size(); TypeMismatch when the element does not
    // read as the type exactly (out unchanged).
    template <typename T>
    SdkError get(std::uint64_t i, T &out) const;
    // Decodes element i's base64 text with the buffer rules of base64::decode.
    SdkError getRaw(std::uint64_t i, void *buffer, std::uint64_t &length) const;
    // out frees what it owns, then views element i (an array or object) or becomes empty
    // (TypeMismatch). InvalidArgument, nothing changed, when out is this wrapper or owns the
    // tree holding it.
    SdkError getJsonObject(std::uint64_t i, JsonObject &out) const;
    SdkError getJsonArray(std::uint64_t i, JsonArray &out) const;

private:
    friend class JsonObject;
    friend struct JsonAccess;

    boost::json::array *m_value = nullptr;
    std::uint8_t m_owns = 0;
};

} // namespace utils

namespace utils {

// The char forms: the first byte or UTF-16 unit of a string element, 0 for an empty one.
template <>
UTILS_EXPORT SdkError JsonArray::get<char>(std::uint64_t i, char &out) const;
template <>
UTILS_EXPORT SdkError JsonArray::get<char16_t>(std::uint64_t i, char16_t &out) const;

} // namespace utils
