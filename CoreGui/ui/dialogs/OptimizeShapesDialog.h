#pragma once
// The Optimize Shapes window: smoothing, arc fitting and line fitting of the selected shapes,
// rerun on every change of its controls with the previous run undone first, so the drawing
// always shows the current settings. Accepting keeps the last run as one undo step; cancelling
// takes it back and leaves no step. The main window runs it modally and owns it.

#include "document/shapeops/OptimizeShapes.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QSlider;
class Shape;

class OptimizeShapesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit OptimizeShapesDialog(QWidget *parent);

    // The shapes to rebuild; the first run follows at once.
    void setShapes(const QList<Shape *> &list);

    // What one slider step stands for, in millimetres.
    static constexpr float kSmoothMmPerStep = 0.025f;
    static constexpr float kArcMmPerStep = 0.002f;
    static constexpr float kLineMmPerStep = 0.002f;

    void reject() override;

    QCheckBox *cbSmooth = nullptr;
    QSlider *slSmooth = nullptr;
    QLabel *lbSmooth = nullptr;
    QCheckBox *cbArcs = nullptr;
    QSlider *slArcs = nullptr;
    QLabel *lbArcs = nullptr;
    QCheckBox *cbLines = nullptr;
    QSlider *slLines = nullptr;
    QLabel *lbLines = nullptr;
    QLabel *lbPoints = nullptr;     // "… points  -=>  … points"
    QLabel *lbPrimitives = nullptr; // "… lines / … curves -=>  … lines / … curves"
    QDialogButtonBox *buttonBox = nullptr;

    OptimizeShapes optimizer;
    bool runRecorded = false; // the last run is the newest undo step

private:
    // Points, lines and curves of the outlines of a list.
    struct Counts
    {
        qsizetype points = 0;
        qsizetype lines = 0;
        qsizetype curves = 0;
    };
    static Counts countsOf(const QList<Shape *> &shapes);

    void rerun();
    void undoLastRun();
    void showValues();

    Counts before;
};
