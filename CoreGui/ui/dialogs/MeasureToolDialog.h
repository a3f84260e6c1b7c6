#pragma once
// The measure tool's read-out: a modeless window that shows the length of a dragged line, of
// one segment of a shape, or the size and outline length of a whole shape, in the display
// units; until there is one to show, it says how to measure. It takes no input and closes on
// Escape. Its parent (the main window) owns it; the
// measure tool only points at it.

#include "core/geometry/Point2.h"

#include <QCoreApplication>
#include <QDialog>
#include <QString>

class QLabel;
class Shape;

class MeasureToolDialog : public QDialog
{
    Q_DECLARE_TR_FUNCTIONS(MeasureToolDialog)

public:
    enum Mode : int {
        Nothing = 0,
        WholeShape = 1,
        Segment = 2,
        Line = 3,
    };

    explicit MeasureToolDialog(QWidget *parent);

    // The line from start to end (scene mm); no shape.
    void setLine(Point2 start, Point2 end);
    // One segment (primitive index of the outline) of the shape.
    void setSegment(Shape *shape, int segment);
    // The whole shape, or a cleared read-out for null.
    void setShape(Shape *shape);

    Mode mode() const { return shownMode; }
    // What the read-out shows now.
    QString readoutText() const;
    // The instruction shown while there is nothing to read out; empty otherwise.
    QString hintText() const;

    // A length in the display units with the decimals those units show.
    static QString lengthText(float mm);

private:
    void refreshReadout();

    Mode shownMode = Nothing;
    Shape *shape = nullptr; // not owned
    int segment = -1;
    Point2 lineStart;
    Point2 lineEnd;
    QLabel *readout = nullptr;
    QLabel *hint = nullptr;
};
