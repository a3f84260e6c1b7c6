#pragma once
// The form of ProjectionSetupDialog: the correction switch, the mirror distance and object
// diameter, the axis and side choices with their pictures, "Show Valid Boundary" and OK /
// Cancel. Owned by the dialog; the widgets and both button groups belong to it.

class QButtonGroup;
class QCheckBox;
class QDialog;
class QDialogButtonBox;
class QDoubleSpinBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;
class QVBoxLayout;

class Ui_ProjectionSetupDialog
{
public:
    static constexpr int kWidth = 373;
    static constexpr int kHeight = 467;
    static constexpr int kPictureSize = 96;

    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);

    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;
    QGridLayout *gridLayout = nullptr;
    QGridLayout *gridLayout_2 = nullptr;
    QCheckBox *cbEnable = nullptr;
    QDoubleSpinBox *sbFocus = nullptr;
    QLabel *lblFocus = nullptr;
    QDoubleSpinBox *sbDiameter = nullptr;
    QLabel *lblDiameter = nullptr;
    QRadioButton *rbUseX = nullptr;
    QRadioButton *rbUseY = nullptr;
    QToolButton *pbUseX = nullptr;
    QToolButton *pbUseY = nullptr;
    QRadioButton *rbConvex = nullptr;
    QRadioButton *rbConcave = nullptr;
    QToolButton *pbConvex = nullptr;
    QToolButton *pbConcave = nullptr;
    QPushButton *pbShowValid = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
    QButtonGroup *btnGroupAxis = nullptr;
    QButtonGroup *btnGroupConcaveConvex = nullptr;
};
