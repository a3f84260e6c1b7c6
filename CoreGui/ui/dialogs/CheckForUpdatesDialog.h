#pragma once
// Asks the release file server whether a newer build exists, shows the answer and, for an
// update, its change log, and hands the installer's address to the browser on Yes. Made for one
// check by the main window, its parent, and deleted when it finishes; it owns both downloaders.
// GUI thread only.

#include <QDialog>
#include <QSslConfiguration>
#include <QString>

#include <memory>
#include <optional>

class Core_Downloader;
class QShowEvent;
class Ui_CheckForUpdatesDialog;

// Where the check asks: the version data's address, the release file host that serves the
// change logs and the download host that installer addresses name. Tests point it at a server
// of their own and trust its certificate.
struct UpdateServer
{
    QString versionAddress;
    QString fileHost;
    QString downloadHost;
    std::optional<QSslConfiguration> tls; // the system's when unset

    // The program's own servers.
    static UpdateServer standard();
};

class CheckForUpdatesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CheckForUpdatesDialog(QWidget *parent = nullptr, const UpdateServer &server = UpdateServer::standard());
    ~CheckForUpdatesDialog() override;

    // Set by the creator before startCheck: an automatic check shows itself only for an update.
    void setAutomatic(bool value) { automatic = value; }
    bool isAutomatic() const { return automatic; }
    void startCheck();

    // The installer address on offer; empty while none is.
    const QString &offeredAddress() const { return downloadAddress; }
    Ui_CheckForUpdatesDialog *form() const { return ui.get(); }

    // The change log kept beside an installer: its address up to the last "/", "CHANGELOG",
    // served by the file host instead of the download host.
    static QString changelogAddress(const QString &downloadAddress, const QString &downloadHost,
                                    const QString &fileHost);
    // Only an https address with a host is handed to the browser: any other scheme would open a
    // local file or another program, and plain http lets any network on the way swap the
    // installer. Empty when address is one; otherwise why not.
    static QString insecureAddressReason(const QString &address);

public slots:
    void StartDownload();
    void download_complete();
    void changelog_complete();

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void on_CheckForUpdatesDialog_accepted();
    void on_CheckForUpdatesDialog_rejected();

private:
    void fetchChangelog();
    void showResult();
    // lblStatus shows text with an Ok button; nothing is on offer.
    void endWithOk(const QString &text);
    // The version data is no use: a manual check says why, an automatic one closes.
    void refuseVersionData(const QString &reason);

    QString downloadAddress;
    bool automatic = false;
    std::unique_ptr<Ui_CheckForUpdatesDialog> ui;
    UpdateServer server;
    std::unique_ptr<Core_Downloader> versionDownloader;
    std::unique_ptr<Core_Downloader> changelogDownloader;
    QString statusText;
};
