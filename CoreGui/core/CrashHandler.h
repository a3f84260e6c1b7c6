#pragma once
// When the program dies of a fault, writes "Kerfora_Crash_Log.txt" (stack, the names on the
// undo and redo stacks, the support information) to the user's desktop and tells the user
// where it is; an exception nobody caught gets a short message and no log. Everything the
// log needs is prepared beforehand, so the crashed process only formats and writes.

#include <QString>

#include <cstddef>
#include <string>
#include <vector>

namespace CrashSignals {
struct Crash;
struct StackFrame;
} // namespace CrashSignals

constexpr int kCrashExitCode = 1;
constexpr std::size_t kMaxCrashStackFrames = 16;
constexpr std::size_t kMaxCrashFunctionName = 1024;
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
// headings empty.
using CrashUndoNamesSource = void (*)(std::vector<std::string> &undoNames, std::vector<std::string> &redoNames);
void setCrashUndoNamesSource(CrashUndoNamesSource source);

// Shows a message to the user from inside the crashed process. The default writes the title
// and text to the standard error stream.
using CrashMessageFn = void (*)(const char *title, const char *text);
void setCrashMessageFn(CrashMessageFn fn);

// One line per frame: the function name and "  (line)" when known; "main" ends the text.
std::string formatStackText(const std::vector<CrashSignals::StackFrame> &frames);

// The handler: returns the process exit code.
int crashHandler(const CrashSignals::Crash &crash);
// Writes the crash log with the given stack text; true only when all of it reached the file.
bool writeCrashLog(const std::string &stackText);
