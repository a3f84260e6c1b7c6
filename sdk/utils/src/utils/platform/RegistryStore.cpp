#include "utils/platform/RegistryStore.h"

#include "utils/string/codec.h"

#include <boost/json.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

namespace utils::platform {

namespace {

constexpr int kErrorFileNotFound = 2;
constexpr int kErrorAccessDenied = 5;
constexpr int kErrorInvalidData = 13;
// The write bits of KEY_WRITE (KEY_SET_VALUE | KEY_CREATE_SUB_KEY).
constexpr std::uint32_t kWriteRights = 0x0006;

std::mutex g_folderLock;
std::string g_folder;

std::string rootFile(int root)
{
    const char *name = root == 1 ? "HKEY_CURRENT_USER.json" : "HKEY_LOCAL_MACHINE.json";
    {
        std::lock_guard guard(g_folderLock);
        if (!g_folder.empty())
            return g_folder + "/" + name;
    }
    if (root != 1)
        return std::string("/etc/kerfora/registry/") + name;
    std::string config;
    if (const char *xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        config = xdg;
    else if (const char *home = std::getenv("HOME"); home && *home)
        config = std::string(home) + "/.config";
    else
        return {};
    return config + "/Kerfora/registry/" + name;
}

std::u16string toUtf16(const std::string &text)
{
    std::u16string out;
    utils::codec::utf82Unicode(text.data(), text.size(), out);
    return out;
}

std::string toUtf8(const std::u16string &text)
{
    std::string out;
    utils::codec::unicode2Utf8(text.data(), text.size(), out);
    return out;
}

void appendLittleEndian(std::vector<unsigned char> &out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

bool readValue(const std::string &name, const boost::json::value &json, RegistryStoredValue &out)
{
    const auto *object = json.if_object();
    if (!object)
        return false;
    out.name = toUtf16(name);
    const auto *type = object->if_contains("type");
    if (!type || !type->is_int64() || type->as_int64() < 0 || type->as_int64() > 0xFFFFFFFF)
        return false;
    out.type = static_cast<std::uint32_t>(type->as_int64());
    const auto *data = object->if_contains("data");
    if (!data)
        return true; // a value without data
    if (const auto *text = data->if_string()) {
        const std::u16string units = toUtf16(std::string(text->data(), text->size()));
        for (char16_t unit : units)
            appendLittleEndian(out.data, unit, 2);
        appendLittleEndian(out.data, 0, 2);
    } else if (data->is_int64() || data->is_uint64()) {
        const std::uint64_t number = data->is_int64() ? static_cast<std::uint64_t>(data->as_int64()) : data->as_uint64();
        appendLittleEndian(out.data, number, out.type == 11 ? 8 : 4);
    } else if (const auto *bytes = data->if_array()) {
        for (const auto &b : *bytes) {
            if (!b.is_int64() || b.as_int64() < 0 || b.as_int64() > 255)
                return false;
            out.data.push_back(static_cast<unsigned char>(b.as_int64()));
        }
    } else {
        return false;
    }
    return true;
}

// A file whose mode grants nobody write rights counts as read-only even for root, who could
// write it anyway.
bool writable(const std::string &file)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return false;
    return ::access(file.c_str(), W_OK) == 0;
}

} // namespace

void setRegistryStoreFolder(const std::string &folder)
{
    std::lock_guard guard(g_folderLock);
    g_folder = folder;
}

int openRegistryKey(int root, const std::u16string &path, std::uint32_t accessMask, RegistryKeyHandle &out)
{
    const std::string file = rootFile(root);
    std::ifstream in(file, std::ios::binary);
    if (file.empty() || !in)
        return kErrorFileNotFound;
    if ((accessMask & kWriteRights) != 0 && !writable(file))
        return kErrorAccessDenied;
    std::ostringstream text;
    text << in.rdbuf();
    boost::system::error_code ec;
    boost::json::value document = boost::json::parse(text.str(), ec);
    if (ec || !document.is_object())
        return kErrorInvalidData;

    // Walk the path's components, separated by backslashes.
    const boost::json::object *key = &document.as_object();
    const std::string utf8Path = toUtf8(path);
    std::size_t start = 0;
    while (start <= utf8Path.size()) {
        const std::size_t end = std::min(utf8Path.find('\\', start), utf8Path.size());
        const std::string part = utf8Path.substr(start, end - start);
        start = end + 1;
        if (part.empty())
            continue;
        const auto *keys = key->if_contains("keys");
        const auto *child = keys && keys->is_object() ? keys->as_object().if_contains(part) : nullptr;
        if (!child || !child->is_object())
            return kErrorFileNotFound;
        key = &child->as_object();
    }

    auto snapshot = std::make_shared<RegistryKey>();
    if (const auto *keys = key->if_contains("keys"); keys && keys->is_object()) {
        for (const auto &entry : keys->as_object())
            snapshot->subKeys.push_back(toUtf16(std::string(entry.key())));
    }
    if (const auto *values = key->if_contains("values"); values && values->is_object()) {
        for (const auto &entry : values->as_object()) {
            RegistryStoredValue value;
            if (!readValue(std::string(entry.key()), entry.value(), value))
                return kErrorInvalidData;
            snapshot->values.push_back(std::move(value));
        }
    }
    out = std::move(snapshot);
    return 0;
}

std::string registryErrorText(int error)
{
    switch (error) {
    case kErrorFileNotFound:
        return "The system cannot find the file specified.";
    case kErrorAccessDenied:
        return "Access is denied.";
    case kErrorInvalidData:
        return "The data is invalid.";
    default:
        return {};
    }
}

} // namespace utils::platform
