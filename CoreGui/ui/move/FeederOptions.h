#pragma once
// The modal "Auto-feed settings" dialog: edits the current device's eight "Feeder_" options
// and, on OK, copies them into the open document. Built, run and destroyed by its opener,
// which sets `protocol` and `device` (neither owned, both may be null) before running it.

#include <QDialog>

class DeviceDefinition;
class Protocol;
class Ui_FeederOptions;

class FeederOptions : public QDialog
{
    Q_OBJECT
public:
    explicit FeederOptions(QWidget *parent = nullptr);
    ~FeederOptions() override;

    Ui_FeederOptions *form() const { return ui; }
    void loadSettings();

    Protocol *protocol = nullptr;
    DeviceDefinition *device = nullptr;
    bool firstShow = true;

public slots:
    void on_cbEnableFeeding_stateChanged(int state);
    void on_cbDistanceType_currentIndexChanged(int index);
    void on_FeederOptions_accepted();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applyEnabling(bool feeding);

    Ui_FeederOptions *ui = nullptr;
};
