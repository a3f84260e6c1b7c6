#pragma once
// The question the start-up checks ask when there is still no device after the devices dialog:
// go back (0), make a placeholder machine (1) or quit (2), answered as the dialog's result.
// Closing it counts as going back. It acts on nothing itself; its opener owns it.

#include <QDialog>

#include <memory>

class Ui_InitialDeviceDialog;

class InitialDeviceDialog : public QDialog
{
    Q_OBJECT

public:
    enum Result { GoBack = 0, NoDevice = 1, Quit = 2 };

    explicit InitialDeviceDialog(QWidget *parent = nullptr);
    ~InitialDeviceDialog() override;

    Ui_InitialDeviceDialog *form() const { return ui.get(); }

private slots:
    void on_pbGoBack_clicked();
    void on_pbNoDevice_clicked();
    void on_pbQuit_clicked();

private:
    std::unique_ptr<Ui_InitialDeviceDialog> ui;
};
