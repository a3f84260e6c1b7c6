#include "document/text/VariableText.h"

#include "core/AppGlobals.h"
#include "core/SafeFileRead.h"
#include "document/LaserDocument.h"
#include "document/XmlValues.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cstdint>

VariableText variableText;

namespace {

const QChar kQuote = u'"';

bool isNewline(QChar c) { return c == u'\n' || c == u'\r'; }

// Folder in which a CSV file that moved with its project is looked for.
QString projectFolder()
{
    // A project never saved has no folder of its own; the working directory stands in.
    const QString folder = appGlobals.document ? appGlobals.document->projectFolder() : QString();
    return folder.isEmpty() ? QDir::currentPath() : folder;
}

} // namespace

int VariableText::loadCsv(bool resetRange)
{
    if (fileName.isEmpty())
        return LoadOk;

    // Only a regular file within the bound is read: a pipe or a device named in a project
    // never blocks the load.
    loadError.clear();
    QByteArray bytes;
    QString usedName = fileName;
    FileReadResult read = readRegularFile(fileName, kMaxVariableTextFileBytes, bytes);
    if (!read.ok()) {
        qDebug().noquote() << "Unable to find " + fileName;
        const QString named = read.refusal == FileReadRefusal::Missing ? QString() : read.reason;
        const QString candidate = QDir(projectFolder()).filePath(QFileInfo(fileName).fileName());
        qDebug().noquote() << "Atempting to open " + candidate + " instead.";
        read = readRegularFile(candidate, kMaxVariableTextFileBytes, bytes);
        if (!read.ok()) {
            loadError = !named.isEmpty() ? named : read.refusal == FileReadRefusal::Missing ? QString() : read.reason;
            return LoadFileNotFound;
        }
        usedName = candidate;
    }
    fileName = usedName;

    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly | QIODevice::Text);
    QTextStream stream(&file);
    QString text = stream.readAll();
    file.close();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

    const QStringList records = splitRecords(text);
    recordCount = 0;
    qsizetype previousFields = -1;
    QStringList fields;
    for (const QString &record : records) {
        if (record.isEmpty())
            continue;
        parseCsvLine(record, fields);
        if (recordCount > 0 && fields.size() != previousFields)
            return LoadInconsistentRecord;
        previousFields = fields.size();
        ++recordCount;
    }

    rows.clear();
    rows.reserve(records.size());
    for (const QString &record : records) {
        parseCsvLine(record, fields);
        rows.append(fields);
    }

    const int32_t lastRow = int32_t(rows.size()) - 1;
    if (resetRange) {
        current = 0;
        start = 0;
        end = lastRow;
        increment = 1;
    } else {
        if (end >= int32_t(rows.size()))
            end = lastRow;
        if (current > end)
            current = 0;
    }
    return LoadOk;
}

int VariableText::setFileAndLoad(const QString &path)
{
    fileName = path;
    return loadCsv(true);
}

void VariableText::advance()
{
    // Wide arithmetic: a file may carry values near the int32 limits.
    const int64_t next = int64_t(current) + effectiveIncrement();
    current = next > end ? start : int32_t(next);
}

void VariableText::stepBack()
{
    const int64_t step = effectiveIncrement();
    const int64_t previous = int64_t(current) - step;
    if (previous >= start) {
        current = int32_t(previous);
        return;
    }
    // Wrap to the last value that forward steps from Start reach, so previous and next
    // walk the same cycle.
    const int64_t steps = std::max<int64_t>(0, int64_t(end) - start) / step;
    const int64_t top = int64_t(start) + step * steps;
    current = int32_t(std::clamp<int64_t>(top, INT32_MIN, INT32_MAX));
}

void VariableText::clearCsv()
{
    fileName.clear();
    rows.clear();
}

void VariableText::reset()
{
    fileName.clear();
    rows.clear();
    current = 0;
    start = 0;
    end = 999;
    increment = 1;
    autoAdvance = false;
}

const QString &VariableText::field(int row, int column) const
{
    static const QString empty;
    if (row < 0 || column < 0 || row >= rows.size())
        return empty;
    const QStringList &r = rows.at(row);
    return column < r.size() ? r.at(column) : empty;
}

bool VariableText::writeXml(QXmlStreamWriter &writer) const
{
    writeValueInt(writer, QStringLiteral("Start"), start);
    writeValueInt(writer, QStringLiteral("End"), end);
    writeValueInt(writer, QStringLiteral("Current"), current);
    writeValueInt(writer, QStringLiteral("Increment"), increment);
    writeValueBool(writer, QStringLiteral("AutoAdvance"), autoAdvance);
    if (!fileName.isEmpty())
        writeValueString(writer, QStringLiteral("Filename"), fileName);
    return true;
}

bool VariableText::readXml(QXmlStreamReader &reader)
{
    QString file;
    while (reader.readNextStartElement()) {
        const QStringView name = reader.name();
        if (name == u"Start")
            readValueInt(reader, start);
        else if (name == u"End")
            readValueInt(reader, end);
        else if (name == u"Current")
            readValueInt(reader, current);
        else if (name == u"Increment")
            readValueInt(reader, increment);
        else if (name == u"AutoAdvance")
            readValueBool(reader, autoAdvance);
        else if (name == u"Filename")
            readValueString(reader, file);
        reader.skipCurrentElement();
    }
    if (file.isEmpty())
        return true;
    fileName = file;
    return loadCsv(true) == LoadOk;
}

QStringList VariableText::splitRecords(const QString &text)
{
    QStringList records;
    const qsizetype n = text.size();
    qsizetype i = 0;
    qsizetype recordStart = 0;
    bool inQuotes = false;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == kQuote) {
            if (i + 1 < n && text.at(i + 1) == kQuote) {
                i += 2;
                continue;
            }
            inQuotes = !inQuotes;
            ++i;
            continue;
        }
        if (!inQuotes && isNewline(c)) {
            records.append(text.mid(recordStart, i - recordStart));
            while (i < n && isNewline(text.at(i)))
                ++i;
            recordStart = i;
            continue;
        }
        ++i;
    }
    if (recordStart < n)
        records.append(text.mid(recordStart));
    return records;
}

void parseCsvLine(const QString &line, QStringList &fields)
{
    fields.clear();
    QString field;
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = line.at(i);
        if (c == kQuote) {
            if (i + 1 < n && line.at(i + 1) == kQuote) {
                field += kQuote;
                i += 2;
                continue;
            }
            // A quoted section: runs to an unpaired quote or the end of the record.
            ++i;
            while (i < n) {
                const QChar q = line.at(i);
                if (q == kQuote) {
                    if (i + 1 < n && line.at(i + 1) == kQuote) {
                        field += kQuote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += q;
                ++i;
            }
            continue;
        }
        if (c == u',') {
            fields.append(field);
            field.clear();
            ++i;
            continue;
        }
        field += c;
        ++i;
    }
    if (!field.isEmpty() || (n > 0 && line.at(n - 1) == u','))
        fields.append(field);
}
