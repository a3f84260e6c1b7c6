#pragma once
// "Trace Image": traces a bitmap shape into paths with a live preview that retraces after
// every change of the settings or of the boundary dragged over it. Created per trace command
// and run modally; on OK the caller takes the paths in `results` (and owns them) and reads
// deleteSourceAfterTrace. It owns its form, its tracer and the preview's copy of the image.

#include <QDialog>
#include <QList>

#include <memory>

class BitmapShape;
class BitmapTracer;
class QKeyEvent;
class Shape;
class Ui_TraceImageDialog;

class TraceImageDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TraceImageDialog(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~TraceImageDialog() override;

    BitmapShape *source = nullptr; // not owned; set before the dialog is shown
    QList<Shape *> results;        // handed to the caller on OK, who owns them then
    bool deleteSourceAfterTrace = false;

    Ui_TraceImageDialog *form() const { return ui.get(); }
    BitmapTracer *traceEngine() const { return tracer.get(); }
    const QList<Shape *> &shownShapes() const { return previewShapes; }
    bool hasBoundary() const { return boundarySet; }
    // How many traces have run; a queued one that has not run yet does not count.
    int traceCount() const { return tracesRun; }
    bool tracePending() const { return traceQueued; }

public slots:
    void on_sbThreshold_valueChanged(int value);
    void on_sbCutoff_valueChanged(int value);
    void on_sbTurdSize_valueChanged(int value);
    void on_sbCornerSmooth_valueChanged(double value);
    void on_sbCurveOpt_valueChanged(double value);
    void on_pbFade_clicked(bool on);
    void on_pbShowPoints_clicked(bool on);
    void on_TraceImageDialog_accepted();
    void on_pbClearBoundary_clicked();
    void pw_dragRectChanged();
    void on_hsThreshold_valueChanged(int value);
    void on_hsCutoff_valueChanged(int value);
    void on_cbSketchTrace_stateChanged(int state);
    void on_cbTraceTransparency_stateChanged(int state);
    void DoTrace();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Runs DoTrace once the event loop is back, unless one is already waiting: it reads the
    // form when it runs, so one trace covers every change made meanwhile.
    void queueTrace();
    void thresholdChanged(int value);
    void cutoffChanged(int value);

    std::unique_ptr<Ui_TraceImageDialog> ui;
    std::unique_ptr<BitmapTracer> tracer;
    bool boundarySet = false;
    float boundary[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // x, y, width, height in image pixels
    std::unique_ptr<BitmapShape> previewImage;
    QList<Shape *> previewShapes; // not owning
    bool imageChanged = true;
    bool updating = true;
    bool traceQueued = false;
    int tracesRun = 0;
};
