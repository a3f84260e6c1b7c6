/*
 * Fetches a JSON description of the latest release, compares it with the running version and
 * offers the download. Control runs from startCheck() through StartDownload() to
 * download_complete(), which either ends the check or stores the address and goes on to the change
 * log. changelog_complete() then shows the offer, with or without a change log. A non-empty
 * downloadAddress is what marks an open offer: only then does accepting the dialog open the
 * browser.
 */
#include "ui/dialogs/CheckForUpdatesDialog.h"

#include "core/Core_Downloader.h"
#include "core/MessageBoxes.h"
#include "core/Version.h"
#include "platform/ReleasePlatform.h"
#include "ui/dialogs/Ui_CheckForUpdatesDialog.h"

#include <QDebug>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLabel>
#include <QShowEvent>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include <limits>

namespace {

// A manual check shows itself first, so the start of the transfer waits until it is drawn.
constexpr int kManualStartDelayMs = 250;
constexpr char kChangelogName[] = "CHANGELOG";
constexpr char kSecureScheme[] = "https";

// "date": seconds since 1970 as a 32-bit unsigned number; missing or not a number is 0.
quint32 releaseTime(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0;
    const double seconds = value.toDouble();
    if (!(seconds > 0))
        return 0;
    // Limited before the cast, because converting a double that does not fit into quint32 is
    // undefined.
    if (seconds >= double(std::numeric_limits<quint32>::max()))
        return std::numeric_limits<quint32>::max();
    return quint32(seconds);
}

} // namespace

UpdateServer UpdateServer::standard()
{
    UpdateServer s;
    s.versionAddress = releaseFileAddress();
    s.fileHost = QLatin1String(kReleaseFileHost);
    s.downloadHost = QLatin1String(kReleaseDownloadHost);
    return s;
}

CheckForUpdatesDialog::CheckForUpdatesDialog(QWidget *parent, const UpdateServer &server_)
    : QDialog(parent), ui(std::make_unique<Ui_CheckForUpdatesDialog>()), server(server_),
      versionDownloader(std::make_unique<Core_Downloader>())
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    if (server.tls)
        versionDownloader->setSslConfiguration(*server.tls);
}

CheckForUpdatesDialog::~CheckForUpdatesDialog() = default;

QString CheckForUpdatesDialog::changelogAddress(const QString &downloadAddress, const QString &downloadHost,
                                                const QString &fileHost)
{
    const qsizetype slash = downloadAddress.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    // Swaps the file name for the change log's, so "a/b/setup.exe" becomes "a/b/CHANGELOG". The
    // host is then replaced together with the slash before it, so the text does not match in the
    // middle of a name.
    QString address = downloadAddress.left(slash + 1) + QLatin1String(kChangelogName);
    return address.replace(QLatin1Char('/') + downloadHost, QLatin1Char('/') + fileHost);
}

QString CheckForUpdatesDialog::insecureAddressReason(const QString &address)
{
    // An empty result means the address is accepted. A relative or malformed address is sorted out
    // first, so it gets its own message and not the one about https.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return tr("The download address is not a web address: %1").arg(address);
    if (url.scheme() != QLatin1String(kSecureScheme) || url.host().isEmpty())
        return tr("The download address is not a secure (https) web address: %1").arg(address);
    return QString();
}

void CheckForUpdatesDialog::startCheck()
{
    // An automatic check starts at once and stays hidden; it appears only if there is something to
    // offer.
    if (automatic) {
        StartDownload();
        return;
    }
    show();
    // With the dialog as the timer's context, the call is dropped if the dialog is destroyed
    // during the delay.
    QTimer::singleShot(kManualStartDelayMs, this, &CheckForUpdatesDialog::StartDownload);
}

void CheckForUpdatesDialog::StartDownload()
{
    // Connected before the start so that the end of the transfer cannot be missed. The connection
    // removes itself after one signal, so a second check does not run the handler twice.
    connect(versionDownloader.get(), &Core_Downloader::complete, this, &CheckForUpdatesDialog::download_complete,
            Qt::SingleShotConnection);
    versionDownloader->start(server.versionAddress);
}

void CheckForUpdatesDialog::endWithOk(const QString &text)
{
    ui->lblStatus->setText(text);
    ui->buttonBox->setStandardButtons(QDialogButtonBox::Ok);
    // Without an address, pressing OK, or accept() in an automatic check, closes the dialog and
    // opens no browser.
    downloadAddress.clear();
}

void CheckForUpdatesDialog::refuseVersionData(const QString &reason)
{
    qDebug().noquote() << "Update check:" << reason;
    endWithOk(tr("Error parsing version data:\n\n") + reason);
    if (automatic)
        accept();
}

