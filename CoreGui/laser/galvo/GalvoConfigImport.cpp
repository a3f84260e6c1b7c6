// Reading a foreign galvo configuration and copying the correction file it names. The key
// tables, conversions, summary and writing into the device are GalvoConfigImportSettings.cpp.

#include "laser/galvo/GalvoConfigImport.h"

#include "core/SafeFileRead.h"
#include "core/SettingsFolder.h"
#include "laser/galvo/CorFile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextStream>
#include <QUuid>

#include <cmath>
#include <limits>

namespace {

const char kEzcadSection[] = "[LMC_CFG]";
const char kTarvoDeskSection[] = "[default]";
const char kParamFolder[] = "PARAM";
const char kParamLibraryName[] = "/MarkParam.lib";
const char kCorFileKey[] = "CORFILE";
const char kTarvoDeskCorFileKey[] = "COR_FILENAME";
const char kDefaultPenSection[] = "Default";
const char kUntitledSection[] = "untitled";
constexpr int kTagLength = 6;
// What CorFile reads its tables from at most; anything larger is not a correction file.
constexpr qint64 kMaxCorFileBytes = 131072;

struct PenDefault
{
    const char *libraryKey;
    double fallback;
    const char *valueKey;
    bool integer;
};

const PenDefault kPenDefaults[] = {
    {"STARTTC", 100, "Default_LaserOn_TC", true},
    {"LASEROFFTC", 100, "Default_LaserOff_TC", true},
    {"ENDTC", 100, "Default_End_TC", true},
    {"POLYTC", 100, "Default_Polygon_TC", true},
    {"JUMPSPEED", 4000, "Default_JumpSpeed", false},
    {"m_nMinJumpDelayTCUs", 100, "Default_MinJumpDelay", true},
    {"m_nMaxJumpDelayTCUs", 200, "Default_MaxJumpDelay", true},
    {"m_dJumpLengthLimit", 10, "Default_MaxJumpDistance", false},
};

// Toward zero, saturating at the ends of int.
int truncated(double value)
{
    if (!(value > double(std::numeric_limits<int>::min())))
        return std::isnan(value) ? 0 : std::numeric_limits<int>::min();
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(std::trunc(value));
}

// The folder that holds `path`, as if `path` were a folder itself.
QString levelUp(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

QString withParamFolder(const QString &folder)
{
    const QString param = folder + QLatin1Char('/') + QLatin1String(kParamFolder);
    return QFileInfo(param).isDir() ? param : folder;
}

// The text as a number when it is a finite one.
bool finiteNumber(const QString &text, float *out)
{
    bool ok = false;
    const float value = text.toFloat(&ok);
    if (!ok || !std::isfinite(value))
        return false;
    *out = value;
    return true;
}

// A correction file worth copying: a regular file that CorFile reads completely.
bool usableCorFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxCorFileBytes)
        return false;
    CorFile cor;
    cor.setPath(path);
    if (!cor.isValid())
        return false;
    QList<int16_t> x, y;
    return !cor.hasTable() || cor.getTables(x, y);
}

} // namespace

GalvoConfigImport::GalvoConfigImport(Form form, const QString &path)
    : configPath(path), importForm(form)
{
    const bool ezcad = form == Form::Ezcad;
    sectionHeader = QLatin1String(ezcad ? kEzcadSection : kTarvoDeskSection);
    QString folder = levelUp(path);
    if (ezcad)
        folder = levelUp(folder);
    paramLibraryPath = withParamFolder(folder) + QLatin1String(kParamLibraryName);
    keyTable = keyTableOf(form);
}

bool GalvoConfigImport::read()
{
    corEnabled = false;
    corOk = false;
    corCopyPath.clear();
    const char *invalid =
        importForm == Form::Ezcad ? "Invalid EZCad Config!" : "Invalid TarvoDesk Config!";

    // A configuration is a few kB of text: a FIFO, a device or a file past the bound is
    // refused at once, and no line can be longer than the file read.
    QByteArray bytes;
    const FileReadResult readResult = readRegularFile(configPath, kMaxSettingsFileBytes, bytes);
    if (!readResult.ok()) {
        qWarning() << invalid;
        readError = readResult.reason;
        return false;
    }
    readError.clear();
    QTextStream in(&bytes, QIODevice::ReadOnly | QIODevice::Text);
    bool found = false;
    QMap<QString, QString> raw;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (!found) {
            // Tested as read: a header with leading spaces is not the section.
            found = line.startsWith(sectionHeader);
            continue;
        }
        const QStringList parts = line.trimmed().split(QLatin1Char('='));
        if (parts.size() == 2)
            raw.insert(parts.at(0), parts.at(1));
    }
    if (!found) {
        qWarning() << invalid;
        return false;
    }

    // The correction file's path is the one text kept; TarvoDesk names it under a key of its own.
    const QString pathKey =
        QLatin1String(importForm == Form::Ezcad ? kCorFileKey : kTarvoDeskCorFileKey);
    values.clear();
    for (auto it = raw.cbegin(); it != raw.cend(); ++it) {
        float number = 0.0f;
        if (finiteNumber(it.value(), &number))
            values.insert(it.key(), number);
        else if (it.key() == QLatin1String(kCorFileKey) || it.key() == pathKey)
            values.insert(it.key(), it.value());
    }
    if (importForm == Form::Ezcad)
        readParamLibrary();
    return true;
}

