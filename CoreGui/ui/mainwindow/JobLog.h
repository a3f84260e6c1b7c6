#pragma once
// The job log: one comma-separated line per job that a driver took, appended to a file the
// user opens in a spreadsheet. Widget-free so the format can be checked on its own; the main
// window's logJob fills in the device and project. GUI thread only.

#include <QDateTime>
#include <QString>

namespace JobLog {

// Written once, when the file is created.
inline constexpr char kHeader[] = "Timestamp,Device,Project,Sent File";

// <Documents>/KerforaJobs.csv.
QString filePath();

// One field as it goes into the file. A field a spreadsheet would take for a formula gets a
// leading apostrophe; one holding a comma, a double quote, CR or LF is quoted with its quotes
// doubled. Anything else is written as it is, so older plain lines read the same.
QString field(const QString &text);

// The entry line for a job, without its line end; the time has no milliseconds.
QString entryLine(const QDateTime &when, const QString &device, const QString &project,
                  const QString &sentFile);

// Appends line to the file at path, writing the header first when the file did not exist.
// The file is opened and closed for this entry alone, as UTF-8 with "\n" line ends. False
// when it cannot be opened or written: the entry is lost and nothing else changes.
bool append(const QString &path, const QString &line);

} // namespace JobLog
