/*
 * Holds the rotary marking window's widget pointers so the window can reach its controls directly
 * once setupUi has assigned them. Until then they are null, and retranslateUi, which dereferences
 * them, must not be called. The class frees nothing; the Qt parents and layouts own the objects.
 */
#pragma once
// The rotary marking window's widget tree; built and owned by RotaryRunner_Galvo.

class QCheckBox;
class QDialog;
class QDialogButtonBox;
class QDoubleSpinBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpacerItem;

class Ui_RotaryRunner_Galvo
{
public:
    QGridLayout *gridLayout = nullptr;
    QGroupBox *groupBox = nullptr;
    QGridLayout *gridLayout_2 = nullptr;
    QDoubleSpinBox *sbSplitSize = nullptr;
    QLabel *lblSplitSize = nullptr;
    QDoubleSpinBox *sbOverlap = nullptr;
    QLabel *lblOverlap = nullptr;
    QDoubleSpinBox *sbObjDiameter = nullptr;
    QLabel *lblObjDiameter = nullptr;
    QCheckBox *cbRunWholeShapes = nullptr;
    QDoubleSpinBox *sbMaxShapeSize = nullptr;
    QLabel *lblMaxShapeSize = nullptr;
    QFrame *line = nullptr;
    QDoubleSpinBox *sbOutputCenter = nullptr;
    // Captions sbOutputCenter, despite its name; the label for sbMaxShapeSize is lblMaxShapeSize.
    QLabel *lblMaxShapeSize_2 = nullptr;
    QPushButton *pbShowCenter = nullptr;
    QFrame *line_2 = nullptr;
    QRadioButton *rbRunByShapes = nullptr;
    QRadioButton *rbRunBySlices = nullptr;
    QLabel *lblPosition = nullptr;
    QDoubleSpinBox *sbJogDist = nullptr;
    QPushButton *pbJogZero = nullptr;
    QPushButton *pbJogNeg = nullptr;
    QPushButton *pbJogPos = nullptr;
    QPushButton *pbSetZero = nullptr;
    QLabel *lblStatus = nullptr;
    QLabel *lblTime = nullptr;
    QPushButton *pbStart = nullptr;
    QPushButton *pbPause = nullptr;
    QPushButton *pbStop = nullptr;
    // Owned by the outer grid. It is a layout item and not a widget, so findChild cannot locate
    // it.
    QSpacerItem *spacer = nullptr;
    QPushButton *pbFrame = nullptr;
    QPushButton *pbSetup = nullptr;
    QPushButton *pbSanityCheck = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    void setupUi(QDialog *RotaryRunner_Galvo);
    void retranslateUi(QDialog *RotaryRunner_Galvo);
};
