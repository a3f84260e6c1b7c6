/*
 * Draws and measures the rows of the font list from the text, flags and name stored on the items.
 * Painting sorts a row into heading, SHX or system font by its flags, then picks two fonts, one
 * for the name and one for the script sample after it. Background, icon, name and sample are drawn
 * in that order, with icon and name each taking their width off the rectangle, and the sides swap
 * in right-to-left layouts. Measuring applies the same enlargement of the point size as painting.
 */
#include "ui/widgets/QKFFontFamilyDelegate.h"

#include "document/text/FontRegistry.h"
#include "ui/widgets/QKFFontComboBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>

namespace {

constexpr int kIconTextGap = 4;
const QColor kHiddenTextColor = Qt::darkRed;

// The writing system the user's locale writes in, as far as a font sample can show it.
QFontDatabase::WritingSystem writingSystemFromLocale()
{
    const QLocale locale = QLocale::system();
    // Chinese is split by script, not by country. A script without a case gives Any, which no font
    // lists, so the caller then judges by the font alone.
    switch (locale.script()) {
    case QLocale::LatinScript: return QFontDatabase::Latin;
    case QLocale::CyrillicScript: return QFontDatabase::Cyrillic;
    case QLocale::GreekScript: return QFontDatabase::Greek;
    case QLocale::ArmenianScript: return QFontDatabase::Armenian;
    case QLocale::HebrewScript: return QFontDatabase::Hebrew;
    case QLocale::ArabicScript: return QFontDatabase::Arabic;
    case QLocale::DevanagariScript: return QFontDatabase::Devanagari;
    case QLocale::BengaliScript: return QFontDatabase::Bengali;
    case QLocale::TamilScript: return QFontDatabase::Tamil;
    case QLocale::ThaiScript: return QFontDatabase::Thai;
    case QLocale::GeorgianScript: return QFontDatabase::Georgian;
    case QLocale::KhmerScript: return QFontDatabase::Khmer;
    case QLocale::SimplifiedHanScript: return QFontDatabase::SimplifiedChinese;
    case QLocale::TraditionalHanScript: return QFontDatabase::TraditionalChinese;
    case QLocale::JapaneseScript: return QFontDatabase::Japanese;
    case QLocale::KoreanScript: return QFontDatabase::Korean;
    default: return QFontDatabase::Any;
    }
}

} // namespace

