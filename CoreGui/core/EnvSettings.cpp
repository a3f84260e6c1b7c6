#include "core/EnvSettings.h"

#include "core/FileOps.h"
#include "core/SafeFileRead.h"
#include "core/SafeFileWrite.h"
#include "core/SettingsFileReport.h"
#include "core/SettingsFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QtDebug>
#include <QtGlobal>

namespace {

constexpr char kFileName[] = "/env.json";
constexpr char kOldSuffix[] = ".old";

constexpr char kHighDpiScaling[] = "QT_ENABLE_HIGHDPI_SCALING";
constexpr char kRoundingPolicy[] = "QT_SCALE_FACTOR_ROUNDING_POLICY";
constexpr char kAutoScreenScale[] = "QT_AUTO_SCREEN_SCALE_FACTOR";
constexpr char kScreenScaleFactors[] = "QT_SCREEN_SCALE_FACTORS";

// The values each option's on and off states write; off is the default, so high-DPI scaling
// stays off unless the operator switches it on.
struct KnownVariable
{
    const char *name;
    const char *on;
    const char *off;
};
constexpr KnownVariable kKnownVariables[] = {
    {kHighDpiScaling, "1", "0"},
    {kRoundingPolicy, "Round", "Passthrough"},
    {kAutoScreenScale, "1", "0"},
    {kScreenScaleFactors, "1", "1"},
};

const KnownVariable &known(const char *name)
{
    for (const KnownVariable &v : kKnownVariables) {
        if (qstrcmp(v.name, name) == 0)
            return v;
    }
    Q_UNREACHABLE();
}

void setState(EnvSettings::Variables &values, const char *name, bool on)
{
    const KnownVariable &v = known(name);
    values.insert(QLatin1String(v.name), QLatin1String(on ? v.on : v.off));
}

const char kCannotWrite[] = "Unable to open environment variable file for writing.";

} // namespace

EnvSettings::EnvSettings()
{
    for (const KnownVariable &v : kKnownVariables)
        m_defaults.insert(QLatin1String(v.name), QLatin1String(v.off));
    if (!QFile::exists(filePath()))
        writeFile(m_defaults);
    readFile();
}

QString EnvSettings::filePath()
{
    return envFolder() + QLatin1String(kFileName);
}

bool EnvSettings::readFile()
{
    // Read before the application object is made: only a regular file within the bound, so that
    // a FIFO or a device in its place cannot keep the window from ever showing. The file stays
    // where it is; the next save replaces it.
    const QString path = filePath();
    QByteArray raw;
    const FileReadResult read = readRegularFile(path, kMaxSettingsFileBytes, raw);
    if (!read.ok()) {
        qWarning().noquote() << "Unable to open environment variable file for reading." << read.reason;
        if (read.refusal != FileReadRefusal::Missing)
            SettingsFileReport::instance().add(
                {path, false, QCoreApplication::translate("EnvSettings", "the system's display scaling"), path,
                 read.reason});
        return false;
    }
    // Parse errors are not reported: an unparsable file counts as an empty object and every
    // variable takes its default. Malformed UTF-8 becomes replacement characters first, as in
    // the other JSON files, instead of costing the whole file.
    const QByteArray bytes = QString::fromUtf8(raw).toUtf8();
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (m_defaults.contains(it.key()))
            m_current.insert(it.key(), it.value().toString());
    }
    for (auto it = m_defaults.constBegin(); it != m_defaults.constEnd(); ++it) {
        if (!m_current.contains(it.key()))
            m_current.insert(it.key(), it.value());
    }
    return true;
}

bool EnvSettings::writeFile(const Variables &source)
{
    FileOps files;
    return writeFile(source, files);
}

bool EnvSettings::writeFile(const Variables &source, FileOps &files)
{
    // The previous file is not touched until the new one is complete beside it, so a full disk
    // or a read-only folder cannot leave it empty or cut short.
    const QString path = filePath();
    const QString oldPath = path + QLatin1String(kOldSuffix);

    QJsonObject object;
    for (auto it = source.constBegin(); it != source.constEnd(); ++it)
        object.insert(it.key(), it.value());
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);

    switch (replaceFileSafely(path, bytes, files)) {
    case SafeWriteStep::Done:
        return true;
    case SafeWriteStep::OpenNew:
    case SafeWriteStep::WriteNew:
        qWarning() << kCannotWrite;
        return false;
    case SafeWriteStep::RemoveStaleStash:
    case SafeWriteStep::MoveOldAside:
    case SafeWriteStep::MoveToOld:
        qWarning().noquote() << "Unable to move the previous environment variable file aside to"
                             << oldPath + QLatin1Char('.');
        return false;
    case SafeWriteStep::MoveIntoPlace:
        if (QFile::exists(path)) {
            qWarning().noquote() << "Unable to put the new environment variable file in place at"
                                 << path + QLatin1Char('.');
        } else {
            qWarning().noquote() << "Unable to put the new environment variable file in place at" << path
                                 << "- the previous one is in" << oldPath + QLatin1Char('.');
        }
        return false;
    }
    return false;
}

void EnvSettings::apply() const
{
    for (auto it = m_current.constBegin(); it != m_current.constEnd(); ++it)
        qputenv(it.key().toLatin1().constData(), it.value().toLatin1());
}

bool EnvSettings::highDpiScaling() const
{
    return m_current.value(QLatin1String(kHighDpiScaling)) == QLatin1String(known(kHighDpiScaling).on);
}

bool EnvSettings::roundScaleFactor() const
{
    return m_current.value(QLatin1String(kRoundingPolicy)) == QLatin1String(known(kRoundingPolicy).on);
}

void EnvSettings::setHighDpiScaling(bool on)
{
    setState(m_current, kHighDpiScaling, on);
    setState(m_current, kAutoScreenScale, on);
    setState(m_current, kScreenScaleFactors, on);
}

void EnvSettings::setRoundScaleFactor(bool on)
{
    setState(m_current, kRoundingPolicy, on);
}

bool EnvSettings::save()
{
    return writeFile(m_current);
}
