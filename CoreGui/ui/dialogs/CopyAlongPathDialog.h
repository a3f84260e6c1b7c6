#pragma once
// "Copy Along Path": places copies of one shape along the outline of another, by count or by
// spacing, and keeps them in the document as live shapes while it is open. The main window runs
// it modally; on OK it takes the copies (`placement.results`) into one undo step, on Cancel the
// dialog deletes them.

#include "document/shapeops/CopyAlongPath.h"

#include <QDialog>

class PathShape;
class QCheckBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QRadioButton;
class QShowEvent;
class QSpinBox;
class Shape;

class CopyAlongPathDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CopyAlongPathDialog(QWidget *parent = nullptr);
    ~CopyAlongPathDialog() override;

    CopyAlongPathDialog(const CopyAlongPathDialog &) = delete;
    CopyAlongPathDialog &operator=(const CopyAlongPathDialog &) = delete;

    // Once, before the dialog runs: the shape copied and the path the copies follow.
    void setShapes(Shape *source, PathShape *path);
    // Rebuilds the copies from the controls and shows them.
    void updateCopies();
    // Takes the copies out of the document and deletes them.
    void clearCopies();

    CopyAlongPath placement;
    bool selectResults = false;

    QRadioButton *rbCopies = nullptr;
    QSpinBox *sbCopies = nullptr;
    QRadioButton *rbSpacing = nullptr;
    QDoubleSpinBox *sbSpacing = nullptr;
    QCheckBox *cbRotateCopies = nullptr;
    QCheckBox *cbScaleCopies = nullptr;
    QDoubleSpinBox *sbScale = nullptr;
    QCheckBox *cbIncVariableText = nullptr;
    QCheckBox *cbSelectResults = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void on_CopyAlongPathDialog_accepted();
    void on_rbCopies_clicked();
    void on_rbSpacing_clicked();
    void on_sbCopies_valueChanged(int value);
    void on_sbSpacing_valueChanged(double value);
    void on_cbRotateCopies_stateChanged(int state);
    void on_cbScaleCopies_stateChanged(int state);
    void on_sbScale_valueChanged(double value);
    void on_cbIncVariableText_clicked();
    void on_cbSelectResults_stateChanged(int state);

private:
    // The scale controls are for count mode only.
    void enableScaleControls();
};
