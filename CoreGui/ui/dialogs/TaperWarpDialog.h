#pragma once
// "Taper Warp": turns the selected shapes into a trapezoid for a cup or a cone, keeping one
// edge of their bounds and widening or narrowing the opposite one. Every change of the form
// replaces the warp shown in the design; the main window builds the dialog, hands it the
// selection, runs it modally and then records `warp` as one step or takes it back.
// GUI thread only.

#include "core/geometry/Point2.h"
#include "core/geometry/Rect2.h"

#include <QDialog>
#include <QList>

#include <memory>

class QEvent;
class QShowEvent;
class Shape;
class UndoGroup;
class Ui_TaperWarpDialog;

class TaperWarpDialog : public QDialog
{
    Q_OBJECT

public:
    enum Orientation : int { Top = 0, Left = 1, Right = 2 };

    // What the dialog keeps from one use to the next while the program runs; lengths in mm.
    struct Remembered
    {
        int orientation = Top;
        float top = 100.0f;
        float bottom = 90.0f;
        float length = 150.0f;
        bool usedBefore = false;
    };
    static Remembered remembered;

    explicit TaperWarpDialog(QWidget *parent);
    // Marks the dialog used; a warp still held is the caller's to record or take back.
    ~TaperWarpDialog() override;

    TaperWarpDialog(const TaperWarpDialog &) = delete;
    TaperWarpDialog &operator=(const TaperWarpDialog &) = delete;

    Ui_TaperWarpDialog *form() const { return ui.get(); }

    // The shapes to warp (not owned) and their common bounds.
    void setShapes(const QList<Shape *> &list);
    // Shows the correction and replaces the warp in the design with one from the sources.
    void applyWarp();

    // The destination of bounds' corners, in the warp grid's order (x, y), (x, y + h),
    // (x + w, y), (x + w, y + h), for an edge of width s.
    static void taperCorners(const Rect2 &bounds, int orientation, float s, bool mirrorX,
                             bool mirrorY, Point2 corners[4]);

    // The warp now applied, or null; the caller takes it when the dialog ends.
    UndoGroup *warp = nullptr;
    QList<Shape *> shapes;
    Rect2 bounds;
    Point2 size;
    bool updating = false;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private slots:
    void on_cbOrientation_currentIndexChanged(int index);
    void on_sbTopDiam_valueChanged(double value);
    void on_sbLength_valueChanged(double value);
    void on_sbBotDiam_valueChanged(double value);

private:
    void labelUnits();

    std::unique_ptr<Ui_TaperWarpDialog> ui;
};
