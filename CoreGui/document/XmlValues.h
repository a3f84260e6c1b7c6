#pragma once
// Value elements of project and library XML: an empty element named after the key whose
// one attribute "Value" holds the value as text. The readers look only at the element's
// first attribute and do not move the reader; the caller skips to the element's end.

#include <QString>

#include <cstdint>

class QXmlStreamReader;
class QXmlStreamWriter;

bool readValueInt(const QXmlStreamReader &reader, int32_t &out);
bool readValueBool(const QXmlStreamReader &reader, bool &out);
bool readValueFloat(const QXmlStreamReader &reader, float &out);
bool readValueString(const QXmlStreamReader &reader, QString &out);

// Writers that always write.
void writeValueInt(QXmlStreamWriter &writer, const QString &key, int32_t value);
void writeValueBool(QXmlStreamWriter &writer, const QString &key, bool value);
void writeValueString(QXmlStreamWriter &writer, const QString &key, const QString &value);
// The float widened to double in C's %g with 6 significant digits.
void writeValueFloatAlways(QXmlStreamWriter &writer, const QString &key, float value);

// Writers that leave out a value equal to its default; a float that is not a number is
// always written.
void writeValueInt(QXmlStreamWriter &writer, const QString &key, int32_t value, int32_t defaultValue);
void writeValueBool(QXmlStreamWriter &writer, const QString &key, bool value, bool defaultValue);
void writeValueFloat(QXmlStreamWriter &writer, const QString &key, float value, float defaultValue);

// C's %g with `digits` significant digits ("1e+06", "0.123457").
QString formatGeneral(double value, int digits);
