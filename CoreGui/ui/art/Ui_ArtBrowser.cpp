/*
 * Builds the widget tree of the art library dock in code and gives it its texts. setupUi creates
 * the contents widget with its layouts from the outside in, hands the whole to the dock, then
 * calls retranslateUi and last of all connects slots by object name. The object names are
 * therefore part of the behaviour: renaming one silently cuts the slot that is matched to it.
 * Every pointer is a public member that stays null until setupUi has run, so retranslateUi must
 * not be called before it.
 */
#include "ui/art/Ui_ArtBrowser.h"

#include <QDockWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QPushButton>
#include <QSlider>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace {

constexpr int kSpacing = 4;
constexpr int kMarginLeft = 2;
constexpr int kMarginTop = 3;
constexpr int kMarginRight = 2;
constexpr int kMarginBottom = 3;
constexpr int kGridSpacingH = 4;
constexpr int kGridSpacingV = 3;
constexpr int kGridMargin = 3;
// The tree takes one part of the width, the graphics three.
constexpr int kTreeStretch = 1;
// Stretch factors are relative, so with 1 and 3 the tree gets a quarter of the spare width and the
// graphics column three quarters.
constexpr int kContentStretch = 3;
// The graphic buttons' group is twice as wide as the library buttons'.
constexpr int kLibraryGroupStretch = 1;
constexpr int kGraphicGroupStretch = 2;
// The slider runs from 0 to this value inclusive, which makes nine positions with the start step 4
// in the middle. The starting pixel size is a constant of its own and nothing here derives it from
// the step, so the two have to be changed together.
constexpr int kIconSizeSteps = 8;
constexpr int kStartIconStep = 4;
constexpr int kStartIconPixels = 64;

// Makes a button without text, since retranslateUi supplies that. The object name is what
// connectSlotsByName later looks for, and a null icon leaves a button with text only.
QPushButton *makeButton(QWidget *parent, const char *name, const char *icon = nullptr)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    if (icon)
        button->setIcon(QIcon(QString::fromLatin1(icon)));
    return button;
}

} // namespace

