#pragma once
// A labelled numeric field that tells its listener when the user has changed the value; the
// program's own changes are never reported. Owned by its parent widget; the listener is not
// owned. GUI thread only.

#include <QFrame>
#include <QString>

#include <memory>

class QNumEditChange;
class Ui_QNumEdit;

class QNumEdit : public QFrame
{
    Q_OBJECT
public:
    explicit QNumEdit(QWidget *parent = nullptr, QNumEditChange *owner = nullptr);
    ~QNumEdit() override;

    void setOwner(QNumEditChange *owner);

    // Nothing happens when `x` equals the shown value (in single precision).
    void setValue(float x);
    float value() const;
    void setDecimals(int decimals);
    void setRange(float minimum, float maximum);
    void setLabelText(const QString &text);
    // The same as setLabelText.
    void setLabel(const QString &text);

private slots:
    void on_sbValue_valueChanged(double value);
    void on_sbValue_editingFinished();

private:
    std::unique_ptr<Ui_QNumEdit> ui;
    QNumEditChange *owner = nullptr;
    // The spin box's text as the program or the last report left it.
    QString lastText;
    // Set while the program itself changes the spin box.
    bool updating = false;
};
