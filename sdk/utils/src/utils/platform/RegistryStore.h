#pragma once

// The registry helper's view of the store: opening a key takes a snapshot of its sub-key
// names and values, shared by every holder of the handle.

#include "utils/platform/RegistryStoreFolder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace utils::platform {

struct RegistryStoredValue
{
    std::u16string name;
    std::uint32_t type = 0;          // the system's type number
    std::vector<unsigned char> data; // as the system would store it (strings: UTF-16LE, terminated)
};

struct RegistryKey
{
    std::vector<std::u16string> subKeys;
    std::vector<RegistryStoredValue> values;
};

using RegistryKeyHandle = std::shared_ptr<const RegistryKey>;

// 0 on success, else a system error number: 2 for a missing file or key, 5 when write
// rights are asked of a file that cannot be written, 13 for a file that is not a store.
int openRegistryKey(int root, const std::u16string &path, std::uint32_t accessMask, RegistryKeyHandle &out);

// The English text of an error number from openRegistryKey; empty for others.
std::string registryErrorText(int error);

} // namespace utils::platform
