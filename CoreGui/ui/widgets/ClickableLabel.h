#pragma once
// A label that reports a left-button press as a click; other buttons' presses are dropped.
// Owned by its parent form. GUI thread only.

#include <QLabel>

class ClickableLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ClickableLabel(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
