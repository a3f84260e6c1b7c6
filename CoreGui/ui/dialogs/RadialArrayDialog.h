#pragma once
// "Circular Array": copies the selected shapes around a centre and shows the copies live as
// shapes of the document while it is open. The main window runs it as its modeless dialog
// and owns it; the dialog owns its preview copies until the window's close handler takes them.

#include "document/shapeops/RadialArrayPreview.h"

#include <QDialog>

#include <memory>

class QShowEvent;
class Ui_RadialArrayDialog;

class RadialArrayDialog : public QDialog
{
    Q_OBJECT

public:
    explicit RadialArrayDialog(QWidget *parent);
    ~RadialArrayDialog() override;

    RadialArrayDialog(const RadialArrayDialog &) = delete;
    RadialArrayDialog &operator=(const RadialArrayDialog &) = delete;

    // Stores the seven settings, posts the settings notice and closes accepted; the copies
    // stay in the document for the close handler.
    void accept() override;
    // Escape and the title bar close too: the copies leave with the dialog's answer.
    void reject() override;

    // Takes the current copies out of the document and deletes them.
    void removePreviewCopies();

    std::unique_ptr<Ui_RadialArrayDialog> ui;
    RadialArrayPreview preview;
    // Set while the dialog changes its own linked fields, so their handlers stay quiet.
    bool updating = false;

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void on_sbStart_valueChanged(double value);
    void on_sbEnd_valueChanged(double value);
    void on_sbStep_valueChanged(double value);
    void on_sbCopies_valueChanged(int value);
    void on_sbCenterX_valueChanged(double value);
    void on_sbCenterY_valueChanged(double value);
    void on_cbUseLastSelected_clicked(bool checked);
    void on_cbRotateObjects_clicked(bool checked);
    void on_cbIncVariableText_stateChanged(int state);
    void on_sbIncrementBy_valueChanged(int value);
    void on_buttonBox_rejected();

private:
    // Rebuilds the copies from the fields and puts them into the document.
    void refreshPreview();
};
