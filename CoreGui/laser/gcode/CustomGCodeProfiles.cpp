/*
 * Turns two JSON texts, one of settings and one of block texts, into a complete set for each
 * flavour, filling a flavour's gaps from the one it inherits. Both take the same path: raw entries
 * are read, copied, then completed parent first by a recursive resolver, with base as the end of
 * the chain. Settings go through it at construction and end up in m_settings. Blocks need two
 * calls: loadCustomGCodeDefaults reads them, and loadDefaultsForFlavor resolves them and passes
 * the current flavour's set on for compiling. The resolvers share m_inProgress, so each run clears
 * it first.
 */
#include "laser/gcode/CustomGCodeProfiles.h"

#include "laser/gcode/CustomGCodeBlocks.h"
#include "laser/gcode/CustomGCodeDialect.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <initializer_list>

namespace {

const char *const kDefaultsResource = ":/res/configs/custom_gcode_defaults.json";
const char *const kProfilesResource = ":/res/configs/custom_gcode_profiles.json";

const char *const kInherits = "inherits";
const char *const kBlocks = "blocks";
const char *const kConfig = "config";

const char *const kAllowComms = "AllowComms";
const char *const kDwellIsMilliseconds = "DwellIsMilliseconds";
const char *const kUseHardwareFlow = "UseHardwareFlow";
const char *const kEnableDTR = "EnableDTR";
const char *const kIsTextBased = "IsTextBased";
const char *const kSScale = "S_Scale";
const char *const kBaudRate = "BaudRate";
const char *const kTransferMode = "TransferMode";
const char *const kTargetBufferSize = "TargetBufferSize";

// The only setting names a profile may give; others are ignored.
const std::initializer_list<const char *> kSettingNames = {
    kAllowComms, kDwellIsMilliseconds, kUseHardwareFlow, kEnableDTR,       kIsTextBased,
    kSScale,     kBaudRate,           kTransferMode,    kTargetBufferSize,
};

// The whole text of a resource; an empty text when it cannot be read, which then fails to
// parse like any other broken file.
QByteArray resourceText(const char *path)
{
    QFile file{QString::fromLatin1(path)};
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// The root is changed only on success. Valid JSON that holds an array passes as well, with an
// empty root, because object() gives an empty object for it; the loaders then find no flavour in
// it.
bool parseRoot(const QByteArray &text, const char *what, QJsonObject &root)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug().noquote() << what << error.errorString() << error.offset;
        return false;
    }
    root = document.object();
    return true;
}

// A block text: a string as it stands, an array's strings joined with nothing between them.
QString blockText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    QString text;
    if (value.isArray()) {
        for (const QJsonValue &part : value.toArray()) {
            if (part.isString())
                text.append(part.toString());
        }
    }
    return text;
}

} // namespace

CustomGCodeProfiles::CustomGCodeProfiles(CustomGCodeBlocks &blocks,
                                         std::optional<QByteArray> profilesText)
    : m_blocks(&blocks)
{
    // The order matters: the loader finds flavours through m_keyIndex, which buildTables fills,
    // and computeSettings reads m_resolvedProfiles, which the loader fills.
    buildTables();
    loadCustomGCodeProfiles(std::move(profilesText));
    computeSettings();
}

// Chosen by overload when the caller's blocks are const. m_blocks stays null, which setFlavor and
// loadDefaultsForFlavor test before they touch the blocks.
CustomGCodeProfiles::CustomGCodeProfiles(const CustomGCodeBlocks &,
                                         std::optional<QByteArray> profilesText)
{
    buildTables();
    loadCustomGCodeProfiles(std::move(profilesText));
    computeSettings();
}

void CustomGCodeProfiles::buildTables()
{
    for (int32_t index = CustomGCodeDialect::kBaseFlavor; index <= CustomGCodeDialect::kLastFlavor;
         ++index) {
        m_keyIndex.insert(CustomGCodeDialect::flavorKey(index), index);
        m_displayNames.insert(index, CustomGCodeDialect::displayName(index));
    }
    for (auto it = m_keyIndex.constBegin(); it != m_keyIndex.constEnd(); ++it)
        m_keys.insert(it.value(), it.key());
}

QString CustomGCodeProfiles::flavorKey(int32_t index) const
{
    return m_keys.value(index);
}

QString CustomGCodeProfiles::flavorName(int32_t index) const
{
    if (index < CustomGCodeDialect::kFirstFlavor || index > CustomGCodeDialect::kLastFlavor)
        return QString();
    return m_keys.value(index);
}

QString CustomGCodeProfiles::flavorDisplayName(int32_t index) const
{
    if (index < CustomGCodeDialect::kFirstFlavor || index > CustomGCodeDialect::kLastFlavor)
        return QString();
    return m_displayNames.value(index);
}

