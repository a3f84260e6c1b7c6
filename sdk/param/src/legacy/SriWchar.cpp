#include "param/legacy/SriWchar.h"

#include "param/legacy/SriFile.h"

namespace {
constexpr std::size_t kUnitBytes = 2;   // UTF-16, whatever the platform's wchar_t
}

SriWchar::SriWchar(char16_t *dst, std::size_t count)
    : dst(dst)
    , count(count)
{
}

SriWchar::SriWchar(const SriWchar &other)
    : SriBase(other)
    , dst(other.dst)
    , count(other.count)
{
}

SriWchar &SriWchar::operator=(const SriWchar &other)
{
    dst = other.dst;
    count = other.count;
    return *this;
}

SriWchar::~SriWchar() = default;

void SriWchar::Read(SriFile *file)
{
    static_assert(sizeof(char16_t) == kUnitBytes);
    if (file != nullptr) file->ReadSize(dst, kUnitBytes * count);
}
