#pragma once
// Finds Glowmark 2 lasers on the local /24 network by the hardware address of their ESP32
// Wi-Fi module: it pings every address of the subnet so the neighbour table fills, then lists
// each IPv4 address whose hardware address carries an ESP32 vendor prefix, and opens the
// chosen device's firmware-update page. Runs on the GUI thread from one 500 ms timer.

#include <QList>
#include <QStringList>
#include <QWizard>

#include <cstdint>

class QLabel;
class QListWidget;
class QProcess;
class QProgressBar;
class QPushButton;
class QWizardPage;

class GlowmarkWirelessWizard : public QWizard
{
    Q_OBJECT

public:
    static constexpr int kTickMs = 500;
    static constexpr int kPassesPerTick = 10;
    static constexpr int kMaxProbes = 50;
    static constexpr int kHosts = 256;
    static constexpr int kTableReadMs = 500;
    static constexpr int kPingTimeoutSeconds = 4;

    struct Form
    {
        QWizardPage *wizardPage1 = nullptr;
        QLabel *label = nullptr;
        QWizardPage *wizardPage2 = nullptr;
        QLabel *lblScanning = nullptr;
        QListWidget *lwList = nullptr;
        QProgressBar *pbProgress = nullptr;
        QPushButton *pbUpdate = nullptr;
        QPushButton *pbRescan = nullptr;
    };

    explicit GlowmarkWirelessWizard(QWidget *parent);
    ~GlowmarkWirelessWizard() override;

    // Whether `hardwareAddress` (lower case, colons) carries one of the ESP32 vendor prefixes.
    static bool isEsp32Address(const QString &hardwareAddress);
    // The ESP32 vendor prefixes, each octet with a leading zero also in its form without it.
    static const QStringList &vendorPrefixes();

    const Form &widgets() const { return form; }
    uint32_t ownAddress = 0;
    int nextHost = 0;
    int timerId = 0;
    qsizetype runningProbes() const { return probes.size(); }

    void readArpTable(bool final);

protected:
    void timerEvent(QTimerEvent *event) override;

private slots:
    void on_GlowmarkWirelessWizard_currentIdChanged(int id);
    void on_pbRescan_clicked();
    void on_pbUpdate_clicked();

private:
    struct Probe
    {
        QProcess *process = nullptr;
        uint32_t address = 0;
    };

    void setupForm();
    void startSweep();
    void showProgress();

    bool haveOwnAddress = false;
    QList<Probe> probes;
    Form form;
};
