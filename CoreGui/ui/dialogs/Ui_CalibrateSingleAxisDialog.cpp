/*
 * Builds the form for calibrating one axis: a title and a line above a two-column grid of labels
 * and number boxes, with the buttons below. setupUi() makes each row through the two helpers and
 * keeps the pointers in the form's members. The requested and measured sizes can be edited; the
 * current and adjusted values are display boxes that other code fills.
 */
#include "ui/dialogs/Ui_CalibrateSingleAxisDialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>

namespace {

constexpr int kSizeDecimals = 4;
constexpr double kSizeMaximum = 10000.0;
constexpr double kSizeStart = 100.0;
constexpr int kScaleDecimals = 2;
constexpr double kScaleMaximum = 10000000.0;

// The texts' translation context, declared so that lupdate files them under it too.
struct CalibrateSingleAxisDialogTexts
{
    Q_DECLARE_TR_FUNCTIONS(CalibrateSingleAxisDialog)
};

QLabel *rowLabel(QDialog *dialog, const char *name, const char *text)
{
    auto *l = new QLabel(CalibrateSingleAxisDialogTexts::tr(text), dialog);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QDoubleSpinBox *valueBox(QDialog *dialog, const char *name, int decimals, double maximum,
                         bool enabled)
{
    auto *b = new QDoubleSpinBox(dialog);
    b->setObjectName(QLatin1String(name));
    b->setDecimals(decimals);
    // The minimum stays at Qt's default of 0, so negative values are clamped to 0. Without a new
    // maximum the default of 99.99 would apply, and the start size of 100 would be cut to it.
    b->setMaximum(maximum);
    b->setEnabled(enabled);
    return b;
}

} // namespace

void Ui_CalibrateSingleAxisDialog::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("CalibrateSingleAxisDialog"));
    dialog->resize(kWidth, kHeight);
    dialog->setWindowTitle(CalibrateSingleAxisDialogTexts::tr("Calibrate Axis"));
    auto *grid = new QGridLayout(dialog);
    // Column 0 takes the spare width; its labels are right-aligned, so they stay next to their
    // boxes when the dialog is widened.
    grid->setColumnStretch(0, 1);

    lblTitle = new QLabel(CalibrateSingleAxisDialogTexts::tr("Title:"), dialog);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    grid->addWidget(lblTitle, 0, 0, 1, 2);
    line = new QFrame(dialog);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line, 1, 0, 1, 2);

    label = rowLabel(dialog, "label", "Requested size:");
    grid->addWidget(label, 2, 0);
    sbRequested = valueBox(dialog, "sbRequested", kSizeDecimals, kSizeMaximum, true);
    sbRequested->setValue(kSizeStart);
    grid->addWidget(sbRequested, 2, 1);
    label_2 = rowLabel(dialog, "label_2", "Measured size:");
    grid->addWidget(label_2, 3, 0);
    sbMeasured = valueBox(dialog, "sbMeasured", kSizeDecimals, kSizeMaximum, true);
    sbMeasured->setValue(kSizeStart);
    grid->addWidget(sbMeasured, 3, 1);
    label_3 = rowLabel(dialog, "label_3", "Current:");
    grid->addWidget(label_3, 4, 0);
    // Disabled and given no start value, so it shows 0.00 until code sets it; the adjusted box
    // below behaves the same way.
    sbCurrent = valueBox(dialog, "sbCurrent", kScaleDecimals, kScaleMaximum, false);
    grid->addWidget(sbCurrent, 4, 1);
    label_4 = rowLabel(dialog, "label_4", "Adjusted:");
    grid->addWidget(label_4, 5, 0);
    sbAdjusted = valueBox(dialog, "sbAdjusted", kScaleDecimals, kScaleMaximum, false);
    grid->addWidget(sbAdjusted, 5, 1);

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal,
                                     dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    grid->addWidget(buttonBox, 6, 0, 1, 2);

    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Must come last: it finds the children by object name to connect the on_<name>_<signal> slots
    // of the dialog's class.
    QMetaObject::connectSlotsByName(dialog);
}
