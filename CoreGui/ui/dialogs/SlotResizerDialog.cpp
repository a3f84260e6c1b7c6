/*
 * Builds the Resize Slots form in code and keeps a SlotResizer record in step with it. A change in
 * a control runs controlsChanged(), which converts the fields to millimetres, has the record
 * update its matches and asks for a redraw. setShapes() supplies the candidates and ends in the
 * same call. apply() works from the record as it then stands and does not read the controls.
 */
#include "ui/dialogs/SlotResizerDialog.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace {

// Sizes in millimetres: a slot is cut for a material thickness, so a few millimetres is the
// usual start and a metre is more than any bed holds.
constexpr float kMinSizeMm = 0.0f;
constexpr float kMaxSizeMm = 1000.0f;
constexpr float kSizeStepMm = 0.1f;
constexpr int kSizePrecision = 3;
constexpr float kDefaultSizeMm = 3.0f;
// Cut outlines carry float rounding and the kerf of whoever drew them: an exact comparison
// would find nothing.
constexpr float kMaxToleranceMm = 10.0f;
constexpr float kToleranceStepMm = 0.01f;
constexpr float kDefaultToleranceMm = 0.1f;
// Stored beside the tolerance; the resizer does not read it.
constexpr float kSecondValue = 0.01f;

} // namespace

SlotResizerDialog::SlotResizerDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Resize Slots"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);

    cbMode = new QComboBox(this);
    cbMode->setObjectName(QStringLiteral("cbMode"));
    // In the order of SlotResizer::Mode.
    cbMode->addItems({tr("Slot Width"), tr("Slot Depth"), tr("Tab Height")});
    // Limits and step are handed over in millimetres whatever unit is on display, so one set of
    // constants serves all units.
    const auto sizeBox = [this](const char *name, float maxMm, float stepMm) {
        auto *box = new QDoubleSpinBox(this);
        box->setObjectName(QLatin1String(name));
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        appGlobals.displayUnits.setupLengthSpinBox(box, kMinSizeMm, maxMm, stepMm, kSizePrecision);
        return box;
    };
    sbSlotSize = sizeBox("sbSlotSize", kMaxSizeMm, kSizeStepMm);
    sbNewSize = sizeBox("sbNewSize", kMaxSizeMm, kSizeStepMm);
    sbTolerance = sizeBox("sbTolerance", kMaxToleranceMm, kToleranceStepMm);
    form->addRow(tr("Resize"), cbMode);
    form->addRow(tr("Slot Size"), sbSlotSize);
    form->addRow(tr("New Size"), sbNewSize);
    form->addRow(tr("Tolerance"), sbTolerance);

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(buttonBox);
    // OK only accepts the dialog; the shapes are replaced when apply() is called.
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    const float factor = appGlobals.displayUnits.lengthFactor;
    // The record's starting mode has to reach the combo box before controlsChanged() copies the
    // box back into the record.
    cbMode->setCurrentIndex(resizer.mode);
    sbSlotSize->setValue(double(kDefaultSizeMm * factor));
    sbNewSize->setValue(double(kDefaultSizeMm * factor));
    sbTolerance->setValue(double(kDefaultToleranceMm * factor));
    controlsChanged();

    // Connected only now, after the fields are filled: earlier, the first setValue would run an
    // update while the other fields were still unset.
    connect(cbMode, &QComboBox::currentIndexChanged, this, [this] { controlsChanged(); });
    for (QDoubleSpinBox *box : {sbSlotSize, sbNewSize, sbTolerance})
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] { controlsChanged(); });
}

void SlotResizerDialog::setShapes(const QList<Shape *> &list)
{
    resizer.buildTree(list);
    controlsChanged();
}

bool SlotResizerDialog::apply()
{
    return applyResizeSlots(resizer);
}

void SlotResizerDialog::controlsChanged()
{
    // The factor is display units per millimetre, so dividing gives millimetres: 0.5 inch at
    // 1/25.4 becomes 12.7. Sizes, tolerance and mode must all be in the record before update()
    // runs, and the redraw comes last to show the new matches.
    const float factor = appGlobals.displayUnits.lengthFactor;
    resizer.oldSize = float(sbSlotSize->value()) / factor;
    resizer.newSize = float(sbNewSize->value()) / factor;
    resizer.setSizes(float(sbTolerance->value()) / factor, kSecondValue);
    resizer.mode = cbMode->currentIndex();
    resizer.update();
    sendLaserEvent(LaserEventType::ViewChanged);
}
