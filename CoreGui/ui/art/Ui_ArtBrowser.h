#pragma once
// The art library dock's form: the library tree beside the graphics list with its search
// field, icon-size slider and information line, and the two button groups below. ArtBrowser
// owns it; the widgets belong to the dock.

#include <QCoreApplication>

class QDockWidget;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

class Ui_ArtBrowser
{
    // The texts are the dock's own, translated in its context.
    Q_DECLARE_TR_FUNCTIONS(ArtBrowser)

public:
    QWidget *dockWidgetContents = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *browseLayout = nullptr;
    QTreeWidget *twLibs = nullptr;
    QVBoxLayout *contentLayout = nullptr;
    QHBoxLayout *searchLayout = nullptr;
    QLineEdit *leSearch = nullptr;
    QLabel *label = nullptr;
    QSlider *hsIconSize = nullptr;
    QLabel *lblIconSize = nullptr;
    QListWidget *lwContent = nullptr;
    QLabel *lblGraphicInfo = nullptr;
    QHBoxLayout *buttonLayout = nullptr;
    QGroupBox *groupBox = nullptr;
    QGridLayout *libraryGrid = nullptr;
    QPushButton *pbNewLibrary = nullptr;
    QPushButton *pbLoadLibrary = nullptr;
    QPushButton *pbUnloadLibrary = nullptr;
    QGroupBox *groupBox_2 = nullptr;
    QGridLayout *graphicGrid = nullptr;
    QPushButton *pbAddToProject = nullptr;
    QPushButton *pbImportFromFile = nullptr;
    QPushButton *pbImportFromProject = nullptr;
    QPushButton *pbDeleteGraphic = nullptr;

    void setupUi(QDockWidget *ArtBrowser);
    void retranslateUi(QDockWidget *ArtBrowser);
};
