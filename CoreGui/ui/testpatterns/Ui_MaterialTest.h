/*
 * Declares the members and two methods through which the material test dialog's widgets are built
 * and reached. setupUi fills the pointers and calls retranslateUi itself; after that,
 * retranslateUi can be called alone when the language changes. The members are public, so code
 * that holds the object reads and changes the widgets directly.
 */
#pragma once
// The material test dialog's widget tree; built and owned by MaterialTest.

class QCheckBox;
class QComboBox;
class QDialog;
class QDialogButtonBox;
class QDoubleSpinBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

// There is no destructor: the pointers do not own what they point to, and they dangle once the
// dialog has deleted its children.
class Ui_MaterialTest
{
public:
    QGridLayout *gridLayout_3 = nullptr;
    QHBoxLayout *layoutPreset = nullptr;
    QLabel *lblPreset = nullptr;
    QComboBox *cmbPreset = nullptr;
    QToolButton *pbSavePreset = nullptr;
    QToolButton *pbDeletePreset = nullptr;
    QToolButton *pbExport = nullptr;
    QToolButton *pbImport = nullptr;
    QLabel *lbTitle = nullptr;
    QLineEdit *leTitle = nullptr;

    // The members named with Y belong to the rows, those with X further down to the columns.
    QGroupBox *groupBox_2 = nullptr;
    QGridLayout *gridLayout = nullptr;
    QLabel *label_2 = nullptr;
    QSpinBox *sbYCount = nullptr;
    QLabel *label = nullptr;
    QComboBox *cbYParam = nullptr;
    QLabel *label_3 = nullptr;
    QDoubleSpinBox *sbYMin = nullptr;
    QLabel *label_4 = nullptr;
    QDoubleSpinBox *sbYMax = nullptr;
    QLabel *label_5 = nullptr;
    QDoubleSpinBox *sbYSize = nullptr;
    QLabel *lblYCenter = nullptr;
    QDoubleSpinBox *sbYCenter = nullptr;

    QGroupBox *groupBox_3 = nullptr;
    QGridLayout *gridLayout_2 = nullptr;
    QLabel *label_8 = nullptr;
    QSpinBox *sbXCount = nullptr;
    QLabel *label_7 = nullptr;
    QComboBox *cbXParam = nullptr;
    QLabel *label_6 = nullptr;
    QDoubleSpinBox *sbXMin = nullptr;
    QLabel *label_9 = nullptr;
    QDoubleSpinBox *sbXMax = nullptr;
    QLabel *label_10 = nullptr;
    QDoubleSpinBox *sbXSize = nullptr;
    QLabel *lblXCenter = nullptr;
    QDoubleSpinBox *sbXCenter = nullptr;

    // The laser group's buttons get their text and icon from this class; what a click does is not
    // connected by name here but on the dialog's side.
    QGroupBox *groupBox = nullptr;
    QGridLayout *gridLayout_4 = nullptr;
    QPushButton *pbPreview = nullptr;
    QPushButton *pbFrame = nullptr;
    QPushButton *pbStart = nullptr;
    QPushButton *pbPause = nullptr;
    QPushButton *pbStop = nullptr;
    QPushButton *pbSave = nullptr;
    QPushButton *pbSendFile = nullptr;

    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *lblSupportHeight = nullptr;
    QDoubleSpinBox *sbSupportHeight = nullptr;
    QLabel *lblMaterialHeight = nullptr;
    QDoubleSpinBox *sbMaterialHeight = nullptr;
    // Shows text set at run time, so retranslateUi does not touch it.
    QLabel *lblOutputSize = nullptr;

    QGridLayout *gridLayout_5 = nullptr;
    QPushButton *pbEditMat = nullptr;
    QPushButton *pbEditTextMat = nullptr;
    QPushButton *pbEditBorderMat = nullptr;
    QCheckBox *cbEnableText = nullptr;
    QCheckBox *cbEnableBorder = nullptr;

    QDialogButtonBox *buttonBox = nullptr;

    // The six parameter items of both combos, in id order.
    static constexpr int kParameterCount = 6;

    // Call once, before any member is used.
    void setupUi(QDialog *MaterialTest);
    // Relies on the pointers set by setupUi and does not check them for null.
    void retranslateUi(QDialog *MaterialTest);
};
