#include "utils/system/regitryHelper.h"

#include "utils/log/UtilsLog.h"
#include "utils/platform/RegistryStore.h"
#include "utils/string/codec.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint64_t kMaxLen = 255;
constexpr std::size_t kDataBytes = kMaxLen * 2;

std::uint32_t accessMask(RegitryAccessType access)
{
    switch (access) {
    case RegitryAccessType::KEY_READ:
    case RegitryAccessType::KEY_EXECUTE:
        return 0x20019;
    case RegitryAccessType::KEY_WRITE:
        return 0x20006;
    case RegitryAccessType::KEY_ALL_ACCESS:
        return 0xF003F;
    }
    return 0x20019;
}

std::uint8_t typeCode(std::uint32_t systemType)
{
    if (systemType <= 7)
        return static_cast<std::uint8_t>(systemType);
    return systemType == 11 ? 8 : 9;
}

// Copies a name into a 255-unit buffer, cut to 254 units and terminated; answers the units kept.
std::size_t copyName(const std::u16string &name, char16_t (&buffer)[255])
{
    const std::size_t kept = std::min<std::size_t>(name.size(), kMaxLen - 1);
    std::copy_n(name.data(), kept, buffer);
    buffer[kept] = u'\0';
    return kept;
}

} // namespace

const std::uint64_t RegitryItem::g_maxLen = kMaxLen;

RegitryItem::RegitryItem() : RegitryItem(0) {}

RegitryItem::RegitryItem(std::uint64_t itemNumber) : number(itemNumber), kind(1), name{}, length(0) {}

RegitryValue::RegitryValue() : RegitryValue(0) {}

RegitryValue::RegitryValue(std::uint64_t valueNumber)
    : number(valueNumber), type(1), name{}, nameLength(0), data{}, dataLength(0)
{
}

RegitryHelper::RegitryHelper() = default;
RegitryHelper::RegitryHelper(const RegitryHelper &other) = default;
RegitryHelper &RegitryHelper::operator=(const RegitryHelper &other) = default;
RegitryHelper::~RegitryHelper() = default;

SdkError RegitryHelper::create()
{
    return SdkError::Success;
}

SdkError RegitryHelper::open(RegitryRoot root, const std::u16string &subKey, RegitryAccessType access)
{
    utils::platform::RegistryKeyHandle key;
    const int error = utils::platform::openRegistryKey(static_cast<int>(root), subKey, accessMask(access), key);
    if (error != 0) {
        const std::string text = utils::platform::registryErrorText(error);
        if (text.empty())
            UTILS_LOG(LogLevel::Error, "Open registry failed: %d", error);
        else
            UTILS_LOG(LogLevel::Error, "Open registry failed: %d, %s", error, text.c_str());
        return SdkError::OpenFailed;
    }
    m_key = std::move(key);
    return SdkError::Success;
}

SdkError RegitryHelper::open(RegitryRoot root, const std::string &subKey, RegitryAccessType access)
{
    std::u16string wide;
    if (utils::codec::utf82Unicode(subKey.data(), subKey.size(), wide) != SdkError::Success)
        wide.clear();
    return open(root, wide, access);
}

void RegitryHelper::close()
{
    m_key.reset();
}

bool RegitryHelper::isOpen() const
{
    return m_key != nullptr;
}

SdkError RegitryHelper::enumItem(std::function<bool(const RegitryItem &)> &&callback)
{
    if (!m_key)
        return SdkError::NotOpen;
    const auto key = m_key; // the callback may close this helper
    RegitryItem item;
    for (const std::u16string &name : key->subKeys) {
        copyName(name, item.name);
        item.length = kMaxLen;
        if (!callback(item))
            return SdkError::Aborted;
    }
    return SdkError::Success;
}

SdkError RegitryHelper::enumValue(std::function<bool(const RegitryValue &)> &&callback)
{
    if (!m_key)
        return SdkError::NotOpen;
    const auto key = m_key;
    RegitryValue value;
    for (const auto &stored : key->values) {
        value.nameLength = copyName(stored.name, value.name);
        const std::size_t bytes = std::min(stored.data.size(), kDataBytes);
        if (bytes > 0)
            std::memcpy(value.data, stored.data.data(), bytes);
        const bool isText = stored.type == 1 || stored.type == 2 || stored.type == 7;
        const bool cutText = isText && stored.data.size() > kDataBytes;
        if (cutText)
            value.data[kMaxLen - 1] = u'\0'; // a cut text stays terminated
        value.dataLength = bytes >= 2 ? bytes / 2 - 1 : 0;
        value.type = typeCode(stored.type);
        if (!callback(value))
            return SdkError::Aborted;
    }
    return SdkError::Success;
}

SdkError RegitryHelper::listValue(std::list<RegitryValue> &list)
{
    return enumValue([&list](const RegitryValue &value) {
        list.push_back(value);
        return true;
    });
}

bool RegitryHelper::findValue(const char16_t *name, RegitryValue &value)
{
    const std::u16string wanted(name);
    const SdkError result = enumValue([&](const RegitryValue &entry) {
        if (entry.nameLength == wanted.size() && std::equal(wanted.begin(), wanted.end(), entry.name)) {
            value = entry;
            return false;
        }
        return true;
    });
    return result == SdkError::Aborted;
}
