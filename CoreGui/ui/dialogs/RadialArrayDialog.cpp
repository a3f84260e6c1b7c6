/*
 * Keeps a live set of copies of the selected shapes in the document while the dialog is open.
 * Showing the window takes the selection as sources, works out their common centre and loads the
 * stored settings. After that the handlers of the geometry fields end in refreshPreview, which
 * takes the old copies out, reads the fields, rebuilds the copies and adds them to the document.
 * The centre is shown in display units and held in millimetres. Cancelling or destroying the
 * dialog removes the copies; accepting stores the settings and leaves them in place.
 */
#include "ui/dialogs/RadialArrayDialog.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/LaserDocument.h"
#include "document/shapes/Shape.h"
#include "document/shapes/ShapeListBounds.h"
#include "document/shapes/ShapeSelection.h"
#include "ui/dialogs/Ui_RadialArrayDialog.h"
#include "ui/prefs/AppPrefs.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QShowEvent>
#include <QSpinBox>

namespace {

// The centre fields' range and step in millimetres, and the millimetre decimals they show.
constexpr float kCenterMinMm = -5000.0f;
constexpr float kCenterMaxMm = 15000.0f;
constexpr float kCenterStepMm = 1.0f;
constexpr int kCenterPrecision = 2;

} // namespace

RadialArrayDialog::RadialArrayDialog(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui_RadialArrayDialog>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    updating = false;
    refreshPreview();
}

// Copies still listed in the preview leave the document here, so whoever keeps them after an
// accepted run has to empty the list before the dialog is destroyed.
RadialArrayDialog::~RadialArrayDialog()
{
    removePreviewCopies();
}

void RadialArrayDialog::removePreviewCopies()
{
    if (LaserDocument *doc = appGlobals.document) {
        for (Shape *copy : std::as_const(preview.previewCopies)) {
            // The tree is unlinked before the copy is looked up, and a copy the document does not
            // hold skips the removal.
            doc->unlinkShapeTree(copy);
            if (doc->containsShape(copy))
                doc->removeShape(copy, true);
        }
    }
    preview.clearCopies();
}

void RadialArrayDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window restored by the window system is shown again: its sources are already read.
    if (event->spontaneous())
        return;
    if (appGlobals.selection)
        preview.sources.append(appGlobals.selection->shapes);
    if (preview.sources.isEmpty())
        return;
    preview.center = boundsOfShapes(preview.sources).center();

    const AppPrefs *prefs = appGlobals.prefs;
    // Raised while the fields are loaded, so that no preview is built from half-loaded values and
    // the linked angle fields do not rewrite one another.
    updating = true;
    if (prefs) {
        ui->sbStart->setValue(prefs->RadialArral_Start);
        ui->sbCopies->setValue(prefs->RadialArray_NumCopies);
        ui->cbRotateObjects->setChecked(prefs->RadialArray_RotateCopies);
        ui->cbUseLastSelected->setChecked(prefs->RadialArray_UseLastAsCenter);
        ui->cbSelectResults->setChecked(prefs->RadialArray_SelectResults);
        ui->cbGroupResults->setChecked(prefs->RadialArray_GroupResults);
    }
    const DisplayUnits &units = appGlobals.displayUnits;
    // Range and decimals come before the values, because a spin box clamps and rounds what it is
    // given to the limits in force.
    for (QDoubleSpinBox *box : {ui->sbCenterX, ui->sbCenterY})
        units.setupLengthSpinBox(box, kCenterMinMm, kCenterMaxMm, kCenterStepMm, kCenterPrecision);
    ui->sbCenterX->setValue(double(preview.center.x * units.lengthFactor));
    ui->sbCenterY->setValue(double(preview.center.y * units.lengthFactor));
    updating = false;
    // Set with the flag down, so that the end field's handler derives the step from the start and
    // count loaded above: 0, 360 and 6 copies give 60. A value equal to the one already shown
    // emits no signal, hence the explicit refresh below.
    if (prefs)
        ui->sbEnd->setValue(prefs->RadialArral_End);
    refreshPreview();
}

