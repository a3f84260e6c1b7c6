#include "ui/tools/BarCodeCreation.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/LaserDocument.h"
#include "document/shapes/BarCodeShape.h"
#include "document/undo/UndoChangeSelection.h"
#include "document/undo/UndoDeleteShapes.h"
#include "document/undo/UndoImportShape.h"
#include "document/undo/UndoNode.h"
#include "document/undo/UndoStack.h"
#include "ui/dialogs/BarCodeWidget.h"

#include <QString>

namespace {

// A member of the creation step that does nothing but tell when the step is destroyed. The
// undo stack may free the step (a new edit ends the redo history) while the dialog is open,
// and a new step may then be given the same address.
class StepWatch final : public UndoNode
{
public:
    explicit StepWatch(std::shared_ptr<bool> alive) : alive(std::move(alive)) { *this->alive = true; }
    ~StepWatch() override { *alive = false; }

    QString name() const override { return QString::fromLatin1(BarCodeCreation::kUndoName); }
    void undo() override {}
    void redo() override {}

private:
    std::shared_ptr<bool> alive;
};

} // namespace

std::unique_ptr<BarCodeCreation> BarCodeCreation::record(BarCodeShape *shape)
{
    std::unique_ptr<BarCodeCreation> creation(new BarCodeCreation);
    creation->shape = shape;
    creation->stepAlive = std::make_shared<bool>(false);
    UndoStack &stack = appGlobals.undoStack;
    const QString name = QString::fromLatin1(kUndoName);
    stack.beginGroup();
    stack.push(new UndoImportShape(shape, name, nullptr));
    stack.setGroupName(name);
    stack.push(new UndoChangeSelection(QList<Shape *>{shape}));
    stack.push(new StepWatch(creation->stepAlive));
    stack.endGroup();
    creation->step = static_cast<const UndoNode *>(stack.undoList.head);
    return creation;
}

BarCodeCreation::~BarCodeCreation() = default;

void BarCodeCreation::setDialog(BarCodeWidget *widget)
{
    dialog = widget;
}

bool BarCodeCreation::creationIsNewestStep() const
{
    return stepAlive && *stepAlive && appGlobals.undoStack.undoList.head == step;
}

bool BarCodeCreation::barCodeInDocument() const
{
    const LaserDocument *document = appGlobals.document;
    if (!document || !document->containsShape(shape))
        return false;
    // Found in the document, so alive; a different shape at a reused address is no bar code.
    return static_cast<const Shape *>(shape)->kind() == ShapeKind::BarCode;
}

void BarCodeCreation::close(bool accepted)
{
    if (accepted) {
        if (!dialog || !barCodeInDocument())
            return;
        shape->content = dialog->content();
        shape->setEvalMode(dialog->evalMode());
        shape->setVariableOffset(dialog->variableOffset());
        shape->settings = dialog->settings();
        shape->markSymbolChanged();
        return;
    }
    UndoStack &stack = appGlobals.undoStack;
    if (creationIsNewestStep()) {
        stack.undo();
        stack.clearRedo();
    } else if (barCodeInDocument()) {
        stack.push(new UndoDeleteShapes(shape, true));
    }
    sendLaserEvent(LaserEventType::UndoApplied);
}
