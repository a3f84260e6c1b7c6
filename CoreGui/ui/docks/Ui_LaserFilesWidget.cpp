/*
 * Builds the file list dock's widget tree in code and fills the form's pointers. The button helper
 * gives each push button its name, height and icon, while the texts come from retranslateUi, which
 * setupUi calls once the tree is in the dock. Slots are connected by name as the last step, so the
 * object names set here are part of the contract with the dock class. retranslateUi can be
 * repeated after a language change, but not before setupUi has created the widgets.
 */
#include "ui/docks/Ui_LaserFilesWidget.h"

#include <QAbstractItemView>
#include <QDockWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QMetaObject>
#include <QPushButton>
#include <QSpacerItem>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace {

constexpr QSize kDockSize(373, 347);
constexpr int kContainerSpacing = 2;
constexpr int kButtonRowsSpacing = 2;
constexpr int kButtonHeight = 36;
constexpr QSize kArrowIconSize(20, 20);
// The delete-all button takes the right third of its row.
constexpr int kSpacerStretch = 2;
constexpr int kDeleteAllStretch = 1;

// Makes a button without text. The default iconSize is an invalid QSize (-1 by -1), which leaves
// the icon at the style's own size; the two arrow buttons pass 20 by 20 instead.
QPushButton *button(QWidget *parent, const char *name, const char *icon, QSize iconSize = {})
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumHeight(kButtonHeight);
    b->setIcon(QIcon(QString::fromLatin1(icon)));
    if (iconSize.isValid())
        b->setIconSize(iconSize);
    return b;
}

} // namespace

void Ui_LaserFilesWidget::setupUi(QDockWidget *LaserFilesWidget)
{
    if (LaserFilesWidget->objectName().isEmpty())
        LaserFilesWidget->setObjectName(QStringLiteral("LaserFilesWidget"));
    LaserFilesWidget->resize(kDockSize);

    dockWidgetContents = new QWidget();
    dockWidgetContents->setObjectName(QStringLiteral("dockWidgetContents"));
    verticalLayout_2 = new QVBoxLayout(dockWidgetContents);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);

    container = new QWidget(dockWidgetContents);
    container->setObjectName(QStringLiteral("container"));
    verticalLayout = new QVBoxLayout(container);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(kContainerSpacing);
    verticalLayout->setContentsMargins(3, 2, 3, 2);

    twFiles = new QTreeWidget(container);
    twFiles->setObjectName(QStringLiteral("twFiles"));
    twFiles->setColumnCount(3);
    // Lets the user pick several files with Ctrl or Shift, so code reading the selection must
    // expect more than one item.
    twFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    verticalLayout->addWidget(twFiles);

    groupBox = new QGroupBox(container);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    gridLayout = new QGridLayout(groupBox);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setContentsMargins(3, 2, 3, 2);
    pbRefresh = button(groupBox, "pbRefresh", ":/res/icons/refresh-256.png");
    gridLayout->addWidget(pbRefresh, 0, 0);
    pbRun = button(groupBox, "pbRun", ":/res/icons/play-128.png");
    // Start, Delete, Calc Time and Download begin disabled and have to be enabled by the form's
    // user; Refresh, Upload and Delete All Files work from the start.
    pbRun->setEnabled(false);
    gridLayout->addWidget(pbRun, 0, 1);
    pbUpload = button(groupBox, "pbUpload", ":/res/icons/arrow-up-6-128.png", kArrowIconSize);
    gridLayout->addWidget(pbUpload, 0, 2);
    pbDelete = button(groupBox, "pbDelete", ":/res/icons/delete-128.png");
    pbDelete->setEnabled(false);
    gridLayout->addWidget(pbDelete, 1, 0);
    pbCalcTime = button(groupBox, "pbCalcTime", ":/res/icons/time-8-128.png");
    pbCalcTime->setEnabled(false);
    gridLayout->addWidget(pbCalcTime, 1, 1);
    pbDownload = button(groupBox, "pbDownload", ":/res/icons/arrow-down-6-128.png", kArrowIconSize);
    pbDownload->setEnabled(false);
    gridLayout->addWidget(pbDownload, 1, 2);
    verticalLayout->addWidget(groupBox);

    groupBox_2 = new QGroupBox(container);
    groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
    horizontalLayout = new QHBoxLayout(groupBox_2);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(kButtonRowsSpacing);
    horizontalLayout->setContentsMargins(2, 1, 2, 1);
    // A spacer is a layout item and not a QObject, so it has no object name, and the layout owns
    // it once added.
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer);
    pbDeleteAll = button(groupBox_2, "pbDeleteAll", ":/res/icons/delete-128.png");
    horizontalLayout->addWidget(pbDeleteAll);
    // Stretch is set by position, so both items must already be in the layout. With 300 pixels to
    // share, 2 to 1 gives the spacer about 200 and the button about 100.
    horizontalLayout->setStretch(0, kSpacerStretch);
    horizontalLayout->setStretch(1, kDeleteAllStretch);
    verticalLayout->addWidget(groupBox_2);

    verticalLayout_2->addWidget(container);
    LaserFilesWidget->setWidget(dockWidgetContents);

    retranslateUi(LaserFilesWidget);
    // Searches the dock's descendants by object name, so it has to come after setWidget has
    // attached them.
    QMetaObject::connectSlotsByName(LaserFilesWidget);
}

void Ui_LaserFilesWidget::retranslateUi(QDockWidget *LaserFilesWidget)
{
    LaserFilesWidget->setWindowTitle(tr("File List"));
    // One label for each of the three columns, in column order. The second argument of tr is a
    // hint for translators and is not shown.
    twFiles->setHeaderLabels({QStringLiteral(" # "), tr("Name", "name of file on laser"),
                              tr("Info", "info about file on laser")});
    // The group boxes carry no title and serve as plain frames around their rows.
    groupBox->setTitle(QString());
    pbRefresh->setText(tr("Refresh"));
    pbRun->setText(tr("Start", "Start running selected file"));
    pbUpload->setText(tr("Upload"));
    pbDelete->setText(tr("Delete"));
    pbCalcTime->setText(tr("Calc Time"));
    pbDownload->setText(tr("Download"));
    groupBox_2->setTitle(QString());
    pbDeleteAll->setText(tr("Delete All Files"));
}
