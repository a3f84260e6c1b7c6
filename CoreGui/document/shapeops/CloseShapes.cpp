/*
 * Clones each path source, tries to close the clone within the tolerance, and pushes one undo step
 * that holds just the pairs that closed.
 */
#include "document/shapeops/CloseShapes.h"

#include "core/AppGlobals.h"
#include "document/shapes/PathShape.h"
#include "document/undo/UndoReplaceShapes.h"
#include "document/undo/UndoStack.h"

namespace {

// Bake mode that leaves a pure translation in the transform.
constexpr int kBakeKeepingTranslation = 1;

} // namespace

bool CloseShapes::run(float tolerance, bool average)
{
    foundCount = 0;
    closedCount = 0;
    replacements.clear();
    if (sources.isEmpty())
        return false;

    QList<Shape *> closedSources;
    QList<Shape *> closedCopies;
    for (Shape *source : std::as_const(sources)) {
        ++foundCount;
        Shape *made = nullptr;
        if (source && source->kind() == ShapeKind::Path) {
            auto *copy = static_cast<PathShape *>(source->clone(nullptr));
            copy->arrayOwner = source->arrayOwner;
            copy->bakeTransform(kBakeKeepingTranslation);
            if (copy->closeGaps(tolerance, average)) {
                made = copy;
                ++closedCount;
                closedSources.append(source);
                closedCopies.append(copy);
            } else {
                delete copy;
            }
        }
        // Null, non-path and unclosed sources get an entry too, which keeps this list
        // index-aligned with sources: if only the second of three closes, it holds null, copy,
        // null.
        replacements.append(made);
    }
    // Returning here keeps an undo step with nothing in it off the stack.
    if (closedCopies.isEmpty())
        return false;
    appGlobals.undoStack.push(new UndoReplaceShapes(closedSources, closedCopies, QStringLiteral("Close Shapes")));
    return true;
}
