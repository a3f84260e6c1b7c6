#pragma once
// When the program dies of a fault, writes "Kerfora_Crash_Log.txt" (stack, the names on the
// undo and redo stacks, the support information) to the user's desktop and tells the user
// where it is; an exception nobody caught gets a short message and no log. Everything the
// log needs is prepared beforehand and the crashed process only copies it into fixed buffers
// and writes, so heap damage cannot stop the report: symbol names and undo names come from
// a helper copy of the process, and a frame it could not name shows its address.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace CrashSignals {
struct Crash;
struct StackFrame;
} // namespace CrashSignals

constexpr int kCrashExitCode = 1;
constexpr std::size_t kMaxCrashStackFrames = 16;
constexpr std::size_t kMaxCrashFunctionName = 1024;
// How long the helper that names the frames and reads the undo stack may take.
constexpr int kCrashHelperTimeoutMs = 3000;
// The report ends the process by then, whatever still blocks.
constexpr unsigned kCrashReportSeconds = 10;
// Once the log is written, the message may stay open this long.
constexpr unsigned kCrashMessageSeconds = 600;
inline constexpr char kCrashLogFileName[] = "Kerfora_Crash_Log.txt";

// Installs the handler for the whole process. Also fixes the log path (see setCrashLogFolder)
// and the version text of the header.
bool installCrashHandler();
void uninstallCrashHandler();

// The folder of the crash log; an empty folder means the desktop, or the home folder when
// there is no desktop folder.
void setCrashLogFolder(const QString &folder);
QString crashLogPath();

// The support-information text that main builds once; the log leaves its part out while empty.
void setCrashSupportInfo(const QString &text);

// Fills the entry names (UTF-8) of the undo list, most recent first, and of the redo list
// in list order. By default the global undo stack is read; a null source leaves both
// headings empty. It runs in the helper copy of the crashed process, so it may allocate.
using CrashUndoNamesSource = void (*)(std::vector<std::string> &undoNames, std::vector<std::string> &redoNames);
void setCrashUndoNamesSource(CrashUndoNamesSource source);

// Shows a message to the user from inside the crashed process, after the log is written. The
// default writes the title and text to the standard error stream.
using CrashMessageFn = void (*)(const char *title, const char *text);
void setCrashMessageFn(CrashMessageFn fn);

// One line per frame: the function name and "  (line)" when known; "main" ends the text.
std::string formatStackText(const std::vector<CrashSignals::StackFrame> &frames);
// The undo and redo entries of the log ("\nname" each) from the installed source.
void crashUndoEntries(std::string &undoEntries, std::string &redoEntries);

// The handler: returns the process exit code.
int crashHandler(const CrashSignals::Crash &crash);
// Writes the crash log; true only when all of it reached the file. The entries are the
// texts crashUndoEntries gives. Neither allocates nor locks.
bool writeCrashLog(std::string_view stackText, std::string_view undoEntries, std::string_view redoEntries);
