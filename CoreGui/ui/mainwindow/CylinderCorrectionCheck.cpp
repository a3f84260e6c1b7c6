/*
 * Decides whether a design can be output under the driver's cylinder correction, and draws the
 * area that can. The check reads the correction from the protocol, builds a CylinderWarp from it
 * and measures the shapes; only a failure fills the valid area and, if wanted, asks the user. A
 * caller that gets ShowValidArea back can hand that same rectangle to showValidCorrectionArea(),
 * which works on the global document and undo stack.
 */
#include "ui/mainwindow/CylinderCorrectionCheck.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/LayerPaletteEntry.h"
#include "document/undo/UndoChangeSelection.h"
#include "document/undo/UndoCreateRect.h"
#include "document/undo/UndoGroup.h"
#include "laser/Protocol.h"
#include "planning/CylinderWarp.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// The texts' translation context, declared so that lupdate files them under it too.
struct MainWindowTexts
{
    Q_DECLARE_TR_FUNCTIONS(MainWindow)
};

// What a driver that reports nothing means: correction off, along x, a 50 mm cylinder seen
// from 100 mm, its outside.
constexpr int32_t kDefaultAxis = 0;
constexpr float kDefaultDiameter = 50.0f;
constexpr float kDefaultMirrorDistance = 100.0f;
constexpr int kSignificantDigits = 6;
constexpr QChar kDiameterSign(0x2300);
// The three-choice box: 1 makes its third button the default and the Escape answer, and its
// answers 0, 1, 2 follow the check's codes from 2 on.
constexpr int kThirdIsDefault = 1;

QString lengthText(float mm, const DisplayUnits &units)
{
    // With a length factor of 1/25.4, 50 mm reads 1.9685: six significant digits, trailing zeros
    // dropped.
    return QString::number(double(mm * units.lengthFactor), 'g', kSignificantDigits)
           + units.lengthAbbrev;
}

} // namespace

int checkCylinderCorrection(const CylinderCheckMachine &machine, const QList<Shape *> &shapes,
                            Rect2 &validArea, bool ask, bool forceFail)
{
    Protocol *protocol = machine.protocol;
    if (!protocol || !protocol->SupportsCylinderCorrection())
        return CylinderCheck::Passes;

    bool enabled = false;
    int32_t axis = kDefaultAxis;
    float diameter = kDefaultDiameter;
    float mirrorDistance = kDefaultMirrorDistance;
    bool convex = true;
    // A failed read counts as correction off, even if the driver had already set enabled.
    if (!protocol->GetCylinderCorrection(enabled, axis, diameter, mirrorDistance, convex))
        enabled = false;
    if (!enabled)
        return CylinderCheck::Passes;

    const bool galvo = protocol->IsGalvo();
    // A galvo of 110 x 100 passes 110; other machines pass 0.
    const float fieldSize = galvo ? std::max(machine.deviceSize.x, machine.deviceSize.y) : 0.0f;
    CylinderWarp warp(galvo, uint32_t(axis), diameter, convex, mirrorDistance, fieldSize);
    float rangeMin = 0.0f;
    float rangeMax = 0.0f;
    // measureRange() stands first, so it runs with forceFail too; forceFail only overrules a good
    // result.
    if (warp.measureRange(shapes, rangeMin, rangeMax) && !forceFail)
        return CylinderCheck::Passes;

    // Written only from here on: when the check passes, the caller's rectangle keeps its old
    // value.
    validArea = warp.validBoundary(machine.machineSize.x, machine.machineSize.y);
    if (!ask)
        return CylinderCheck::ImpossibleSilent;

    // The three-string arg() fills %2 to %4 in one pass, so a percent sign inside one of the texts
    // is not taken for a place marker.
    const QString text =
        MainWindowTexts::tr("With the given cylinder correction parameters (%1 %2, mirror dist %3, %4)\n"
           "and the current design size and placement, it is impossible to output the entire "
           "design.\nWould you like to continue anyway?\n\nYou may also click Show Valid "
           "Boundary to be shown the valid boundaries")
            .arg(kDiameterSign)
            .arg(lengthText(diameter, machine.units), lengthText(mirrorDistance, machine.units),
                 axis == 0 ? MainWindowTexts::tr("X axis") : MainWindowTexts::tr("Y axis"));
    const int answer = MessageBoxes::installed().showCriticalThreeChoice(
        MainWindowTexts::tr("Impossible Cylinder Correction"), text, MainWindowTexts::tr("&Yes"), MainWindowTexts::tr("&No"),
        MainWindowTexts::tr("&Show Valid Boundary"), kThirdIsDefault);
    // The answer 1 ("No") gives 2 + 1 = 3, Cancelled. The clamp keeps the result within 2 to 4, so
    // it cannot be mistaken for Passes or ImpossibleSilent.
    return CylinderCheck::ContinueAnyway + std::clamp(answer, 0, 2);
}

UndoGroup *showValidCorrectionArea(const Rect2 &area)
{
    auto *group = new UndoGroup;
    group->groupName = MainWindowTexts::tr("Show Valid Correction Area");
    // Each command applies itself when made; the head of the group is its newest.
    group->children.prepend(new UndoCreateRect(area.center(), {area.width, area.height},
                                               *layerSlot(kFirstToolSlot), 0.0f));
    // Must come after the rectangle is created: lastShape() is read here, and by now it is the new
    // rectangle.
    if (appGlobals.document)
        group->children.prepend(new UndoChangeSelection(appGlobals.document->lastShape()));
    appGlobals.undoStack.push(group);
    return group;
}
