#pragma once

// Where the registry helper keeps its keys on this system: one JSON file per root,
// "HKEY_CURRENT_USER.json" in the user's configuration folder (Kerfora/registry under
// $XDG_CONFIG_HOME or ~/.config) and "HKEY_LOCAL_MACHINE.json" in /etc/kerfora/registry.
// A file holds the root's key object: {"keys": {name: key, ...}, "values": {name:
// {"type": n, "data": ...}, ...}}, with sub-keys and values in stored order. String types
// (1, 2, 7) carry a text, DWORD (4) and QWORD (11) a number, the others an array of bytes.

#include "utils_export.h"

#include <string>

namespace utils::platform {

// Puts both roots' files in one folder instead (tests); an empty folder restores the defaults.
UTILS_EXPORT void setRegistryStoreFolder(const std::string &folder);

} // namespace utils::platform
