/*
 * Builds the cylinder correction window in two steps: setupUi() creates, names and arranges the
 * widgets, then calls retranslateUi() to give them their visible texts. Four helpers produce the
 * repeated kinds of widget with shared settings. Two button groups split the four radio buttons
 * into two independent choices, axis and side. No choice is preselected and the length fields
 * start at their minimum, so the values to show have to be set after setupUi(). OK and Cancel are
 * connected to accept() and reject() here.
 */
#include "ui/dialogs/Ui_ProjectionSetupDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kEnableFontPoints = 8;
constexpr int kFieldMaxWidth = 100;
constexpr double kFieldMin = 1.0;
constexpr double kFieldMax = 1000.0;
constexpr double kFocusStep = 5.0;
constexpr int kLabelMargin = 6;
constexpr int kGridMargin = 6;
constexpr int kChoicesTopMargin = 3;
constexpr int kChoicesBottomMargin = 6;
constexpr int kSpacerW = 20, kSpacerH = 40;
constexpr int kFormStretch = 2;

// Makes a field limited to 1 to 1000. A new spin box holds 0, which setRange() lifts to 1, so the
// field never shows a zero length.
QDoubleSpinBox *lengthField(QDialog *dialog, const char *name)
{
    auto *b = new QDoubleSpinBox(dialog);
    b->setObjectName(QLatin1String(name));
    b->setMaximumWidth(kFieldMaxWidth);
    b->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    b->setRange(kFieldMin, kFieldMax);
    return b;
}

// Makes an empty label, which retranslateUi() fills. The margin keeps the text off the field on
// its left.
QLabel *fieldLabel(QDialog *dialog, const char *name)
{
    auto *l = new QLabel(dialog);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    l->setMargin(kLabelMargin);
    return l;
}

QRadioButton *radio(QDialog *dialog, const char *name)
{
    auto *r = new QRadioButton(dialog);
    r->setObjectName(QLatin1String(name));
    return r;
}

// Makes a picture button that holds no state of its own: it is not checkable, so the matching
// radio button alone carries the choice.
QToolButton *picture(QDialog *dialog, const char *name, const char *resource)
{
    auto *b = new QToolButton(dialog);
    b->setObjectName(QLatin1String(name));
    b->setIcon(QIcon(QLatin1String(resource)));
    b->setIconSize(QSize(Ui_ProjectionSetupDialog::kPictureSize, Ui_ProjectionSetupDialog::kPictureSize));
    b->setCheckable(false);
    return b;
}

} // namespace

void Ui_ProjectionSetupDialog::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("ProjectionSetupDialog"));
    dialog->resize(kWidth, kHeight);

    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    horizontalLayout_2 = new QHBoxLayout;
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(0);
    verticalLayout_3 = new QVBoxLayout;
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));

    cbEnable = new QCheckBox(dialog);
    cbEnable->setObjectName(QStringLiteral("cbEnable"));
    QFont bold = cbEnable->font();
    // Starting from the check box's own font keeps its family, and just the size and weight
    // change.
    bold.setPointSize(kEnableFontPoints);
    bold.setBold(true);
    cbEnable->setFont(bold);
    verticalLayout_3->addWidget(cbEnable);

    gridLayout = new QGridLayout;
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    // The grid belongs to no widget yet, and such a layout reports 0 for margins that were never
    // set. The bottom margin written back is therefore 0, against 6 on the other sides.
    const QMargins gridDefault = gridLayout->contentsMargins();
    gridLayout->setContentsMargins(kGridMargin, kGridMargin, kGridMargin, gridDefault.bottom());
    sbFocus = lengthField(dialog, "sbFocus");
    sbFocus->setSingleStep(kFocusStep);
    lblFocus = fieldLabel(dialog, "lblFocus");
    sbDiameter = lengthField(dialog, "sbDiameter");
    lblDiameter = fieldLabel(dialog, "lblDiameter");
    gridLayout->addWidget(sbFocus, 0, 0);
    gridLayout->addWidget(lblFocus, 0, 1);
    gridLayout->addWidget(sbDiameter, 1, 0);
    gridLayout->addWidget(lblDiameter, 1, 1);

    gridLayout_2 = new QGridLayout;
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    // As above, the left and right margins read as 0 here, so the choices line up with the edges
    // of the cell that holds them.
    const QMargins choicesDefault = gridLayout_2->contentsMargins();
    gridLayout_2->setContentsMargins(choicesDefault.left(), kChoicesTopMargin, choicesDefault.right(),
                                     kChoicesBottomMargin);
    rbUseX = radio(dialog, "rbUseX");
    rbUseY = radio(dialog, "rbUseY");
    pbUseX = picture(dialog, "pbUseX", ":/res/graphics/project_on_x.png");
    pbUseY = picture(dialog, "pbUseY", ":/res/graphics/project_on_y.png");
    rbConvex = radio(dialog, "rbConvex");
    rbConcave = radio(dialog, "rbConcave");
    pbConvex = picture(dialog, "pbConvex", ":/res/icons/convex.png");
    pbConcave = picture(dialog, "pbConcave", ":/res/icons/concave.png");
    // Column 0 holds X and Convex, column 1 holds Y and Concave, and each picture sits in the row
    // below its radio button. Moving one of a pair means moving the other.
    gridLayout_2->addWidget(rbUseX, 0, 0);
    gridLayout_2->addWidget(rbUseY, 0, 1);
    gridLayout_2->addWidget(pbUseX, 1, 0);
    gridLayout_2->addWidget(pbUseY, 1, 1);
    gridLayout_2->addWidget(rbConvex, 2, 0);
    gridLayout_2->addWidget(rbConcave, 2, 1);
    gridLayout_2->addWidget(pbConvex, 3, 0);
    gridLayout_2->addWidget(pbConcave, 3, 1);
    // Row 2, below both length fields and across both columns, so the choices may be wider than a
    // single field.
    gridLayout->addLayout(gridLayout_2, 2, 0, 1, 2);
    verticalLayout_3->addLayout(gridLayout);

    pbShowValid = new QPushButton(dialog);
    pbShowValid->setObjectName(QStringLiteral("pbShowValid"));
    verticalLayout_3->addWidget(pbShowValid);

    horizontalLayout_2->addLayout(verticalLayout_3, kFormStretch);
    verticalLayout->addLayout(horizontalLayout_2);

    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    verticalLayout->addWidget(buttonBox);
    // Added after the button box, so spare height collects below it and the controls stay together
    // at the top.
    verticalLayout->addItem(new QSpacerItem(kSpacerW, kSpacerH, QSizePolicy::Minimum, QSizePolicy::Expanding));

    // Exclusive, automatic ids, in the order the form lists them.
    btnGroupAxis = new QButtonGroup(dialog);
    btnGroupAxis->setObjectName(QStringLiteral("btnGroupAxis"));
    // The four radio buttons share the dialog as parent and would otherwise form a single
    // exclusive set, where picking Convex would clear the axis. Automatic ids count down from -2,
    // so Y gets -2 and X gets -3. Code that compares ids depends on this order.
    btnGroupAxis->addButton(rbUseY);
    btnGroupAxis->addButton(rbUseX);
    btnGroupConcaveConvex = new QButtonGroup(dialog);
    btnGroupConcaveConvex->setObjectName(QStringLiteral("btnGroupConcaveConvex"));
    // The same numbering starts afresh in this group: Concave gets -2 and Convex -3.
    btnGroupConcaveConvex->addButton(rbConcave);
    btnGroupConcaveConvex->addButton(rbConvex);

    // Needs every widget to exist already, since it goes through the members without checking
    // them.
    retranslateUi(dialog);

    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);

    // The axis choices are pulled up directly behind the enable box. The length fields, though
    // created earlier and shown higher up, are reached after pbUseY.
    QWidget::setTabOrder(cbEnable, rbUseX);
    QWidget::setTabOrder(rbUseX, rbUseY);
    QWidget::setTabOrder(rbUseY, pbUseX);
    QWidget::setTabOrder(pbUseX, pbUseY);
}

