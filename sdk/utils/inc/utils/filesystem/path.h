#pragma once

// A file-system path: its text held as UTF-16 exactly as given, decomposed with the Windows
// grammar (both separators, a drive or network prefix) the SDK's callers write, and the
// queries and operations the SDK needs. A path is a value; it holds no file handle and caches
// nothing: every query asks the file system again. Nothing here throws.

#include "utils_export.h"
#include "utils/functional/EnumFlags.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace utils {

enum class FilePathType : std::uint8_t {
    File = 1,
    Folder = 2,
    // A link that is neither of the above when followed.
    Link = 4,
    // Anything else, a path where nothing exists included.
    Other = 8,
};

struct pathImpl;

class UTILS_EXPORT path
{
public:
    // The executable's folder.
    path();
    // Takes ownership of the record.
    explicit path(pathImpl *impl);
    path(const path &other);
    path(path &&other) noexcept;
    // Narrow text is UTF-8; text that is not becomes the empty path, after an error line.
    path(const std::string &text);
    path(const char *text);
    path(const std::u16string &text);
    path(const char16_t *text);
    ~path();

    path &operator=(const path &other);
    path &operator=(path &&other) noexcept;

    static path fromPath(const std::string &text);
    static path fromPath(const std::u16string &text);
    static path currentFolder();

    void setPath(const std::string &text);
    void setPath(const std::u16string &text);

    std::string getPathA() const;
    std::u16string getPathW() const;
    std::u16string getPath() const;
    std::string getFileNameA() const;
    std::u16string getFileNameW() const;
    std::u16string getFileName() const;
    // Lower-cased, dot included.
    std::string getExtensionA() const;
    std::u16string getExtensionW() const;
    std::u16string getExtension() const;
    // The name of the folder that holds the entry.
    std::string getDirNameA() const;
    std::u16string getDirNameW() const;
    std::u16string getDirName() const;
    std::string parentPathA() const;
    std::u16string parentPathW() const;
    std::u16string parentPath() const;
    path parent() const;
    bool empty() const;
    const pathImpl *getImpl() const;

    bool isExist() const;
    bool isFile() const;
    bool isFolder() const;
    bool isLink() const;
    bool isReadable() const;
    bool isWritable() const;
    std::uint64_t fileSize() const;
    FilePathType type() const;

    static bool isExist(const std::string &text);
    static bool isExist(const std::u16string &text);
    static bool isFile(const std::string &text);
    static bool isFile(const std::u16string &text);
    static bool isFolder(const std::string &text);
    static bool isFolder(const std::u16string &text);
    static bool isLink(const std::string &text);
    static bool isLink(const std::u16string &text);
    static bool isReadable(const std::string &text);
    static bool isReadable(const std::u16string &text);
    static bool isWritable(const std::string &text);
    static bool isWritable(const std::u16string &text);
    // Measure the given text, not this path; 0 on any failure, never logged.
    std::uint64_t fileSize(const std::string &text) const;
    std::uint64_t fileSize(const std::u16string &text) const;

    bool mkdir() const;
    bool touch() const;
    bool rm() const;
    path join(const std::string &text) const;
    path join(const std::u16string &text) const;
    path &replaceFilename(const std::string &name);
    path &replaceFilename(const std::u16string &name);
    // Renames the entry within its folder, replacing an existing target; this object keeps
    // its old text. A name with a separator, "." or ".." is refused.
    bool rename(const std::string &name);
    bool rename(const std::u16string &name);
    static bool move(const path &from, const path &to);

    std::vector<path> getChildrenPaths(EnumFlags<FilePathType> flags) const;
    // Entries whose full path ends with one of the ';'-separated patterns (leading '*' dropped).
    std::vector<path> getChildrenPaths(const std::string &filter) const;

    friend UTILS_EXPORT bool operator==(const path &a, const path &b);
    friend UTILS_EXPORT bool operator!=(const path &a, const path &b);
    friend UTILS_EXPORT bool operator<(const path &a, const path &b);
    friend UTILS_EXPORT bool operator<=(const path &a, const path &b);
    friend UTILS_EXPORT bool operator>(const path &a, const path &b);
    friend UTILS_EXPORT bool operator>=(const path &a, const path &b);

private:
    const std::u16string &text() const;

    std::unique_ptr<pathImpl> m_impl;
};

} // namespace utils
