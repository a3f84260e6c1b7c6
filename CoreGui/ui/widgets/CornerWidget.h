#pragma once
// The four-corner origin chooser inside a titled group box: exactly one corner is checked.
// A corner is a column (0 left, 2 right) and a row (0 top, 2 bottom). Owned by its parent
// widget; GUI thread only.

#include <QWidget>

class QButtonGroup;
class QGroupBox;
class QToolButton;

class CornerWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLeft = 0;
    static constexpr int kRight = 2;
    static constexpr int kTop = 0;
    static constexpr int kBottom = 2;

    explicit CornerWidget(QWidget *parent = nullptr);

    // Values other than the two of each axis count as the nearer edge: below 1 left or top.
    void setCorner(int column, int row);
    void getCorner(int &column, int &row) const;
    void setTitle(const QString &text);
    QString title() const;
    // The button of a corner, for tests and tab order.
    QToolButton *button(int column, int row) const;

signals:
    // The user picked a corner.
    void cornerChanged(int column, int row);

private:
    static int indexOf(int column, int row);

    QGroupBox *box = nullptr;
    QButtonGroup *group = nullptr;
    QToolButton *buttons[4] = {};
    int col = kLeft;
    int rw = kBottom;
};
