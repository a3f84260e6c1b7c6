#include "core/Core_Docs.h"

#include "core/SafeFileWrite.h"
#include "core/SafeFileRead.h"
#include "core/SettingsFileReport.h"
#include "core/Core_Downloader.h"
#include "core/SettingsFolder.h"
#include "core/Version.h"

#include "HelpBuildValues.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QSaveFile>
#include <QUrl>
#include <QVariant>

namespace {

// %1 the product name, %2 and %3 the program's major and minor version numbers.
constexpr char kIndexPathTemplate[] = "/KerforaSoftware/DocsResources/main/AppDocs/%1/v%2.%3.json";
constexpr char kIndexFileName[] = "/docs.json";

QString projectIndexAddress()
{
    const VersionInfo version = VersionInfo::current();
    return QStringLiteral("https://") + QLatin1String(kDocsIndexHost)
         + QString::fromLatin1(kIndexPathTemplate)
               .arg(QLatin1String(kAppName))
               .arg(version.major)
               .arg(version.minor);
}

QString projectBaseAddress()
{
    return QStringLiteral("https://") + QLatin1String(kDocsSiteHost) + QLatin1Char('/');
}

// The index comes from the web: only what a browser would show as a page may reach the
// desktop opener, never a local file or another program's address handler.
bool isWebAddress(const QString &address)
{
    const QUrl url(address);
    const QString scheme = url.scheme();
    return url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

// The value of an index member as text: strings as they are, numbers and booleans in their
// text form, anything else empty.
QString valueText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
    case QJsonValue::Bool:
        return value.toVariant().toString();
    default:
        return {};
    }
}

} // namespace

Core_Docs::Core_Docs() : Core_Docs(projectIndexAddress(), projectBaseAddress()) {}

Core_Docs::Core_Docs(const QString &indexAddress, const QString &baseAddress)
    : m_baseAddress(baseAddress), m_indexAddress(indexAddress),
      m_downloader(new Core_Downloader(this))
{
}

Core_Docs::~Core_Docs() = default;

QString Core_Docs::indexFilePath()
{
    return settingsFolder() + QLatin1String(kIndexFileName);
}

void Core_Docs::load()
{
    m_loaded = false;
    m_links.clear();

    const QString path = indexFilePath();
    const QString usedInstead =
        QCoreApplication::translate("Core_Docs", "no help index (help opens the documentation site)");
    // Only a regular file within the bound: a FIFO or a device must not hold up the start.
    QByteArray content;
    const FileReadResult read = readRegularFile(path, kMaxSettingsFileBytes, content);
    if (read.refusal == FileReadRefusal::Missing)
        return;
    if (!read.ok()) {
        qDebug().noquote() << "Docs file not read:" << read.reason;
        // The next refresh would write over it.
        SettingsFileReport::instance().add({path, false, usedInstead, setUnreadableFileAside(path), read.reason});
        return;
    }
    if (content.isEmpty())
        return;

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(content, &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug().noquote() << "Docs file parse error:" << error.errorString() << error.offset;
        // The next refresh would write over it.
        SettingsFileReport::instance().add({path, false, usedInstead, setUnreadableFileAside(path)});
        return;
    }
    const QJsonObject root = document.object();
    for (auto it = root.constBegin(); it != root.constEnd(); ++it)
        m_links.insert(it.key(), valueText(it.value()));
    m_loaded = true;
}

void Core_Docs::refresh()
{
    connect(m_downloader, &Core_Downloader::complete, this, &Core_Docs::download_complete,
            Qt::UniqueConnection);
    m_downloader->start(m_indexAddress);
}

void Core_Docs::download_complete()
{
    if (!m_downloader->succeeded()) {
        qDebug().noquote() << "Docs download error: " + m_downloader->errorText();
        return;
    }
    // A proxy's log-in page or a cut transfer arrives as a successful body too; keeping it would
    // send every help key to the site's root until the next good download.
    const QByteArray &body = m_downloader->data();
    if (!QJsonDocument::fromJson(body).isObject()) {
        qDebug().noquote() << "Docs download error: not an index";
        return;
    }

    QSaveFile file(indexFilePath());
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug().noquote() << "Docs download error: " + file.errorString();
        return;
    }
    if (!commitSaveFile(file, file.write(body) == body.size())) {
        qDebug().noquote() << "Docs download error: " + file.errorString();
        return;
    }
    load();
}

bool Core_Docs::openLink(const QString &key) const
{
    QString address = m_baseAddress;
    if (m_loaded) {
        const auto it = m_links.constFind(key);
        if (it == m_links.constEnd()) {
            qDebug().noquote() << "Docs key not found: " + key;
        } else if (!isWebAddress(*it)) {
            qDebug().noquote() << "Docs link refused: " + key;
        } else {
            address = *it;
        }
    }
    return QDesktopServices::openUrl(QUrl(address));
}
