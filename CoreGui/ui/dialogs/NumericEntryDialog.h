#pragma once
// A modal dialog that asks for one whole number: a label above a spin box, OK and Cancel.
// The caller owns it and reads the accepted value after running it. GUI thread.

#include <QDialog>

#include <cstdint>

class QLabel;
class QSpinBox;

class NumericEntryDialog : public QDialog
{
    Q_OBJECT

public:
    explicit NumericEntryDialog(QWidget *parent);
    ~NumericEntryDialog() override;

    void setRange(int min, int max);
    void setValue(int value);
    void selectAll();
    void setLabelText(const QString &text);
    // The number the dialog was accepted with; 0 until then.
    int32_t value() const { return m_value; }

    QSpinBox *spinBox() const { return m_spin; }

    void accept() override;

private:
    QLabel *m_label = nullptr;
    QSpinBox *m_spin = nullptr;
    int32_t m_value = 0;
};
