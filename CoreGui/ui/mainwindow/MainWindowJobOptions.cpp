// The laser dock's job options (cut the selection only, from the selection's origin, show the
// laser position, the red light) and the two origin selectors: the job's and the numeric
// entries'.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/LaserDocument.h"
#include "document/ProjectSections.h"
#include "document/shapes/ShapeListBounds.h"
#include "laser/Protocol.h"
#include "planning/JobSetup.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/view/EditWindow.h"
#include "ui/widgets/OriginWidget.h"
#include "ui/widgets/QXYControl.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

// The position fields hold lengths: shown in the display units.
constexpr int kMillimetreUnits = 0;

} // namespace

void MainWindow::on_pbShowLaserPos_clicked(bool checked)
{
    // Without an edit view nothing happens at all: the preference keeps its old value too.
    if (!ewEdit)
        return;
    ewEdit->setShowLaserPosition(checked);
    prefs->ShowLaserPosition = checked;
}

void MainWindow::on_cbCutSelected_clicked(bool checked)
{
    LaserDocument *doc = appGlobals.document;
    if (!doc)
        return;
    doc->uiPrefs.setCutSelected(checked);
    // The selection's origin is offered only while the selection alone is cut and the job does not
    // start from absolute coordinates. Ticking this box in absolute mode therefore still takes the
    // branch that switches the origin option off.
    if (checked && startFromMode() != JobSetup::StartFromAbsoluteCoords) {
        ui->cbSelectionOrigin->setEnabled(true);
    } else {
        ui->cbSelectionOrigin->setEnabled(false);
        // setChecked() does not emit clicked(), so on_cbSelectionOrigin_clicked() won't store the
        // change; the next line does it.
        ui->cbSelectionOrigin->setChecked(false);
        doc->uiPrefs.setUseSelectedOrigin(false);
    }
    // The project counts as modified only if these options are saved with it.
    if (prefs->SaveSelectionPrefsToProject)
        markModified();
    sendLaserEvent(LaserEventType::ViewChanged);
}

void MainWindow::on_cbSelectionOrigin_clicked(bool checked)
{
    LaserDocument *doc = appGlobals.document;
    if (!doc)
        return;
    doc->uiPrefs.setUseSelectedOrigin(checked);
    if (prefs->SaveSelectionPrefsToProject)
        markModified();
    sendLaserEvent(LaserEventType::ViewChanged);
}

void MainWindow::EnableRedLight_StateChanged(int state)
{
    // A partially checked box counts as on.
    if (Protocol *protocol = appGlobals.protocol)
        protocol->SetRedLight(state != Qt::Unchecked);
}

void MainWindow::on_JobOriginChanged(ALIGN_H hAlign, ALIGN_V vAlign)
{
    LaserDocument *doc = appGlobals.document;
    // While the window itself is filling its controls, a change must not be written back as the
    // user's choice.
    if (updatingControls || !doc)
        return;
    setUIPrefsAlignH(doc->uiPrefs, hAlign);
    setUIPrefsAlignV(doc->uiPrefs, vAlign);
    if (prefs->SaveJobOriginPrefsToProject)
        markModified();
    sendLaserEvent(LaserEventType::ViewChanged);
    updateWindowTitle(false);
}

void MainWindow::on_EditOriginChanged(ALIGN_H hAlign, ALIGN_V vAlign)
{
    if (selection.isEmpty())
        return;
    // The alignments go through mirrorAlignment() as plain ints, and the anchor below is read from
    // the result, not from the selector's own values.
    int alignH = hAlign;
    int alignV = vAlign;
    if (prefs)
        prefs->mirrorAlignment(alignH, alignV);
    // Only the numbers shown change here: the selection stays where it is, and its position is now
    // given at another anchor.
    const Point2 anchor = boundsOfShapes(selection.shapes).anchorPoint(alignH, alignV);
    positionEdit->setValues(anchor.x, anchor.y, kMillimetreUnits);
}
