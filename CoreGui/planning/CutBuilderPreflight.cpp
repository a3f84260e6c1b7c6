// The checks a build makes before it spends time on a job: outlines lying twice on one layer
// and open outlines on layers that fill (right after flattening), and layer settings that
// will most likely not do what the user expects (after the passes). Both ask the user
// whether to go on; "Show me" selects the offending document shapes as one undo step.

#include "planning/CutBuilder.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RasterBurnCursor.h"
#include "document/shapes/RasterRows.h"
#include "document/shapes/Shape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/undo/UndoChangeSelection.h"
#include "document/undo/UndoStack.h"
#include "document/undo/UndoUngroupSingleShapes.h"
#include "laser/Protocol.h"

#include <QCoreApplication>
#include <QDebug>
#include <QProgressDialog>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Two outlines whose bounds agree this closely on position and size are compared point by
// point; the sorted table is walked only while x stays within it.
constexpr float kDuplicateBoundsTolerance = 0.025f;
// How closely the points of two outlines must agree for one to be a copy of the other.
constexpr float kDuplicateOutlineTolerance = 0.0125f;

// Leads shorter than this do nothing.
constexpr float kMinLeadLength = 0.01f;
// A per-vertex power of full power leaves the layer's power as it is.
constexpr float kFullVertexPower = 1.0f;

// Answers of the three-button pre-flight warnings, in button order.
enum PreflightChoice : int { ChoiceContinue = 0, ChoiceShowMe = 1, ChoiceCancel = 2 };
// Makes the third button ("Cancel") the default.
constexpr int kThirdButtonDefault = 1;

QString builderText(const char *text, const char *disambiguation = nullptr)
{
    return QCoreApplication::translate("CutBuilder", text, disambiguation);
}

// Document shapes in the order they were found, each once.
struct ShapeSet
{
    QList<Shape *> shapes;
    QSet<Shape *> seen;

    void add(Shape *shape)
    {
        if (shape && !seen.contains(shape)) {
            seen.insert(shape);
            shapes.append(shape);
        }
    }
};

int askPreflight(const char *title, const char *titleContext, const char *text, int count)
{
    return MessageBoxes::installed().showWarningThreeChoice(
        builderText(title, titleContext), builderText(text).arg(count), builderText("Continue"),
        builderText("Show me", "show me what is causing the problem"), builderText("Cancel"),
        kThirdButtonDefault);
}

// Whether shape is one of the plan's scratch objects or lies inside one: an array copy is no
// document shape, and neither are its members.
bool withinScratch(const Shape *shape, const QSet<const Shape *> &scratch)
{
    for (const Shape *s = shape; s; s = s->parent)
        if (scratch.contains(s))
            return true;
    return false;
}

// "  %0 : %1", with "  (sub-layer %2)" for the job-local setting of a later sub-layer.
QString layerLine(const CutSetting *setting, bool withSubLayer)
{
    const QString index = QString::number(setting->paletteEntry ? setting->paletteEntry->index : 0);
    if (withSubLayer && setting->sourceSubLayer >= 1)
        return builderText("  %0 : %1  (sub-layer %2)")
            .arg(index, setting->name, QString::number(setting->sourceSubLayer + 1));
    return builderText("  %0 : %1").arg(index, setting->name);
}

QString layerSentence(const char *text, const CutSetting *setting)
{
    const QString index = QString::number(setting->paletteEntry ? setting->paletteEntry->index : 0);
    return builderText(text).arg(index, setting->name);
}

// Settings in the order they were first met, each once.
struct SettingList
{
    QList<CutSetting *> settings;

    void add(CutSetting *setting)
    {
        if (!settings.contains(setting))
            settings.append(setting);
    }
    bool isEmpty() const { return settings.isEmpty(); }
};

// Minimum and maximum power are the same for an enabled laser: a power scale has no range
// to work in.
bool powerRangeEmpty(const SubLayer &main)
{
    return (main.enableLaser1 && main.minPower == main.maxPower)
        || (main.enableLaser2 && main.minPower2 == main.maxPower2);
}

