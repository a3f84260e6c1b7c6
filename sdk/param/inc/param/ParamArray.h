#pragma once

// A list of records that loads and saves as one JSON array under "params". A load updates the
// elements in place, appends what the array has beyond them, and never shrinks the list. It
// has no virtual destructor: it is destroyed as the type it was made as. T needs a default
// constructor, load, save and id().

#include "param/SeriArray.h"
#include "param/SeriObject.h"
#include "param/SeriSteps.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

template <typename T>
class ParamArray : public std::vector<T>
{
public:
    using std::vector<T>::vector;

    // The position of the first element whose id, taken as unsigned, is id; -1 when none.
    std::int32_t indexOf(unsigned int id) const;

    virtual SdkError load(const SeriObject &obj);
    // All or nothing: "params" is written only when every element saved.
    virtual SdkError save(SeriObject &obj) const;
};

inline constexpr const char *kParamArrayKey = "params";

template <typename T>
std::int32_t ParamArray<T>::indexOf(unsigned int id) const
{
    for (std::size_t i = 0; i < this->size(); ++i) {
        if (static_cast<unsigned int>((*this)[i].id()) == id)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

template <typename T>
SdkError ParamArray<T>::load(const SeriObject &obj)
{
    SeriArray array(utils::JsonLoad::instance);
    SdkError code = obj.getSeriArray(kParamArrayKey, array);
    if (code == SdkError::Success) {
        const std::size_t held = this->size();
        const std::size_t given = static_cast<std::size_t>(array.size());
        for (std::size_t i = 0; i < given && code == SdkError::Success; ++i) {
            SeriObject element(utils::JsonLoad::instance);
            code = array.getSeriObject(i, element);
            if (code != SdkError::Success)
                break;
            if (i < held) {
                code = (*this)[i].load(element);
            } else {
                T added;
                code = added.load(element);
                if (code == SdkError::Success)
                    this->push_back(std::move(added));
            }
        }
    }
    return SeriLoadSteps(obj).step(code).result();
}

template <typename T>
SdkError ParamArray<T>::save(SeriObject &obj) const
{
    SeriArray array(utils::JsonSave::instance);
    array.reserve(this->size());
    SdkError code = SdkError::Success;
    for (const T &element : *this) {
        SeriObject saved(utils::JsonSave::instance);
        code = element.save(saved);
        if (code == SdkError::Success)
            code = array.addSeriObject(std::move(saved));
        if (code != SdkError::Success)
            break;
    }
    if (code == SdkError::Success)
        code = obj.setSeriArray(kParamArrayKey, std::move(array));
    return SeriSaveSteps(obj).step(code).result();
}
