/*
 * Builds a small form that takes an orientation, two diameters and a length, with a picture and a
 * correction line beside them. setupUi creates the widgets through two local helpers, places them
 * in a grid, has retranslateUi fill in the texts, and then wires the buttons and tab order.
 * Nothing is calculated here: the numbers stay in the spin boxes for the dialog to read.
 */
#include "ui/dialogs/Ui_TaperWarpDialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>

namespace {

// Two decimals are needed to show the 0.25 minimum exactly; with one, the limit itself would be
// rounded.
constexpr int kDecimals = 2;
constexpr double kFieldMin = 0.25;
constexpr double kDiameterMax = 300.0;
constexpr double kLengthMax = 1000.0;
constexpr double kTopDefault = 100.0;
constexpr double kLengthDefault = 150.0;
constexpr double kBottomDefault = 90.0;
// Must agree with the item indexes set in retranslateUi. A larger count leaves a blank entry in
// the list, and with a smaller one setItemText silently ignores the index that does not exist.
constexpr int kOrientationCount = 3;
constexpr int kFirstColumnStretch = 3;
// A path into the compiled-in Qt resources, used for both the window icon and the picture. If the
// resource is absent, QPixmap is simply null and the label stays empty, with no error.
constexpr char kPicture[] = ":/res/icons/TaperWarp-Icon.png";

QLabel *makeLabel(QDialog *dialog, const char *name, Qt::Alignment alignment)
{
    auto *l = new QLabel(dialog);
    l->setObjectName(QLatin1String(name));
    // No alignment given keeps the label's own.
    if (alignment)
        l->setAlignment(alignment);
    return l;
}

// The range has to be set before the value. A new QDoubleSpinBox allows 0 to 99.99, so setting the
// length default of 150 first would clamp it to 99.99, and widening the range afterwards would not
// bring it back.
QDoubleSpinBox *field(QDialog *dialog, const char *name, double max, double value)
{
    auto *b = new QDoubleSpinBox(dialog);
    b->setObjectName(QLatin1String(name));
    b->setDecimals(kDecimals);
    b->setRange(kFieldMin, max);
    b->setValue(value);
    return b;
}

} // namespace

