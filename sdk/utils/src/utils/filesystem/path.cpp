#include "utils/filesystem/path.h"

#include "utils/filesystem/impl/pathImpl.h"
#include "utils/StringHelpers.h"
#include "utils/log/UtilsLog.h"
#include "utils/string/codec.h"

#include <boost/dll/runtime_symbol_info.hpp>
#include <boost/filesystem/directory.hpp>
#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <cassert>
#include <fcntl.h>
#include <unistd.h>

namespace fs = boost::filesystem;

namespace utils {

namespace fsimpl {

bool utf8ToUtf16Strict(const char *data, std::size_t len, std::u16string &out)
{
    // The codec drops what it cannot convert; the text was valid only when the round trip
    // gives back every byte.
    std::u16string wide;
    std::string back;
    if (codec::utf82Unicode(data, len, wide) != SdkError::Success)
        return false;
    if (codec::unicode2Utf8(wide.data(), wide.size(), back) != SdkError::Success)
        return false;
    if (back.size() != len || !std::equal(back.begin(), back.end(), data))
        return false;
    out = std::move(wide);
    return true;
}

bool utf16ToUtf8Strict(const char16_t *data, std::size_t len, std::string &out)
{
    for (std::size_t i = 0; i < len; ++i) {
        const char16_t unit = data[i];
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 >= len || data[i + 1] < 0xDC00 || data[i + 1] > 0xDFFF)
                return false;
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
        }
    }
    std::string narrow;
    if (codec::unicode2Utf8(data, len, narrow) != SdkError::Success)
        return false;
    out = std::move(narrow);
    return true;
}

// Failure lines dump at most this many bytes of a long text.
constexpr std::size_t kDumpLimit = 100;

std::u16string fromUtf8(const std::string &text)
{
    std::u16string out;
    if (utf8ToUtf16Strict(text.data(), text.size(), out))
        return out;
    UTILS_LOG(LogLevel::Error, "utils::path: text is not UTF-8, src(hex) = %s",
              dumpToHexString(text.data(), std::min(text.size(), kDumpLimit), ' ').c_str());
    return {};
}

std::string toUtf8(const std::u16string &text)
{
    std::string out;
    if (utf16ToUtf8Strict(text.data(), text.size(), out))
        return out;
    UTILS_LOG(LogLevel::Error, "utils::path: text holds a lone surrogate, src(hex) = %s",
              dumpToHexString(text.data(), 2 * std::min(text.size(), kDumpLimit), ' ').c_str());
    return {};
}

fs::path systemPath(const std::u16string &text)
{
    std::string name = toUtf8(text);
    std::replace(name.begin(), name.end(), '\\', '/');
    return fs::path(name);
}

} // namespace fsimpl

