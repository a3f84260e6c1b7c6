#include "param/ExtParamProxy.h"

#include "param/ExtParam.h"

#include <utility>

ExtParamProxy::ExtParamProxy() = default;

ExtParamProxy::ExtParamProxy(const ExtParam &p)
    : pParam(p.clone())
{
}

ExtParamProxy::ExtParamProxy(const ExtParamProxy &other)
    : pParam(other.pParam != nullptr ? other.pParam->clone() : nullptr)
{
}

ExtParamProxy::ExtParamProxy(ExtParamProxy &&other) noexcept
    : pParam(std::exchange(other.pParam, nullptr))
{
}

ExtParamProxy &ExtParamProxy::operator=(const ExtParamProxy &other)
{
    if (this != &other) {
        ExtParam *copy = other.pParam != nullptr ? other.pParam->clone() : nullptr;
        delete pParam;
        pParam = copy;
    }
    return *this;
}

ExtParamProxy::~ExtParamProxy()
{
    clear();
}

void ExtParamProxy::setExtParam(const ExtParam &p)
{
    ExtParam *copy = p.clone();
    delete pParam;
    pParam = copy;
}

void ExtParamProxy::clear()
{
    delete pParam;
    pParam = nullptr;
}

SdkError ExtParamProxy::load(const SeriObject &obj)
{
    return pParam != nullptr ? pParam->load(obj) : SdkError::Success;
}

SdkError ExtParamProxy::save(SeriObject &obj) const
{
    return pParam != nullptr ? pParam->save(obj) : SdkError::Success;
}
