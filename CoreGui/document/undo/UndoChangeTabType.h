#pragma once
// Switches shapes between automatic and manual holding tabs; undo brings back the manual tab
// lists they had. The old type is that of the first shape. Shapes are not owned.

#include "core/geometry/Point2.h"
#include "document/undo/UndoNode.h"

#include <QList>

#include <map>

class Shape;

class UndoChangeTabType final : public UndoNode
{
public:
    UndoChangeTabType(const QList<Shape *> &shapes, bool automatic);

    QString name() const override;
    void undo() override;
    void redo() override;

private:
    void apply();

    QList<Shape *> shapes; // not owned
    bool automatic;
    bool oldAutomatic;
    std::map<Shape *, QList<Point2>> savedTabs;
};