namespace {

using Text = std::u16string;
using fsimpl::fromUtf8;
using fsimpl::toUtf8;

std::u16string programFolder()
{
    boost::system::error_code ec;
    const fs::path location = boost::dll::program_location(ec);
    if (ec)
        return {};
    return fromUtf8(location.parent_path().string());
}

// Taken once while the library loads, before any caller can ask.
const std::u16string g_executableFolder = programFolder();

bool isSeparator(char16_t c)
{
    return c == u'\\' || c == u'/';
}

bool isDriveLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// The length of the drive ("C:") or network ("\\server") prefix; 0 without one.
std::size_t rootNameEnd(const Text &s)
{
    if (s.size() >= 2 && s[1] == u':' && isDriveLetter(s[0]))
        return 2;
    if (s.size() >= 3 && isSeparator(s[0]) && isSeparator(s[1]) && !isSeparator(s[2])) {
        std::size_t end = 2;
        while (end < s.size() && !isSeparator(s[end]))
            ++end;
        return end;
    }
    return 0;
}

struct Elements
{
    std::size_t nameBegin = 0;  // where the last element starts in the text
    Text name;                  // the last element ("." after a trailing separator)
};

Elements lastElement(const Text &s)
{
    Elements e;
    if (s.empty())
        return e;
    const std::size_t rootEnd = rootNameEnd(s);
    if (isSeparator(s.back())) {
        bool onlyRoot = rootEnd < s.size();
        for (std::size_t i = rootEnd; i < s.size(); ++i)
            onlyRoot = onlyRoot && isSeparator(s[i]);
        if (onlyRoot) {
            e.nameBegin = rootEnd;
            e.name = Text(1, s[rootEnd]);
        } else {
            e.nameBegin = s.size();
            e.name = u".";
        }
        return e;
    }
    std::size_t begin = s.size();
    while (begin > rootEnd && !isSeparator(s[begin - 1]))
        --begin;
    if (begin == rootEnd && rootEnd == s.size()) {
        e.nameBegin = 0;
        e.name = s;
        return e;
    }
    e.nameBegin = begin;
    e.name = s.substr(begin);
    return e;
}

Text parentOf(const Text &s)
{
    if (s.empty())
        return {};
    const std::size_t rootEnd = rootNameEnd(s);
    const bool hasRootDir = rootEnd < s.size() && isSeparator(s[rootEnd]);
    std::size_t end = lastElement(s).nameBegin;
    while (end > 0 && isSeparator(s[end - 1]) && !(hasRootDir && end - 1 == rootEnd))
        --end;
    return s.substr(0, end);
}

Text extensionOf(const Text &name)
{
    if (name == u"." || name == u"..")
        return {};
    const std::size_t dot = name.rfind(u'.');
    if (dot == Text::npos)
        return {};
    Text ext = name.substr(dot);
    return toLower(ext);
}

Text joined(const Text &base, const Text &tail)
{
    if (tail.empty())
        return base;
    Text out = base;
    const bool addSeparator = !out.empty() && !isSeparator(out.back()) && out.back() != u':';
    if (addSeparator && !isSeparator(tail.front()))
        out.push_back(u'\\');
    out += tail;
    return out;
}

char16_t foldAsciiUpper(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool endsWithFolded(const Text &text, const Text &suffix)
{
    if (text.size() < suffix.size())
        return false;
    const std::size_t offset = text.size() - suffix.size();
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        if (foldAsciiUpper(text[offset + i]) != foldAsciiUpper(suffix[i]))
            return false;
    }
    return true;
}

void logFailure(const char *operation, const boost::system::error_code &ec)
{
    UTILS_LOG(LogLevel::Error, "%s failed: %s", operation, ec.message().c_str());
}

bool existsAt(const Text &text)
{
    boost::system::error_code ec;
    const fs::file_status st = fs::status(fsimpl::systemPath(text), ec);
    return st.type() != fs::file_not_found && st.type() != fs::status_error;
}

bool fileAt(const Text &text)
{
    boost::system::error_code ec;
    const fs::file_status st = fs::status(fsimpl::systemPath(text), ec);
    if (ec) {
        logFailure("utils::path::isFile", ec);
        return false;
    }
    return st.type() == fs::regular_file;
}

bool folderAt(const Text &text)
{
    boost::system::error_code ec;
    const fs::file_status st = fs::status(fsimpl::systemPath(text), ec);
    if (ec) {
        logFailure("utils::path::isFolder", ec);
        return false;
    }
    return st.type() == fs::directory_file;
}

bool linkAt(const Text &text)
{
    boost::system::error_code ec;
    const fs::file_status st = fs::symlink_status(fsimpl::systemPath(text), ec);
    if (ec) {
        logFailure("utils::path::isLink", ec);
        return false;
    }
    return st.type() == fs::symlink_file;
}

bool accessAt(const Text &text, int mode)
{
    const std::string name = fsimpl::systemPath(text).string();
    return !name.empty() && ::access(name.c_str(), mode) == 0;
}

std::uint64_t sizeAt(const Text &text, const char *logAs)
{
    boost::system::error_code ec;
    const std::uintmax_t size = fs::file_size(fsimpl::systemPath(text), ec);
    if (ec) {
        if (logAs != nullptr)
            logFailure(logAs, ec);
        return 0;
    }
    return size;
}

// Visits the folder's entries one level deep; a folder that stops listing midway keeps what
// was visited so far.
template<typename Visit>
void forEachEntry(const Text &folder, Visit visit)
{
    boost::system::error_code ec;
    fs::directory_iterator it(fsimpl::systemPath(folder), ec);
    const fs::directory_iterator end;
    while (!ec && it != end) {
        std::u16string name;
        const std::string narrow = it->path().filename().string();
        // A name that is not UTF-8 cannot be held by a path, so it is not listed.
        if (fsimpl::utf8ToUtf16Strict(narrow.data(), narrow.size(), name))
            visit(joined(folder, name));
        it.increment(ec);
    }
}

constexpr std::uint8_t kKindBits = 0x0F;

} // namespace

