#pragma once

// A fixed-size field of a legacy stream: exactly len bytes, copied as they stand into a field
// the declaring object owns.

#include "param/legacy/SriBase.h"

class PARAM_EXPORT SriMemory : public SriBase
{
public:
    SriMemory(void *dst, std::size_t len);
    SriMemory(const SriMemory &other);
    SriMemory &operator=(const SriMemory &other);
    ~SriMemory() override;
    void Read(SriFile *file) override;

private:
    void *dst = nullptr;
    std::size_t len = 0;
};
