// Duplicating a selection that holds an array: the copy is a new array over copies of its own
// sources, however the selection names them, and stays so through undo, redo, save and reload.

#include "document/undo/UndoDuplicateShapes.h"

#include "document/undo/ShapeUndoScene.h"
#include "support/ArraysWhole.h"
#include "support/DocumentSnapshot.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <functional>
#include <memory>

using testsupport::DocumentSnapshot;
using testsupport::expectArraysWhole;
using namespace undoscene;

namespace {

// How many copies each array generates for output (the copies are freed again).
QList<qsizetype> instanceCounts(const QList<ArrayShape *> &arrays)
{
    QList<qsizetype> counts;
    for (ArrayShape *a : arrays) {
        const QList<Shape *> generated = a->takeInstances();
        counts.append(generated.size());
        qDeleteAll(generated);
    }
    return counts;
}

} // namespace

TEST(UndoDuplicateShapes, ASelectionWithAnArrayGivesANewArrayOverCopiesOfItsSources)
{
    struct Case
    {
        const char *what;
        std::function<QList<Shape *>(Scene &)> listed;
        bool destroyUndone;
    };
    const Case cases[] = {
        {"{array}", [](Scene &s) { return QList<Shape *>{s.array}; }, false},
        {"{source, array}", [](Scene &s) { return QList<Shape *>{s.source, s.array}; }, true},
        {"{array, source}", [](Scene &s) { return QList<Shape *>{s.array, s.source}; }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        // Two columns over one rectangle: one generated copy.
        const QList<qsizetype> perArray = instanceCounts({s.array});
        ASSERT_EQ(perArray, QList<qsizetype>{1});
        const qsizetype shapesBefore = s.doc.allShapes(true).size();
        const DocumentSnapshot before = DocumentSnapshot::of(s.doc);

        auto cmd = std::make_unique<UndoDuplicateShapes>(c.listed(s));
        const DocumentSnapshot after = DocumentSnapshot::of(s.doc);
        const QList<Shape *> copies = cmd->copier.copies;
        const auto expectApplied = [&] {
            const QList<ArrayShape *> arrays = expectArraysWhole(s.doc);
            ASSERT_EQ(arrays.size(), 2);
            EXPECT_EQ(s.array->sources, QList<Shape *>{s.source});
            ArrayShape *copy = arrays[0] == s.array ? arrays[1] : arrays[0];
            ASSERT_TRUE(copies.contains(copy));
            // The source is copied once, whether it was listed or not.
            ASSERT_EQ(copies.size(), 2);
            ASSERT_EQ(copy->sources.size(), 1);
            EXPECT_TRUE(copies.contains(copy->sources.first()));
            EXPECT_EQ(copy->sources.first()->kind(), ShapeKind::Rect);
            EXPECT_EQ(s.doc.allShapes(true).size(), shapesBefore + 2);
            EXPECT_EQ(selectedSet(), asSet(copies));
            EXPECT_EQ(instanceCounts(arrays), perArray + perArray);
        };
        expectApplied();

        cmd->undo();
        EXPECT_EQ(DocumentSnapshot::of(s.doc), before);
        EXPECT_EQ(expectArraysWhole(s.doc), QList<ArrayShape *>{s.array});
        EXPECT_EQ(s.source->arrayOwner, s.array);
        cmd->redo();
        EXPECT_EQ(DocumentSnapshot::of(s.doc), after);
        EXPECT_EQ(cmd->copier.copies, copies);
        expectApplied();

        for (const int32_t formatVersion : {0, 1}) {
            SCOPED_TRACE(formatVersion);
            QByteArray bytes;
            QBuffer out(&bytes);
            out.open(QIODevice::WriteOnly);
            ASSERT_TRUE(s.doc.saveProject(&out, formatVersion, QString()));
            LaserDocument loaded;
            QBuffer in(&bytes);
            in.open(QIODevice::ReadOnly);
            ASSERT_TRUE(loaded.loadProject(&in));
            EXPECT_EQ(loaded.allShapes(true).size(), s.doc.allShapes(true).size());
            const QList<ArrayShape *> arrays = expectArraysWhole(loaded);
            ASSERT_EQ(arrays.size(), 2);
            for (ArrayShape *a : arrays)
                EXPECT_EQ(a->sources.size(), 1);
            EXPECT_EQ(instanceCounts(arrays), perArray + perArray);
        }
        // Freed in either state: undone, the command owns the copies and deletes them.
        if (c.destroyUndone)
            cmd->undo();
    }
}
