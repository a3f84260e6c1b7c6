/*
 * Builds the library dock's form: a chooser row on top, and below it the entry tree beside a stack
 * of two pages, one with the action buttons and one for editing an entry's names. setupUi creates
 * the widgets from the top down, hands the finished contents to the dock, sets the tab order and
 * texts, and only then connects the dock's slots by object name. retranslateUi writes texts alone
 * and can be repeated once setupUi has run.
 */
#include "ui/library/Ui_CutLibraryWidget.h"

#include "ui/widgets/QNumEntry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace {

constexpr QSize kDockSize(367, 390);
constexpr int kTreeIndentation = 10;
constexpr int kUnitsMargin = 2;
constexpr int kWideButtonMinWidth = 50;
constexpr int kNarrowButtonMinWidth = 10;
constexpr int kSpacerHeight = 20;

// The name must match the middle part of the dock's slot, as "pbLoad" does in on_pbLoad_clicked,
// or the click reaches nothing.
QPushButton *button(QWidget *parent, const char *name)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// setupUi has to call this as ::label, because the form has a member called label that hides it
// inside the class.
QLabel *label(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QLineEdit *lineEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

// With Expanding the spacer takes up spare height, starting from a hint of 20 pixels; with Fixed
// it stays a 20 pixel gap. The caller must add it to a layout, which then owns it.
QSpacerItem *verticalSpacer(QSizePolicy::Policy policy = QSizePolicy::Expanding)
{
    return new QSpacerItem(0, kSpacerHeight, QSizePolicy::Minimum, policy);
}

} // namespace

