#pragma once
// A tool-bar button standing for a group of related actions: it shows and triggers one of them
// (the current action) and offers all of them in a pop-up menu, opened by holding the button
// or by a click in its marked lower right corner; the action chosen there becomes current.
// Owned by the tool bar it sits in; the actions are not. GUI thread only.

#include <QList>
#include <QPoint>
#include <QToolButton>

class QAction;

class MultiActionButton : public QToolButton
{
    Q_OBJECT

public:
    // How long a press is held before the menu opens.
    static constexpr int kHoldMs = 250;
    // The corner triangle's legs are (1 - kCornerFraction) of the button's shorter side.
    static constexpr float kCornerFraction = 0.5f;

    explicit MultiActionButton(QWidget *parent = nullptr);

    // Appends action to the offered ones unless it is there already; the current action stays.
    void AddAction(QAction *action);
    // Makes an offered action the one the button shows and triggers; nothing for the current
    // action or one not offered.
    void SetCurrentAction(QAction *action);

    QAction *currentAction() const { return current; }
    const QList<QAction *> &offeredActions() const { return offered; }
    // Whether a click at p (button coordinates) lands in the corner that opens the menu.
    bool inMenuCorner(QPoint p) const;

public slots:
    void button_clicked();
    void button_triggered(QAction *pAction);
    void action_toggled(bool state);
    void action_changed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    // Icon with the corner mark, tool tip, checkable, checked and enabled from the current action.
    void refreshFromAction();
    // Runs the menu of every offered action beside or below the button; a different action
    // chosen there becomes current.
    void showActionMenu();
    void syncCheckedFromAction();

    QList<QAction *> offered;
    QAction *current = nullptr;
    int holdTimerId = 0;
    // Where the mouse let go while the release is being handled, for the corner test.
    QPoint releasePos;
    bool releasing = false;
};
