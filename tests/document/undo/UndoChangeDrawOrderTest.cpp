// Draw-order changes: the apply follows the list walk shape by shape (a shape that earlier
// moves left without a neighbour stays put), and undo gives back the exact former order
// however many shapes moved, redo the applied one.

#include "document/undo/UndoChangeDrawOrder.h"

#include "document/undo/ShapeUndoScene.h"
#include "support/DocumentSnapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using testsupport::DocumentSnapshot;
using namespace undoscene;

namespace {


} // namespace

TEST(UndoChangeDrawOrder, WalksTheListAndUndoRestoresTheExactOrder)
{
    // The scene's shapes, bottom first: path P, text T, crop C, image I, source S, array A,
    // locked L.
    struct Case
    {
        const char *listed;
        bool forward;
        bool toEnd;
        const char *after;
        const char *name;
    };
    const Case cases[] = {
        {"PT", true, false, "PTCISAL", "Move selection forward"}, // P passes T, then T passes P
        {"L", true, false, "PTCISAL", "Move selection forward"},  // nothing can move
        {"P", false, false, "PTCISAL", "Move selection back"},
        {"S", false, false, "PTCSIAL", "Move selection back"},
        {"IC", false, false, "PTCISAL", "Move selection back"},
        {"C", true, true, "PTISALC", "Move selection forward"},
        {"CP", true, true, "TISALCP", "Move selection forward"},
        {"TP", false, true, "TPCISAL", "Move selection back"}, // P, first already, is left out
        {"AI", false, true, "IAPTCSL", "Move selection back"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.listed);
        Scene s;
        const QList<Shape *> before = topLevel(s.doc);
        const QString letters = QStringLiteral("PTCISAL");
        const auto shapeOf = [&](QChar ch) { return before[letters.indexOf(ch)]; };
        const auto orderOf = [&](const char *text) {
            QList<Shape *> out;
            for (QChar ch : QString::fromLatin1(text))
                out.append(shapeOf(ch));
            return out;
        };
        const DocumentSnapshot snapshot = DocumentSnapshot::of(s.doc);
        UndoChangeDrawOrder cmd(orderOf(c.listed), c.forward, c.toEnd);
        EXPECT_EQ(cmd.name(), QString::fromLatin1(c.name));
        EXPECT_EQ(topLevel(s.doc), orderOf(c.after));
        EXPECT_EQ(types(s.recorder.take()), std::vector<int>{kGeometryChanged});
        cmd.undo();
        EXPECT_EQ(topLevel(s.doc), before);
        EXPECT_EQ(DocumentSnapshot::of(s.doc), snapshot);
        EXPECT_EQ(types(s.recorder.take()), std::vector<int>{kGeometryChanged});
        cmd.redo();
        EXPECT_EQ(topLevel(s.doc), orderOf(c.after));
    }
}

TEST(UndoChangeDrawOrder, RandomMovesOfSeveralShapesUndoExactly)
{
    constexpr int kRounds = 400;
    constexpr int kExtraShapes = 9;
    std::mt19937 rng(20240611u);
    Scene s;
    for (int i = 0; i < kExtraShapes; ++i)
        s.doc.addShape(rectAt({float(i) * 3.0f, 0.0f}, 1 + i % 4), true);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        QList<Shape *> order = topLevel(s.doc);
        QList<Shape *> pool = order;
        std::shuffle(pool.begin(), pool.end(), rng);
        const int count = 1 + int(rng() % 6);
        const QList<Shape *> listed = pool.mid(0, count);
        const bool forward = rng() % 2;
        const bool toEnd = rng() % 2;
        UndoChangeDrawOrder cmd(listed, forward, toEnd);
        const QList<Shape *> applied = topLevel(s.doc);
        EXPECT_EQ(applied.size(), order.size());
        cmd.undo();
        ASSERT_EQ(topLevel(s.doc), order);
        cmd.redo();
        ASSERT_EQ(topLevel(s.doc), applied);
        if (round % 2)
            cmd.undo(); // the next round starts from either state
    }
}
