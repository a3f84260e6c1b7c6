/*
 * Carries the cylinder correction between `stored`, the widgets, the working copy and the driver.
 * showEvent starts from `stored` and remembers it in `atShow`. The valid-area button sends the
 * shown values to the driver and draws the resulting area, Cancel sends `atShow`, and accepting
 * only collects the widgets into `values`. Lengths are millimetres in the values and display units
 * in the spin boxes, so lengthFactor multiplies on the way in and divides on the way out.
 */
#include "ui/dialogs/ProjectionSetupDialog.h"

#include "core/AppGlobals.h"
#include "document/undo/UndoGroup.h"
#include "document/undo/UndoStack.h"
#include "laser/Protocol.h"
#include "ui/dialogs/Ui_ProjectionSetupDialog.h"
#include "ui/mainwindow/CylinderCorrectionCheck.h"
#include "ui/mainwindow/MainWindow.h"

#include <QCheckBox>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

// The two lengths' range and step, millimetres, shown to one millimetre decimal.
constexpr float kLengthMin = 1.0f;
constexpr float kLengthMax = 1000.0f;
constexpr float kLengthStep = 1.0f;
constexpr int kLengthPower = 1;

// Restores the earlier blocking state instead of simply unblocking, so buttons a caller had
// already blocked stay blocked.
void checkPair(QRadioButton *first, QRadioButton *second, bool firstChecked)
{
    const bool blockedFirst = first->blockSignals(true);
    const bool blockedSecond = second->blockSignals(true);
    first->setChecked(firstChecked);
    second->setChecked(!firstChecked);
    first->blockSignals(blockedFirst);
    second->blockSignals(blockedSecond);
}

} // namespace

ProjectionSetupDialog::ProjectionSetupDialog(Protocol *protocol, MainWindow *window)
    : QDialog(window), protocol(protocol), mainWindow(window), ui(std::make_unique<Ui_ProjectionSetupDialog>())
{
    ui->setupUi(this);
    const QString unit = appGlobals.deviceUnits.lengthName;
    ui->lblFocus->setText(tr("Mirror Distance (%1)").arg(unit));
    ui->lblDiameter->setText(tr("Object Diameter (%1)").arg(unit));
    // Finds the slots by the pattern on_object_signal, so it has to follow setupUi, which names
    // the widgets. Renaming a widget or a slot breaks the link without a compile error.
    QMetaObject::connectSlotsByName(this);
}

ProjectionSetupDialog::~ProjectionSetupDialog() = default;

// Both the radio and the picture buttons end here. An axis other than 0 checks the Y button: a
// stored 5 shows as Y, and collect_values() then turns it into 1.
void ProjectionSetupDialog::setAxis(int32_t axis)
{
    values.Axis = axis;
    checkPair(ui->rbUseX, ui->rbUseY, axis == 0);
}

void ProjectionSetupDialog::setConvex(bool convex)
{
    values.Convex = convex;
    checkPair(ui->rbConvex, ui->rbConcave, convex);
}

// Changes only whether the widgets can be used. Their contents stay, and collect_values() reads
// them even while the correction is off.
void ProjectionSetupDialog::updateEnabled()
{
    const bool on = ui->cbEnable->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(ui->rbUseX), static_cast<QWidget *>(ui->rbUseY),
                       static_cast<QWidget *>(ui->pbUseX), static_cast<QWidget *>(ui->pbUseY),
                       static_cast<QWidget *>(ui->sbDiameter), static_cast<QWidget *>(ui->sbFocus),
                       static_cast<QWidget *>(ui->lblDiameter), static_cast<QWidget *>(ui->lblFocus),
                       static_cast<QWidget *>(ui->pbShowValid), static_cast<QWidget *>(ui->rbConvex),
                       static_cast<QWidget *>(ui->rbConcave), static_cast<QWidget *>(ui->pbConvex),
                       static_cast<QWidget *>(ui->pbConcave)})
        w->setEnabled(on);
}

void ProjectionSetupDialog::refreshIcons()
{
    ui->pbUseX->setIcon(QIcon(QPixmap(QStringLiteral(":/res/graphics/project_on_x.png"))));
    ui->pbUseY->setIcon(QIcon(QPixmap(QStringLiteral(":/res/graphics/project_on_y.png"))));
    ui->pbConvex->setIcon(QIcon(QPixmap(QStringLiteral(":/res/icons/convex.png"))));
    ui->pbConcave->setIcon(QIcon(QPixmap(QStringLiteral(":/res/icons/concave.png"))));
}

