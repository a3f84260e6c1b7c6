#pragma once
// The double spin box of QNumEdit: it never claims a key that the application uses as a
// shortcut, so the window's shortcuts still fire while it has the focus.

#include <QDoubleSpinBox>

class KFSpinBox : public QDoubleSpinBox
{
    Q_OBJECT
public:
    explicit KFSpinBox(QWidget *parent = nullptr);

    bool event(QEvent *event) override;
};
