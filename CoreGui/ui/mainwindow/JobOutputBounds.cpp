#include "ui/mainwindow/JobOutputBounds.h"

#include "core/MessageBoxes.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/Shape.h"

#include <QCoreApplication>

namespace {

// The texts' translation context, declared so that lupdate files them under it too.
struct MainWindowTexts
{
    Q_DECLARE_TR_FUNCTIONS(MainWindow)
};

// The frame flag decides what the bounds of a job or a frame show; whether the layer is set
// to output is left to the caller's walk.
constexpr bool kIgnoreOutputFlag = true;
constexpr bool kRequireFlag = false;

// Every shape of the tree below `first` that is not a group, depth first in draw order.
template<typename F>
void forEachLeaf(Shape *first, F &&f)
{
    for (Shape *s = first; s; s = s->nextShape()) {
        if (s->kind() == ShapeKind::Group)
            forEachLeaf(static_cast<GroupShape *>(s)->firstChild(), f);
        else
            f(s);
    }
}

Rect2 workspaceRect(const JobOutputScope &scope)
{
    return {0.0f, 0.0f, scope.workspaceSize.x, scope.workspaceSize.y};
}

// The selection and each array it feeds (once, over its selected sources only), without a
// workspace check: the operator chose exactly these shapes.
bool selectionBounds(const JobOutputScope &scope, Rect2 &bounds)
{
    bool any = false;
    QList<ArrayShape *> arrays;
    for (Shape *s : scope.selection) {
        if (!s)
            continue;
        s->addToOutputBounds(&scope.outputTransform, bounds, any, kIgnoreOutputFlag, kRequireFlag);
        if (s->arrayOwner && !arrays.contains(s->arrayOwner))
            arrays.append(s->arrayOwner);
    }
    for (ArrayShape *array : std::as_const(arrays)) {
        array->selectedOnly = true;
        array->addToOutputBounds(&scope.outputTransform, bounds, any, kIgnoreOutputFlag,
                                 kRequireFlag);
        array->selectedOnly = false;
    }
    return any;
}

bool considersForOutput(const Shape *s)
{
    const CutSetting *layer = s->cutSetting;
    return !layer || (layer->isToolLayer() && layer->frame) || layer->doOutput;
}

} // namespace

bool computeOutputBounds(const JobOutputScope &scope, Rect2 &bounds, bool allShapes,
                         bool checkBounds, bool &outOfBounds)
{
    outOfBounds = false;
    if (!scope.document)
        return false;
    if (scope.cutSelected && (scope.selectionOrigin || !allShapes))
        return selectionBounds(scope, bounds);

    const Rect2 bed = workspaceRect(scope);
    bool any = false;
    forEachLeaf(scope.document->firstShape(), [&](Shape *s) {
        if (!allShapes && !considersForOutput(s))
            return;
        if (checkBounds && !bed.contains(s->bounds())) {
            outOfBounds = true;
            return;
        }
        s->addToOutputBounds(&scope.outputTransform, bounds, any,
                             allShapes ? kIgnoreOutputFlag : kRequireFlag, kRequireFlag);
    });
    return any;
}

OutputCollection gatherOutputShapes(const JobOutputScope &scope, QList<Shape *> &list)
{
    if (scope.cutSelected) {
        // Insertion order, so that a job's partners come out in the order their users do.
        QList<Shape *> partners;
        for (Shape *s : scope.selection) {
            if (!s || !s->isOutputEnabled())
                continue;
            list.append(s);
            Shape *partner = s->partnerInUse();
            if (partner && !partners.contains(partner))
                partners.append(partner);
        }
        for (Shape *partner : std::as_const(partners)) {
            // A partner selected in its own right is listed already and goes out once.
            if (list.contains(partner))
                continue;
            partner->extraFlags |= ShapeExtra::partnerMark;
            list.append(partner);
        }
    } else if (scope.document) {
        for (Shape *s = scope.document->firstShape(); s; s = s->nextShape()) {
            if (s->kind() == ShapeKind::Array)
                s->extraFlags &= static_cast<uint8_t>(~ShapeExtra::partnerMark);
            if (s->isOutputEnabled())
                list.append(s);
        }
    }
    if (!list.isEmpty())
        return OutputCollection::Found;
    return scope.cutSelected && scope.selection.isEmpty() ? OutputCollection::NothingSelected
                                                          : OutputCollection::NoOutputLayers;
}

bool collectOutputShapes(const JobOutputScope &scope, QList<Shape *> &list,
                         const std::function<void()> &turnOffCutSelected)
{
    switch (gatherOutputShapes(scope, list)) {
    case OutputCollection::Found:
        return true;
    case OutputCollection::NothingSelected: {
        constexpr bool kDefaultOk = true;
        const bool ok = MessageBoxes::installed().showWarningOkOrChoice(
            MainWindowTexts::tr("Nothing Selected"),
            MainWindowTexts::tr("You have 'Cut Selected Graphics' enabled, but have not selected anything."),
            MainWindowTexts::tr("Turn off Cut Selected"), kDefaultOk);
        if (!ok && turnOffCutSelected)
            turnOffCutSelected();
        return false;
    }
    case OutputCollection::NoOutputLayers:
        MessageBoxes::installed().showWarningMessage(
            MainWindowTexts::tr("No Layers set to Output"), MainWindowTexts::tr("You have no layers in your project set to output."),
            false, true);
        return false;
    }
    return false;
}
