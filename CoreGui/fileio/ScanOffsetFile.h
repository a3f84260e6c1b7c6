#pragma once
// Scanning-offset files (.kfso): a JSON object whose "ScanOffsets" array holds one object per
// row with "Speed" (mm/s), "LineShift" and "StartAdjust" (mm). Reading and writing only; what
// a caller does with the rows (sorting, asking before it overwrites) is the caller's.

#include "document/DeviceDefinition.h"

#include <QByteArray>
#include <QList>
#include <QString>

class ScanOffsetFile
{
public:
    enum class Status {
        Rows,       // "ScanOffsets" held an array; rows are its object elements, in file order
        Unreadable, // the file could not be opened or was empty
        ParseError, // not JSON; logged
        NoTable,    // the root has no "ScanOffsets"
        NotArray,   // "ScanOffsets" holds something other than an array
    };

    struct Contents
    {
        Status status = Status::Unreadable;
        QList<ReverseInterval> rows;
        // Unreadable: why the file that is there was refused; empty for an empty or a missing
        // file.
        QString reason;
    };

    // The indented document of the rows, in list order.
    static QByteArray toJson(const QList<ReverseInterval> &rows);
    // Replaces the file through a temporary one: on failure an existing file keeps its bytes.
    // False, with a log line, when it could not be written.
    static bool write(const QString &path, const QList<ReverseInterval> &rows);

    static Contents parse(const QByteArray &data);
    static Contents read(const QString &path);
};
