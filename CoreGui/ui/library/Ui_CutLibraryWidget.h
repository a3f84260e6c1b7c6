/*
 * Holds a pointer to each widget and layout the dock's code may need, all null until setupUi
 * creates them. setupUi comes first and once per dock; retranslateUi may follow as often as the
 * language changes. The spacers are not kept here, as their layouts own them.
 */
#pragma once
// The material library dock's form: the library chooser with its rename field, the entry tree
// and the two pages beside it (the buttons, and the editor of an entry's names). CutLibraryWidget
// owns it; the widgets belong to the dock.

#include <QCoreApplication>

// Forward declarations are enough for pointers; code that uses a widget includes its Qt header
// itself.
class QCheckBox;
class QComboBox;
class QDockWidget;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QNumEntry;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

class Ui_CutLibraryWidget
{
    // Gives this class, which is no QObject, a tr() with the dock's own translation context.
    Q_DECLARE_TR_FUNCTIONS(CutLibraryWidget)

public:
    // None of these pointers owns its target: Qt deletes the widgets through their parents, and
    // deleting the form deletes no widget.
    QWidget *dockWidgetContents = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *chooserLayout = nullptr;
    QLabel *label_4 = nullptr;
    QComboBox *cmbLibraryChoice = nullptr;
    QLineEdit *txtLibName = nullptr;
    QPushButton *pbRename = nullptr;
    QPushButton *pbUnload = nullptr;
    QHBoxLayout *bodyLayout = nullptr;
    QTreeWidget *twCuts = nullptr;
    // Page 0 is pgButtons and page 1 is pgEdit, in the order setupUi adds them.
    QStackedWidget *swPanes = nullptr;
    QWidget *pgButtons = nullptr;
    QVBoxLayout *buttonsLayout = nullptr;
    QGroupBox *groupBox = nullptr;
    QVBoxLayout *materialLayout = nullptr;
    QPushButton *pbAssign = nullptr;
    QPushButton *pbLink = nullptr;
    QPushButton *pbCreate = nullptr;
    QPushButton *pbEditMat = nullptr;
    QPushButton *pbEditDesc = nullptr;
    QPushButton *pbDuplicate = nullptr;
    QPushButton *pbDelete = nullptr;
    QGroupBox *groupBox_2 = nullptr;
    QGridLayout *libraryLayout = nullptr;
    QPushButton *pbLoad = nullptr;
    QPushButton *pbSave = nullptr;
    QPushButton *pbSaveAs = nullptr;
    QPushButton *pbNew = nullptr;
    QPushButton *pbMerge = nullptr;
    QWidget *pgEdit = nullptr;
    QVBoxLayout *editLayout = nullptr;
    QLabel *label = nullptr;
    QLineEdit *leMaterial = nullptr;
    QLabel *label_2 = nullptr;
    QCheckBox *cbNoThickness = nullptr;
    QHBoxLayout *thicknessLayout = nullptr;
    QNumEntry *neThickness = nullptr;
    QLabel *lblUnits = nullptr;
    QLabel *lblNoThickTitle = nullptr;
    QLineEdit *leNoThickTitle = nullptr;
    QLabel *label_3 = nullptr;
    QLineEdit *leDescription = nullptr;
    QHBoxLayout *okLayout = nullptr;
    QPushButton *pbOK = nullptr;
    QPushButton *pbCancel = nullptr;

    void setupUi(QDockWidget *CutLibraryWidget);
    void retranslateUi(QDockWidget *CutLibraryWidget);
};
