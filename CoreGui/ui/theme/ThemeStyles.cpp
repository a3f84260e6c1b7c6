/*
 * Builds named style sheets by filling the placeholders of fixed templates with theme colours and
 * font fragments, and computes the digest that tells when they are out of date. styleSheet
 * compares the attached theme's digest with the one stored at the last attach or generation and
 * calls regenerate when they differ. setBaseFontSize regenerates by itself, because the font size
 * is not part of the digest. themeHash feeds the theme's fields to MD5 in a fixed order and stores
 * the folded result in the theme.
 */
#include "ui/theme/ThemeStyles.h"

#include "core/InterfaceTables.h"
#include "ui/theme/Core_Theme.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QtEndian>

namespace {

constexpr float kSmallestFontSize = 7.0f;
// Not a clamp to the minimum: 6.9 becomes 12, while 7 stays 7.
constexpr float kFontSizeForTooSmall = 12.0f;
// Significant digits of a font size in a sheet.
constexpr int kFontSizeDigits = 6;

struct TemplateRow
{
    const char *name;
    const char *sheet;
};
// Placeholders: a workspace colour name, a palette role name or a font style key between "$".
constexpr TemplateRow kTemplates[] = {
    {"LabelError", "QLabel { color : $CriticalFill$; }"},
    {"LabelStatusNormal", "QLabel { color : $WindowText$; background-color : $Window$; }"},
    {"LabelStatusInfo", "QLabel { color : $InfoLine$; background-color : $InfoFill$; }"},
    {"LabelStatusSuccess", "QLabel { color : $SuccessLine$; background-color : $SuccessFill$; }"},
    {"LabelLegendText", "QLabel { color : $PreviewCut$; }"},
    {"LabelLegendMarker",
     "QLabel { border-style: solid; border-width: 2px; border-radius: 2px; }"},
    {"KeySeqEditActive",
     "QLineEdit { color: $SuccessLine$; background: $SuccessFill$; border-style: solid; "
     "border-color: $Mid$; border-width: 2px; padding: 1px; }"},
    {"KeySeqEditInactive",
     "QLineEdit { border-style: solid; border-color: $Mid$; border-width: 2px; padding: 1px; }"},
    {"LabelImgPresetMsgNormal", "QLabel {  color : $WindowText$; font-size: 12px; }"},
    {"LabelImgPresetMsgWarning", "QLabel {  color : $CriticalFill$; font-size: 12px; }"},
    {"LabelSettingsItemName", "QLabel { $H3$ }"},
    {"ToolButtonSettingsItemSelect",
     "QToolButton { $H5$ } QToolButton::checked {font-weight: bold; border-style: solid; "
     "border-width: 5px; border-color: $Highlight$; }"},
    {"LabelWizardMoveWarning", "QLabel { $H4$ }"},
    {"CheckBoxLargeVariant",
     "QCheckBox { $H4$ } QCheckBox::indicator { width: 64px; height: 64px; }"},
    {"LabelBold", "QLabel { $H5$ font-weight: bold;}"},
    {"SettingLabelHeadMinor", "QLabel { $H4$ }"},
    {"SettingsGrpBox", "QGroupBox { $H5$ font-weight: bold;}"},
    {"Diagram", "QLabel { border-style: solid; border-color: $Mid$; border-width: 2px; }"},
};

struct FontRow
{
    const char *key;
    const char *fragment; // %1: the size in pixels
    // A row with a factor other than 0 needs %1 in its fragment, and a row with factor 0 must not
    // have it, since regenerate fills in the size only for the former.
    float factor;         // of the base font size; 0 for no size
};
constexpr FontRow kFontRows[] = {
    {"Normal", "", 0.0f},
    {"Title", "font-size: %1px; font-weight: bold;", 2.5f},
    {"H1", "font-size: %1px; font-weight: bold;", 2.0f},
    {"H2", "font-size: %1px; font-weight: bold;", 1.75f},
    {"H3", "font-size: %1px; font-weight: bold;", 1.5f},
    {"H4", "font-size: %1px; font-weight: bold;", 1.2f},
    {"H5", "font-size: %1px;", 1.1f},
};

QString rgbaText(const QColor &c)
{
    return QStringLiteral("rgba( %1, %2, %3, %4 )")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alpha());
}

// Both dollar signs belong to the match, so replacing $Window$ leaves $WindowText$ alone.
QString placeholder(const QString &name)
{
    return QLatin1Char('$') + name + QLatin1Char('$');
}

// The byte order is fixed, so the same value feeds the same four bytes to the hash on every
// machine.
void addInt32(QCryptographicHash &md5, int32_t value)
{
    char bytes[4];
    qToLittleEndian<int32_t>(value, bytes);
    md5.addData(QByteArrayView(bytes, sizeof bytes));
}

// Hashes the colour as 8-bit channels packed as 0xAARRGGBB, alpha included; opaque red goes in as
// 0xFFFF0000.
void addColor(QCryptographicHash &md5, const QColor &color)
{
    addInt32(md5, int32_t(color.rgba()));
}

} // namespace

void ThemeStyles::attach(Core_Theme *theme)
{
    m_theme = theme;
    m_lastDigest = theme ? theme->digest() : 0;
}

