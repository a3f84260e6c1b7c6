/*
 * Builds the auto-feed settings dialog as a two-column grid, with the switches and captions on the
 * left and the value fields on the right. setupUi creates and names the widgets, calls
 * retranslateUi for the texts, then connects the buttons and the dialog's named slots, in that
 * order. The widgets are children of the dialog, which deletes them; the class keeps only
 * pointers. Values are neither loaded nor saved here.
 */
#include "ui/move/Ui_FeederOptions.h"

#include "core/InterfaceTables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QMetaObject>
#include <QSpinBox>

namespace {

constexpr QSize kDialogSize(309, 221);
constexpr int kHorizontalSpacing = 6;
constexpr int kVerticalSpacing = 3;
constexpr int kDistanceMax = 5000;
constexpr int kAdjustLimit = 1000;
constexpr int kDelayLimit = 1000;
constexpr int kDelayDecimals = 3;
constexpr int kRepeatCountMax = 999999;
// Grid rows 6 to 8 hold no widgets; the delay follows the repeat count in row 5 directly on
// screen.
constexpr int kDelayRow = 9;
constexpr int kButtonRow = 10;

// The texts' translation context, declared so that lupdate files them under it too.
struct FeederOptionsTexts
{
    Q_DECLARE_TR_FUNCTIONS(FeederOptions)
};

// Returns the pointer with its own type, so a widget can be created, named and assigned in one
// expression. The names matter at run time: connectSlotsByName finds widgets by them.
template <typename T>
T *named(T *object, const char *name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

// The direction is set on the box itself, so it does not follow a right-to-left parent or
// application.
QCheckBox *switchBox(QWidget *parent, const char *name)
{
    auto *box = named(new QCheckBox(parent), name);
    box->setStyleSheet(SwitchStyleSheet);
    box->setLayoutDirection(Qt::LeftToRight);
    return box;
}

QLabel *rightLabel(QWidget *parent, const char *name)
{
    auto *label = named(new QLabel(parent), name);
    label->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    return label;
}

} // namespace

void Ui_FeederOptions::setupUi(QDialog *FeederOptions)
{
    // A name the caller has already given is kept.
    if (FeederOptions->objectName().isEmpty())
        FeederOptions->setObjectName(QStringLiteral("FeederOptions"));
    FeederOptions->resize(kDialogSize);
    FeederOptions->setWindowIcon(QIcon(QStringLiteral(":/res/icons/conveyor.png")));
    // Constructing the layout on the dialog installs it there, so no setLayout call is needed.
    gridLayout = named(new QGridLayout(FeederOptions), "gridLayout");
    gridLayout->setHorizontalSpacing(kHorizontalSpacing);
    gridLayout->setVerticalSpacing(kVerticalSpacing);

    cbEnableFeeding = switchBox(FeederOptions, "cbEnableFeeding");
    gridLayout->addWidget(cbEnableFeeding, 0, 0);
    cbFeedFirst = switchBox(FeederOptions, "cbFeedFirst");
    gridLayout->addWidget(cbFeedFirst, 1, 0);
    cbPauseAfterFeed = switchBox(FeederOptions, "cbPauseAfterFeed");
    gridLayout->addWidget(cbPauseAfterFeed, 2, 0);
    cbDistanceType = named(new QComboBox(FeederOptions), "cbDistanceType");
    // Mirrors the combo box only: the arrow sits on the left and the text ends next to the
    // distance field.
    cbDistanceType->setLayoutDirection(Qt::RightToLeft);
    // Three blank entries fix the count and order; retranslateUi fills them by index. A new entry
    // needs a line in both places, as setItemText on an index that does not exist does nothing.
    cbDistanceType->addItem(QString());
    cbDistanceType->addItem(QString());
    cbDistanceType->addItem(QString());
    gridLayout->addWidget(cbDistanceType, 3, 0);
    sbDistance = named(new QDoubleSpinBox(FeederOptions), "sbDistance");
    // Only the maximum is set, so the default minimum of 0 and two decimals stay: the field takes
    // 0.00 to 5000.00.
    sbDistance->setMaximum(kDistanceMax);
    gridLayout->addWidget(sbDistance, 3, 1);
    label_2 = rightLabel(FeederOptions, "label_2");
    gridLayout->addWidget(label_2, 4, 0);
    sbDistanceAdjust = named(new QDoubleSpinBox(FeederOptions), "sbDistanceAdjust");
    // Decimals are set before range and value because both are rounded to the precision in force.
    sbDistanceAdjust->setDecimals(3);
    // Symmetric around zero, so the adjustment can shorten the feed as well as lengthen it.
    sbDistanceAdjust->setRange(-kAdjustLimit, kAdjustLimit);
    sbDistanceAdjust->setValue(0);
    gridLayout->addWidget(sbDistanceAdjust, 4, 1);
    label = rightLabel(FeederOptions, "label");
    gridLayout->addWidget(label, 5, 0);
    sbRepeatCount = named(new QSpinBox(FeederOptions), "sbRepeatCount");
    // The default minimum of 0 stays, so 0 can be entered.
    sbRepeatCount->setMaximum(kRepeatCountMax);
    gridLayout->addWidget(sbRepeatCount, 5, 1);
    lblFeedDelay = rightLabel(FeederOptions, "lblFeedDelay");
    gridLayout->addWidget(lblFeedDelay, kDelayRow, 0);
    sbFeedDelay = named(new QDoubleSpinBox(FeederOptions), "sbFeedDelay");
    sbFeedDelay->setDecimals(kDelayDecimals);
    sbFeedDelay->setRange(-kDelayLimit, kDelayLimit);
    sbFeedDelay->setValue(0);
    gridLayout->addWidget(sbFeedDelay, kDelayRow, 1);
    buttonBox = named(new QDialogButtonBox(FeederOptions), "buttonBox");
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // Spans one row and both columns, putting OK and Cancel across the full width.
    gridLayout->addWidget(buttonBox, kButtonRow, 0, 1, 2);
    // Spare width is shared 2 to 1: 300 pixels would split into about 200 and 100, as far as the
    // widgets' minimum sizes allow.
    gridLayout->setColumnStretch(0, 2);
    gridLayout->setColumnStretch(1, 1);

    // Has to follow the creation of the widgets, since it dereferences them without checks.
    retranslateUi(FeederOptions);
    // accept and reject are virtual, so an override in the dialog's own class is what runs.
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, FeederOptions, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, FeederOptions, &QDialog::reject);
    // Connects slots of the dialog named on_name_signal to the child with that object name. It
    // runs last because it sees only children that exist and are named by then; renaming a widget
    // silently breaks such a slot.
    QMetaObject::connectSlotsByName(FeederOptions);
}

