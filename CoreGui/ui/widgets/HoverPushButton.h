#pragma once
// A push button that reports the pointer resting on it: HoverTrigger comes once, 200 ms after
// the pointer entered, unless it left first. The shape assistants preview their operations on
// it. Owned by its parent form. GUI thread only.

#include <QPushButton>

class HoverPushButton : public QPushButton
{
    Q_OBJECT

public:
    // How long the pointer must rest on the button before HoverTrigger.
    static constexpr int kHoverDelayMs = 200;

    explicit HoverPushButton(QWidget *parent = nullptr);
    ~HoverPushButton() override;

    // True while the wait for HoverTrigger runs.
    bool hoverPending() const { return hoverTimerId != 0; }

signals:
    void HoverEnter();
    void HoverLeave();
    void HoverTrigger();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void stopHoverTimer();

    int hoverTimerId = 0;
};