// The pass count the user gave the layer: by now the job-local copy of a 3D slice counts one
// pass whatever the document says, its slices being planned already.
int32_t documentPassCount(const CutSetting &setting)
{
    const CutSetting *document = setting.sourceSetting;
    if (document && setting.sourceSubLayer >= 0 && setting.sourceSubLayer < document->subLayers.size())
        return document->subLayers.at(setting.sourceSubLayer).numPasses;
    return setting.constMainSubLayer().numPasses;
}

bool hasVertexPower(const PathShape &outline)
{
    if (outline.rasterRows) {
        // Every vertex of a raster output held as rows is an end of one of its burns.
        RasterBurnCursor burns(outline);
        while (burns.next())
            if (burns.from().c0x != kFullVertexPower || burns.to().c0x != kFullVertexPower)
                return true;
        return false;
    }
    for (int i = 0; i < outline.vertCount(); ++i)
        if (outline.verts.at(i).c0x != kFullVertexPower)
            return true;
    return false;
}

} // namespace

void CutBuilder::selectProblemShapes(const QList<Shape *> &shapes, const QString &stepName)
{
    if (!appGlobals.document) {
        qWarning().noquote() << "CutBuilder: no document to select the problem shapes in";
        return;
    }
    QSet<const Shape *> scratchObjects;
    for (const std::unique_ptr<Shape> &s : scratch)
        scratchObjects.insert(s.get());
    // Scratch objects go first: taken out of their groups they would enter the document.
    QList<Shape *> selection;
    QList<Shape *> grouped;
    for (Shape *shape : shapes) {
        if (withinScratch(shape, scratchObjects))
            continue;
        selection.append(shape);
        if (shape->parent)
            grouped.append(shape);
    }

    UndoStack &stack = appGlobals.undoStack;
    if (!grouped.isEmpty()) {
        stack.beginGroup();
        stack.setGroupName(stepName);
        // Out of their groups, so that they can be selected one by one.
        stack.push(new UndoUngroupSingleShapes(grouped));
    }
    stack.push(new UndoChangeSelection(selection));
    if (!grouped.isEmpty())
        stack.endGroup();
}

