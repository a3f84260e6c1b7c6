#pragma once
// The small modal question the device settings dialog asks when Swap X/Y is switched on:
// which way the portrait machine was turned. Its buttons show the machine's picture mirrored
// by the device's origin flags. Built by the caller for one run and destroyed. GUI thread.

#include <QDialog>

class Ui_PortraitToLandscapeChooser;

class PortraitToLandscapeChooser : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kOriginal = 0;
    static constexpr int kClockwise = 1;
    static constexpr int kCounterClockwise = -1;

    explicit PortraitToLandscapeChooser(QWidget *parent = nullptr);
    ~PortraitToLandscapeChooser() override;

    Ui_PortraitToLandscapeChooser *ui() const { return form; }

    int rotation = kOriginal;
    bool mirrorX = false;
    bool mirrorY = false;

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void on_pbOrig_clicked(bool checked);
    void on_pbCW_clicked(bool checked);
    void on_pbCCW_clicked(bool checked);
    void on_buttonBox_accepted();

private:
    // Checks the button of `choice`, unchecks the other two and takes it as the rotation.
    void choose(int choice);

    Ui_PortraitToLandscapeChooser *form = nullptr;
};
