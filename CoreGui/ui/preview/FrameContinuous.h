#pragma once
// The continuous frame: traces the job outline again each time the laser head has come to
// rest, so the operator can place the material while it runs, until OK. Made, filled and run
// modally by the main window's frame command; GUI thread only.

#include "core/geometry/Point2.h"
#include "planning/JobSetup.h"

#include <QDialog>
#include <QList>

#include <memory>

class Protocol;
class Ui_FrameContinuous;

class FrameContinuous : public QDialog
{
    Q_OBJECT

public:
    // Two position reads closer than this (mm) mean the head is at rest.
    static constexpr float kRestDistance = 0.1f;

    explicit FrameContinuous(QWidget *parent = nullptr);
    ~FrameContinuous() override;

    const Ui_FrameContinuous &form() const { return *ui; }

    // Set by the opener before the run; the values of one plain frame.
    Protocol *protocol = nullptr;
    QList<Point2> outline;
    JobSetup jobSetup;
    float frameSpeed = 0.0f;
    float framePower = 0.0f;
    bool fire = false;

    bool hasLastPosition = false;
    Point2 lastPosition;
    // Frames started since construction.
    int framesSent = 0;

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    std::unique_ptr<Ui_FrameContinuous> ui;
    int timerId = 0;
};
