#pragma once
// Joins a Glowmark Pro to a Wi-Fi network over its current link: the machine scans, the user
// picks a network and types its password, the machine joins, and on success the current
// device is switched to TCP at the address the machine reports and the main window is asked
// to select it again. Works on the current driver and device (appGlobals), which the opener
// has checked; run modally. GUI thread only.

#include "core/MillisecondClock.h"
#include "core/SecretRedaction.h"

#include <QString>
#include <QWizard>

class Protocol_Glowmark3;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimerEvent;
class QWizardPage;

class Glowmark3WifiWizard : public QWizard
{
    Q_OBJECT
public:
    enum PageId { ScanPage = 0, SelectPage = 1, PasswordPage = 2, ConnectPage = 3 };
    static constexpr int kPollMs = 100;
    // A scan without a network list offers Retry after this long.
    static constexpr int64_t kScanRetryMs = 15000;

    explicit Glowmark3WifiWizard(QWidget *parent = nullptr);
    // Stops the polling timer; the password stays masked in the logs until here.
    ~Glowmark3WifiWizard() override;

    // The clock the scan's Retry delay is read from; null puts back the wizard's own. It must
    // outlive the wizard or be replaced first.
    void setClock(const MillisecondClock *clock);
    bool polling() const { return timerId != 0; }

    void setBackNextEnabled(bool back, bool next);

    QWizardPage *pg1_Scan = nullptr;
    QLabel *label = nullptr;
    QLabel *lblScanProgress = nullptr;
    QPushButton *pbRetryScan = nullptr;
    QWizardPage *pg2_Select = nullptr;
    QLabel *label_2 = nullptr;
    QListWidget *lwNetworkList = nullptr;
    QWizardPage *pg3_Password = nullptr;
    QLabel *lblEnterPw = nullptr;
    QLineEdit *lePassword = nullptr;
    QWizardPage *pg4_Connect = nullptr;
    QLabel *lblConnectMsg = nullptr;
    QLabel *lblConnectStatus = nullptr;
    QPushButton *pbRetryPassword = nullptr;

protected:
    void timerEvent(QTimerEvent *event) override;

private slots:
    void on_Glowmark3WifiWizard_currentIdChanged(int id);
    void on_pbRetryScan_clicked();
    void on_lwNetworkList_itemSelectionChanged();
    void on_lePassword_textEdited(const QString &text);
    void on_pbRetryPassword_clicked();

private:
    // The current driver when it is a Glowmark Pro's; null otherwise.
    static Protocol_Glowmark3 *glowmark();
    // Empties the reply, sends `command`, and polls from now on with the dots back at 0.
    void sendAndPoll(const QByteArray &command);
    void stopPolling();
    void showNextDots(QLabel *target);
    void scanTick();
    void connectTick();
    // The address of a "Success" reply, between its first two commas; empty when there is
    // none the device could be reached at.
    QString joinedAddress(const QString &reply);
    int64_t nowMs() const;

    int timerId = 0;
    int64_t scanStartMs = 0;
    bool scanClockValid = false;
    int dots = 0;
    QString networkName;
    QString password;
    MillisecondClock ownClock;
    const MillisecondClock *clock = &ownClock;
    // The success reply last refused for its address, logged once.
    QString refusedReply;
    // Keeps the join's password out of every log and console line while it is in flight.
    RedactedSecret maskedPassword;
};
