#pragma once
// Checks that every array of a document stands on sources of its own: each listed source is
// in the document, points back at the array, and no two arrays list the same shape.

#include "document/LaserDocument.h"
#include "document/shapes/ArrayShape.h"

#include <gtest/gtest.h>

#include <QList>
#include <QSet>

namespace testsupport {

// The document's arrays (group members too), in document order, after checking each.
inline QList<ArrayShape *> expectArraysWhole(const LaserDocument &doc)
{
    const QList<Shape *> all = doc.allShapes(true);
    const QSet<Shape *> inDocument(all.cbegin(), all.cend());
    QList<ArrayShape *> arrays;
    QSet<Shape *> listed;
    for (Shape *s : all) {
        if (s->kind() != ShapeKind::Array)
            continue;
        auto *array = static_cast<ArrayShape *>(s);
        arrays.append(array);
        EXPECT_FALSE(array->sources.isEmpty()) << "an array without sources";
        for (Shape *source : std::as_const(array->sources)) {
            EXPECT_TRUE(inDocument.contains(source)) << "a source outside the document";
            EXPECT_EQ(source->arrayOwner, array);
            EXPECT_FALSE(listed.contains(source)) << "a source listed by two arrays";
            listed.insert(source);
        }
    }
    return arrays;
}

} // namespace testsupport
