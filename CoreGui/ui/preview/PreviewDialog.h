#pragma once
// The job preview: a planned job drawn as it would be cut, its distance and time estimate, a
// playback over the job's time, the picture saved to a file, and the choice to run the job
// again from the playback point. Made, run modally and destroyed by the main window's job
// builder; it never talks to the machine. GUI thread only.

#include "core/geometry/Point2.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QString>

#include <cstdint>
#include <memory>

class CutBuilder;
class QMenu;
class SimulationWidget;
class Ui_PreviewDialog;

// "m:ss", or "h:mm:ss" from one hour on; the seconds are truncated.
QString formatJobTime(float seconds);

class PreviewDialog : public QDialog
{
    Q_OBJECT

public:
    // What the dialog asks its caller to run from the chosen point.
    enum FromHereMode : int { FromHereStart = 1, FromHereSend = 2, FromHereSave = 3 };

    explicit PreviewDialog(QWidget *parent = nullptr);
    ~PreviewDialog() override;

    void setJob(CutBuilder *plan, Point2 startPoint);
    void updateStatistics();
    void updateLegend();
    SimulationWidget *view() const;
    const Ui_PreviewDialog &form() const { return *ui; }

    // The playback speed of a position of the speed slider (-3 to 5), and its label.
    static float playSpeedFor(int value);
    static QString playSpeedText(float speed);
    // The slider units one playback tick moves on after stepMs of real time.
    static int playbackAdvance(float speed, qint64 stepMs);

    int maxPosition = 0;
    float playSpeed = 1.0f;
    bool playing = false;
    bool firstShow = true;
    bool fromHere = false;
    int fromHereMode = 0;
    int resumeItem = 0;
    int resumePass = 0;
    int resumePoint = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    // The keyboard state the Shift tests read.
    virtual Qt::KeyboardModifiers currentModifiers() const;
    // The "Start here" menu, shown at the mouse pointer; answers when it closes.
    virtual void runFromHereMenu(QMenu &menu);

private slots:
    void on_pbOk_clicked();
    void on_hsProgress_valueChanged(int value);
    void on_cbShowTraversals_clicked(bool checked);
    void on_cbShadeByPower_clicked(bool checked);
    void on_PreviewDialog_finished(int result);
    void on_pbSaveImage_clicked();
    void on_pbPlay_clicked(bool checked);
    void on_hsPlaySpeed_valueChanged(int value);
    void on_cbInvert_clicked(bool checked);
    void on_cbBacklash_clicked(bool checked);
    void on_pbRunFromHere_clicked();
    void on_actionStartFromHere_triggered();
    void on_actionSendFromHere_triggered();
    void on_actionSaveFromHere_triggered();
    void on_cbShowLegend_clicked(bool checked);

private:
    void setViewInvert(bool on);
    void takeFromHere(int mode);
    void stopPlaying();

    std::unique_ptr<Ui_PreviewDialog> ui;
    QElapsedTimer playClock;
    qint64 lastTickMs = 0;
    int m_timerId = 0;
};
