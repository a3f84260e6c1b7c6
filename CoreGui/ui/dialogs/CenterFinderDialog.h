#pragma once
// Finds the centre of a round workpiece on the bed. The operator jogs the head to three points
// on its outline and presses a button at each; the dialog reads the head position each time,
// computes the circle through the three points, can move the head to its centre and, on OK,
// can add a guide circle of the measured size on tool layer T1. The opener sets `protocol`.

#include "core/geometry/Point2.h"

#include <QDialog>
#include <QPointer>

class Protocol;
class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QStackedWidget;

class CenterFinderDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CenterFinderDialog(QWidget *parent = nullptr);

    QPointer<Protocol> protocol; // not owned; null (or released since): every read fails

    int page() const;
    QString resultText() const;
    Point2 center() const { return centre; }
    Point2 point(int i) const { return points[i]; }
    bool valid(int i) const { return valids[i]; }
    bool separationOk12() const { return sepOk12; }
    bool separationOk23() const { return sepOk23; }

    QStackedWidget *stackedWidget = nullptr;
    QPushButton *pbReset = nullptr;
    QPushButton *pbSetFirst = nullptr;
    QPushButton *pbSetSecond = nullptr;
    QPushButton *pbSetThird = nullptr;
    QPushButton *pbJogToCenter = nullptr;
    QCheckBox *checkBox = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

public slots:
    void Reset();
    void SetTargetA(Protocol *pLaserComm);
    void SetTargetB(Protocol *pLaserComm);
    void SetTargetC(Protocol *pLaserComm);
    void on_pbSetFirst_clicked();
    void on_pbSetSecond_clicked();
    void on_pbSetThird_clicked();
    void ComputeCenter();
    void on_pbReset_clicked();
    void on_pbJogToCenter_clicked();
    void on_buttonBox_accepted();

private:
    // Reads point i into a temporary; the stored point changes only when the read succeeded.
    void readPoint(int i, Protocol *pLaserComm);
    void showPageForFlags();
    void showReadFailure();

    Point2 points[3];
    bool valids[3] = {false, false, false};
    float separation12 = 0.0f;
    float separation23 = 0.0f;
    bool sepOk12 = true;
    bool sepOk23 = true;
    Point2 mid12;
    Point2 mid23;
    Point2 centre;
    // The result page shows a centre computed from the three current points.
    bool centreShown = false;
    QLabel *result = nullptr;
};