void CheckForUpdatesDialog::download_complete()
{
    statusText.clear();
    if (!versionDownloader->succeeded()) {
        ui->lblStatus->setText(tr("A network error occurred: ") + versionDownloader->errorText());
        if (automatic) {
            accept();
            return;
        }
        ui->buttonBox->setStandardButtons(QDialogButtonBox::Ok);
        return;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(versionDownloader->data(), &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug().noquote() << "Update check: version data does not parse:" << error.errorString()
                           << versionDownloader->data();
        // An automatic check stays hidden: it was never shown.
        endWithOk(tr("Error parsing version data:\n\n") + error.errorString());
        return;
    }
    const QString platform = releasePlatformKey();
    // If the document is not a JSON object, object() is empty, so this case also ends as a missing
    // platform entry.
    const QJsonValue entry = doc.object().value(platform);
    if (!entry.isObject()) {
        refuseVersionData(tr("The object \"%1\" is missing.").arg(platform));
        return;
    }
    const QJsonObject release = entry.toObject();
    // Both texts are checked before either is used, so the code below can read them without
    // further tests.
    for (const char *member : {"ver", "file"}) {
        if (!release.value(QLatin1String(member)).isString()) {
            refuseVersionData(tr("The text \"%1\" is missing.").arg(QLatin1String(member)));
            return;
        }
    }
    const QString latestText = release.value(QStringLiteral("ver")).toString();
    const VersionInfo latest(latestText);
    const VersionInfo current = VersionInfo::current();
    if (!latest.parsed || !containsVersion(latestText)) {
        endWithOk(tr("Error parsing current version data."));
        if (automatic)
            accept();
        return;
    }
    // An equal version is still offered when its release date is not older than this build. With a
    // build time of 1000, a date of 1500 is a patch and 900 is up to date; a missing date counts
    // as 0 and is up to date as well.
    const bool sameVersion = latest.equals(current);
    if (current.isNewerThan(latest)
        || (sameVersion && releaseTime(release.value(QStringLiteral("date"))) < kBuildTime)) {
        endWithOk(tr("Your version is up to date.") + tr(" (%1)").arg(current.text));
        if (automatic)
            accept();
        return;
    }
    const QString file = release.value(QStringLiteral("file")).toString();
    // Checked before the address is stored, so a refused one never becomes an offer.
    const QString insecure = insecureAddressReason(file);
    if (!insecure.isEmpty()) {
        refuseVersionData(insecure);
        return;
    }
    downloadAddress = file;
    // Held back until the change log transfer has ended, so that the question, the buttons and the
    // change log appear together.
    statusText = sameVersion
                     ? tr("A critical patch update for your version (%1) is available\nWould you like to download it?")
                           .arg(latestText)
                     : tr("A newer version (%1) is available - would you like to download it?").arg(latestText);
    fetchChangelog();
}

void CheckForUpdatesDialog::fetchChangelog()
{
    const QString address = changelogAddress(downloadAddress, server.downloadHost, server.fileHost);
    // Made from a secure address the change log's is one as well; a host setting that breaks
    // it only costs the change log.
    if (address.isEmpty() || !insecureAddressReason(address).isEmpty()) {
        // Called directly in place of the download signal, so the offer is made either way.
        changelog_complete();
        return;
    }
    changelogDownloader = std::make_unique<Core_Downloader>();
    if (server.tls)
        changelogDownloader->setSslConfiguration(*server.tls);
    connect(changelogDownloader.get(), &Core_Downloader::complete, this, &CheckForUpdatesDialog::changelog_complete,
            Qt::SingleShotConnection);
    changelogDownloader->start(address);
}

void CheckForUpdatesDialog::changelog_complete()
{
    // The change log is optional: if it was not fetched or failed, the offer below is shown
    // without it.
    if (changelogDownloader && changelogDownloader->succeeded()) {
        ui->txtChangeLog->setMarkdown(QString::fromUtf8(changelogDownloader->data()));
        ui->txtChangeLog->setVisible(true);
    }
    ui->lblStatus->setText(statusText);
    ui->buttonBox->setStandardButtons(QDialogButtonBox::Yes | QDialogButtonBox::No);
    showResult();
}

void CheckForUpdatesDialog::showResult()
{
    // This is the first time an automatic check becomes visible; a manual one is already on screen
    // and only needs its new size.
    if (automatic)
        show();
    resize(sizeHint());
}

void CheckForUpdatesDialog::showEvent(QShowEvent *event)
{
    // Texts and buttons may have changed while the dialog was hidden, so the size is worked out
    // again on each show.
    resize(sizeHint());
    QDialog::showEvent(event);
}

void CheckForUpdatesDialog::on_CheckForUpdatesDialog_accepted()
{
    // Every accepted ending arrives here, including the plain OK ones and the hidden automatic
    // ones; those have no address and stop at this test.
    if (downloadAddress.isEmpty() || !insecureAddressReason(downloadAddress).isEmpty())
        return;
    QDesktopServices::openUrl(QUrl(downloadAddress));
    MessageBoxes::installed().showInfoMessage(
        tr("Check version"),
        tr("The download will be handled by your browser. Please quit %1 and run the installer when the download completes.")
            .arg(QLatin1String(kAppName)));
}

void CheckForUpdatesDialog::on_CheckForUpdatesDialog_rejected() {}
