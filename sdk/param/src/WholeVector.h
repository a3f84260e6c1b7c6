#pragma once

// A list under one key that loads as a whole: the JSON array's elements are read in order into a
// new vector, which replaces the field only when every element read (an empty array empties it).
// The first element that does not read fails the step with its code and changes nothing.

#include "param/SeriArray.h"
#include "param/SeriObject.h"

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

namespace seri {

template <typename T>
SdkError loadWholeVector(const SeriObject &obj, const char *key, std::vector<T> &field)
{
    SeriArray array(utils::JsonLoad::instance);
    SdkError code = obj.getSeriArray(key, array);
    if (code != SdkError::Success)
        return code;
    std::vector<T> read(static_cast<std::size_t>(array.size()));
    for (std::size_t i = 0; i < read.size(); ++i) {
        if constexpr (std::is_arithmetic_v<T>) {
            code = array.get(i, read[i]);
        } else {
            SeriObject element(utils::JsonLoad::instance);
            code = array.getSeriObject(i, element);
            if (code == SdkError::Success)
                code = read[i].load(element);
        }
        if (code != SdkError::Success)
            return code;
    }
    field = std::move(read);
    return SdkError::Success;
}

template <typename T>
SdkError saveWholeVector(SeriObject &obj, const char *key, const std::vector<T> &field)
{
    SeriArray array(utils::JsonSave::instance);
    array.reserve(field.size());
    for (const T &value : field) {
        SdkError code = SdkError::Success;
        if constexpr (std::is_arithmetic_v<T>) {
            code = array.add(value);
        } else {
            SeriObject element(utils::JsonSave::instance);
            code = value.save(element);
            if (code == SdkError::Success)
                code = array.addSeriObject(std::move(element));
        }
        if (code != SdkError::Success)
            return code;
    }
    return obj.setSeriArray(key, std::move(array));
}

} // namespace seri
