#pragma once
// Shows what a Kelvo laser reports about itself: its name, versions and three temperatures,
// asked for just after the dialog opens and again on Refresh. The opener sets `protocol` (not
// owned) before exec(); without it nothing is asked. GUI thread only; a refresh blocks it while
// the driver waits for the controller (up to 3 s per query).

#include <QDialog>

class Protocol_GRBL_Kelvo;
class QLabel;
class QPushButton;

class KelvoDeviceInfo : public QDialog
{
    Q_OBJECT
public:
    explicit KelvoDeviceInfo(QWidget *parent = nullptr);

    Protocol_GRBL_Kelvo *protocol = nullptr;

    QLabel *lblName = nullptr;
    QLabel *lblSoftwareVersion = nullptr;
    QLabel *lblHardwareVersion = nullptr;
    QLabel *lblRoomTemp = nullptr;
    QLabel *lblOutletTemp = nullptr;
    QLabel *lblTankTemp = nullptr;
    QPushButton *pbRefresh = nullptr;

    // A temperature as its shortest text that reads back as the same double.
    static QString temperatureText(float celsius);

private slots:
    void first_shown();
    void on_pbRefresh_clicked();

private:
    void refresh();
};