path::path() : m_impl(std::make_unique<pathImpl>(pathImpl{g_executableFolder})) {}

path::path(pathImpl *impl) : m_impl(impl) {}

path::path(const path &other) : m_impl(std::make_unique<pathImpl>(pathImpl{other.text()})) {}

path::path(path &&other) noexcept = default;

path::path(const std::string &text) : m_impl(std::make_unique<pathImpl>(pathImpl{fromUtf8(text)})) {}

path::path(const char *text) : path(std::string(text != nullptr ? text : "")) {}

path::path(const std::u16string &text) : m_impl(std::make_unique<pathImpl>(pathImpl{text})) {}

path::path(const char16_t *text) : path(std::u16string(text != nullptr ? text : u"")) {}

path::~path() = default;

path &path::operator=(const path &other)
{
    if (this != &other && other.m_impl) {
        assert(m_impl && "m_impl");
        m_impl->text = other.m_impl->text;
    }
    return *this;
}

path &path::operator=(path &&other) noexcept = default;

path path::fromPath(const std::string &text)
{
    return path(text);
}

path path::fromPath(const std::u16string &text)
{
    return path(text);
}

path path::currentFolder()
{
    return path(g_executableFolder);
}

const std::u16string &path::text() const
{
    assert(m_impl && "m_impl");
    return m_impl->text;
}

void path::setPath(const std::string &text)
{
    setPath(fromUtf8(text));
}

void path::setPath(const std::u16string &text)
{
    assert(m_impl && "m_impl");
    m_impl->text = text;
}

std::string path::getPathA() const { return toUtf8(text()); }
std::u16string path::getPathW() const { return text(); }
std::u16string path::getPath() const { return text(); }
std::string path::getFileNameA() const { return toUtf8(getFileNameW()); }
std::u16string path::getFileNameW() const { return lastElement(text()).name; }
std::u16string path::getFileName() const { return getFileNameW(); }
std::string path::getExtensionA() const { return toUtf8(getExtensionW()); }
std::u16string path::getExtensionW() const { return extensionOf(getFileNameW()); }
std::u16string path::getExtension() const { return getExtensionW(); }
std::string path::getDirNameA() const { return toUtf8(getDirNameW()); }
std::u16string path::getDirNameW() const { return lastElement(parentOf(text())).name; }
std::u16string path::getDirName() const { return getDirNameW(); }
std::string path::parentPathA() const { return toUtf8(parentPathW()); }
std::u16string path::parentPathW() const { return parentOf(text()); }
std::u16string path::parentPath() const { return parentPathW(); }
path path::parent() const { return path(parentPathW()); }
bool path::empty() const { return text().empty(); }

const pathImpl *path::getImpl() const
{
    return m_impl.get();
}

bool path::isExist() const { return existsAt(text()); }
bool path::isFile() const { return fileAt(text()); }
bool path::isFolder() const { return folderAt(text()); }
bool path::isLink() const { return linkAt(text()); }
bool path::isReadable() const { return accessAt(text(), R_OK); }
bool path::isWritable() const { return accessAt(text(), W_OK); }
std::uint64_t path::fileSize() const { return sizeAt(text(), "utils::path::fileSize"); }

FilePathType path::type() const
{
    if (isFile())
        return FilePathType::File;
    if (isFolder())
        return FilePathType::Folder;
    if (isLink())
        return FilePathType::Link;
    return FilePathType::Other;
}

bool path::isExist(const std::string &text) { return existsAt(fromUtf8(text)); }
bool path::isExist(const std::u16string &text) { return existsAt(text); }
bool path::isFile(const std::string &text) { return fileAt(fromUtf8(text)); }
bool path::isFile(const std::u16string &text) { return fileAt(text); }
bool path::isFolder(const std::string &text) { return folderAt(fromUtf8(text)); }
bool path::isFolder(const std::u16string &text) { return folderAt(text); }
bool path::isLink(const std::string &text) { return linkAt(fromUtf8(text)); }
bool path::isLink(const std::u16string &text) { return linkAt(text); }
bool path::isReadable(const std::string &text) { return accessAt(fromUtf8(text), R_OK); }
bool path::isReadable(const std::u16string &text) { return accessAt(text, R_OK); }
bool path::isWritable(const std::string &text) { return accessAt(fromUtf8(text), W_OK); }
bool path::isWritable(const std::u16string &text) { return accessAt(text, W_OK); }
std::uint64_t path::fileSize(const std::string &text) const { return sizeAt(fromUtf8(text), nullptr); }
std::uint64_t path::fileSize(const std::u16string &text) const { return sizeAt(text, nullptr); }

