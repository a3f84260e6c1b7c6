#pragma once
// Closes open paths whose ends lie close together, replacing each closed one by a closed copy
// in one undo step. The Close Shapes window keeps one and reruns it as its controls change;
// the sources belong to the document, the copies to the undo step once recorded.

#include <QList>

#include <cstdint>

class Shape;

class CloseShapes
{
public:
    CloseShapes() = default;
    explicit CloseShapes(const QList<Shape *> &sources) : sources(sources) {}

    // True when at least one path was closed, and then "Close Shapes" is on the undo stack.
    // tolerance: how far apart two ends may lie and still be joined; average: meet halfway.
    bool run(float tolerance, bool average);

    QList<Shape *> sources;      // open paths, not owned
    QList<Shape *> replacements; // per source after a run: its closed copy, or null
    uint32_t foundCount = 0;
    uint32_t closedCount = 0;
};