// Meant to run once per dialog: a second call would create a second set of widgets, and Qt refuses
// a second layout on the same widget.
void Ui_TaperWarpDialog::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("TaperWarpDialog"));
    dialog->resize(kWidth, kHeight);
    dialog->setWindowIcon(QIcon(QLatin1String(kPicture)));

    // Passing the dialog installs the grid as its layout; the widgets are already its children and
    // only get their cells further down.
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;

    label_7 = makeLabel(dialog, "label_7", right);
    cbOrientation = new QComboBox(dialog);
    cbOrientation->setObjectName(QStringLiteral("cbOrientation"));
    // The entries are added empty so that their texts live in retranslateUi alone. The first one
    // added becomes current, so the form starts on index 0, "Top".
    for (int i = 0; i < kOrientationCount; ++i)
        cbOrientation->addItem(QString());
    label_5 = makeLabel(dialog, "label_5", Qt::AlignCenter);
    this->label = makeLabel(dialog, "label", right);
    sbTopDiam = field(dialog, "sbTopDiam", kDiameterMax, kTopDefault);
    lblTopUnit = makeLabel(dialog, "lblTopUnit", {});
    lblImage = makeLabel(dialog, "lblImage", {});
    lblImage->setText(QString());
    lblImage->setPixmap(QPixmap(QLatin1String(kPicture)));
    label_6 = makeLabel(dialog, "label_6", Qt::AlignCenter);
    label_3 = makeLabel(dialog, "label_3", right);
    sbLength = field(dialog, "sbLength", kLengthMax, kLengthDefault);
    lblLengthUnit = makeLabel(dialog, "lblLengthUnit", {});
    label_2 = makeLabel(dialog, "label_2", right);
    sbBotDiam = field(dialog, "sbBotDiam", kDiameterMax, kBottomDefault);
    lblBotUnit = makeLabel(dialog, "lblBotUnit", {});
    lblCorrection = makeLabel(dialog, "lblCorrection", Qt::AlignCenter);
    // Stands until the dialog writes the computed value; not a translated text.
    lblCorrection->setText(QStringLiteral("Correction:  0 %"));
    label_4 = makeLabel(dialog, "label_4", Qt::AlignCenter);
    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

    // Columns 0 to 2 hold caption, field and unit. The picture spans rows 1 to 3 of column 3, with
    // the top caption above it in row 0, the bottom caption below it in row 4 and the length
    // caption to its right.
    gridLayout->addWidget(label_7, 0, 0);
    gridLayout->addWidget(cbOrientation, 0, 1);
    gridLayout->addWidget(label_5, 0, 3);
    gridLayout->addWidget(this->label, 1, 0);
    gridLayout->addWidget(sbTopDiam, 1, 1);
    gridLayout->addWidget(lblTopUnit, 1, 2);
    gridLayout->addWidget(lblImage, 1, 3, 3, 1);
    gridLayout->addWidget(label_6, 1, 4, 3, 1);
    gridLayout->addWidget(label_3, 2, 0);
    gridLayout->addWidget(sbLength, 2, 1);
    gridLayout->addWidget(lblLengthUnit, 2, 2);
    gridLayout->addWidget(label_2, 3, 0);
    gridLayout->addWidget(sbBotDiam, 3, 1);
    gridLayout->addWidget(lblBotUnit, 3, 2);
    gridLayout->addWidget(lblCorrection, 4, 0, 1, 2);
    gridLayout->addWidget(label_4, 4, 3);
    gridLayout->addWidget(buttonBox, 5, 0, 1, 5);
    // The other columns keep a stretch of 0, so extra width goes to the captions first and the
    // fields stay next to their units.
    gridLayout->setColumnStretch(0, kFirstColumnStretch);

    // Has to follow the creation of all widgets and combo entries, since it uses them without null
    // checks.
    retranslateUi(dialog);

    // accept is virtual, so a dialog that overrides it to check the input is still reached through
    // this connection.
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);

    // Each call starts from the widget the previous one ended on, which makes one chain:
    // orientation, top diameter, length, bottom diameter.
    QWidget::setTabOrder(cbOrientation, sbTopDiam);
    QWidget::setTabOrder(sbTopDiam, sbLength);
    QWidget::setTabOrder(sbLength, sbBotDiam);
}

// Can be called again after a language change: it replaces texts only, so the entered numbers and
// the selected orientation survive, and the correction line is left alone. The context and the
// English text together are the lookup key, so altering either, even the double space in "Top
// Diameter  (T):", loses the existing translation.
void Ui_TaperWarpDialog::retranslateUi(QDialog *dialog)
{
    dialog->setWindowTitle(QCoreApplication::translate("TaperWarpDialog", "Taper Warp"));
    label_7->setText(QCoreApplication::translate("TaperWarpDialog", "Object Top is:"));
    // Texts are replaced by index rather than by refilling the list, which would reset the
    // selection. As the texts vary with the language, code should tell the orientations apart by
    // index.
    cbOrientation->setItemText(0, QCoreApplication::translate("TaperWarpDialog", "Top"));
    cbOrientation->setItemText(1, QCoreApplication::translate("TaperWarpDialog", "Left"));
    cbOrientation->setItemText(2, QCoreApplication::translate("TaperWarpDialog", "Right"));
    label_5->setText(QCoreApplication::translate("TaperWarpDialog", "Top (T)"));
    label->setText(QCoreApplication::translate("TaperWarpDialog", "Top Diameter  (T):"));
    // Every call puts "mm" back in the three unit labels, overwriting any other unit written there
    // in the meantime.
    lblTopUnit->setText(QCoreApplication::translate("TaperWarpDialog", "mm"));
    label_6->setText(QCoreApplication::translate("TaperWarpDialog", "Length (L)"));
    label_3->setText(QCoreApplication::translate("TaperWarpDialog", "Length (L):"));
    lblLengthUnit->setText(QCoreApplication::translate("TaperWarpDialog", "mm"));
    label_2->setText(QCoreApplication::translate("TaperWarpDialog", "Bottom Diameter (B):"));
    lblBotUnit->setText(QCoreApplication::translate("TaperWarpDialog", "mm"));
    label_4->setText(QCoreApplication::translate("TaperWarpDialog", "Bottom (B)"));
}
