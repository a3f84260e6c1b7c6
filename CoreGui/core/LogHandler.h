#pragma once
// The process-wide Qt message handler. While file logging is on ("-d" or the
// "Enable Debug Log" action) every message is appended as one time-stamped line to
// KerforaLog.txt in the user's documents folder; every message is then passed on to
// the handler that was installed before this one.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <atomic>

class QMessageLogContext;
class QTime;

// True while file logging is on; other code reads it to decide whether to emit
// verbose diagnostics.
extern std::atomic<bool> fileLoggingOn;

// The handler itself; installLogMessageHandler puts it in place.
void logMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);

// Installs logMessageHandler and keeps the handler it replaces as the one every message
// is passed on to. Called first thing in main.
void installLogMessageHandler();

// Switches file logging on or off. Switching on when the log file cannot be opened
// leaves logging off.
void setFileLogging(bool on);

// The log file: documentsFolder() (or the folder given to setLogFolder) + "/KerforaLog.txt".
QString logFilePath();
// Redirects the log file into `folder`; an empty folder restores the documents folder.
// Takes effect the next time logging is switched on.
void setLogFolder(const QString &folder);

// One log line as written to the file, line feed included: the time stamp
// "hh:mm:ss.zzz", two blanks, the level letter, ": ", the message, and
// " (function:line)" when `function` is not null.
QByteArray formatLogLine(const QTime &time, QtMsgType type, const QByteArray &message,
                         const char *function, int line);
char logLevelLetter(QtMsgType type);
