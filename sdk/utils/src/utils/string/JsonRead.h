#pragma once

// What the two JSON wrappers share: the conversions of a stored value into a target type and
// of an argument into a stored value, and the tree walk behind the self-lookup check.

#include "utils/algorithm/base64.h"
#include "utils/functional/SdkError.h"
#include "utils/string/codec.h"

#include <boost/json.hpp>

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

namespace utils::json {

template <typename T>
inline constexpr bool kIsInteger = std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
                                   !std::is_same_v<T, char16_t>;

// A number into an integer: exactly, or not at all.
template <typename T>
bool readInteger(const boost::json::value &v, T &out)
{
    using Limits = std::numeric_limits<T>;
    if (v.is_int64()) {
        const std::int64_t x = v.get_int64();
        if constexpr (std::is_signed_v<T>) {
            if (x < static_cast<std::int64_t>(Limits::min()) || x > static_cast<std::int64_t>(Limits::max()))
                return false;
        } else {
            if (x < 0 || static_cast<std::uint64_t>(x) > static_cast<std::uint64_t>(Limits::max()))
                return false;
        }
        out = static_cast<T>(x);
        return true;
    }
    if (v.is_uint64()) {
        const std::uint64_t x = v.get_uint64();
        if (x > static_cast<std::uint64_t>(Limits::max()))
            return false;
        out = static_cast<T>(x);
        return true;
    }
    if (v.is_double()) {
        const double d = v.get_double();
        // max + 1 is a power of two, exact as a double even where max itself is not.
        const double upper = std::ldexp(1.0, Limits::digits);
        const double lower = static_cast<double>(Limits::min());
        if (!(d >= lower && d < upper))
            return false;
        const T t = static_cast<T>(d);
        if (static_cast<double>(t) != d)
            return false;
        out = t;
        return true;
    }
    return false;
}

template <typename T>
bool readFloating(const boost::json::value &v, T &out)
{
    if (v.is_int64())
        out = static_cast<T>(v.get_int64());
    else if (v.is_uint64())
        out = static_cast<T>(v.get_uint64());
    else if (v.is_double())
        out = static_cast<T>(v.get_double());   // a float target is narrowed unchecked
    else
        return false;
    return true;
}

// bool, integers, float, double, narrow and wide strings: the reads that never change out
// on failure.
template <typename T>
SdkError readValue(const boost::json::value &v, T &out)
{
    if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_bool())
            return SdkError::TypeMismatch;
        out = v.get_bool();
        return SdkError::Success;
    } else if constexpr (kIsInteger<T>) {
        return readInteger(v, out) ? SdkError::Success : SdkError::TypeMismatch;
    } else if constexpr (std::is_floating_point_v<T>) {
        return readFloating(v, out) ? SdkError::Success : SdkError::TypeMismatch;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!v.is_string())
            return SdkError::TypeMismatch;
        try {
            const boost::json::string &s = v.get_string();
            out.assign(s.data(), s.size());
        } catch (const std::bad_alloc &) {
            return SdkError::TypeMismatch;
        }
        return SdkError::Success;
    } else if constexpr (std::is_same_v<T, std::u16string>) {
        if (!v.is_string())
            return SdkError::TypeMismatch;
        const boost::json::string &s = v.get_string();
        std::u16string wide;
        // An unconvertible text reads as empty, still with success.
        if (codec::utf82Unicode(s.data(), s.size(), wide) != SdkError::Success)
            wide.clear();
        out = std::move(wide);
        return SdkError::Success;
    } else {
        static_assert(sizeof(T) == 0, "no JSON read for this type");
    }
}

// The first byte or UTF-16 unit of a string value; false when it is not a string. empty tells
// whether the string had none.
inline bool firstByte(const boost::json::value &v, char &out, bool &empty)
{
    if (!v.is_string())
        return false;
    const boost::json::string &s = v.get_string();
    empty = s.empty();
    if (!empty)
        out = s[0];
    return true;
}

inline bool firstUnit(const boost::json::value &v, char16_t &out, bool &empty)
{
    if (!v.is_string())
        return false;
    const boost::json::string &s = v.get_string();
    std::u16string wide;
    if (codec::utf82Unicode(s.data(), s.size(), wide) != SdkError::Success)
        wide.clear();
    empty = wide.empty();
    if (!empty)
        out = wide[0];
    return true;
}

inline SdkError readRaw(const boost::json::value &v, void *buffer, std::uint64_t &length)
{
    if (!v.is_string())
        return SdkError::TypeMismatch;
    const boost::json::string &s = v.get_string();
    return algorithm::base64::decode(s.data(), s.size(), buffer, length);
}

template <typename T>
boost::json::value integerValue(T v)
{
    if constexpr (std::is_signed_v<T>)
        return boost::json::value(static_cast<std::int64_t>(v));
    else
        return boost::json::value(static_cast<std::uint64_t>(v));
}

inline boost::json::value textValue(const char *text, std::uint64_t length)
{
    return boost::json::value(boost::json::string(text != nullptr ? text : "", text != nullptr ? length : 0));
}

// The UTF-8 form of UTF-16 text; empty when the conversion fails.
inline boost::json::value wideValue(const char16_t *text, std::uint64_t length)
{
    std::string utf8;
    if (text != nullptr && length != 0 && codec::unicode2Utf8(text, length, utf8) != SdkError::Success)
        utf8.clear();
    return boost::json::value(boost::json::string(utf8));
}

inline boost::json::value rawValue(const void *data, std::uint64_t length)
{
    return boost::json::value(
        boost::json::string(algorithm::base64::encode(static_cast<const unsigned char *>(data), length)));
}

// Whether target is root's own container or one nested anywhere inside it.
inline bool holds(const boost::json::value &root, const void *target)
{
    if (root.is_object()) {
        if (&root.get_object() == target)
            return true;
        for (const auto &member : root.get_object()) {
            if (holds(member.value(), target))
                return true;
        }
    } else if (root.is_array()) {
        if (&root.get_array() == target)
            return true;
        for (const auto &element : root.get_array()) {
            if (holds(element, target))
                return true;
        }
    }
    return false;
}

template <typename Container>
bool containerHolds(const Container &root, const void *target)
{
    if (static_cast<const void *>(&root) == target)
        return true;
    if constexpr (std::is_same_v<Container, boost::json::object>) {
        for (const auto &member : root) {
            if (holds(member.value(), target))
                return true;
        }
    } else {
        for (const auto &element : root) {
            if (holds(element, target))
                return true;
        }
    }
    return false;
}

} // namespace utils::json
