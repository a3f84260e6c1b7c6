#pragma once

// Opens one registry key and walks its sub-keys and values, handing each to a caller's
// function in a fixed-size record. On this system the registry is the store described in
// utils/platform/RegistryStoreFolder.h. Copies of a helper share its key; the key closes when the
// last of them closes or goes. One thread at a time per object.

#include "utils/functional/SdkError.h"
#include "utils_export.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>

namespace utils::platform {
struct RegistryKey;
}

enum class RegitryRoot : std::uint8_t {
    HKEY_LOCAL_MACHINE = 0,
    HKEY_CURRENT_USER = 1,
};

enum class RegitryAccessType : std::uint8_t {
    KEY_READ = 0,
    KEY_WRITE = 1,
    KEY_EXECUTE = 2,
    KEY_ALL_ACCESS = 3,
};

struct UTILS_EXPORT RegitryItem
{
    static const std::uint64_t g_maxLen; // 255 UTF-16 units per name or data buffer

    RegitryItem();
    explicit RegitryItem(std::uint64_t number);

    std::uint64_t number;
    std::uint8_t kind;
    char16_t name[255];
    std::uint64_t length;
};

struct UTILS_EXPORT RegitryValue
{
    RegitryValue();
    explicit RegitryValue(std::uint64_t number);

    std::uint64_t number;
    // 0-7 the system's types REG_NONE to REG_MULTI_SZ, 8 REG_QWORD, 9 any other.
    std::uint8_t type;
    char16_t name[255];    // terminated; a longer name is cut to 254 units
    std::uint64_t nameLength;
    char16_t data[255];    // the stored bytes, cut to the buffer
    // Units of a terminated text without its terminator: bytes / 2 - 1, never beyond the
    // buffer, and 0 for a value without data.
    std::uint64_t dataLength;
};

class UTILS_EXPORT RegitryHelper
{
public:
    RegitryHelper();
    RegitryHelper(const RegitryHelper &other);
    RegitryHelper &operator=(const RegitryHelper &other);
    ~RegitryHelper();

    SdkError create();
    // 0, or 0x270000 with an Error line naming the system's error; a failed open keeps the
    // key held before.
    SdkError open(RegitryRoot root, const std::u16string &subKey, RegitryAccessType access);
    SdkError open(RegitryRoot root, const std::string &subKey, RegitryAccessType access);
    void close();
    bool isOpen() const;

    // The callback answers true to go on; false ends the walk with 0x200002. No key: 0x230004.
    SdkError enumItem(std::function<bool(const RegitryItem &)> &&callback);
    SdkError enumValue(std::function<bool(const RegitryValue &)> &&callback);
    SdkError listValue(std::list<RegitryValue> &list);
    // Exact, case-sensitive match of the terminated name.
    bool findValue(const char16_t *name, RegitryValue &value);

private:
    std::shared_ptr<const utils::platform::RegistryKey> m_key;
};