// Sets texts only, so it can be run again after a language change without touching the entered
// values or the chosen distance type.
void Ui_FeederOptions::retranslateUi(QDialog *FeederOptions)
{
    FeederOptions->setWindowTitle(FeederOptionsTexts::tr("Auto-feed settings"));
    cbEnableFeeding->setText(FeederOptionsTexts::tr("Enable Auto-Feed"));
    cbEnableFeeding->setToolTip(FeederOptionsTexts::tr("Enable automatic feeding for controllers that support an auto-feed axis"));
    cbFeedFirst->setText(FeederOptionsTexts::tr("Feed Before Cutting"));
    cbFeedFirst->setToolTip(FeederOptionsTexts::tr("Perform the feed before cutting instead of after"));
    cbPauseAfterFeed->setText(FeederOptionsTexts::tr("Pause After Feed Move"));
    cbPauseAfterFeed->setToolTip(FeederOptionsTexts::tr("Pause after executing a feed move (not supported by all controllers)"));
    // The trailing space belongs to the lookup key; removing it would lose existing translations
    // of this entry.
    cbDistanceType->setItemText(0, FeederOptionsTexts::tr("Job Height "));
    cbDistanceType->setItemText(1, FeederOptionsTexts::tr("Y Axis Length"));
    cbDistanceType->setItemText(2, FeederOptionsTexts::tr("Manual"));
    cbDistanceType->setToolTip(FeederOptionsTexts::tr("Select automatic or manual distance setting for feed distance"));
    sbDistance->setToolTip(FeederOptionsTexts::tr("Manual distance to move the feed table for each job"));
    // One text for the caption and its field, so both show the same tooltip.
    const QString adjust = FeederOptionsTexts::tr("Amount to offset the feed distance\nUseful for automatic feeding to add extra space");
    label_2->setText(FeederOptionsTexts::tr("Distance Adjust"));
    label_2->setToolTip(adjust);
    sbDistanceAdjust->setToolTip(adjust);
    label->setText(FeederOptionsTexts::tr("Repeat Count"));
    label->setToolTip(FeederOptionsTexts::tr("How many times to repeat the job"));
    sbRepeatCount->setToolTip(FeederOptionsTexts::tr("How many times to repeat the job"));
    lblFeedDelay->setText(FeederOptionsTexts::tr("Delay After Feed (secs)"));
    lblFeedDelay->setToolTip(FeederOptionsTexts::tr("Amount to delay after feeding"));
    sbFeedDelay->setToolTip(FeederOptionsTexts::tr("Amount to delay after feeding"));
}
