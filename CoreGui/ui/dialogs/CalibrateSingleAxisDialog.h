#pragma once
// Works out a corrected scale value for one axis from a requested size and the size that was
// measured: adjusted = requested / measured x current. The caller sets the title and the
// current value, runs it modally and reads adjusted() when it was accepted.

#include <QDialog>

class QString;
class Ui_CalibrateSingleAxisDialog;

class CalibrateSingleAxisDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CalibrateSingleAxisDialog(QWidget *parent = nullptr);
    ~CalibrateSingleAxisDialog() override;

    void SetTitleText(const QString &text);
    void SetCurrent(double value);
    // 0 while the measured size is 0.
    double adjusted() const { return m_adjusted; }
    Ui_CalibrateSingleAxisDialog *ui() const { return form; }

private slots:
    void on_sbRequested_valueChanged(double arg1);
    void on_sbMeasured_valueChanged(double arg1);

private:
    void recompute();

    Ui_CalibrateSingleAxisDialog *form;
    double requested = 100.0;
    double measured = 100.0;
    double current = 0.0;
    double m_adjusted = 0.0;
};
