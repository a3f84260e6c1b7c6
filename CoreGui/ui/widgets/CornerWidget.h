#pragma once
// The chooser of one of a rectangle's four corners, as four radio buttons in a titled group
// box. A corner is a horizontal value (0 left, 2 right) and a vertical one (0 top, 2 bottom).
// Owned by its parent widget; GUI thread only.

#include <QWidget>

class QGroupBox;
class QRadioButton;

class CornerWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLeft = 0;
    static constexpr int kRight = 2;
    static constexpr int kTop = 0;
    static constexpr int kBottom = 2;

    explicit CornerWidget(QWidget *parent = nullptr);

    // Stores both values and checks the matching button; a pair that names no corner is
    // stored and leaves the buttons as they are.
    void setCorner(int horizontal, int vertical);
    void getCorner(int &horizontal, int &vertical) const;
    void setTitle(const QString &text);
    QString title() const;

    QGroupBox *grpCorner = nullptr;
    QRadioButton *rb_UL = nullptr;
    QRadioButton *rb_UR = nullptr;
    QRadioButton *rb_BL = nullptr;
    QRadioButton *rb_BR = nullptr;

private slots:
    void on_rb_UR_clicked();
    void on_rb_UL_clicked();
    void on_rb_BR_clicked();
    void on_rb_BL_clicked();

private:
    int horizontal = kLeft;
    int vertical = kBottom;
};
