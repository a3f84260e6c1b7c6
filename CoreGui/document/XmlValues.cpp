/*
 * Reads and writes single values as the text of a "Value" attribute. Each reader gets its text
 * through firstValue and assigns its output only on success, so a default the caller put there
 * survives a missing or malformed value. The writers all end in writeValueString, and the
 * overloads with a default only decide whether to call the plain ones.
 */
#include "document/XmlValues.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>


namespace {

// The text of the element's first attribute when that attribute is "Value".
bool firstValue(const QXmlStreamReader &reader, QString &text)
{
    // Position matters: an element with Id="1" Value="2" is refused, because Value comes second.
    // The empty check must precede first().
    const QXmlStreamAttributes attrs = reader.attributes();
    if (attrs.isEmpty() || attrs.first().name() != u"Value")
        return false;
    text = attrs.first().value().toString();
    return true;
}

} // namespace

bool readValueInt(const QXmlStreamReader &reader, int32_t &out)
{
    QString text;
    if (!firstValue(reader, text))
        return false;
    bool ok = false;
    // Decimal only: an empty text, "1.5" or a number beyond 32 bits such as 3000000000 fails.
    const int v = text.toInt(&ok);
    if (!ok)
        return false;
    out = v;
    return true;
}

bool readValueBool(const QXmlStreamReader &reader, bool &out)
{
    int32_t v = 0;
    if (!readValueInt(reader, v))
        return false;
    // Any non-zero number is true, so "2" and "-1" are; the word "true" fails as an integer.
    out = v != 0;
    return true;
}

bool readValueFloat(const QXmlStreamReader &reader, float &out)
{
    QString text;
    if (!firstValue(reader, text))
        return false;
    bool ok = false;
    const float v = text.toFloat(&ok);
    if (!ok)
        return false;
    out = v;
    return true;
}

bool readValueString(const QXmlStreamReader &reader, QString &out)
{
    return firstValue(reader, out);
}

void writeValueString(QXmlStreamWriter &writer, const QString &key, const QString &value)
{
    writer.writeEmptyElement(key);
    writer.writeAttribute(QStringLiteral("Value"), value);
}

void writeValueInt(QXmlStreamWriter &writer, const QString &key, int32_t value)
{
    writeValueString(writer, key, QString::number(value));
}

void writeValueBool(QXmlStreamWriter &writer, const QString &key, bool value)
{
    writeValueString(writer, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void writeValueFloatAlways(QXmlStreamWriter &writer, const QString &key, float value)
{
    // Six digits hide the widening noise, so 0.1f gives "0.1", but they also round: 1234567
    // becomes "1.23457e+06".
    writeValueString(writer, key, formatGeneral(double(value), 6));
}

void writeValueInt(QXmlStreamWriter &writer, const QString &key, int32_t value, int32_t defaultValue)
{
    if (value != defaultValue)
        writeValueInt(writer, key, value);
}

void writeValueBool(QXmlStreamWriter &writer, const QString &key, bool value, bool defaultValue)
{
    if (value != defaultValue)
        writeValueBool(writer, key, value);
}

void writeValueFloat(QXmlStreamWriter &writer, const QString &key, float value, float defaultValue)
{
    // A NaN never equals anything, so the comparison alone already writes it.
    if (!(value == defaultValue))
        writeValueFloatAlways(writer, key, value);
}

QString formatGeneral(double value, int digits)
{
    // Qt's 'g' matches C's %g but never follows the process locale.
    return QString::number(value, 'g', digits);
}
