#include "param/legacy/SriMemory.h"

#include "param/legacy/SriFile.h"

SriMemory::SriMemory(void *dst, std::size_t len)
    : dst(dst)
    , len(len)
{
}

SriMemory::SriMemory(const SriMemory &other)
    : SriBase(other)
    , dst(other.dst)
    , len(other.len)
{
}

SriMemory &SriMemory::operator=(const SriMemory &other)
{
    dst = other.dst;
    len = other.len;
    return *this;
}

SriMemory::~SriMemory() = default;

void SriMemory::Read(SriFile *file)
{
    if (file != nullptr) file->ReadSize(dst, len);
}
