#pragma once

// A nested object of a legacy stream, read by its target. The proxy owns the target only when
// made so; a copy never owns it.

#include "param/legacy/SriBase.h"

class PARAM_EXPORT SriProxy : public SriBase
{
public:
    SriProxy(SriBase *target, bool owns);
    SriProxy(const SriProxy &other);
    SriProxy &operator=(const SriProxy &other);
    ~SriProxy() override;
    void Read(SriFile *file) override;

private:
    void release();

    SriBase *target = nullptr;
    bool owns = false;
};