// Sets all the visible texts and tooltips and leaves the entered values and choices alone, so it
// can run again after a language change.
void Ui_ProjectionSetupDialog::retranslateUi(QDialog *dialog)
{
    dialog->setWindowTitle(QCoreApplication::translate("ProjectionSetupDialog", "Cylinder Correction Setup"));
    cbEnable->setText(QCoreApplication::translate("ProjectionSetupDialog", "Enable Cylinder Correction"));
    cbEnable->setToolTip(QCoreApplication::translate("ProjectionSetupDialog", "Apply cylinder correction to all output"));
    // Shared by a radio button and its picture, so both explain the choice in the same words.
    const QString alongX = QCoreApplication::translate("ProjectionSetupDialog", "The object is oriented such that it curves along the X axis");
    const QString alongY = QCoreApplication::translate("ProjectionSetupDialog", "The object is oriented such that it curves along the Y axis");
    rbUseX->setText(QCoreApplication::translate("ProjectionSetupDialog", "Along X Axis"));
    rbUseX->setToolTip(alongX);
    rbUseY->setText(QCoreApplication::translate("ProjectionSetupDialog", "Along Y Axis"));
    rbUseY->setToolTip(alongY);
    // A tool button shows just its icon by default, so the dots appear only if the picture is
    // missing.
    pbUseX->setText(QStringLiteral("..."));
    pbUseX->setToolTip(alongX);
    pbUseY->setText(QStringLiteral("..."));
    pbUseY->setToolTip(alongY);
    pbUseY->setShortcut(QKeySequence(QCoreApplication::translate("ProjectionSetupDialog", "Enter")));
    const QString outside = QCoreApplication::translate("ProjectionSetupDialog", "Engraving is on the outside of the cylinder");
    const QString inside = QCoreApplication::translate("ProjectionSetupDialog", "Engraving is on the inside of the cylinder");
    rbConvex->setText(QCoreApplication::translate("ProjectionSetupDialog", "Convex"));
    rbConvex->setToolTip(outside);
    rbConcave->setText(QCoreApplication::translate("ProjectionSetupDialog", "Concave"));
    rbConcave->setToolTip(inside);
    pbConvex->setText(QStringLiteral("..."));
    pbConvex->setToolTip(outside);
    pbConcave->setText(QStringLiteral("..."));
    pbConcave->setToolTip(inside);
    pbConcave->setShortcut(QKeySequence(QCoreApplication::translate("ProjectionSetupDialog", "Enter")));
    sbFocus->setToolTip(QCoreApplication::translate("ProjectionSetupDialog", "Distance from focus point to the mirrors in the galvo head"));
    lblFocus->setText(QCoreApplication::translate("ProjectionSetupDialog", "Mirror Distance"));
    sbDiameter->setToolTip(QCoreApplication::translate("ProjectionSetupDialog", "Diameter of the object being engraved"));
    lblDiameter->setText(QCoreApplication::translate("ProjectionSetupDialog", "Object Diameter"));
    pbShowValid->setText(QCoreApplication::translate("ProjectionSetupDialog", "Show Valid Boundary"));
    pbShowValid->setToolTip(QCoreApplication::translate("ProjectionSetupDialog", "Display a tool layer that defines the engravable bounds, given the above settings."));
}
