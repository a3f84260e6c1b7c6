#include "utils/string/JsonObject.h"

#include "utils/filesystem/mmfile.h"
#include "utils/filesystem/path.h"
#include "utils/log/UtilsLog.h"

#include <boost/json.hpp>

#include <sys/mman.h>

#include <cmath>
#include <cstring>
#include <exception>

namespace utils {

namespace {

constexpr std::size_t kMaxDepth = 64;
constexpr const char *kNewSuffix = ".new";

bool nonFinite(const boost::json::value &v)
{
    if (v.is_double())
        return !std::isfinite(v.get_double());
    if (v.is_object()) {
        for (const auto &member : v.get_object()) {
            if (nonFinite(member.value()))
                return true;
        }
    } else if (v.is_array()) {
        for (const auto &element : v.get_array()) {
            if (nonFinite(element))
                return true;
        }
    }
    return false;
}

} // namespace

SdkError JsonObject::parser(const char *text, std::uint64_t length)
{
    if (m_owns == 0) {
        // A view lets go of the tree it pointed into; that tree stays as it is.
        m_value = new boost::json::object();
        m_owns = 1;
    }
    try {
        boost::json::parse_options options;
        options.max_depth = kMaxDepth;
        options.allow_comments = true;
        options.allow_trailing_commas = true;
        options.allow_invalid_utf8 = true;
        boost::json::error_code ec;
        boost::json::value parsed = boost::json::parse(
            boost::json::string_view(text != nullptr ? text : "", text != nullptr ? static_cast<std::size_t>(length) : 0),
            ec, boost::json::storage_ptr(), options);
        if (ec) {
            UTILS_LOG(LogLevel::Error, "json parser failed: %s", ec.message().c_str());
            return SdkError::ParseFailed;
        }
        if (!parsed.is_object()) {
            UTILS_LOG(LogLevel::Error, "json parser failed: %s", "not an object");
            return SdkError::ParseFailed;
        }
        *m_value = std::move(parsed.get_object());
        return SdkError::Success;
    } catch (const std::exception &e) {
        UTILS_LOG(LogLevel::Error, "json parser failed: %s", e.what());
        return SdkError::ParseFailed;
    } catch (...) {
        UTILS_LOG(LogLevel::Error, "json parser failed");
        return SdkError::Failed;
    }
}

SdkError JsonObject::parser(const std::string &text)
{
    return parser(text.data(), text.size());
}

std::string JsonObject::stringfy() const
{
    if (m_value == nullptr)
        return "{}";
    return boost::json::serialize(*m_value);
}

bool JsonObject::hasNonFinite() const
{
    if (m_value == nullptr)
        return false;
    for (const auto &member : *m_value) {
        if (nonFinite(member.value()))
            return true;
    }
    return false;
}

SdkError JsonObject::readFromFile(const path &file)
{
    ro_mmfile mapping(file, 0, 0, '\n');
    if (!mapping.isOpen())
        return SdkError::NotOpen;
    const SdkError result = parser(mapping.data(), mapping.size());
    mapping.close();
    return result;
}

SdkError JsonObject::writeToFile(const path &file) const
{
    // Such a tree would save as text that never reads back.
    if (hasNonFinite())
        return SdkError::InvalidValue;
    const std::string text = stringfy();
    const path fresh(file.getPathA() + kNewSuffix);

    wo_mmfile mapping;
    mapping.open(fresh, text.size());
    if (!mapping.isOpen()) {
        if (path::isExist(fresh.getPathA()))
            fresh.rm();
        return SdkError::NotOpen;
    }
    if (mapping.size() < text.size()) {
        mapping.close();
        fresh.rm();
        return SdkError::OutOfRange;
    }
    std::memcpy(mapping.data(), text.data(), text.size());
    // The new text is on disk before it takes the old file's name.
    const bool synced = ::msync(mapping.data(), text.size(), MS_SYNC) == 0;
    mapping.close();
    if (!synced || !path(fresh).rename(file.getFileNameA())) {
        fresh.rm();
        return SdkError::NotOpen;
    }
    return SdkError::Success;
}

} // namespace utils
