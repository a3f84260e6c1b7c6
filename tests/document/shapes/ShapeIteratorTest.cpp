#include "document/shapes/GroupShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/ShapeIterator.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// a, g1 { b, g2 { c }, e }, g3 { }, f  -- built in a document-like chain.
struct Chain
{
    Chain()
    {
        for (Shape *s : {static_cast<Shape *>(a), static_cast<Shape *>(g1), static_cast<Shape *>(g3), static_cast<Shape *>(f)})
            list.append(s);
        g1->addChild(b, false);
        g2->addChild(c, false);
        g1->addChild(g2, false);
        g1->addChild(e, false);
        names = {{a, "a"}, {b, "b"}, {c, "c"}, {e, "e"}, {f, "f"}, {g1, "g1"}, {g2, "g2"}, {g3, "g3"}};
    }
    QString walk(Shape *first, bool descend) const
    {
        QStringList seen;
        ShapeIterator it(first);
        if (it.current()) {
            do
                seen << names.value(it.current());
            while (it.next(descend));
        }
        return seen.join(' ');
    }

    MinList list; // owns the top-level shapes
    RectShape *a = new RectShape, *b = new RectShape, *c = new RectShape, *e = new RectShape, *f = new RectShape;
    GroupShape *g1 = new GroupShape, *g2 = new GroupShape, *g3 = new GroupShape;
    QHash<Shape *, QString> names;
};

} // namespace

TEST(ShapeIterator, WalksPreOrderIntoGroupsOrStaysAtOneLevel)
{
    Chain ch;
    struct Case { Shape *first; bool descend; const char *expected; };
    const Case cases[] = {
        {ch.a, true, "a g1 b g2 c e g3 f"},
        {ch.a, false, "a g1 g3 f"},
        // A walk started inside a chain visits the rest of that chain only.
        {ch.b, true, "b g2 c e"},
        {ch.g2, false, "g2 e"},
        {ch.g3, true, "g3 f"},
        {nullptr, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(ch.walk(c.first, c.descend), QString::fromLatin1(c.expected));
    }
}

TEST(ShapeIterator, AnEmptyLastGroupEndsTheWalkUnlessASiblingIsPending)
{
    GroupShape outer;
    auto *inner = new GroupShape; // empty, last of its chain
    outer.addChild(inner, false);

    ShapeIterator alone(inner);
    EXPECT_FALSE(alone.next(true));
    EXPECT_EQ(alone.current(), nullptr);

    // The outer group's next sibling was pushed on entry: the walk goes on there.
    MinList chain; // owns its shapes
    auto *after = new RectShape;
    auto *outerPtr = new GroupShape;
    outerPtr->addChild(new GroupShape, false);
    chain.append(outerPtr);
    chain.append(after);
    ShapeIterator it(outerPtr);
    ASSERT_TRUE(it.next(true));
    EXPECT_EQ(it.current(), outerPtr->firstChild());
    ASSERT_TRUE(it.next(true));
    EXPECT_EQ(it.current(), after);
    EXPECT_FALSE(it.next(true));
}