void Ui_CutLibraryWidget::setupUi(QDockWidget *CutLibraryWidget)
{
    // A name set before the call is kept.
    if (CutLibraryWidget->objectName().isEmpty())
        CutLibraryWidget->setObjectName(QStringLiteral("CutLibraryWidget"));
    CutLibraryWidget->resize(kDockSize);

    // Has no parent until setWidget below gives it to the dock.
    dockWidgetContents = new QWidget();
    dockWidgetContents->setObjectName(QStringLiteral("dockWidgetContents"));
    verticalLayout = new QVBoxLayout(dockWidgetContents);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

    chooserLayout = new QHBoxLayout();
    chooserLayout->setObjectName(QStringLiteral("chooserLayout"));
    label_4 = ::label(dockWidgetContents, "label_4");
    chooserLayout->addWidget(label_4);
    cmbLibraryChoice = new QComboBox(dockWidgetContents);
    cmbLibraryChoice->setObjectName(QStringLiteral("cmbLibraryChoice"));
    // Makes a right click emit customContextMenuRequested instead of opening a built-in menu; the
    // dock has a slot for that signal.
    cmbLibraryChoice->setContextMenuPolicy(Qt::CustomContextMenu);
    cmbLibraryChoice->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    chooserLayout->addWidget(cmbLibraryChoice, 1);
    txtLibName = lineEdit(dockWidgetContents, "txtLibName");
    txtLibName->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The name field has the chooser's stretch and size policy and starts hidden. A hidden widget
    // takes no room in a layout, so showing one of the two and hiding the other leaves the row's
    // shape alone.
    txtLibName->hide();
    chooserLayout->addWidget(txtLibName, 1);
    pbRename = button(dockWidgetContents, "pbRename");
    chooserLayout->addWidget(pbRename);
    pbUnload = button(dockWidgetContents, "pbUnload");
    chooserLayout->addWidget(pbUnload);
    verticalLayout->addLayout(chooserLayout);

    bodyLayout = new QHBoxLayout();
    bodyLayout->setObjectName(QStringLiteral("bodyLayout"));
    twCuts = new QTreeWidget(dockWidgetContents);
    twCuts->setObjectName(QStringLiteral("twCuts"));
    twCuts->setColumnCount(1);
    twCuts->setHeaderHidden(true);
    twCuts->setIndentation(kTreeIndentation);
    // At most one row can be selected, which fits the dock's selectedEntry returning a single
    // entry.
    twCuts->setSelectionMode(QAbstractItemView::SingleSelection);
    // The tree has stretch 1 and the pages beside it have none, so extra width in the dock goes to
    // the tree.
    bodyLayout->addWidget(twCuts, 1);

    swPanes = new QStackedWidget(dockWidgetContents);
    swPanes->setObjectName(QStringLiteral("swPanes"));

    // Created without a parent; the stack takes it over in addWidget. It is added first, which
    // makes it page 0.
    pgButtons = new QWidget();
    pgButtons->setObjectName(QStringLiteral("pgButtons"));
    buttonsLayout = new QVBoxLayout(pgButtons);
    buttonsLayout->setObjectName(QStringLiteral("buttonsLayout"));
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    groupBox = new QGroupBox(pgButtons);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    materialLayout = new QVBoxLayout(groupBox);
    materialLayout->setObjectName(QStringLiteral("materialLayout"));
    pbAssign = button(groupBox, "pbAssign");
    materialLayout->addWidget(pbAssign);
    pbLink = button(groupBox, "pbLink");
    materialLayout->addWidget(pbLink);
    // A fixed gap that sets Assign and Link, which act on the layer, apart from the buttons for
    // library entries.
    materialLayout->addItem(verticalSpacer(QSizePolicy::Fixed));
    pbCreate = button(groupBox, "pbCreate");
    // Starts disabled, unlike the other buttons, and nothing in this form enables it.
    pbCreate->setEnabled(false);
    materialLayout->addWidget(pbCreate);
    pbEditMat = button(groupBox, "pbEditMat");
    materialLayout->addWidget(pbEditMat);
    pbEditDesc = button(groupBox, "pbEditDesc");
    materialLayout->addWidget(pbEditDesc);
    materialLayout->addItem(verticalSpacer(QSizePolicy::Fixed));
    pbDuplicate = button(groupBox, "pbDuplicate");
    materialLayout->addWidget(pbDuplicate);
    pbDelete = button(groupBox, "pbDelete");
    materialLayout->addWidget(pbDelete);
    buttonsLayout->addWidget(groupBox);
    // Takes the page's spare height, so the material group stays at the top and the library group
    // at the bottom.
    buttonsLayout->addItem(verticalSpacer());

    groupBox_2 = new QGroupBox(pgButtons);
    groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
    libraryLayout = new QGridLayout(groupBox_2);
    libraryLayout->setObjectName(QStringLiteral("libraryLayout"));
    pbLoad = button(groupBox_2, "pbLoad");
    pbLoad->setMinimumWidth(kWideButtonMinWidth);
    libraryLayout->addWidget(pbLoad, 0, 0);
    pbSave = button(groupBox_2, "pbSave");
    pbSave->setMinimumWidth(kNarrowButtonMinWidth);
    libraryLayout->addWidget(pbSave, 0, 1);
    pbSaveAs = button(groupBox_2, "pbSaveAs");
    pbSaveAs->setMinimumWidth(kNarrowButtonMinWidth);
    libraryLayout->addWidget(pbSaveAs, 1, 0);
    pbNew = button(groupBox_2, "pbNew");
    pbNew->setMinimumWidth(kWideButtonMinWidth);
    libraryLayout->addWidget(pbNew, 1, 1);
    pbMerge = button(groupBox_2, "pbMerge");
    // Spans both columns beneath the two rows of paired buttons.
    libraryLayout->addWidget(pbMerge, 2, 0, 1, 2);
    buttonsLayout->addWidget(groupBox_2);
    swPanes->addWidget(pgButtons);

    // Added to the stack second, which makes it page 1. Swapping the two addWidget calls would
    // change which page opens first.
    pgEdit = new QWidget();
    pgEdit->setObjectName(QStringLiteral("pgEdit"));
    editLayout = new QVBoxLayout(pgEdit);
    editLayout->setObjectName(QStringLiteral("editLayout"));
    editLayout->setContentsMargins(0, 0, 0, 0);
    // The leading :: picks the helper function; a plain label here would mean the member being
    // assigned.
    label = ::label(pgEdit, "label");
    editLayout->addWidget(label);
    leMaterial = lineEdit(pgEdit, "leMaterial");
    editLayout->addWidget(leMaterial);
    label_2 = ::label(pgEdit, "label_2");
    editLayout->addWidget(label_2);
    cbNoThickness = new QCheckBox(pgEdit);
    // The dock's slot listens to clicked, which setChecked does not emit, so code that ticks the
    // box must update the dependent widgets itself.
    cbNoThickness->setObjectName(QStringLiteral("cbNoThickness"));
    editLayout->addWidget(cbNoThickness);
    thicknessLayout = new QHBoxLayout();
    thicknessLayout->setObjectName(QStringLiteral("thicknessLayout"));
    neThickness = new QNumEntry(pgEdit);
    neThickness->setObjectName(QStringLiteral("neThickness"));
    // The number field takes the row's spare width and the units label keeps its own size.
    thicknessLayout->addWidget(neThickness, 1);
    lblUnits = ::label(pgEdit, "lblUnits");
    lblUnits->setMargin(kUnitsMargin);
    thicknessLayout->addWidget(lblUnits);
    editLayout->addLayout(thicknessLayout);
    lblNoThickTitle = ::label(pgEdit, "lblNoThickTitle");
    editLayout->addWidget(lblNoThickTitle);
    leNoThickTitle = lineEdit(pgEdit, "leNoThickTitle");
    editLayout->addWidget(leNoThickTitle);
    label_3 = ::label(pgEdit, "label_3");
    editLayout->addWidget(label_3);
    leDescription = lineEdit(pgEdit, "leDescription");
    editLayout->addWidget(leDescription);
    // Pushes Ok and Cancel to the bottom of the page.
    editLayout->addItem(verticalSpacer());
    okLayout = new QHBoxLayout();
    okLayout->setObjectName(QStringLiteral("okLayout"));
    pbOK = button(pgEdit, "pbOK");
    okLayout->addWidget(pbOK);
    pbCancel = button(pgEdit, "pbCancel");
    okLayout->addWidget(pbCancel);
    editLayout->addLayout(okLayout);
    swPanes->addWidget(pgEdit);

    bodyLayout->addWidget(swPanes);
    verticalLayout->addLayout(bodyLayout, 1);
    // Comes after the layout is filled, since QDockWidget expects its widget to have a layout by
    // then. From here the dock owns the contents and everything inside them.
    CutLibraryWidget->setWidget(dockWidgetContents);

    // One chain covers both pages, going from Merge on the first to the material name on the
    // second; Tab skips widgets on the hidden page. Both pages must already be in the stack,
    // because setTabOrder needs its two widgets in the same window.
    QWidget::setTabOrder(twCuts, pbAssign);
    QWidget::setTabOrder(pbAssign, pbLink);
    QWidget::setTabOrder(pbLink, pbCreate);
    QWidget::setTabOrder(pbCreate, pbEditMat);
    QWidget::setTabOrder(pbEditMat, pbEditDesc);
    QWidget::setTabOrder(pbEditDesc, pbDuplicate);
    QWidget::setTabOrder(pbDuplicate, pbDelete);
    QWidget::setTabOrder(pbDelete, pbLoad);
    QWidget::setTabOrder(pbLoad, pbSave);
    QWidget::setTabOrder(pbSave, pbSaveAs);
    QWidget::setTabOrder(pbSaveAs, pbNew);
    QWidget::setTabOrder(pbNew, pbMerge);
    QWidget::setTabOrder(pbMerge, leMaterial);
    QWidget::setTabOrder(leMaterial, cbNoThickness);
    QWidget::setTabOrder(cbNoThickness, leNoThickTitle);
    QWidget::setTabOrder(leNoThickTitle, leDescription);
    QWidget::setTabOrder(leDescription, pbOK);
    QWidget::setTabOrder(pbOK, pbCancel);

    // Needs every widget above to exist, as it uses their pointers without checking them.
    retranslateUi(CutLibraryWidget);
    swPanes->setCurrentIndex(0);
    // Searches the dock's children for names that match its on_<name>_<signal> slots, so it must
    // follow the naming and setWidget. Renaming a widget or a slot alone still compiles but drops
    // the connection. A second call would connect each slot twice.
    QMetaObject::connectSlotsByName(CutLibraryWidget);
}