QKFFontFamilyDelegate::QKFFontFamilyDelegate(QObject *parent)
    : QAbstractItemDelegate(parent),
      truetype(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fonttruetype-16.png")),
      bitmap(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fontbitmap-16.png")),
      shx(QStringLiteral(":/res/icons/shx-16.png")),
      header(QStringLiteral(":/res/icons/menu-header-16.png"))
{
}

// Narrows the font's systems down to one worth a sample. The user's own script wins if the font
// has it; otherwise the last system listed is taken, but beside Latin only when few others are
// present. Any means that no sample is drawn, as for a font with Latin alone.
QFontDatabase::WritingSystem QKFFontFamilyDelegate::writingSystemForFont(const QFont &font,
                                                                        bool *hasLatin)
{
    QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(font.family());
    // Vietnamese is Latin with more accents; it would only hide the Latin coverage.
    systems.removeAll(QFontDatabase::Vietnamese);
    *hasLatin = systems.removeAll(QFontDatabase::Latin) > 0;
    if (systems.isEmpty())
        return QFontDatabase::Any;

    // Latin has already been taken out of the list, so a Latin locale never matches here and falls
    // through to the guesses below.
    QFontDatabase::WritingSystem system = writingSystemFromLocale();
    if (systems.contains(system))
        return system;
    // A font with only the other Chinese script still serves a Chinese reader better than a guess.
    if (system == QFontDatabase::TraditionalChinese && systems.contains(QFontDatabase::SimplifiedChinese))
        return QFontDatabase::SimplifiedChinese;
    if (system == QFontDatabase::SimplifiedChinese && systems.contains(QFontDatabase::TraditionalChinese))
        return QFontDatabase::TraditionalChinese;

    system = systems.constLast();
    if (!*hasLatin)
        return system;
    // Latin plus one other system: with Thai the sample is Thai, with Greek or Cyrillic there is
    // none.
    if (systems.size() == 1 && system > QFontDatabase::Cyrillic)
        return system;
    if (systems.size() <= 2 && system > QFontDatabase::Armenian && system < QFontDatabase::Vietnamese)
        return system;
    // East Asian fonts often cover more besides: Latin, Greek, Cyrillic and Japanese leave three
    // systems with Japanese last, so Japanese is chosen. With more than five left the font counts
    // as general.
    if (systems.size() <= 5 && system >= QFontDatabase::SimplifiedChinese && system <= QFontDatabase::Korean)
        return system;
    return QFontDatabase::Any;
}

void QKFFontFamilyDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    const quint32 flags = index.data(QKFFontComboBox::kFlagsRole).toUInt();
    const QString name = index.data(QKFFontComboBox::kNameRole).toString();
    const bool heading = flags == QKFFontComboBox::kHeadingFlag;
    const bool isShx = !heading && (flags & FontIsShx) != 0;
    const bool isSingleLine = (flags & FontIsSingleLine) != 0;

    QFont textFont = option.font;
    // The size comes from QFontInfo because QFont::pointSize() is -1 for a font set in pixels. The
    // division is whole: 9 points become 13.
    textFont.setPointSize(QFontInfo(option.font).pointSize() * 3 / 2);
    QFont sampleFont = textFont;
    const bool plainOrHidden = flags == 0 || flags == FontIsHidden;
    // The row count is tested first, so in a long list the registry is not asked for a face at
    // all.
    if (plainOrHidden && index.model()->rowCount() < kOwnFaceRowLimit &&
        globalFontRegistry->hasSystemFont(name))
        sampleFont.setFamily(globalFontRegistry->findSystemFont(name).font.family());
    bool hasLatin = false;
    const QFontDatabase::WritingSystem detected = writingSystemForFont(sampleFont, &hasLatin);
    // A face without Latin may be unable to show its own name, so the name then stays in the
    // list's font and only the sample uses the face.
    if (!isShx && !isSingleLine && !heading && hasLatin)
        textFont = sampleFont;

    painter->save();
    QRect r = option.rect;
    const QPalette &pal = option.palette;
    if (heading) {
        painter->fillRect(r, pal.dark());
        painter->setPen(pal.color(QPalette::Light));
    } else if (option.state & QStyle::State_Selected) {
        // Selection is tested before the hidden flag, so a selected hidden row has the normal
        // highlight colours. Rows matching no branch keep the painter's pen and background.
        painter->fillRect(r, pal.highlight());
        painter->setPen(pal.color(QPalette::HighlightedText));
    } else if (flags & FontIsHidden) {
        painter->fillRect(r, pal.button());
        painter->setPen(kHiddenTextColor);
    }

    const QIcon *icon = &header;
    if (!heading)
        icon = isShx ? &shx
                     : (QFontDatabase::isSmoothlyScalable(name) ? &truetype : &bitmap);
    const QSize iconSize(16, 16);
    const QPixmap pixmap = icon->pixmap(iconSize);
    const bool rtl = option.direction == Qt::RightToLeft;
    // QRect::right() is the last pixel inside, hence the + 1: in a row from 0 to 199 the icon
    // starts at 184 and ends at 199.
    const int iconX = rtl ? r.right() - iconSize.width() + 1 : r.left();
    painter->drawPixmap(iconX, r.top() + (r.height() - iconSize.height()) / 2, pixmap);
    const int indent = iconSize.width() + kIconTextGap;
    if (rtl)
        r.setRight(r.right() - indent);
    else
        r.setLeft(r.left() + indent);

    painter->setFont(textFont);
    const QFontMetrics fm(textFont);
    const int alignment = Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine;
    if (!heading && !isShx && fm.ascent() > r.height()) {
        // Taller faces keep their baseline in the row rather than being cut at the top.
        const int baseline = r.top() + (r.height() + fm.tightBoundingRect(text).height()) / 2;
        // For a row 20 high at top 0 and a text box 14 high the baseline is 17, which leaves 3
        // above letters without descenders.
        painter->drawText(r.left(), baseline, text);
    } else {
        painter->drawText(r, alignment, text);
    }

    // A writing system set on the delegate overrides the detected one for all rows that show a
    // sample.
    const QFontDatabase::WritingSystem system = writingSystem != QFontDatabase::Any ? writingSystem : detected;
    if (!heading && !isShx && system != QFontDatabase::Any) {
        // Measured with the name's font, since the name was drawn in it; the two spaces form the
        // gap before the sample.
        const int offset = fm.horizontalAdvance(text + QLatin1String("  "));
        painter->setFont(sampleFont);
        if (rtl)
            r.setRight(r.right() - offset);
        else
            r.setLeft(r.left() + offset);
        painter->drawText(r, alignment, QFontDatabase::writingSystemSample(system));
    }
    painter->restore();
}

QSize QKFFontFamilyDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    QFont font = option.font;
    font.setPointSize(QFontInfo(font).pointSize() * 3 / 2);
    // The metrics are those of the list's font, so no listed face is loaded for measuring. Faces
    // with a larger ascent are therefore handled in paint().
    const QFontMetrics fm(font);
    return QSize(fm.horizontalAdvance(text), fm.height());
}
