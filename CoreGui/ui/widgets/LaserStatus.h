#pragma once
// The laser status line: the machine state, the job's progress and time, and tags for the
// feeder, print and cut, auto-feed and mirrored output. Painted by itself; owned by its
// parent widget; GUI thread only.

#include <QColor>
#include <QFrame>
#include <QString>

class LaserStatus : public QFrame
{
    Q_OBJECT
public:
    // The states the window's status tick reports. Locked: the controller refuses motion
    // after an alarm; NotAnswering: it has not answered since a job ended on its silence;
    // Paused: a job held by the operator or the door, waiting for Resume; Waiting: the link is
    // open but no controller has answered on it yet.
    enum State : int {
        Disconnected = 0,
        Ready = 1,
        Busy = 2,
        BusyUntimed = 3,
        Locked = 4,
        NotAnswering = 5,
        Paused = 6,
        Waiting = 7,
    };
    // What a state's colour tells the operator at a glance.
    enum class Tone : int { Offline, Good, Working, Warning };

    explicit LaserStatus(QWidget *parent = nullptr);

    // 0-7; other values are ignored.
    void setState(int state);
    // The alarm number Locked names; 0 when the controller gave none.
    void setAlarmCode(int alarmCode);
    // 0 to 1, clamped; a negative progress means none is known.
    void setProgress(float progress);
    // Seconds; a negative time means none is known.
    void setTimes(float elapsed, float total);
    void setFeederEnabled(bool enabled);
    void setPrintAndCut(bool enabled, bool scaled);
    void setAutoFeed(bool enabled);
    // On also clears the print-and-cut tag: mirrored output cannot be aligned to targets.
    void setMirrored(bool mirrored);
    // Texts are made when painted; this only repaints them in the current language.
    void retranslate();

    int state() const { return currentState; }
    Tone tone() const;
    // The colour the state is painted in: the part of a job that is done.
    QColor stateColour() const;
    // The fill behind the rest of the line, and the text on it: the palette's text colour where
    // it reads there, else the nearest colour that does (a dark theme's white text on the pale
    // state fills would not).
    QColor backgroundColour() const;
    QColor textColour() const;
    // The text over the done part of a job, readable on stateColour() the same way.
    QColor doneTextColour() const;
    float progress() const { return jobProgress; }
    // The text the line shows: the state, the time and the tags.
    QString text() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString stateText() const;
    QString timeText() const;
    QStringList tags() const;

    int currentState = Disconnected;
    int alarm = 0;
    float jobProgress = -1.0f;
    float elapsedSeconds = -1.0f;
    float totalSeconds = -1.0f;
    bool feeder = false;
    bool printAndCut = false;
    bool printAndCutScaled = false;
    bool autoFeed = false;
    bool mirrored = false;
};