// Looks the texts up in the CutLibraryWidget context. The English source text is the key, so
// changing a string here loses its translations until they are updated.
void Ui_CutLibraryWidget::retranslateUi(QDockWidget *CutLibraryWidget)
{
    CutLibraryWidget->setWindowTitle(tr("Material Library"));
    label_4->setText(tr("Select Library"));
    pbRename->setText(tr("Rename"));
    // Qt shows this as rich text because of its tags. The adjacent literals join into one string,
    // which is translated as a whole.
    pbRename->setToolTip(tr("<html><head/><body><p>Rename the current material library. </p><p>Only the display "
                            "name will be changed, not the file name.</p></body></html>"));
    pbUnload->setText(tr("Unload"));
    pbUnload->setToolTip(
        tr("Unload the current material library from the list of options. Library file will not be deleted."));
    groupBox->setTitle(tr("Material"));
    pbAssign->setText(tr("Assign"));
    pbAssign->setToolTip(tr("Copy this library cut setting to the currently selected layer"));
    pbLink->setText(tr("Link"));
    pbLink->setToolTip(tr("Link the currently selected layer to this library cut setting.\nUpdates to the library "
                          "will automatically be reflected in the linked layer."));
    // The line break keeps the button, and with it the column of buttons, narrow.
    pbCreate->setText(tr("Create new\nfrom layer"));
    pbEditMat->setText(tr("Edit Cut"));
    pbEditDesc->setText(tr("Edit Desc"));
    pbDuplicate->setText(tr("Duplicate"));
    pbDelete->setText(tr("Delete"));
    groupBox_2->setTitle(tr("Library"));
    pbLoad->setText(tr("Load"));
    pbSave->setText(tr("Save"));
    pbSaveAs->setText(tr("Save As"));
    pbNew->setText(tr("New"));
    pbMerge->setText(tr("Merge"));
    label->setText(tr("Material Name"));
    leMaterial->setToolTip(tr("Name of the material being cut (Birch Ply, Acrylic, etc)"));
    label_2->setText(tr("Thickness"));
    cbNoThickness->setText(tr("No Thickness"));
    cbNoThickness->setToolTip(tr("'No Thickness' presets have no specific thickness and are generally used for "
                                 "surface marking, scans, and so on"));
    // Writes mm whatever the display units are, so a dock showing other units must set this label
    // again after each call.
    lblUnits->setText(tr("mm"));
    lblNoThickTitle->setText(tr("Title"));
    leNoThickTitle->setToolTip(tr("Short description of the cut (light etch, cut through, etc)"));
    label_3->setText(tr("Description"));
    leDescription->setToolTip(tr("Short description of the cut (light etch, cut through, etc)"));
    pbOK->setText(tr("Ok"));
    pbOK->setToolTip(tr("Complete the creation/editing of this entry"));
    pbCancel->setText(tr("Cancel"));
    pbCancel->setToolTip(tr("Cancel creation/editing of this entry"));
}