bool CutBuilder::checkDuplicatesAndOpenShapes()
{
    // Duplicates: the bounds sorted in descending order, so that candidates for one entry
    // follow it within a short window of x.
    struct Entry
    {
        Rect2 bounds;
        Shape *shape;
        bool removed;
    };
    std::vector<Entry> table;
    table.reserve(size_t(output.size()));
    for (Shape *shape : std::as_const(output)) {
        if (!shape)
            continue;
        const Rect2 &b = shape->bounds();
        // Not comparable, and it would break the ordering of the sort.
        if (!std::isfinite(b.x) || !std::isfinite(b.y) || !std::isfinite(b.width)
            || !std::isfinite(b.height))
            continue;
        table.push_back({b, shape, false});
    }
    std::sort(table.begin(), table.end(), [](const Entry &a, const Entry &b) {
        if (a.bounds.x != b.bounds.x)
            return a.bounds.x > b.bounds.x;
        if (a.bounds.y != b.bounds.y)
            return a.bounds.y > b.bounds.y;
        if (a.bounds.width != b.bounds.width)
            return a.bounds.width > b.bounds.width;
        return a.bounds.height > b.bounds.height;
    });

    // Where each run of equal x ends: inside a run y falls, so once it is out of reach the
    // rest of the run is too (a column of shapes would otherwise compare every pair).
    std::vector<size_t> runEnd(table.size());
    for (size_t k = table.size(); k-- > 0;)
        runEnd[k] = k + 1 < table.size() && table[k + 1].bounds.x == table[k].bounds.x
            ? runEnd[k + 1]
            : k + 1;

    // An entry found to be a duplicate leaves the table (it is marked, not erased: erasing
    // would make a job of many copies quadratic); the plan keeps the shape.
    int duplicateCount = 0;
    ShapeSet duplicates;
    for (size_t i = 0; i + 1 < table.size(); ++i) {
        Entry &a = table[i];
        if (a.removed)
            continue;
        PathShape *outlineA = a.shape->outlinePath();
        for (size_t l = i + 1; l < table.size(); ++l) {
            Entry &b = table[l];
            if (std::fabs(a.bounds.x - b.bounds.x) >= kDuplicateBoundsTolerance)
                break;
            if (std::fabs(a.bounds.y - b.bounds.y) >= kDuplicateBoundsTolerance) {
                if (b.bounds.x == a.bounds.x)
                    l = runEnd[l] - 1;
                continue;
            }
            if (b.removed)
                continue;
            if (std::hypot(a.bounds.width - b.bounds.width, a.bounds.height - b.bounds.height)
                >= kDuplicateBoundsTolerance)
                continue;
            PathShape *outlineB = b.shape->outlinePath();
            if (!outlineA || !outlineB || outlineA->cutSetting != outlineB->cutSetting)
                continue;
            if (!outlineA->isDuplicateOf(*outlineB, kDuplicateOutlineTolerance))
                continue;
            if (Shape *source = sourceOf.value(b.shape)) {
                duplicates.add(source);
                ++duplicateCount;
            }
            b.removed = true;
        }
    }

    if (duplicateCount > 0) {
        const int choice = askPreflight(
            "Duplicate shapes found", "shapes that were duplicated in place found",
            "%1 shape(s) were duplicates on the same layer, and likely not intended.\n\nContinue?",
            duplicateCount);
        if (choice == ChoiceShowMe) {
            selectProblemShapes(duplicates.shapes, QStringLiteral("Select duplicate shapes"));
            problemShown = true;
            return false;
        }
        if (choice != ChoiceContinue)
            return false;
    }

    // Open shapes on layers that fill: they stay in the plan, and the sub-layer stage gives
    // them no fill pass.
    int openCount = 0;
    ShapeSet open;
    for (qsizetype i = output.size() - 1; i >= 0; --i) {
        Shape *shape = output[i];
        if (!shape) {
            output.removeAt(i);
            continue;
        }
        if (!shape->cutSetting) {
            output.removeAt(i);
            discardShape(shape);
            continue;
        }
        if (shape->kind() != ShapeKind::Path || !shape->cutSetting->hasFill()
            || static_cast<PathShape *>(shape)->allSubpathsClosed())
            continue;
        ++openCount;
        open.add(sourceOf.value(shape));
    }

    if (openCount == 0)
        return true;
    const int choice = askPreflight(
        "Open shapes skipped", "shapes that were unconnected / left open will be skipped",
        "%1 shape(s) were set to fill, but weren't closed.\nThese have been removed as they "
        "cause problems.\n\nContinue?",
        openCount);
    if (choice == ChoiceShowMe) {
        selectProblemShapes(open.shapes, QStringLiteral("Select open shapes"));
        problemShown = true;
        return false;
    }
    return choice == ChoiceContinue;
}