void RadialArrayDialog::refreshPreview()
{
    if (updating)
        return;
    removePreviewCopies();
    if (preview.sources.isEmpty())
        return;
    const float factor = appGlobals.displayUnits.lengthFactor;
    preview.startAngle = float(ui->sbStart->value());
    preview.endAngle = float(ui->sbEnd->value());
    preview.numCopies = ui->sbCopies->value();
    // Back to millimetres: at about 0.03937 inches per millimetre, a centre shown as 2 becomes
    // 50.8.
    preview.center = Point2{float(ui->sbCenterX->value()) / factor, float(ui->sbCenterY->value()) / factor};
    preview.rotateCopies = ui->cbRotateObjects->isChecked();
    preview.useLastAsCenter = ui->cbUseLastSelected->isChecked();
    preview.incVariableText = ui->cbIncVariableText->isChecked();
    preview.incAmount = ui->sbIncrementBy->value();
    preview.rebuild();
    if (LaserDocument *doc = appGlobals.document) {
        for (Shape *copy : std::as_const(preview.previewCopies))
            doc->addShape(copy, true);
    }
    sendLaserEvent(LaserEventType::ViewChanged);
}

void RadialArrayDialog::on_sbStart_valueChanged(double)
{
    refreshPreview();
}

void RadialArrayDialog::on_sbEnd_valueChanged(double value)
{
    if (updating)
        return;
    // Without the flag, setting the step would run its handler, which would compute the end again
    // from a rounded step: with two decimals, 360 over 7 copies shows 51.43, and 7 times that is
    // 360.01.
    updating = true;
    const float start = float(ui->sbStart->value());
    ui->sbStep->setValue(double((float(value) - start) / float(ui->sbCopies->value())));
    updating = false;
    refreshPreview();
}

void RadialArrayDialog::on_sbStep_valueChanged(double value)
{
    if (updating)
        return;
    updating = true;
    const float start = float(ui->sbStart->value());
    ui->sbEnd->setValue(double(start + float(value) * float(ui->sbCopies->value())));
    updating = false;
    refreshPreview();
}

// Start and end stay and the step gives way: going from 6 to 8 copies over 0 to 360 turns a step
// of 60 into 45.
void RadialArrayDialog::on_sbCopies_valueChanged(int value)
{
    if (updating)
        return;
    updating = true;
    const float span = float(ui->sbEnd->value()) - float(ui->sbStart->value());
    ui->sbStep->setValue(double(span / float(value)));
    updating = false;
    refreshPreview();
}

void RadialArrayDialog::on_sbCenterX_valueChanged(double)
{
    refreshPreview();
}

void RadialArrayDialog::on_sbCenterY_valueChanged(double)
{
    refreshPreview();
}

void RadialArrayDialog::on_cbUseLastSelected_clicked(bool)
{
    refreshPreview();
}

void RadialArrayDialog::on_cbRotateObjects_clicked(bool)
{
    refreshPreview();
}

void RadialArrayDialog::on_cbIncVariableText_stateChanged(int)
{
    refreshPreview();
}

void RadialArrayDialog::on_sbIncrementBy_valueChanged(int)
{
    refreshPreview();
}

void RadialArrayDialog::on_buttonBox_rejected()
{
    removePreviewCopies();
}

void RadialArrayDialog::accept()
{
    if (AppPrefs *prefs = appGlobals.prefs) {
        prefs->RadialArral_Start = float(ui->sbStart->value());
        prefs->RadialArral_End = float(ui->sbEnd->value());
        prefs->RadialArray_NumCopies = ui->sbCopies->value();
        prefs->RadialArray_RotateCopies = ui->cbRotateObjects->isChecked();
        prefs->RadialArray_UseLastAsCenter = ui->cbUseLastSelected->isChecked();
        prefs->RadialArray_SelectResults = ui->cbSelectResults->isChecked();
        prefs->RadialArray_GroupResults = ui->cbGroupResults->isChecked();
    }
    postLaserEvent(LaserEventType::SettingsChanged);
    QDialog::accept();
}

void RadialArrayDialog::reject()
{
    // Taken out before the base class closes the dialog and emits its finished signal, so that a
    // handler of that signal no longer meets the copies.
    removePreviewCopies();
    QDialog::reject();
}
