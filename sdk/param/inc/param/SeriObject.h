#pragma once

// The JSON object every parameter record loads from and saves to: a utils::JsonObject (an
// owner of its object, a view into another tree, or empty) that also carries the header of the
// document the data belongs to. Each child taken from it or stored into it gets the same header.
// A view must not outlive the object owning its value; clone makes an owner.

#include "param_export.h"

#include "utils/string/JsonObject.h"

#include <cstddef>

struct SeriInfo;
class SeriArray;

class PARAM_EXPORT SeriObject : public utils::JsonObject
{
public:
    explicit SeriObject(const utils::JsonLoad &);
    explicit SeriObject(const utils::JsonSave &);
    SeriObject(SeriObject &&other) noexcept;
    SeriObject &operator=(SeriObject &&other) noexcept;
    SeriObject(const SeriObject &) = delete;
    SeriObject &operator=(const SeriObject &) = delete;
    ~SeriObject() override;

    void swap(SeriObject &other) noexcept;
    // A new owner of a deep copy, with the same header.
    SeriObject clone() const;
    const SeriInfo *info() const { return m_info; }

    SdkError setSeriObject(const char *key, SeriObject &&child);
    SdkError getSeriObject(const char *key, SeriObject &out) const;
    SdkError setSeriArray(const char *key, SeriArray &&array);
    SdkError getSeriArray(const char *key, SeriArray &out) const;

protected:
    SeriObject(utils::JsonObject &&json, const SeriInfo *info);

    const SeriInfo *m_info = nullptr;

private:
    friend class SeriArray;
};
