/*
 * Edits one speed and two offsets in the device's display units while the row itself stays in mm/s
 * and mm. Showing the dialog scales the field limits, fills the fields from the row and notes what
 * they display after rounding. OK converts back just the fields whose value differs from that
 * note; Cancel leaves the row as it was. The row therefore has to be set before the dialog is
 * shown.
 */
#include "ui/dialogs/ReverseIntervalItemEntry.h"

#include "core/AppGlobals.h"
#include "core/DisplayUnits.h"
#include "ui/widgets/QNumEntry.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Field ranges in mm/s and mm; the shown ones follow the display factors.
constexpr float kSpeedMin = 0.0f, kSpeedMax = 5000.0f, kSpeedStep = 10.0f;
constexpr int kSpeedPower = 1;
constexpr float kOffsetMin = -50.0f, kOffsetMax = 50.0f, kOffsetStep = 0.25f;
constexpr int kOffsetPower = 3;

// Scales limits given in mm or mm/s into display units and sets the entry up as Unitless, since
// the conversion is done here and the entry holds a plain number. With a factor of about 0.03937,
// the offset limits of -50 and 50 become about -1.97 and 1.97. A negative count of decimals is
// raised to 0.
void setUp(QNumEntry *entry, float min, float max, float step, int power, float factor,
           const QString &suffix)
{
    const int decimals = std::max(0, DisplayUnits::decimalsFor(power, factor));
    entry->setRange(double(min) * factor, double(max) * factor, double(step) * factor, decimals,
                    QNumEntry::Unitless);
    entry->setSuffix(suffix);
}

} // namespace

ReverseIntervalItemEntry::ReverseIntervalItemEntry(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ReverseIntervalItemEntry"));
    setWindowTitle(tr("Scanning Offset"));
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QFormLayout;
    sbSpeed = new QNumEntry(this);
    sbSpeed->setObjectName(QStringLiteral("sbSpeed"));
    sbLineShift = new QNumEntry(this);
    sbLineShift->setObjectName(QStringLiteral("sbLineShift"));
    sbStartAdjust = new QNumEntry(this);
    sbStartAdjust->setObjectName(QStringLiteral("sbStartAdjust"));
    fields->addRow(tr("Speed", "laser movement speed"), sbSpeed);
    fields->addRow(tr("Line Shift", "amount to shift each line relative to previous"), sbLineShift);
    fields->addRow(tr("Initial Offset", "amount to offset the entire scan"), sbStartAdjust);
    layout->addLayout(fields);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(buttonBox);
    // The connection names the base method, but the call is virtual, so OK runs the accept below
    // with its conversion.
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void ReverseIntervalItemEntry::showEvent(QShowEvent *event)
{
    const DisplayUnits &u = appGlobals.deviceUnits;
    setUp(sbSpeed, kSpeedMin, kSpeedMax, kSpeedStep, kSpeedPower, u.speedFactor, u.speedAbbrev);
    setUp(sbLineShift, kOffsetMin, kOffsetMax, kOffsetStep, kOffsetPower, u.lengthFactor,
          u.lengthAbbrev);
    setUp(sbStartAdjust, kOffsetMin, kOffsetMax, kOffsetStep, kOffsetPower, u.lengthFactor,
          u.lengthAbbrev);
    sbSpeed->setValue(double(row.Speed) * u.speedFactor);
    sbLineShift->setValue(double(row.LineShift) * u.lengthFactor);
    sbStartAdjust->setValue(double(row.StartAdjust) * u.lengthFactor);
    // Read back from the fields, not computed from the row: the entry may have rounded or limited
    // the value, and accept needs the number on display to tell an edit from an untouched field.
    shownSpeed = sbSpeed->value();
    shownLineShift = sbLineShift->value();
    shownStartAdjust = sbStartAdjust->value();
    QDialog::showEvent(event);
}

void ReverseIntervalItemEntry::accept()
{
    const DisplayUnits &u = appGlobals.deviceUnits;
    // The text being typed counts, as the user sees it. A field left as shown keeps the stored
    // value: its rounded inch text read back would move an existing row's speed off its own.
    const auto take = [](QNumEntry *entry, double shown, float factor, float &value) {
        const double now = entry->valueInUnits(QNumEntry::Unitless, true);
        // An edited value is divided by its factor: 0.5 typed at about 0.03937 inches per
        // millimetre stores 12.7 mm.
        if (now != shown)
            value = float(now / factor);
    };
    take(sbSpeed, shownSpeed, u.speedFactor, row.Speed);
    take(sbLineShift, shownLineShift, u.lengthFactor, row.LineShift);
    take(sbStartAdjust, shownStartAdjust, u.lengthFactor, row.StartAdjust);
    QDialog::accept();
}