int CustomGCodeProfiles::flavorIndex(const QString &key) const
{
    return m_keyIndex.value(key, kBaseFlavor);
}

// A missing "inherits", one that is not a string and one naming an unknown flavour all give base,
// so an entry always has a parent the resolvers can follow.
int32_t CustomGCodeProfiles::parentOf(const QVariant &inherits) const
{
    if (inherits.typeId() != QMetaType::QString)
        return kBaseFlavor;
    return m_keyIndex.value(inherits.toString(), kBaseFlavor);
}

FlavorSettings CustomGCodeProfiles::flavorSettings(int32_t index) const
{
    if (const auto found = m_settings.constFind(index); found != m_settings.constEnd())
        return found.value();
    if (const auto base = m_settings.constFind(kBaseFlavor); base != m_settings.constEnd())
        return base.value();
    return FlavorSettings();
}

// The index is stored unchecked; flavorSettings and defaultBlocks fall back to base for one they
// do not know. The new flavour's default blocks are passed on only by the next
// loadDefaultsForFlavor.
void CustomGCodeProfiles::setFlavor(int32_t index)
{
    m_flavor = index;
    if (m_blocks)
        m_blocks->setFlavor(index);
}

bool CustomGCodeProfiles::loadCustomGCodeDefaults(std::optional<QByteArray> text)
{
    // Cleared before parsing, so after a failed read there is no base entry and
    // loadDefaultsForFlavor stops before compiling.
    m_rawDefaults.clear();
    QJsonObject root;
    if (!parseRoot(text ? *text : resourceText(kDefaultsResource),
                   "Error parsing custom gcode defaults:", root))
        return false;
    for (auto it = m_keyIndex.constBegin(); it != m_keyIndex.constEnd(); ++it) {
        if (!root.contains(it.key()))
            continue;
        const QJsonObject member = root.value(it.key()).toObject();
        BlockEntry entry;
        entry.parent = parentOf(member.value(QLatin1String(kInherits)).toVariant());
        const QJsonObject blocks = member.value(QLatin1String(kBlocks)).toObject();
        for (auto block = blocks.constBegin(); block != blocks.constEnd(); ++block)
            entry.blocks.insert(block.key(), blockText(block.value()));
        m_rawDefaults.insert(it.value(), entry);
    }
    return true;
}

bool CustomGCodeProfiles::loadCustomGCodeProfiles(std::optional<QByteArray> text)
{
    m_rawProfiles.clear();
    m_profilesLoaded = false;
    QJsonObject root;
    if (!parseRoot(text ? *text : resourceText(kProfilesResource),
                   "Error parsing custom gcode profiles:", root))
        return false;
    m_profilesLoaded = true;
    for (auto it = m_keyIndex.constBegin(); it != m_keyIndex.constEnd(); ++it) {
        const QJsonObject member = root.value(it.key()).toObject();
        // Without a "config" the member is passed over, its "inherits" included, and the flavour
        // ends up with base's settings.
        if (!member.contains(QLatin1String(kConfig)))
            continue;
        ProfileEntry entry;
        entry.parent = parentOf(member.value(QLatin1String(kInherits)).toVariant());
        const QJsonObject config = member.value(QLatin1String(kConfig)).toObject();
        for (const char *name : kSettingNames) {
            const QLatin1String key(name);
            if (config.contains(key))
                entry.settings.insert(key, config.value(key).toVariant());
        }
        m_rawProfiles.insert(it.value(), entry);
    }

    // Resolving works on a copy. Base starts out as resolved: it inherits from nobody, whatever
    // its entry says, and the recursion ends there.
    m_resolvedProfiles = m_rawProfiles;
    m_profilesResolved = {kBaseFlavor};
    m_inProgress.clear();
    for (const int32_t index : m_rawProfiles.keys())
        resolveProfile(index);
    return true;
}

// Completes the parent before the child, so looking one step up collects the whole chain. Say base
// sets S_Scale 1000, flavour 1 sets BaudRate 115200, and flavour 2, inheriting from 1, sets
// S_Scale 255: flavour 1 ends with 115200 and 1000, flavour 2 with 115200 and 255.
void CustomGCodeProfiles::resolveProfile(int32_t index)
{
    if (m_profilesResolved.contains(index))
        return;
    // With 1 inheriting from 2 and 2 from 1, resolving 1 goes to 2 and back to 1, which returns
    // here. Flavour 2 then falls back to base and is completed, and 1 inherits from 2 as written.
    // Without this test the recursion would not end.
    if (m_inProgress.contains(index)) {
        qDebug().noquote() << "Custom gcode flavour inheritance cycle at" << flavorKey(index);
        return;
    }
    m_inProgress.insert(index);
    ProfileEntry entry = m_resolvedProfiles.value(index);
    resolveProfile(entry.parent);
    // A parent still unresolved is part of a cycle: the chain ends at base instead.
    if (!m_profilesResolved.contains(entry.parent))
        entry.parent = kBaseFlavor;
    const QMap<QString, QVariant> inherited = m_resolvedProfiles.value(entry.parent).settings;
    for (auto it = inherited.constBegin(); it != inherited.constEnd(); ++it) {
        const auto own = entry.settings.constFind(it.key());
        // A setting given as JSON null counts as not given and takes the parent's value; false and
        // 0 are values of their own and stay.
        if (own == entry.settings.constEnd() || own.value().isNull())
            entry.settings.insert(it.key(), it.value());
    }
    m_resolvedProfiles.insert(index, entry);
    m_profilesResolved.insert(index);
    m_inProgress.remove(index);
}