void ProjectionSetupDialog::showEvent(QShowEvent *event)
{
    // Edits left in the working copy by an earlier run are dropped here.
    values = stored;
    atShow = stored;
    refreshIcons();
    const DisplayUnits &units = appGlobals.deviceUnits;
    // The boxes are set up before their values are set, because a spin box clamps a new value to
    // its current range.
    units.setupLengthSpinBox(ui->sbDiameter, kLengthMin, kLengthMax, kLengthStep, kLengthPower);
    units.setupLengthSpinBox(ui->sbFocus, kLengthMin, kLengthMax, kLengthStep, kLengthPower);
    // With a factor of 0.1, for example, 50 mm shows as 5 and is collected as 5 / 0.1 = 50.
    ui->sbDiameter->setValue(double(values.Diameter * units.lengthFactor));
    ui->sbFocus->setValue(double(values.Focus * units.lengthFactor));
    // The signal is held back and updateEnabled() called below instead, which also covers a box
    // whose state does not change and so would emit nothing.
    const bool blocked = ui->cbEnable->blockSignals(true);
    ui->cbEnable->setChecked(values.Enabled);
    ui->cbEnable->blockSignals(blocked);
    setAxis(values.Axis);
    setConvex(values.Convex);
    updateEnabled();
    QDialog::showEvent(event);
}

void ProjectionSetupDialog::on_pbUseX_clicked() { setAxis(0); }
void ProjectionSetupDialog::on_pbUseY_clicked() { setAxis(1); }
void ProjectionSetupDialog::on_rbUseX_clicked() { setAxis(0); }
void ProjectionSetupDialog::on_rbUseY_clicked() { setAxis(1); }

void ProjectionSetupDialog::on_cbEnable_stateChanged(int state)
{
    Q_UNUSED(state);
    updateEnabled();
}

void ProjectionSetupDialog::on_pbConvex_clicked() { setConvex(true); }
void ProjectionSetupDialog::on_pbConcave_clicked() { setConvex(false); }
void ProjectionSetupDialog::on_rbConvex_clicked() { setConvex(true); }
void ProjectionSetupDialog::on_rbConcave_clicked() { setConvex(false); }

void ProjectionSetupDialog::collect_values()
{
    const float factor = appGlobals.deviceUnits.lengthFactor;
    values.Diameter = float(ui->sbDiameter->value()) / factor;
    values.Focus = float(ui->sbFocus->value()) / factor;
    values.Axis = ui->rbUseX->isChecked() ? 0 : 1;
    values.Enabled = ui->cbEnable->isChecked();
    values.Convex = ui->rbConvex->isChecked();
}

// A refusal is only logged; the callers carry on either way.
void ProjectionSetupDialog::push_values()
{
    // A driver without a device keeps nothing; the check then finds the correction off.
    if (protocol && !protocol->SetCylinderCorrection(values.Enabled, values.Axis, values.Diameter,
                                                     values.Focus, values.Convex))
        qDebug().noquote() << "Cylinder correction: the driver did not take the shown values";
}

// Nothing is sent to the driver here. It may still hold the values of the last valid-area click,
// so the caller has to apply `values` itself.
void ProjectionSetupDialog::accept()
{
    collect_values();
    QDialog::accept();
}

// Sends the values of the show back even if nothing was tried out. A boundary drawn meanwhile
// stays in the drawing as its own undo step.
void ProjectionSetupDialog::reject()
{
    values = atShow;
    push_values();
    QDialog::reject();
}

void ProjectionSetupDialog::on_pbShowValid_clicked()
{
    if (!mainWindow)
        return;
    QList<Shape *> shapes;
    if (!mainWindow->collectOutputShapes(shapes))
        return;
    // The shown values must reach the driver before the check, which goes by the driver's state.
    // They stay there after an early return, until Cancel or another push.
    collect_values();
    push_values();
    Rect2 area;
    if (mainWindow->checkCylinderCorrection(shapes, area, false, true) != CylinderCheck::ImpossibleSilent)
        return;
    // The earlier boundary goes back through the stack, so the history stays whole; the new
    // step then ends the redo list and frees it. Anything recorded above it keeps it.
    UndoStack &stack = appGlobals.undoStack;
    // The pointer is only compared, not followed, because the stack owns the step and may have
    // freed it. If the operator has already undone the boundary, the head differs and nothing more
    // is undone.
    if (validArea && stack.undoList.head == validArea)
        stack.undo();
    validArea = mainWindow->showValidCorrectionArea(area);
}
