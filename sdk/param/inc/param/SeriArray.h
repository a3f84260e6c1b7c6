#pragma once

// The JSON array of the parameter records: a utils::JsonArray that carries the header of the
// document it belongs to and hands it to every element taken or stored. Views and owners as
// for SeriObject.

#include "param_export.h"

#include "utils/string/JsonArray.h"

#include <cstdint>

struct SeriInfo;
class SeriObject;

class PARAM_EXPORT SeriArray : public utils::JsonArray
{
public:
    explicit SeriArray(const utils::JsonLoad &);
    explicit SeriArray(const utils::JsonSave &);
    SeriArray(SeriArray &&other) noexcept;
    SeriArray &operator=(SeriArray &&other) noexcept;
    SeriArray(const SeriArray &) = delete;
    SeriArray &operator=(const SeriArray &) = delete;
    ~SeriArray() override;

    void swap(SeriArray &other) noexcept;
    SeriArray clone() const;
    const SeriInfo *info() const { return m_info; }

    SdkError addSeriObject(SeriObject &&element);
    SdkError getSeriObject(std::uint64_t index, SeriObject &out) const;
    SdkError addSeriArray(SeriArray &&element);
    SdkError getSeriArray(std::uint64_t index, SeriArray &out) const;

protected:
    SeriArray(utils::JsonArray &&json, const SeriInfo *info);

    const SeriInfo *m_info = nullptr;

private:
    friend class SeriObject;
};
