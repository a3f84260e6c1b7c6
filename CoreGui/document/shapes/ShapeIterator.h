#pragma once
// A depth-first, pre-order walk over a chain of shapes that can descend into groups: a group
// is visited before its members. Lives for one walk; it owns nothing.

#include <QList>

class Shape;

class ShapeIterator
{
public:
    // Starts on `first`; the walk also visits every shape after it in its chain.
    explicit ShapeIterator(Shape *first) : cur(first) {}

    Shape *current() const { return cur; }
    // Moves on, into a group's members when descend is set; false once the walk is over.
    bool next(bool descend);

private:
    Shape *cur = nullptr;
    QList<Shape *> pending; // next siblings of the groups entered, used as a stack
};
