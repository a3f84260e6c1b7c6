/*
 * Lets the user choose how shapes are offset and carries the choices to and from the global
 * preferences. The constructor builds the fields and fills them from the preferences, if there are
 * any; storeSettings is the way back and has to be called by the owner, since OK itself only
 * closes the dialog. The distance is kept in millimetres and shown in the display unit, so both
 * directions go through the same length factor.
 */
#include "ui/dialogs/OffsetDialog.h"

#include "core/AppGlobals.h"
#include "ui/prefs/AppPrefs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace {

// The distance range and step in millimetres (shrinking is the inward direction, so the
// distance itself is positive), and the millimetre decimals shown.
constexpr float kMinDistanceMm = 0.0f;
constexpr float kMaxDistanceMm = 1000.0f;
constexpr float kDistanceStepMm = 0.1f;
constexpr int kDistancePrecision = 3;

} // namespace

OffsetDialog::OffsetDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Offset Shapes"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);

    cbDirection = new QComboBox(this);
    cbDirection->setObjectName(QStringLiteral("cbDirection"));
    // The preferences store the index of the entry, here and for the corners, so reordering these
    // texts would change the meaning of saved settings.
    cbDirection->addItems({tr("Outward"), tr("Inward"), tr("Both")});
    cbCorners = new QComboBox(this);
    cbCorners->setObjectName(QStringLiteral("cbCorners"));
    cbCorners->addItems({tr("Rounded"), tr("Square"), tr("Miter")});
    sbDistance = new QDoubleSpinBox(this);
    sbDistance->setObjectName(QStringLiteral("sbDistance"));
    sbDistance->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(tr("Direction"), cbDirection);
    form->addRow(tr("Corner Style"), cbCorners);
    form->addRow(tr("Offset Distance"), sbDistance);

    const auto check = [this, layout](const char *name, const QString &text) {
        auto *box = new QCheckBox(text, this);
        box->setObjectName(QLatin1String(name));
        layout->addWidget(box);
        return box;
    };
    cbOuterOnly = check("cbOuterOnly", tr("Exclude inner shapes"));
    cbSelectOutput = check("cbSelectOutput", tr("Select Output"));
    cbDeleteOriginals = check("cbDeleteOriginals", tr("Delete Original Shapes"));
    cbOptimizeOutput = check("cbOptimizeOutput", tr("Optimize Output"));

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(buttonBox);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    const DisplayUnits &units = appGlobals.displayUnits;
    // The range and decimals must be in place before setValue below, because a QDoubleSpinBox
    // clamps and rounds a value to the limits it has at that moment.
    units.setupLengthSpinBox(sbDistance, kMinDistanceMm, kMaxDistanceMm, kDistanceStepMm, kDistancePrecision);
    if (const AppPrefs *prefs = appGlobals.prefs) {
        cbDirection->setCurrentIndex(prefs->OffsetDirection);
        cbCorners->setCurrentIndex(prefs->OffsetCorners);
        // Millimetres times the factor give the shown length: with a factor of 0.1, a stored 25 mm
        // appears as 2.5.
        sbDistance->setValue(double(prefs->OffsetDistance * units.lengthFactor));
        cbOuterOnly->setChecked(prefs->OffsetOuterOnly);
        cbSelectOutput->setChecked(prefs->OffsetSelectOutput);
        cbDeleteOriginals->setChecked(prefs->OffsetDeleteOriginals);
        cbOptimizeOutput->setChecked(prefs->OffsetOptimizeOutput);
    }
}

void OffsetDialog::storeSettings()
{
    AppPrefs *prefs = appGlobals.prefs;
    if (!prefs)
        return;
    prefs->OffsetDirection = cbDirection->currentIndex();
    prefs->OffsetCorners = cbCorners->currentIndex();
    // The reverse of the constructor's conversion: 2.5 shown at a factor of 0.1 is stored as 25
    // mm. The display units must be the ones the field was set up with.
    prefs->OffsetDistance = float(sbDistance->value()) / appGlobals.displayUnits.lengthFactor;
    prefs->OffsetOuterOnly = cbOuterOnly->isChecked();
    prefs->OffsetSelectOutput = cbSelectOutput->isChecked();
    prefs->OffsetDeleteOriginals = cbDeleteOriginals->isChecked();
    prefs->OffsetOptimizeOutput = cbOptimizeOutput->isChecked();
}
