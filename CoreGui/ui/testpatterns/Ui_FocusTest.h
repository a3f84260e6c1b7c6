#pragma once
// The focus test dialog's widget tree; built and owned by FocusTest.

class QCheckBox;
class QDialog;
class QDialogButtonBox;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QSpinBox;

class Ui_FocusTest
{
public:
    QGridLayout *gridLayout = nullptr;
    QLabel *label = nullptr;
    QDoubleSpinBox *sbStart = nullptr;
    QLabel *lblMaxPower = nullptr;
    QDoubleSpinBox *sbMaxPower = nullptr;
    QLabel *label_2 = nullptr;
    QDoubleSpinBox *sbEnd = nullptr;
    QLabel *lblMinPower = nullptr;
    QDoubleSpinBox *sbMinPower = nullptr;
    QLabel *label_5 = nullptr;
    QDoubleSpinBox *sbSpeed = nullptr;
    QLabel *label_6 = nullptr;
    QSpinBox *sbSteps = nullptr;
    QCheckBox *cbHighPowerLaser = nullptr;
    QPushButton *pbPreview = nullptr;
    QPushButton *pbFrame = nullptr;
    QPushButton *pbSave = nullptr;
    QPushButton *pbStart = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    void setupUi(QDialog *FocusTest);
    void retranslateUi(QDialog *FocusTest);
};