void CustomGCodeProfiles::resolveDefaultBlocks(int32_t index)
{
    if (m_defaultsResolved.contains(index))
        return;
    if (m_inProgress.contains(index)) {
        qDebug().noquote() << "Custom gcode flavour inheritance cycle at" << flavorKey(index);
        return;
    }
    m_inProgress.insert(index);
    BlockEntry entry = m_resolvedDefaults.value(index);
    resolveDefaultBlocks(entry.parent);
    // A parent still unresolved is part of a cycle: the chain ends at base instead.
    if (!m_defaultsResolved.contains(entry.parent))
        entry.parent = kBaseFlavor;
    const QMap<QString, QString> inherited = m_resolvedDefaults.value(entry.parent).blocks;
    for (auto it = inherited.constBegin(); it != inherited.constEnd(); ++it) {
        const auto own = entry.blocks.constFind(it.key());
        // An empty text counts as not given, so a flavour cannot blank an inherited block this
        // way.
        if (own == entry.blocks.constEnd() || own.value().isEmpty())
            entry.blocks.insert(it.key(), it.value());
    }
    m_resolvedDefaults.insert(index, entry);
    m_defaultsResolved.insert(index);
    m_inProgress.remove(index);
}

void CustomGCodeProfiles::computeSettings()
{
    m_settings.clear();
    for (int32_t index = CustomGCodeDialect::kBaseFlavor; index <= CustomGCodeDialect::kLastFlavor;
         ++index) {
        // A flavour with no entry uses base's settings. If base has none either, flags read as
        // false and numbers as 0; that holds for AllowComms too, although FlavorSettings starts it
        // as true.
        const auto found = m_resolvedProfiles.constFind(index);
        const QMap<QString, QVariant> values = found != m_resolvedProfiles.constEnd()
            ? found.value().settings
            : m_resolvedProfiles.value(kBaseFlavor).settings;
        auto flag = [&](const char *name) { return values.value(QLatin1String(name)).toBool(); };
        auto number = [&](const char *name) { return values.value(QLatin1String(name)).toInt(); };
        FlavorSettings s;
        s.AllowComms = flag(kAllowComms);
        s.DwellIsMilliseconds = flag(kDwellIsMilliseconds);
        s.UseHardwareFlow = flag(kUseHardwareFlow);
        s.EnableDTR = flag(kEnableDTR);
        s.IsTextBased = flag(kIsTextBased);
        s.S_Scale = number(kSScale);
        s.BaudRate = number(kBaudRate);
        s.TransferMode = number(kTransferMode);
        s.TargetBufferSize = number(kTargetBufferSize);
        m_settings.insert(index, s);
    }
}

void CustomGCodeProfiles::loadDefaultsForFlavor(bool defaultsOnly)
{
    if (!m_rawDefaults.contains(kBaseFlavor)) {
        qDebug().noquote() << "No base default gcode blocks found!";
        return;
    }
    m_resolvedDefaults = m_rawDefaults;
    m_defaultsResolved = {kBaseFlavor};
    m_inProgress.clear();
    for (const int32_t index : m_rawDefaults.keys())
        resolveDefaultBlocks(index);
    // The defaults are already resolved by now, so defaultBlocks can answer even without blocks to
    // compile into.
    if (!m_blocks)
        return;

    QMap<QString, QString> overrides;
    if (!defaultsOnly) {
        for (auto it = m_deviceBlocks.constBegin(); it != m_deviceBlocks.constEnd(); ++it)
            overrides.insert(it.key(), it.value().toString());
    }
    m_blocks->compileAll(defaultBlocks(m_flavor), overrides);
}

QMap<QString, QString> CustomGCodeProfiles::defaultBlocks(int32_t index) const
{
    // Before the first loadDefaultsForFlavor that finds a base, the map is empty and so is the
    // result.
    const auto found = m_resolvedDefaults.constFind(index);
    if (found != m_resolvedDefaults.constEnd())
        return found.value().blocks;
    return m_resolvedDefaults.value(kBaseFlavor).blocks;
}

bool flavorSupportsVariablePower(const CustomGCodeBlocks &blocks, int index)
{
    return blocks.variableLaserPowerDefault(index);
}
