#pragma once
// Paths and undo steps as text, for tables of expected results: a path's points along its
// primitive list, every top-level path of a document, and the commands of the newest step.

#include "core/AppGlobals.h"
#include "document/LaserDocument.h"
#include "document/shapes/PathShape.h"
#include "document/undo/UndoGroup.h"
#include "document/undo/UndoStack.h"

#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

// A path as text: its points along the primitive list, " |" where a run breaks, " z" where
// the last primitive ends on the first one's start.
inline std::string describe(const PathShape &p)
{
    std::string out;
    const auto point = [&](int v) {
        const Point2 q = p.worldTransform().map(p.vertexPos(v));
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s%g,%g", out.empty() ? "" : " ", q.x, q.y);
        out += buf;
    };
    const int n = p.primCount();
    for (int i = 0; i < n; ++i) {
        const PathPrimitive &prim = p.prims.at(i);
        if (i == 0) {
            point(prim.p0);
        } else if (prim.p0 != p.prims.at(i - 1).p1) {
            out += " |";
            point(prim.p0);
        }
        if (i == n - 1 && n > 1 && prim.p1 == p.prims.at(0).p0)
            out += " z";
        else
            point(prim.p1);
    }
    return out;
}

// Every top-level path of the document, bottom first.
inline std::vector<std::string> describeDocument(const LaserDocument &doc)
{
    std::vector<std::string> out;
    for (Shape *s = doc.firstShape(); s; s = s->nextShape())
        if (s->kind() == ShapeKind::Path)
            out.push_back(describe(*static_cast<PathShape *>(s)));
    return out;
}

// The commands inside the newest step, oldest first (a nested group by its name); the step
// itself when it is no group.
inline std::vector<std::string> newestStepCommands()
{
    std::vector<std::string> out;
    auto *top = static_cast<UndoNode *>(appGlobals.undoStack.undoList.head);
    if (!top)
        return out;
    if (top->typeId() != UndoType::Group)
        return {top->name().toStdString()};
    for (MinNode *n = static_cast<UndoGroup *>(top)->children.tail; n; n = n->prev)
        out.push_back(static_cast<UndoNode *>(n)->name().toStdString());
    return out;
}

} // namespace testsupport