QString ThemeStyles::styleSheet(const QString &name)
{
    if (!m_theme)
        return QString();
    // The empty test is needed for the first request: attach has already stored the current
    // digest, so the comparison alone would find nothing to do.
    if (m_sheets.isEmpty() || m_theme->digest() != m_lastDigest)
        regenerate();
    return m_sheets.value(name);
}

void ThemeStyles::setBaseFontSize(float size)
{
    if (size < kSmallestFontSize)
        size = kFontSizeForTooSmall;
    // Compared after the substitution, so asking for 5 when the size is already 12 rebuilds
    // nothing. Without a theme the new size is still kept for a later generation.
    const float previous = m_baseFontSize;
    m_baseFontSize = size;
    if (size != previous)
        regenerate();
}

void ThemeStyles::regenerate()
{
    if (!m_theme)
        return;
    // The templates do not depend on theme or font size, so they are copied from the table once
    // and kept for later generations.
    if (m_templates.isEmpty()) {
        for (const TemplateRow &row : kTemplates)
            m_templates.insert(QString::fromLatin1(row.name), QString::fromLatin1(row.sheet));
    }

    m_fontSizeUsed = m_baseFontSize;
    m_fontStyles.clear();
    for (const FontRow &row : kFontRows) {
        QString fragment = QString::fromLatin1(row.fragment);
        // With a base size of 12, H5 gives 13.2 and H3 gives 18. Normal has no %1, and calling arg
        // on it would make Qt log a warning.
        if (row.factor != 0.0f) {
            // The product in single precision, as the size was always computed.
            const float pixels = m_fontSizeUsed * row.factor;
            fragment = fragment.arg(QString::number(double(pixels), 'g', kFontSizeDigits));
        }
        m_fontStyles.insert(QString::fromLatin1(row.key), fragment);
    }

    m_sheets.clear();
    for (auto it = m_templates.cbegin(); it != m_templates.cend(); ++it) {
        QString sheet = it.value();
        // Once a sheet has no dollar sign left, the remaining names are skipped without building
        // their placeholders. A placeholder that none of the three tables knows stays in the sheet
        // as text.
        const auto pass = [&sheet](const QString &name, const QString &text) {
            if (sheet.contains(QLatin1Char('$')))
                sheet.replace(placeholder(name), text);
        };
        // The order decides a name found in more than one table: workspace colours come first,
        // then palette roles, then font styles, and a replaced placeholder is gone for the later
        // passes.
        for (int i = 0; i < kWorkspaceColorRoleCount; ++i)
            pass(QString::fromLatin1(WorkspaceColorRoleNames[i]), rgbaText(m_theme->colorAt(i)));
        for (int role = 0; role < kPaletteRoleCount; ++role)
            pass(QString::fromLatin1(PaletteRoleNames[role]),
                 rgbaText(m_theme->paletteColor(role, QPalette::Active)));
        for (auto font = m_fontStyles.cbegin(); font != m_fontStyles.cend(); ++font)
            pass(font.key(), QLatin1Char(' ') + font.value() + QLatin1Char(' '));
        m_sheets.insert(it.key(), sheet);
    }
    // Records which state of the theme the sheets were made from, so that styleSheet returns them
    // unchanged until the digest moves.
    m_lastDigest = m_theme->digest();
}

// The theme is not const because the result is cached in it. Description, read-only flag and
// flat-style flag are left out, so a change to those alone gives the same digest. A colour added
// to the theme must be added here too, or sheets using it would not be rebuilt when it changes.
int64_t themeHash(Core_Theme &theme)
{
    qDebug().noquote() << "Generating Hash";
    QCryptographicHash md5(QCryptographicHash::Md5);
    md5.addData(theme.name().toUtf8());
    addInt32(md5, theme.version());
    addInt32(md5, theme.colorScheme());
    qDebug().noquote() << " - Theme Info Added";
    for (int layer = 0; layer < kThemeLayerColorCount; ++layer) {
        addColor(md5, theme.layerColor(layer));
        addColor(md5, theme.layerTextColor(layer));
    }
    qDebug().noquote() << " - Theme Layers Added";
    for (int i = 0; i < kWorkspaceColorRoleCount; ++i)
        addColor(md5, theme.colorAt(i));
    qDebug().noquote() << " - Theme Layers Added";
    for (int role = 0; role < IconTheme::kRoleCount; ++role) {
        for (int mode = 0; mode < IconTheme::kModeCount; ++mode)
            addColor(md5, theme.iconTheme().color(role, mode));
    }
    qDebug().noquote() << " - Theme Icons Added";
    // Covers all palette groups, although the sheets use only the Active one, so a changed
    // Disabled colour also causes a rebuild.
    for (int role = 0; role < kPaletteRoleCount; ++role) {
        for (int group = 0; group < kThemePaletteGroupCount; ++group)
            addColor(md5, theme.paletteColor(role, group));
    }
    qDebug().noquote() << " - Theme QPalette Added";

    // The digest is only compared with earlier ones of the same process, so its two halves
    // folded together are enough.
    const QByteArray bytes = md5.result();
    // MD5 yields 16 bytes; the first eight and the last eight are read as two numbers and combined
    // by exclusive or, so halves of 5 and 3 would give 6.
    const auto low = qFromLittleEndian<quint64>(bytes.constData());
    const auto high = qFromLittleEndian<quint64>(bytes.constData() + 8);
    const auto folded = int64_t(low ^ high);
    theme.setDigest(folded);
    return folded;
}
