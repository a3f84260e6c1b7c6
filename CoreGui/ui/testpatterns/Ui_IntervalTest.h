/*
 * Declares a class of public raw pointers to a dialog's layouts, spacers and widgets, with one
 * method that takes the dialog to set up and one that takes it to retranslate. Each pointer starts
 * null, so a fresh object must not be reached through before its members are filled.
 */
#pragma once
// The interval test dialog's widget tree; built and owned by IntervalTest.

class QDialog;
// Pointers need no complete type, so forward declarations do here; code that calls through a
// member must include that widget's own header.
class QDialogButtonBox;
class QDoubleSpinBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpacerItem;
class QSpinBox;

class Ui_IntervalTest
{
public:
    QGridLayout *gridLayout = nullptr;
    QLabel *label = nullptr;
    QDoubleSpinBox *sbSpeed = nullptr;
    QLabel *lblSpeedUnit = nullptr;
    QLabel *label_3 = nullptr;
    QDoubleSpinBox *sbMinInterval = nullptr;
    QLabel *lblSpacingUnitMin = nullptr;
    QLabel *label_2 = nullptr;
    QDoubleSpinBox *sbPower = nullptr;
    QLabel *label_10 = nullptr;
    QLabel *label_4 = nullptr;
    QDoubleSpinBox *sbMaxInterval = nullptr;
    QLabel *lblSpacingUnitMax = nullptr;
    QLabel *label_5 = nullptr;
    QSpinBox *sbSteps = nullptr;
    QLabel *label_6 = nullptr;
    QDoubleSpinBox *sbSize = nullptr;
    QLabel *lblSizeUnit = nullptr;
    QFrame *line = nullptr;
    QRadioButton *rbFill = nullptr;
    QRadioButton *rbDither = nullptr;
    QSpacerItem *verticalSpacer = nullptr;
    QGridLayout *gridLayout_2 = nullptr;
    QPushButton *pbPreview = nullptr;
    QPushButton *pbFrame = nullptr;
    QPushButton *pbStart = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *pbSend = nullptr;
    QPushButton *pbSave = nullptr;
    QSpacerItem *verticalSpacer_2 = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    void setupUi(QDialog *IntervalTest);
    void retranslateUi(QDialog *IntervalTest);
};
