#pragma once
// Gathers top-level shapes (with the top-level partners they stand on or carry) into a new
// group at the top of the document. Owns the empty group while undone.

#include "core/geometry/Matrix2x3.h"
#include "document/undo/UndoNode.h"

#include <QList>

class ArrayShape;
class GroupShape;
class Shape;

class UndoGroupShapes final : public UndoNode
{
public:
    // The shapes must be top-level shapes of the document; locked ones stay out.
    explicit UndoGroupShapes(const QList<Shape *> &shapes);
    ~UndoGroupShapes() override;

    UndoGroupShapes(const UndoGroupShapes &) = delete;
    UndoGroupShapes &operator=(const UndoGroupShapes &) = delete;

    QString name() const override;
    void undo() override;
    void redo() override;

    struct Member
    {
        Shape *previous = nullptr; // predecessor in the document, taken at each apply
        Shape *shape = nullptr;
        Matrix2x3 transform;
        ArrayShape *array = nullptr; // the array the shape fed
    };

    bool ownsGroup = false;
    GroupShape *group = nullptr;
    QList<Member> members; // in grouping order
    ArrayShape *groupArray = nullptr; // the one array every fed member shared, else null
};
