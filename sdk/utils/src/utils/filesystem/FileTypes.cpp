/*
 * Matches file names against pattern lists separated by ';' and joins those lists into one filter
 * string. match tests the name against the entries in turn and stops at the first hit, comparing
 * endings without regard to case. The filter functions work on the raw pattern text, stars
 * included.
 */
#include "utils/filesystem/FileTypes.h"

#include "utils/filesystem/path.h"

#include <strings.h>

namespace {

// The pieces of text between ';'. The piece after the last ';' counts only when it is not
// empty; stars are left to the caller.
std::vector<std::string> splitPieces(const std::string &text)
{
    std::vector<std::string> pieces;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t semicolon = text.find(';', begin);
        if (semicolon == std::string::npos) {
            if (begin < text.size())
                pieces.push_back(text.substr(begin));
            return pieces;
        }
        // Empty pieces before the last ';' are kept: "a;;b;" gives "a", "" and "b".
        pieces.push_back(text.substr(begin, semicolon - begin));
        begin = semicolon + 1;
    }
}

bool endsWithNoCase(const std::string &name, const std::string &suffix)
{
    // The size test comes first because the subtraction would wrap around for a name shorter than
    // the suffix.
    return name.size() >= suffix.size()
        && ::strncasecmp(name.data() + (name.size() - suffix.size()), suffix.data(), suffix.size()) == 0;
}

bool entryMatches(const FileExtension &entry, const std::string &name)
{
    for (std::string piece : splitPieces(entry.patterns)) {
        // Leading stars are dropped, so "*.txt" tests for the ending ".txt". A piece made only of
        // stars becomes empty and matches every name.
        piece.erase(0, piece.find_first_not_of('*') == std::string::npos ? piece.size() : piece.find_first_not_of('*'));
        if (endsWithNoCase(name, piece))
            return true;
    }
    return false;
}

} // namespace

bool FileTypes::match(const utils::path &file) const
{
    const std::string name = file.getFileNameA();
    for (const FileExtension &entry : *this) {
        if (entryMatches(entry, name))
            return true;
    }
    return false;
}

std::string FileTypes::getFilterString() const
{
    std::string text;
    for (const FileExtension &entry : *this) {
        // Avoids a double ';' when the text so far already ends in one.
        if (!text.empty() && text.back() != ';')
            text.push_back(';');
        text += entry.patterns;
    }
    if (!text.empty() && text.back() == ';')
        text.pop_back();
    return text;
}

std::string FileTypes::getFilterString(const std::string &excluded) const
{
    std::string text = getFilterString();
    for (const std::string &piece : splitPieces(excluded)) {
        if (piece.empty())
            continue;
        const std::size_t at = text.find(piece);
        if (at != std::string::npos)
            text.erase(at, piece.size());
    }
    return text;
}