// Expects a dock that has not been set up yet: each call creates a full new set of widgets and
// overwrites the pointers to the earlier one.
void Ui_ArtBrowser::setupUi(QDockWidget *ArtBrowser)
{
    // A name the caller has already given the dock is kept.
    if (ArtBrowser->objectName().isEmpty())
        ArtBrowser->setObjectName(QStringLiteral("ArtBrowser"));
    ArtBrowser->setAcceptDrops(true);

    // Created without a parent; the dock takes ownership in setWidget below.
    dockWidgetContents = new QWidget();
    dockWidgetContents->setObjectName(QStringLiteral("dockWidgetContents"));
    verticalLayout = new QVBoxLayout(dockWidgetContents);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(kSpacing);
    verticalLayout->setContentsMargins(kMarginLeft, kMarginTop, kMarginRight, kMarginBottom);

    // The nested layouts also start without a parent and get their owner from addLayout. The
    // widgets in them are children of dockWidgetContents from the start.
    browseLayout = new QHBoxLayout();
    browseLayout->setObjectName(QStringLiteral("browseLayout"));
    browseLayout->setSpacing(kSpacing);

    twLibs = new QTreeWidget(dockWidgetContents);
    twLibs->setObjectName(QStringLiteral("twLibs"));
    twLibs->setColumnCount(1);
    twLibs->header()->setVisible(false);
    browseLayout->addWidget(twLibs, kTreeStretch);

    contentLayout = new QVBoxLayout();
    contentLayout->setObjectName(QStringLiteral("contentLayout"));
    contentLayout->setSpacing(kSpacing);
    searchLayout = new QHBoxLayout();
    searchLayout->setObjectName(QStringLiteral("searchLayout"));
    searchLayout->setSpacing(kSpacing);
    leSearch = new QLineEdit(dockWidgetContents);
    leSearch->setObjectName(QStringLiteral("leSearch"));
    // Only the search field has a stretch factor, so it takes the spare width while the labels and
    // the slider stay near their preferred size.
    searchLayout->addWidget(leSearch, 1);
    label = new QLabel(dockWidgetContents);
    label->setObjectName(QStringLiteral("label"));
    searchLayout->addWidget(label);
    hsIconSize = new QSlider(Qt::Horizontal, dockWidgetContents);
    hsIconSize->setObjectName(QStringLiteral("hsIconSize"));
    hsIconSize->setRange(0, kIconSizeSteps);
    // Qt's default page step of 10 is more than the whole range of 8, so one click in the groove
    // would jump to the end.
    hsIconSize->setPageStep(1);
    // Set before connectSlotsByName runs, so a slot connected there is not called for this first
    // value.
    hsIconSize->setValue(kStartIconStep);
    searchLayout->addWidget(hsIconSize);
    lblIconSize = new QLabel(dockWidgetContents);
    lblIconSize->setObjectName(QStringLiteral("lblIconSize"));
    lblIconSize->setAlignment(Qt::AlignCenter);
    searchLayout->addWidget(lblIconSize);
    contentLayout->addLayout(searchLayout);

    lwContent = new QListWidget(dockWidgetContents);
    lwContent->setObjectName(QStringLiteral("lwContent"));
    // A right click now emits customContextMenuRequested instead of going to the list's own
    // context menu handler.
    lwContent->setContextMenuPolicy(Qt::CustomContextMenu);
    lwContent->setViewMode(QListView::IconMode);
    lwContent->setMovement(QListView::Free);
    lwContent->setResizeMode(QListView::Adjust);
    // The view measures one item and uses that size for the others, which speeds up the layout but
    // requires items of equal size.
    lwContent->setUniformItemSizes(true);
    lwContent->setIconSize(QSize(kStartIconPixels, kStartIconPixels));
    lwContent->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Kept behind setViewMode and setMovement, because those calls also switch dragging on or off
    // and a later one could undo this.
    lwContent->setDragEnabled(true);
    contentLayout->addWidget(lwContent);

    lblGraphicInfo = new QLabel(dockWidgetContents);
    lblGraphicInfo->setObjectName(QStringLiteral("lblGraphicInfo"));
    contentLayout->addWidget(lblGraphicInfo);
    browseLayout->addLayout(contentLayout, kContentStretch);
    verticalLayout->addLayout(browseLayout);

    buttonLayout = new QHBoxLayout();
    buttonLayout->setObjectName(QStringLiteral("buttonLayout"));
    buttonLayout->setSpacing(kSpacing);
    groupBox = new QGroupBox(dockWidgetContents);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    libraryGrid = new QGridLayout(groupBox);
    libraryGrid->setObjectName(QStringLiteral("libraryGrid"));
    libraryGrid->setHorizontalSpacing(kGridSpacingH);
    libraryGrid->setVerticalSpacing(kGridSpacingV);
    libraryGrid->setContentsMargins(kGridMargin, kGridMargin, kGridMargin, kGridMargin);
    pbNewLibrary = makeButton(groupBox, "pbNewLibrary", ":/res/icons/add-file-128.png");
    libraryGrid->addWidget(pbNewLibrary, 0, 0);
    pbLoadLibrary = makeButton(groupBox, "pbLoadLibrary");
    libraryGrid->addWidget(pbLoadLibrary, 0, 1);
    pbUnloadLibrary = makeButton(groupBox, "pbUnloadLibrary");
    libraryGrid->addWidget(pbUnloadLibrary, 1, 1);
    buttonLayout->addWidget(groupBox, kLibraryGroupStretch);

    groupBox_2 = new QGroupBox(dockWidgetContents);
    groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
    graphicGrid = new QGridLayout(groupBox_2);
    graphicGrid->setObjectName(QStringLiteral("graphicGrid"));
    graphicGrid->setHorizontalSpacing(kGridSpacingH);
    graphicGrid->setVerticalSpacing(kGridSpacingV);
    graphicGrid->setContentsMargins(kGridMargin, kGridMargin, kGridMargin, kGridMargin);
    pbAddToProject = makeButton(groupBox_2, "pbAddToProject");
    graphicGrid->addWidget(pbAddToProject, 0, 0);
    pbImportFromFile = makeButton(groupBox_2, "pbImportFromFile", ":/res/icons/import-icon.png");
    graphicGrid->addWidget(pbImportFromFile, 0, 1);
    pbImportFromProject = makeButton(groupBox_2, "pbImportFromProject");
    graphicGrid->addWidget(pbImportFromProject, 1, 0);
    pbDeleteGraphic = makeButton(groupBox_2, "pbDeleteGraphic", ":/res/icons/delete-128.png");
    graphicGrid->addWidget(pbDeleteGraphic, 1, 1);
    buttonLayout->addWidget(groupBox_2, kGraphicGroupStretch);
    verticalLayout->addLayout(buttonLayout);

    // Must come before connectSlotsByName, which searches the dock's children: until this call the
    // contents are not among them and no slot would be found.
    ArtBrowser->setWidget(dockWidgetContents);
    retranslateUi(ArtBrowser);
    QMetaObject::connectSlotsByName(ArtBrowser);
}

// Sets only fixed texts, so it can run again after a language change without disturbing the
// widgets' state. lblIconSize and lblGraphicInfo get no text here.
void Ui_ArtBrowser::retranslateUi(QDockWidget *ArtBrowser)
{
    ArtBrowser->setWindowTitle(tr("Art Library"));
    leSearch->setPlaceholderText(tr("Search..."));
    label->setText(tr("Icon Size:"));
    groupBox->setTitle(tr("Art Library"));
    pbNewLibrary->setText(tr("New"));
    pbLoadLibrary->setText(tr("Load"));
    pbUnloadLibrary->setText(tr("Unload"));
    groupBox_2->setTitle(tr("Graphic"));
    pbAddToProject->setText(tr("Add Graphic to Project"));
    pbImportFromFile->setText(tr("Import"));
    pbImportFromProject->setText(tr("Import Graphic from Project"));
    pbDeleteGraphic->setText(tr("Delete"));
}