bool CutBuilder::checkLayers(Protocol *protocol, QProgressDialog *dialog)
{
    for (CutSetting *setting : std::as_const(jobSettings)) {
        if (!setting || setting->subLayers.isEmpty())
            continue;
        const SubLayer &main = setting->constMainSubLayer();
        if (setting->hasLine() && (main.leadIn || main.leadOut) && main.leadLength < kMinLeadLength)
            warnings.append(layerSentence(
                "Layer %0 (%1) has Lead In/Out enabled, but with zero length", setting));
        if (setting->isImage() && setting->ditherMode == DitherMode::Slice3D
            && documentPassCount(*setting) == 1)
            warnings.append(layerSentence(
                "Layer %0 (%1) is set to 3D Slice, but is set to a single pass", setting));
    }

    // Streaming and galvo devices have no tube settings to read.
    const bool streamingOrGalvo = protocol && (protocol->IsStreaming() || protocol->IsGalvo());
    bool laser1RF = false;
    bool laser2RF = false;
    if (protocol && !streamingOrGalvo && protocol->device()) {
        protocol->device()->getBool(QStringLiteral("Laser1IsRFTube"), laser1RF);
        protocol->device()->getBool(QStringLiteral("Laser2IsRFTube"), laser2RF);
    }
    const bool minPower = protocol && protocol->SupportsMinPower();

    SettingList scaledImages; // power scale without range, on grayscale images
    SettingList scaledPaths;  // the same, on paths with per-vertex power
    SettingList zeroMinimum;
    SettingList kerfOnOpen;
    for (Shape *shape : std::as_const(output)) {
        if (!shape || !shape->cutSetting || shape->cutSetting->subLayers.isEmpty())
            continue;
        CutSetting *setting = shape->cutSetting;
        const SubLayer &main = setting->constMainSubLayer();
        // By now the rasterising stage has turned most images into raster paths; those still
        // count as the image they came from.
        const Shape *source = sourceOf.value(shape, nullptr);
        if (shape->kind() == ShapeKind::Bitmap
            || (source && source->kind() == ShapeKind::Bitmap && setting->isImage())) {
            if (setting->ditherMode == DitherMode::Grayscale && powerRangeEmpty(main))
                scaledImages.add(setting);
            continue;
        }
        PathShape *outline = shape->outlinePath();
        if (!outline || (outline->rasterRows ? outline->rasterRows->vertexCount : outline->vertCount()) < 1)
            continue;
        if (minPower) {
            if (powerRangeEmpty(main) && hasVertexPower(*outline))
                scaledPaths.add(setting);
            if (!streamingOrGalvo
                && ((main.enableLaser1 && main.minPower == 0.0f && !laser1RF)
                    || (main.enableLaser2 && main.minPower2 == 0.0f && !laser2RF)))
                zeroMinimum.add(setting);
        }
        if (setting->hasLine() && main.kerf != 0.0f && !shape->isClosed())
            kerfOnOpen.add(setting);
    }

    if (!scaledPaths.isEmpty() || !scaledImages.isEmpty()) {
        warnings.append(builderText("Shapes on the following layers have power scale applied,\n"
                                    "but Min Power is set equal to Max Power:"));
        for (const CutSetting *s : std::as_const(scaledPaths.settings))
            warnings.append(layerLine(s, false));
        for (const CutSetting *s : std::as_const(scaledImages.settings))
            warnings.append(layerLine(s, false));
    }
    if (!zeroMinimum.isEmpty()) {
        warnings.append(builderText("The following layer(s) have Power Min set to 0,\n"
                                    "which could cause the laser tube not to fire:"));
        for (const CutSetting *s : std::as_const(zeroMinimum.settings))
            warnings.append(layerLine(s, true));
    }
    if (!kerfOnOpen.isEmpty()) {
        warnings.append(builderText(
            "The following layer(s) have a non-zero Kerf Offset, but this layer contains one or "
            "more shapes that are not closed, so Kerf Offset will not be applied to them:"));
        for (const CutSetting *s : std::as_const(kerfOnOpen.settings))
            warnings.append(layerLine(s, true));
    }

    if (warnings.isEmpty())
        return true;

    // The question is modal on its own; the progress dialog would stand in front of it.
    const int value = dialog ? dialog->value() : 0;
    if (dialog)
        dialog->close();
    QString text;
    for (const QString &line : std::as_const(warnings))
        text += line + QLatin1Char('\n');
    text += QLatin1Char('\n') + builderText("Do you wish to continue?");
    if (!MessageBoxes::installed().showWarningMessage(builderText("Troubleshooting"), text, true,
                                                      false))
        return false;
    if (dialog) {
        dialog->open();
        dialog->reset();
        dialog->setValue(value);
        dialog->show();
    }
    return true;
}
