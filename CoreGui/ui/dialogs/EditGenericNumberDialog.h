#pragma once
// A modal dialog that asks for one decimal number within a range: a label beside a spin box,
// OK and Cancel. The caller owns it and reads value() once it was accepted. GUI thread.

#include <QDialog>

class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;

class EditGenericNumberDialog : public QDialog
{
    Q_OBJECT

public:
    EditGenericNumberDialog(QWidget *parent, const QString &title, const QString &label, float minimum,
                            float maximum, float value);

    float value() const;

    QLabel *label = nullptr;
    QDoubleSpinBox *spinBox = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
};
