#pragma once
// Helpers around the conversion of shapes to flattened document-space paths and the path
// operations that prepare them for output (Shape::convertToPath, PathShape::splitByShape, ...).

#include "document/shapes/PathShape.h"

namespace pathconv {

// Primitives shorter than this are dropped from a converted path.
inline constexpr float kConvertedMinLength = 0.0025f;

// splitByShape may answer the source path itself for a side: then nothing new was made and
// the source stays with its owner. Use this to dispose of its answers.
inline bool isSplitResultOwned(const PathShape *source, const Shape *result)
{
    return result && result != source;
}
inline void releaseSplitResult(const PathShape *source, Shape *result)
{
    if (isSplitResultOwned(source, result))
        delete result;
}

} // namespace pathconv
