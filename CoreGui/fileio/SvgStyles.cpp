// The colour rules and style lookups of SVGTranslator.
#include "fileio/SVGTranslator.h"

#include "fileio/SvgColours.h"

#include <QDomElement>
#include <QStringList>

namespace {

constexpr char32_t kMaxCodePoint = 0x10FFFF;

void skipSpace(const QString &text, qsizetype &pos)
{
    while (pos < text.size() && text.at(pos).isSpace())
        ++pos;
}

// Paint values that leave an element without a colour of its own to cut by: no paint at all, or
// a paint server, which a cutting import does not model.
bool isUnpaintedValue(const QString &value)
{
    const QString v = value.trimmed();
    return v == QLatin1String("none") || v.compare(QLatin1String("transparent"), Qt::CaseInsensitive) == 0
        || v.startsWith(QLatin1String("url("));
}

// A presentation attribute (stroke or fill): a colour ends the search, "undefined" is black,
// "none" and paint servers mark the element unpainted and the search goes on. Any other value
// (a misspelling, inherit) decides nothing: the shape is still drawn, so it takes
// its ancestors' colour as if the attribute were absent rather than being dropped.
bool presentationColour(const QString &value, QColor &colour, bool &noPaint)
{
    if (parseSvgColour(value, colour)) {
        noPaint = false;
        return true;
    }
    if (value == QLatin1String("undefined")) {
        noPaint = false;
        colour = QColor(Qt::black);
        return true;
    }
    if (isUnpaintedValue(value))
        noPaint = true;
    return false;
}

// What currentColor paints with: the nearest color attribute, black without one.
QColor currentColourOf(const QDomElement &e)
{
    for (QDomElement at = e; !at.isNull(); at = at.parentNode().toElement()) {
        QColor colour;
        if (parseSvgColour(at.attribute(QStringLiteral("color")), colour))
            return colour;
    }
    return QColor(Qt::black);
}

} // namespace

bool SVGTranslator::resolveColour(const QDomElement &e, QColor &colour, bool &noPaint)
{
    // Up the ancestors in a loop rather than by recursion: one frame whatever the depth.
    for (QDomElement at = e; !at.isNull(); at = at.parentNode().toElement()) {
        if (at.hasAttribute(QStringLiteral("style"))
            && parseStyleColour(at.attribute(QStringLiteral("style")), colour, noPaint))
            return true;
        const QString classes = classStyle(at);
        if (!classes.isEmpty() && parseStyleColour(classes, colour, noPaint))
            return true;
        for (const char *name : {"stroke", "fill"}) {
            const QString value = at.attribute(QLatin1String(name));
            if (value.trimmed() == QLatin1String("currentColor")) {
                colour = currentColourOf(at);
                noPaint = false;
                return true;
            }
            if (!value.isEmpty() && presentationColour(value, colour, noPaint))
                return true;
        }
    }
    return false;
}

void SVGTranslator::parseStyleSheet(const QDomElement &style)
{
    const QString text = style.text();
    qsizetype pos = 0;
    for (;;) {
        skipSpace(text, pos);
        if (pos >= text.size())
            return;
        const bool fontFace = text.at(pos) == QLatin1Char('@')
                           && QStringView(text).mid(pos + 1).startsWith(QLatin1String("font-face"));
        // Only class rules are read; the first rule of another kind ends the sheet.
        if (!fontFace && text.at(pos) != QLatin1Char('.'))
            return;
        const QStringList selectors = readSelector(text, pos).split(QLatin1Char(','), Qt::SkipEmptyParts);
        skipSpace(text, pos);
        if (pos >= text.size() || text.at(pos) != QLatin1Char('{'))
            return;
        const qsizetype close = text.indexOf(QLatin1Char('}'), pos + 1);
        const qsizetype end = close < 0 ? text.size() : close;
        const QString block = text.mid(pos + 1, end - pos - 1).trimmed();
        for (const QString &selector : selectors) {
            QString name = selector.trimmed();
            if (name.startsWith(QLatin1Char('.')))
                name.remove(0, 1);
            auto found = m_classStyles.find(name);
            if (found == m_classStyles.end()) {
                m_classStyles.insert(name, block);
            } else {
                if (!found.value().endsWith(QLatin1Char(';')))
                    found.value().append(QLatin1Char(';'));
                found.value().append(block);
            }
        }
        pos = close < 0 ? text.size() : close + 1;
    }
}

QString SVGTranslator::readSelector(const QString &text, qsizetype &pos) const
{
    QString out;
    while (pos < text.size() && text.at(pos) != QLatin1Char('{')) {
        if (text.at(pos) != QLatin1Char('\\')) {
            out.append(text.at(pos++));
            continue;
        }
        const qsizetype start = ++pos;
        while (pos < text.size() && !text.at(pos).isSpace())
            ++pos;
        bool ok = false;
        const uint code = QStringView(text).mid(start, pos - start).toUInt(&ok, 16);
        const char32_t c = ok && code <= kMaxCodePoint ? char32_t(code) : char32_t(QChar::ReplacementCharacter);
        out.append(QString::fromUcs4(&c, 1));
        if (pos < text.size())
            ++pos; // the white space that ends the escape
    }
    return out;
}

QString SVGTranslator::classStyle(const QDomElement &e) const
{
    const QString attribute = e.attribute(QStringLiteral("class"));
    if (attribute.isEmpty())
        return {};
    QString out;
    bool first = true;
    for (const QString &raw : attribute.split(QLatin1Char(' '))) {
        const auto found = m_classStyles.constFind(raw.trimmed());
        if (found == m_classStyles.constEnd())
            continue;
        if (!first)
            out.append(QLatin1Char(';'));
        out.append(found.value());
        first = false;
    }
    return out;
}

QMap<QString, QString> SVGTranslator::inlineStyleMap(const QDomElement &e) const
{
    QMap<QString, QString> map;
    for (QDomElement at = e; !at.isNull(); at = at.parentNode().toElement()) {
        const QStringList parts = at.attribute(QStringLiteral("style")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString &part : parts) {
            const QStringList pieces = part.split(QLatin1Char(':'));
            if (pieces.size() != 2)
                continue;
            const QString property = pieces[0].trimmed();
            if (!map.contains(property))
                map.insert(property, pieces[1].trimmed());
        }
    }
    return map;
}

bool SVGTranslator::styleValue(const QString &declarations, const QString &property, QString &value)
{
    const qsizetype at = declarations.indexOf(property);
    if (at < 0)
        return false;
    const qsizetype start = at + property.size() + 1; // past the ':'
    const qsizetype end = declarations.indexOf(QLatin1Char(';'), start);
    value = declarations.mid(start, end < 0 ? -1 : end - start);
    if (value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))
        value = value.size() >= 2 ? value.mid(1, value.size() - 2) : QString();
    return true;
}
