/*
 * Holds the pointers to the widgets and layouts of a panel whose stacked widget has one page for
 * moving and one for overrides. The pointers start null and are usable only once setupUi has run;
 * the private helpers divide that work by page and tab order. The class declares no destructor, so
 * destroying it frees none of the widgets.
 */
#pragma once
// The move panel's widget tree: the go-to row, the jog grid and its fields, the origin row,
// the test-fire row and the override page. Built once by MoveLaserWidget, which owns it.

class QCheckBox;
// Forward declarations are enough for pointers; code that calls into a widget has to include that
// widget's Qt header itself.
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

class Ui_MoveLaserWidget
{
public:
    QVBoxLayout *verticalLayout = nullptr;
    QStackedWidget *swPanes = nullptr;
    QWidget *pg_Move = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QFrame *gbGoToPosition = nullptr;
    QGridLayout *gridLayout_4 = nullptr;
    QPushButton *pbQueryPos = nullptr;
    QGridLayout *gridLayout_3 = nullptr;
    QLabel *lblXPos = nullptr;
    QLabel *lblYPos = nullptr;
    QLabel *lblZPos = nullptr;
    QLabel *lblUPos = nullptr;
    QLabel *lblMoveToPos = nullptr;
    QLabel *lblX = nullptr;
    // A QDoubleSpinBox starts with the range 0 to 99.99 and clamps what setValue gives it, so a
    // coordinate field needs its range set before its value.
    QDoubleSpinBox *sbXCoord = nullptr;
    QLabel *lblY = nullptr;
    QDoubleSpinBox *sbYCoord = nullptr;
    QPushButton *pbGoToPos = nullptr;
    QLabel *lblMoveToPos_2 = nullptr;
    QComboBox *cbSavedPositions = nullptr;
    QPushButton *pbManagePositions = nullptr;
    QFrame *lnPosSeparator = nullptr;
    QHBoxLayout *horizontalLayout_3 = nullptr;
    // The numbers in the layout names follow neither nesting nor order: verticalLayout_6 stands
    // before verticalLayout_3, and there is no verticalLayout_5.
    QVBoxLayout *verticalLayout_6 = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QGridLayout *gridLayout = nullptr;
    QPushButton *pbJogANeg = nullptr;
    QPushButton *pbJogYPos = nullptr;
    QPushButton *pbJogAPos = nullptr;
    QPushButton *pbJogXNeg = nullptr;
    QPushButton *pbHomeXY = nullptr;
    QPushButton *pbJogXPos = nullptr;
    QPushButton *pbJogZNeg = nullptr;
    QPushButton *pbJogYNeg = nullptr;
    QPushButton *pbJogZPos = nullptr;
    QHBoxLayout *horizontalLayout_4 = nullptr;
    QCheckBox *cbJogContinuous = nullptr;
    QLabel *lbSpacer = nullptr;
    QGridLayout *gridLayout_2 = nullptr;
    QLabel *lblDist = nullptr;
    QDoubleSpinBox *sbJogDistance = nullptr;
    QLabel *lbDistUnit = nullptr;
    QLabel *lblSpeed = nullptr;
    QDoubleSpinBox *sbJogSpeed = nullptr;
    QLabel *lbSpeedUnit = nullptr;
    QLabel *lblDist_2 = nullptr;
    QDoubleSpinBox *sbJogZDistance = nullptr;
    QLabel *lbDistUnit_2 = nullptr;
    QLabel *label_2 = nullptr;
    QDoubleSpinBox *sbJogZSpeed = nullptr;
    QLabel *lbZSpeedUnit = nullptr;
    QHBoxLayout *horizontalLayout_12 = nullptr;
    QPushButton *pbSetOrigin = nullptr;
    QPushButton *pbClearOrigin = nullptr;
    QPushButton *pbSetFinishPos = nullptr;
    QPushButton *pbFocusZ = nullptr;
    QHBoxLayout *horizLayoutFireGroup = nullptr;
    QLabel *lblPower = nullptr;
    QDoubleSpinBox *sbFirePower = nullptr;
    QPushButton *pbFire = nullptr;
    QWidget *pg_Adjust = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QGroupBox *groupBox = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;
    QLabel *lblSpeedPercent = nullptr;
    QPushButton *pbSpeedAdd10 = nullptr;
    QPushButton *pbSpeedAdd1 = nullptr;
    QPushButton *pbSpeedReset = nullptr;
    QPushButton *pbSpeedSub1 = nullptr;
    QPushButton *pbSpeedSub10 = nullptr;
    QGroupBox *groupBox_2 = nullptr;
    QVBoxLayout *verticalLayout_4 = nullptr;
    QLabel *lblPowerPercent = nullptr;
    QPushButton *pbPowerAdd10 = nullptr;
    QPushButton *pbPowerAdd1 = nullptr;
    QPushButton *pbPowerReset = nullptr;
    QPushButton *pbPowerSub1 = nullptr;
    QPushButton *pbPowerSub10 = nullptr;

    // Builds the tree on MoveLaserWidget, sets the texts, shows the move page and connects
    // the widget's slots by name.
    void setupUi(QWidget *MoveLaserWidget);
    // By the convention of Qt's form classes this sets only texts, so it can run again after a
    // language change; the members must already point to widgets.
    void retranslateUi(QWidget *MoveLaserWidget);

private:
    void setupMovePage();
    void setupAdjustPage();
    // Inside this class an unqualified setTabOrder finds this member and not QWidget's static
    // function, so ordering a pair needs the QWidget:: prefix. The widgets of both pages must
    // exist by then.
    void setTabOrder(QWidget *MoveLaserWidget);
};
