#pragma once

// The SDK's JSON object, the medium every parameter record saves to and loads from: an owner
// of its object, a view of an object inside another tree, or empty. Members keep their stored
// order; erasing one moves the last member into its place. A view reads and writes the child in
// place and stays valid while the owning tree lives and the child's parent container does not
// change shape. One thread per tree.

#include "utils_export.h"
#include "utils/functional/SdkError.h"
#include "utils/string/JsonArray.h"

#include <cstdint>
#include <string>
#include <vector>

namespace boost::json {
class object;
} // namespace boost::json

namespace utils {

class path;

class UTILS_EXPORT JsonObject
{
public:
    explicit JsonObject(const JsonLoad &);
    explicit JsonObject(const JsonSave &);
    JsonObject(JsonObject &&other) noexcept;
    JsonObject &operator=(JsonObject &&other) noexcept;
    JsonObject(const JsonObject &) = delete;
    JsonObject &operator=(const JsonObject &) = delete;
    virtual ~JsonObject();

    JsonObject clone() const;
    void swap(JsonObject &other) noexcept;

    void clear();
    bool isNull() const;
    bool isNull(const char *key) const;
    bool exist(const char *key) const;
    void erase(const char *key);
    std::vector<std::string> keys() const;

    // Inserting a new key at the end or replacing the value in place. A wrapper in the empty
    // state changes nothing and answers NotOpen.
    SdkError setNull(const char *key);
    SdkError set(const char *key, bool v);
    SdkError set(const char *key, signed char v);
    SdkError set(const char *key, short v);
    SdkError set(const char *key, int v);
    SdkError set(const char *key, long v);
    SdkError set(const char *key, long long v);
    SdkError set(const char *key, unsigned char v);
    SdkError set(const char *key, unsigned short v);
    SdkError set(const char *key, unsigned int v);
    SdkError set(const char *key, unsigned long v);
    SdkError set(const char *key, unsigned long long v);
    SdkError set(const char *key, float v);
    SdkError set(const char *key, double v);
    SdkError set(const char *key, char v);
    SdkError set(const char *key, char16_t v);
    // Exactly length bytes or units; length 0 stores the empty string.
    SdkError set(const char *key, const char *text, std::uint64_t length);
    SdkError set(const char *key, const char16_t *text, std::uint64_t length);
    SdkError set(const char *key, const std::string &text);
    SdkError set(const char *key, const std::u16string &text);
    SdkError setRaw(const char *key, const void *data, std::uint64_t length);
    SdkError setJsonObject(const char *key, JsonObject &&object);
    SdkError setJsonArray(const char *key, JsonArray &&array);

    // NotFound for a missing key; TypeMismatch when the value does not read as the type
    // exactly (out unchanged). For char and char16_t an empty string leaves out unchanged.
    template <typename T>
    SdkError get(const char *key, T &out) const;
    // A missing key gives the default and success. For char and char16_t an empty string
    // gives 0.
    template <typename T>
    SdkError get(const char *key, T &out, const T &defaultValue) const;
    SdkError getRaw(const char *key, void *buffer, std::uint64_t &length) const;

    // The value, or the default on any failure.
    template <typename T>
    T load(const char *key, const T &defaultValue) const;
    std::string load(const char *key, const char *defaultValue) const;
    std::u16string load(const char *key, const char16_t *defaultValue) const;

    SdkError getJsonObject(const char *key, JsonObject &out) const;
    SdkError getJsonArray(const char *key, JsonArray &out) const;

    // Replaces the members with those of the text's top-level object (depth 64, comments and
    // trailing commas allowed, invalid UTF-8 kept). An empty or viewing wrapper first becomes
    // the owner of a new object. On failure the members stay as they were, an Error line
    // tells why, and the answer is ParseFailed.
    SdkError parser(const char *text, std::uint64_t length);
    SdkError parser(const std::string &text);
    // The compact text; a NaN or an infinity is written as NaN, Infinity or -Infinity, which
    // parser refuses.
    std::string stringfy() const;
    // Whether the tree holds a NaN or an infinity anywhere.
    bool hasNonFinite() const;
    // NotOpen when nothing can be mapped (missing or empty file), else parser's answer.
    SdkError readFromFile(const path &file);
    // Writes the text to "<file>.new", syncs it and renames it over the file, so the old file
    // stays whole until the new one is. InvalidValue, before anything is written, for a tree
    // holding a NaN or an infinity; NotOpen when the new file cannot be made and mapped.
    SdkError writeToFile(const path &file) const;

private:
    friend class JsonArray;
    friend struct JsonAccess;

    boost::json::object *m_value = nullptr;
    std::uint8_t m_owns = 0;
};

} // namespace utils

namespace utils {

// The char forms read the first byte or UTF-16 unit of a string value.
template <>
UTILS_EXPORT SdkError JsonObject::get<char>(const char *key, char &out) const;
template <>
UTILS_EXPORT SdkError JsonObject::get<char16_t>(const char *key, char16_t &out) const;
template <>
UTILS_EXPORT SdkError JsonObject::get<char>(const char *key, char &out, const char &defaultValue) const;
template <>
UTILS_EXPORT SdkError JsonObject::get<char16_t>(const char *key, char16_t &out, const char16_t &defaultValue) const;
template <>
UTILS_EXPORT char JsonObject::load<char>(const char *key, const char &defaultValue) const;
template <>
UTILS_EXPORT char16_t JsonObject::load<char16_t>(const char *key, const char16_t &defaultValue) const;

} // namespace utils
