#include "param/legacy/TdkWString.h"

#include "param/legacy/SriFile.h"

#include <cstring>

TdkWString::TdkWString() = default;

TdkWString::TdkWString(const char16_t *s)
{
    if (s != nullptr) text = s;
}

TdkWString::TdkWString(char16_t c)
    : text(1, c)
{
}

TdkWString::TdkWString(const TdkWString &other)
    : SriBase(other)
    , text(other.text)
{
}

TdkWString::~TdkWString() = default;

TdkWString &TdkWString::operator=(const TdkWString &other)
{
    text = other.text;
    return *this;
}

TdkWString &TdkWString::operator+=(const TdkWString &other)
{
    text += other.text;
    return *this;
}

void TdkWString::Read(SriFile *file)
{
    text.clear();
    if (file == nullptr) return;
    const auto *bytes = static_cast<const char *>(file->ReadSizeEx());
    // Whole units only: an odd last byte is no unit of the text.
    const std::size_t units = file->lastBlockSize() / sizeof(char16_t);
    for (std::size_t i = 0; i < units; ++i) {
        char16_t unit;
        std::memcpy(&unit, bytes + i * sizeof unit, sizeof unit);
        if (unit == 0) break;
        text.push_back(unit);
    }
}
