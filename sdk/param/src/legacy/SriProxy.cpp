#include "param/legacy/SriProxy.h"

SriProxy::SriProxy(SriBase *target, bool owns)
    : target(target)
    , owns(owns && target != nullptr)
{
}

// A copy shares the target; only the original may destroy it.
SriProxy::SriProxy(const SriProxy &other)
    : SriBase(other)
    , target(other.target)
{
}

SriProxy &SriProxy::operator=(const SriProxy &other)
{
    if (this != &other) {
        if (other.target != target) {
            release();
            target = other.target;
        }
    }
    return *this;
}

SriProxy::~SriProxy()
{
    release();
}

void SriProxy::release()
{
    if (owns) delete target;
    target = nullptr;
    owns = false;
}

void SriProxy::Read(SriFile *file)
{
    if (target != nullptr) target->Read(file);
}
