#pragma once
// The formatters that turn a variable text's format string into the shown text:
// serial numbers, CSV merge fields, date and time, and the values of a cut setting.
// They read the variable-text record and the application state and change nothing.

#include <QString>

class CutSetting;
class QDateTime;

QString formatSerialNumber(const QString &format, int value);
QString formatMergeFields(const QString &format, int row, bool ignoreEmpty);
QString formatDateTime(const QString &format, const QDateTime &when);
QString formatCutSettingValues(const QString &format, CutSetting *setting);

// The text shown in place of a serial format with a second number field.
inline constexpr char kBadSerialFormat[] = "bad serial format";
