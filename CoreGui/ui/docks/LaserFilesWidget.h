#pragma once
// The "File List" dock: the job files stored in the current controller's memory, listed,
// uploaded, started or queued, timed and deleted through the current driver's file
// operations. The main window creates one, owns it and tells it when another device becomes
// current. GUI thread only; every driver call blocks it.

#include <QDockWidget>
#include <QString>

#include <memory>

class Ui_LaserFilesWidget;

// One stored file as the driver lists it: "name\tinfo", split at the first tab. The name is
// handed back to the driver exactly as it came, so its encoding stays the driver's.
struct ControllerFileEntry
{
    QString name;
    QString info; // the controller's details (a Ruida controller's run time); may be empty

    static ControllerFileEntry fromListed(const QString &listed);
};

class LaserFilesWidget : public QDockWidget
{
    Q_OBJECT
public:
    explicit LaserFilesWidget(QWidget *parent = nullptr);
    ~LaserFilesWidget() override;

    // Called whenever a device becomes current: the run button reads "Queue" for a
    // Glowmark Pro and "Start" otherwise, and the rows read from the previous controller go,
    // so that none of them can be started or deleted on this one by its position or name.
    void updateRunButton();
    // Whether the current device can keep files at all: the list and its buttons together.
    void setDeviceEnabled(bool on);
    void retranslate();

    // The row of the first selected file; -1 when none is selected.
    int selectedFileIndex() const;
    // The name of the first selected file; empty when none is selected.
    QString selectedFileName() const;

private slots:
    void on_pbRefresh_clicked();
    void on_pbUpload_clicked();
    void on_twFiles_itemSelectionChanged();
    void on_pbDelete_clicked();
    void on_pbRun_clicked();
    void on_pbDeleteAll_clicked();
    void on_pbCalcTime_clicked();

private:
    enum class AfterChange { KeepRows, DropRows };
    // Lists the controller's files again; true when the driver answered. When it does not, the
    // operator is told, and the rows stay unless the controller's memory may have changed
    // since they were read (then their positions no longer hold and they go).
    bool refreshList(AfterChange whenRefused);
    void applyRunButtonText();
    void clearList();

    std::unique_ptr<Ui_LaserFilesWidget> ui;
};
