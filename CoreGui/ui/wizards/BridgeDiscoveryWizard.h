#pragma once
// Finds Kerfora Bridges on the local /24 network and tells whether a Ruida controller answers
// behind each: the sweep pings every host so the neighbour table fills, every address listed
// there gets a relay probe, and each probe that opens runs the Ruida initialisation through
// the bridge. The operator picks one entry; the result fields then hold it. Everything runs
// on the GUI thread from one 500 ms timer while the scanning page is shown.

#include "laser/ConnectionKind.h"
#include "laser/connections/Connection_TCP_Relay.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QWizard>

#include <cstdint>
#include <memory>

class Connection;
class QLabel;
class QProcess;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QWizardPage;

struct FoundNetworkDevice
{
    QString deviceType; // "Ruida", empty for a bridge with no laser
    QString address;
    float bedWidth = 0.0f;
    float bedHeight = 0.0f;
    QString displayName;
    int32_t connectionKind = ConnectionKindId::TCP_R;
};

struct RelayProbe
{
    std::unique_ptr<Connection> connection;
    QString address;
    QElapsedTimer opened;
};

class BridgeDiscoveryWizard : public QWizard
{
    Q_OBJECT

public:
    enum Page { kIntroPage = 0, kWifiPage = 1, kScanPage = 2, kNoLaserPage = 3 };
    static constexpr int kTickMs = 500;
    static constexpr int kPassesPerTick = 10;
    static constexpr int kMaxPings = 40;
    static constexpr int kHosts = 256;
    static constexpr int kMaxProbes = 10;
    static constexpr int kProbeLimitMs = 5000;
    static constexpr int kProbePauseMs = 25;
    static constexpr int kPingTimeoutSeconds = 3;
    static constexpr char kDefaultSetupUrl[] = "http://192.168.4.1";

    struct Form
    {
        QWizardPage *wizardPage1 = nullptr;
        QLabel *label = nullptr;
        QLabel *label_3 = nullptr;
        QWizardPage *wizardPage2 = nullptr;
        QLabel *label_7 = nullptr;
        QPushButton *pbLaunchConfig = nullptr;
        QLabel *label_2 = nullptr;
        QLabel *label_4 = nullptr;
        QWizardPage *wizardPage_Devs = nullptr;
        QLabel *lblScanStatus = nullptr;
        QProgressBar *pbProgress = nullptr;
        QLabel *label_6 = nullptr;
        QTreeWidget *tvDevices = nullptr;
        QWizardPage *wizardPage5 = nullptr;
        QLabel *label_5 = nullptr;
    };

    explicit BridgeDiscoveryWizard(QWidget *parent);
    ~BridgeDiscoveryWizard() override;

    // Select-only: the wizard only picks an address (an entry need not have a laser) and
    // starts on the scanning page.
    void setSelectOnly(bool on);

    // The result, read after exec() gave Accepted.
    QString deviceType;
    QString address;
    float bedWidth = 0.0f;
    float bedHeight = 0.0f;
    QString displayName;
    int32_t connectionKind = ConnectionKindId::TCP_R;

    bool selectOnly = false;
    // The bridges' port; tests aim the probes at a free one.
    uint16_t probePort = Connection_TCP_Relay::kBridgePort;
    // The bridge's own access-point page, shown on the Wi-Fi page and opened by its button.
    QString setupUrl() const;

    const Form &widgets() const { return form; }
    // The scan as it stands.
    uint32_t baseAddress = 0;
    int nextHost = 0;
    int scanProgress = 0;
    int scanTimerId = 0;
    bool placeholderShown = false;
    bool scanSettled = false;
    QStringList testedAddresses;
    QList<FoundNetworkDevice> foundDevices;
    qsizetype runningPings() const { return pings.size(); }
    qsizetype pendingProbes() const { return probes.size(); }

protected:
    void timerEvent(QTimerEvent *event) override;

private slots:
    void on_BridgeDiscoveryWizard_currentIdChanged(int id);
    void on_tvDevices_itemSelectionChanged();
    void on_BridgeDiscoveryWizard_accepted();
    void on_pbLaunchConfig_clicked();

private:
    void setupForm();
    void retranslateForm();
    void startScan();
    void setupDeviceColumns();
    void findGateway();
    void clearPings();
    void clearProbes();
    void scanStep();
    void checkFoundDevices();
    void updateDeviceList();
    void stopTimer();
    // The found device of the first selected entry, null when none is selected.
    const FoundNetworkDevice *selectedDevice() const;
    void takeResult(const FoundNetworkDevice &device);

    Form form;
    QList<QProcess *> pings;
    std::vector<RelayProbe> probes;
};
