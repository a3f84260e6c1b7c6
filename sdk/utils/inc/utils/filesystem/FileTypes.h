#pragma once

// File-type entries for open and save dialogs: each carries ';'-separated name-suffix
// patterns such as "*.txt;*.csv". The list tells whether a path's file name matches any entry
// and builds the combined filter text.

#include "utils_export.h"

#include <string>
#include <vector>

namespace utils {
class path;
}

struct UTILS_EXPORT FileExtension
{
    FileExtension(std::string patterns = {}, std::string label = {})
        : patterns(std::move(patterns)), label(std::move(label))
    {
    }

    // Leading '*' characters of each pattern are ignored when matching.
    std::string patterns;
    // Carried along; no operation of the list reads it.
    std::string label;
};

class UTILS_EXPORT FileTypes : public std::vector<FileExtension>
{
public:
    using std::vector<FileExtension>::vector;
    FileTypes() = default;
    FileTypes(const std::vector<FileExtension> &entries) : std::vector<FileExtension>(entries) {}
    FileTypes(std::vector<FileExtension> &&entries) : std::vector<FileExtension>(std::move(entries)) {}

    // Whether the path's file name ends with a pattern of any entry, ASCII letters without case.
    bool match(const utils::path &file) const;
    // The entries' patterns joined with ';'.
    std::string getFilterString() const;
    // As above, with the first occurrence of each ';'-separated piece of excluded cut out.
    std::string getFilterString(const std::string &excluded) const;
};
