/*
 * Holds pointers to the form's widgets and layouts, null until setupUi has run; the frame given to
 * it owns the objects, so the pointers must not be used once that frame is gone.
 */
#pragma once
// The form of QTextOptions: font and height, the six text switches, and the spacing,
// alignment and variable-text controls, in three grids side by side.

#include <QCoreApplication>

// Declarations are enough for pointers; code that calls into a widget has to include its header.
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QKFFontComboBox;
class QLabel;
class QNumEntry;
class QSpinBox;

class Ui_QTextOptions
{
public:
    // A starting size in pixels; the frame's parent may resize it.
    static constexpr int kWidth = 722;
    static constexpr int kHeight = 70;
    static constexpr int kFontBoxMinWidth = 110;
    static constexpr int kVariableOffsetMax = 200000000;

    QHBoxLayout *horizontalLayout = nullptr;
    QGridLayout *gridLayout = nullptr;
    QLabel *label_2 = nullptr;
    QKFFontComboBox *fcFont = nullptr;
    QLabel *label = nullptr;
    QNumEntry *sbHeight = nullptr;
    QGridLayout *gridLayout_2 = nullptr;
    QCheckBox *cbBold = nullptr;
    QCheckBox *cbForceUpperCase = nullptr;
    QCheckBox *cbWeld = nullptr;
    QCheckBox *cbItalic = nullptr;
    QCheckBox *cbDistort = nullptr;
    QCheckBox *cbRTL = nullptr;
    QGridLayout *gridLayout_3 = nullptr;
    QLabel *lblHSpacing = nullptr;
    QNumEntry *sbLetterSpacing = nullptr;
    QLabel *label_3 = nullptr;
    QComboBox *cbHAlign = nullptr;
    QComboBox *cbEvalType = nullptr;
    QLabel *VSpace = nullptr;
    QNumEntry *sbLineSpacing = nullptr;
    QLabel *label_4 = nullptr;
    QComboBox *cbVAlign = nullptr;
    QLabel *lblVariableOffset = nullptr;
    QSpinBox *sbVariableOffset = nullptr;

    void setupUi(QFrame *frame);
    // setupUi already calls this once; call it again when the language changes.
    void retranslateUi(QFrame *frame);
};