void GalvoConfigImport::readParamLibrary()
{
    QByteArray bytes;
    const FileReadResult readResult = readRegularFile(paramLibraryPath, kMaxSettingsFileBytes, bytes);
    if (!readResult.ok()) {
        qWarning().noquote() << "Couldn't open" << paramLibraryPath << "for reading";
        return;
    }
    QMap<QString, QMap<QString, QVariant>> sections;
    QString name = QLatin1String(kUntitledSection);
    QMap<QString, QVariant> entries;
    const auto store = [&] {
        if (!entries.isEmpty())
            sections.insert(name, entries);
        entries.clear();
    };
    QTextStream in(&bytes, QIODevice::ReadOnly | QIODevice::Text);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            store();
            name = line.mid(1, line.size() - 2);
            continue;
        }
        const QStringList parts = line.split(QLatin1Char('='));
        if (parts.size() != 2)
            continue;
        bool ok = false;
        const double number = parts.at(1).toDouble(&ok);
        if (ok && std::isfinite(number))
            entries.insert(parts.at(0), number);
        else
            entries.insert(parts.at(0), parts.at(1));
    }
    store();

    const auto pen = sections.constFind(QLatin1String(kDefaultPenSection));
    if (pen == sections.cend())
        return;
    for (const PenDefault &d : kPenDefaults) {
        const QVariant value = pen->value(QLatin1String(d.libraryKey));
        const double number = value.typeId() == QMetaType::Double ? value.toDouble() : d.fallback;
        if (d.integer)
            values.insert(QLatin1String(d.valueKey), truncated(number));
        else
            values.insert(QLatin1String(d.valueKey), float(number));
    }
}

QString GalvoConfigImport::randomTag() const
{
    static const QRegularExpression notAlphanumeric(QStringLiteral("[^a-zA-Z0-9]+"));
    QString tag = QString::fromLatin1(
        QUuid::createUuid().toString(QUuid::WithBraces).toUtf8().toBase64());
    tag.remove(notAlphanumeric);
    if (tag.size() > kTagLength) {
        const auto start = QRandomGenerator::global()->bounded(int(tag.size()) - kTagLength);
        tag = tag.mid(start, kTagLength);
    }
    return tag;
}

void GalvoConfigImport::copyCorrectionFile()
{
    corEnabled = false;
    corCorrupt = false;
    corOk = false;
    corFieldSize = -1.0;
    const bool ezcad = importForm == Form::Ezcad;
    const QString switchKey = QLatin1String(ezcad ? "ENABLECORFILE" : "LEN_ENABLECORFILE");
    const QString pathKey = QLatin1String(ezcad ? kCorFileKey : kTarvoDeskCorFileKey);
    if (!values.contains(pathKey) || !values.contains(switchKey) || !values.value(switchKey).toBool())
        return;
    corEnabled = true;
    corSourcePath = values.value(pathKey).toString();
    // The configuration may come from Windows, so both separators end a folder.
    corFileName = corSourcePath.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
    // TarvoDesk's correction files are not carried over: the summary asks for the file in
    // Device Settings.
    if (!ezcad || corFileName.isEmpty())
        return;

    // Only a correction file is copied: a configuration can name any path, and whatever lands
    // in the settings folder travels on with device bundles and support data.
    const QFileInfo source(corSourcePath);
    if (!source.isFile())
        return;
    if (!usableCorFile(corSourcePath)) {
        corCorrupt = true;
        return;
    }
    const QString folder = settingsFolder();
    QDir().mkpath(folder);
    corCopyPath = QFileInfo(folder + QLatin1Char('/') + randomTag() + QLatin1Char('_') + corFileName)
                      .absoluteFilePath();
    QFile::copy(corSourcePath, corCopyPath);
    if (!QFileInfo(corCopyPath).isFile())
        return;
    CorFile copy;
    copy.setPath(corCopyPath);
    corOk = copy.isValid();
    corCorrupt = !corOk;
    if (corOk)
        corFieldSize = copy.fieldSize;
}
