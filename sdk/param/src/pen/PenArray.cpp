/*
 * Builds a pen list in which each penId equals its index; a count of zero or less adds no pens.
 */
#include "param/pen/PenArray.h"

#include <cstddef>

template class ParamArray<PenParam>;

PenArray::PenArray(int count)
{
    if (count <= 0)
        return;
    resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        (*this)[static_cast<std::size_t>(i)].penId = i;
}