bool path::mkdir() const
{
    boost::system::error_code ec;
    const bool created = fs::create_directories(fsimpl::systemPath(text()), ec);
    if (ec) {
        logFailure("utils::path::mkdir", ec);
        return false;
    }
    return created;
}

bool path::touch() const
{
    const std::string name = fsimpl::systemPath(text()).string();
    if (!name.empty()) {
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        if (fd >= 0)
            ::close(fd);
    }
    return isExist();
}

bool path::rm() const
{
    boost::system::error_code ec;
    const bool removed = fs::remove(fsimpl::systemPath(text()), ec);
    if (ec) {
        logFailure("utils::path::rm", ec);
        return false;
    }
    return removed;
}

path path::join(const std::string &text) const
{
    return join(fromUtf8(text));
}

path path::join(const std::u16string &tail) const
{
    return path(joined(text(), tail));
}

path &path::replaceFilename(const std::string &name)
{
    return replaceFilename(fromUtf8(name));
}

path &path::replaceFilename(const std::u16string &name)
{
    setPath(joined(parentOf(text()), name));
    return *this;
}

bool path::rename(const std::string &name)
{
    return rename(fromUtf8(name));
}

bool path::rename(const std::u16string &name)
{
    // The entry stays in its folder: a name that would lead elsewhere is refused.
    if (name.empty() || name == u"." || name == u".." || std::any_of(name.begin(), name.end(), isSeparator))
        return false;
    path target(*this);
    target.replaceFilename(name);
    return move(*this, target);
}

bool path::move(const path &from, const path &to)
{
    if (from.empty() || to.empty())
        return false;
    boost::system::error_code ec;
    fs::rename(fsimpl::systemPath(from.text()), fsimpl::systemPath(to.text()), ec);
    return !ec;
}

std::vector<path> path::getChildrenPaths(EnumFlags<FilePathType> flags) const
{
    std::vector<path> list;
    if (!isFolder())
        return list;
    const std::uint8_t wanted = flags.toByte() & kKindBits;
    forEachEntry(text(), [&](const Text &child) {
        path entry(child);
        if ((static_cast<std::uint8_t>(entry.type()) & wanted) != 0)
            list.push_back(std::move(entry));
    });
    return list;
}

std::vector<path> path::getChildrenPaths(const std::string &filter) const
{
    std::vector<path> list;
    if (!isFolder())
        return list;
    const Text wide = fromUtf8(filter);
    std::vector<Text> patterns;
    std::size_t begin = 0;
    while (begin <= wide.size()) {
        const std::size_t semicolon = wide.find(u';', begin);
        const bool last = semicolon == Text::npos;
        Text piece = wide.substr(begin, last ? Text::npos : semicolon - begin);
        if (!last || !piece.empty()) {
            piece.erase(0, piece.find_first_not_of(u'*') == Text::npos ? piece.size() : piece.find_first_not_of(u'*'));
            patterns.push_back(std::move(piece));
        }
        if (last)
            break;
        begin = semicolon + 1;
    }
    if (patterns.empty())
        return list;
    forEachEntry(text(), [&](const Text &child) {
        for (const Text &pattern : patterns) {
            if (endsWithFolded(child, pattern))
                list.emplace_back(child);
        }
    });
    return list;
}

bool operator==(const path &a, const path &b)
{
    const Text &x = a.text();
    const Text &y = b.text();
    if (x.size() != y.size())
        return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (foldAsciiUpper(x[i]) != foldAsciiUpper(y[i]))
            return false;
    }
    return true;
}

bool operator!=(const path &a, const path &b) { return !(a == b); }
bool operator<(const path &a, const path &b) { return a.text() < b.text(); }
bool operator<=(const path &a, const path &b) { return a.text() <= b.text(); }
bool operator>(const path &a, const path &b) { return a.text() > b.text(); }
bool operator>=(const path &a, const path &b) { return a.text() >= b.text(); }

} // namespace utils

Logger &Logger::write(const utils::path &value)
{
    return write(value.getPathW());
}
