#pragma once

// A fixed-length wide text of a legacy stream: count UTF-16 units, two bytes each, into a
// buffer the declaring object owns.

#include "param/legacy/SriBase.h"

class PARAM_EXPORT SriWchar : public SriBase
{
public:
    SriWchar(char16_t *dst, std::size_t count);
    SriWchar(const SriWchar &other);
    SriWchar &operator=(const SriWchar &other);
    ~SriWchar() override;
    void Read(SriFile *file) override;

private:
    char16_t *dst = nullptr;
    std::size_t count = 0;
};
