#pragma once

// A JSON object that a record carries under "variant" without reading it. It always owns its
// content, so it outlives the document it was loaded from; copies are deep.

#include "param_export.h"

#include "param/SeriObject.h"

class PARAM_EXPORT Variant : public SeriObject
{
public:
    Variant();
    Variant(const Variant &other);
    Variant &operator=(const Variant &other);
    Variant(Variant &&other) noexcept;
    Variant &operator=(Variant &&other) noexcept;
    ~Variant() override;

    SdkError load(const SeriObject &parent);
    SdkError save(SeriObject &parent) const;
};
