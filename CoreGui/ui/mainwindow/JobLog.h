#pragma once
// The job log: one comma-separated line per job that a driver took, appended to a file the
// user opens in a spreadsheet. Widget-free so the format can be checked on its own; the main
// window's logJob fills in the device and project, and the result once the job has ended.
// GUI thread only.

#include <QDateTime>
#include <QString>

namespace JobLog {

// Written once, when the file is created. Files made before the result column keep their
// four-column header; their new lines simply carry one field more.
inline constexpr char kHeader[] = "Timestamp,Device,Project,Sent File,Result";

// One job: when it was handed to the driver, where and what from, the name it was stored under
// in the controller's memory (empty for a job started directly), and how it ended.
struct Entry
{
    QDateTime started;
    QString device;
    QString project;
    QString sentFile;
    QString result;
};

// <Documents>/KerforaJobs.csv.
QString filePath();

// One field as it goes into the file. A field a spreadsheet would take for a formula gets a
// leading apostrophe; one holding a comma, a double quote, CR or LF is quoted with its quotes
// doubled. Anything else is written as it is, so older plain lines read the same.
QString field(const QString &text);

// The entry line for a job, without its line end; the time has no milliseconds.
QString entryLine(const Entry &entry);

// Appends line to the file at path, writing the header first when the file did not exist.
// The file is opened and closed for this entry alone, as UTF-8 with "\n" line ends. False
// when it cannot be opened or written: the entry is lost and nothing else changes.
bool append(const QString &path, const QString &line);

} // namespace JobLog
