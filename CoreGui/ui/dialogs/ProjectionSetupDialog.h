#pragma once
// "Cylinder Correction Setup": switches the driver's cylinder correction on or off and edits
// its five values, and can draw the area those values can engrave as an undoable rectangle.
// The main window builds it on demand with its driver, fills `stored`, runs it modally and
// reads `values` when it is accepted. GUI thread only.

#include <QDialog>
#include <QPointer>

#include <cstdint>
#include <memory>

class MainWindow;
class Protocol;
class QShowEvent;
class UndoGroup;
class Ui_ProjectionSetupDialog;

class ProjectionSetupDialog : public QDialog
{
    Q_OBJECT

public:
    // The correction as the driver keeps it; lengths in millimetres.
    struct Values
    {
        bool Enabled = false;
        int32_t Axis = 0; // 0 curves along x, anything else along y
        float Diameter = 50.0f;
        float Focus = 100.0f; // focus point to the scan head's mirrors
        bool Convex = true;
    };

    // protocol and window are not owned; the window gives the job's shapes and draws the area.
    ProjectionSetupDialog(Protocol *protocol, MainWindow *window);
    ~ProjectionSetupDialog() override;

    ProjectionSetupDialog(const ProjectionSetupDialog &) = delete;
    ProjectionSetupDialog &operator=(const ProjectionSetupDialog &) = delete;

    Ui_ProjectionSetupDialog *form() const { return ui.get(); }

    void setAxis(int32_t axis);
    void setConvex(bool convex);
    void updateEnabled();
    // Sets the four pictures again from their resources.
    void refreshIcons();

    QPointer<Protocol> protocol; // not owned; null once the window releases the driver
    MainWindow *mainWindow = nullptr;
    Values stored;  // what every show starts from
    Values values;  // the working copy; the result when accepted
    Values atShow;  // put back into the driver on Cancel
    // The step that shows the last valid boundary, or null; owned by the undo stack.
    UndoGroup *validArea = nullptr;

public slots:
    void accept() override;
    void reject() override;
    void collect_values();
    void push_values();

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void on_pbUseX_clicked();
    void on_pbUseY_clicked();
    void on_rbUseX_clicked();
    void on_rbUseY_clicked();
    void on_cbEnable_stateChanged(int state);
    void on_pbConvex_clicked();
    void on_pbConcave_clicked();
    void on_rbConvex_clicked();
    void on_rbConcave_clicked();
    void on_pbShowValid_clicked();

private:
    std::unique_ptr<Ui_ProjectionSetupDialog> ui;
};
