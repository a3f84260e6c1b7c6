#pragma once

// The owner of one extension parameter, or of none. Copies clone the parameter, so two proxies
// never share one. The flat interface and the board driver read pParam directly.

#include "param_export.h"

#include "utils/functional/SdkError.h"

struct ExtParam;
class SeriObject;

struct PARAM_EXPORT ExtParamProxy
{
    ExtParamProxy();
    explicit ExtParamProxy(const ExtParam &p);
    ExtParamProxy(const ExtParamProxy &other);
    ExtParamProxy(ExtParamProxy &&other) noexcept;
    ExtParamProxy &operator=(const ExtParamProxy &other);
    ~ExtParamProxy();

    // Clones before it lets the held parameter go, so p may be that parameter.
    void setExtParam(const ExtParam &p);
    void clear();

    // Through the held parameter; an empty proxy reads and writes nothing and answers 0.
    SdkError load(const SeriObject &obj);
    SdkError save(SeriObject &obj) const;

    ExtParam *pParam = nullptr;
};
