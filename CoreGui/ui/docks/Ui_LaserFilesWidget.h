#pragma once
// The file list dock's form: the list of stored files above two rows of buttons and the
// delete-all row, all in one container so the dock can be switched off as a whole.
// LaserFilesWidget owns it; the widgets belong to the dock.

#include <QCoreApplication>

class QDockWidget;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QPushButton;
class QSpacerItem;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

class Ui_LaserFilesWidget
{
    // The texts are the dock's own, translated in its context.
    Q_DECLARE_TR_FUNCTIONS(LaserFilesWidget)

public:
    QWidget *dockWidgetContents = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QWidget *container = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QTreeWidget *twFiles = nullptr;
    QGroupBox *groupBox = nullptr;
    QGridLayout *gridLayout = nullptr;
    QPushButton *pbRefresh = nullptr;
    QPushButton *pbRun = nullptr;
    QPushButton *pbUpload = nullptr;
    QPushButton *pbDelete = nullptr;
    QPushButton *pbCalcTime = nullptr;
    QPushButton *pbDownload = nullptr;
    QGroupBox *groupBox_2 = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QSpacerItem *horizontalSpacer = nullptr;
    QPushButton *pbDeleteAll = nullptr;

    void setupUi(QDockWidget *LaserFilesWidget);
    void retranslateUi(QDockWidget *LaserFilesWidget);
};
