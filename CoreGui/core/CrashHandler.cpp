#include "core/CrashHandler.h"

#include "core/AppGlobals.h"
#include "core/Version.h"
#include "document/undo/UndoNode.h"
#include "platform/CrashSignals.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

const char kSupportAddress[] = "support@kerfora.com";
const char kNoSymbolsText[] = "(No Symbols: PC == 0)";
const char kUnmappedText[] = "<couldn't map PC to fn name>";
const char kStackUnavailableText[] = "(the stack could not be read)\n";
const char kFunctionMain[] = "main";

void writeMessageToStderr(const char *title, const char *text)
{
    CrashSignals::writeStderr(title);
    CrashSignals::writeStderr("\n");
    CrashSignals::writeStderr(text);
    CrashSignals::writeStderr("\n");
}

// The names of the global undo and redo steps, newest first.
void globalUndoNames(std::vector<std::string> &undoNames, std::vector<std::string> &redoNames)
{
    const UndoStack &stack = appGlobals.undoStack;
    for (const MinNode *n = stack.undoList.head; n; n = n->next)
        undoNames.push_back(static_cast<const UndoNode *>(n)->name().toStdString());
    for (const MinNode *n = stack.redoList.head; n; n = n->next)
        redoNames.push_back(static_cast<const UndoNode *>(n)->name().toStdString());
}

// Everything the handler writes, prepared while the process is healthy.
struct CrashLogSetup
{
    QString folderOverride;
    std::string logPath;
    bool logOnDesktop = false;
    std::string header =
        std::string("Crash Log Stack Trace for ") + kAppName + " v" + versionText().toStdString() + ":\n\n ";
    std::string supportText;
    CrashUndoNamesSource undoNames = &globalUndoNames;
    CrashMessageFn message = &writeMessageToStderr;
};

CrashLogSetup &setup()
{
    static CrashLogSetup instance;
    return instance;
}

void updateLogPath()
{
    CrashLogSetup &s = setup();
    QString folder = s.folderOverride;
    s.logOnDesktop = false;
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        s.logOnDesktop = !folder.isEmpty() && QDir(folder).exists();
        if (!s.logOnDesktop)
            folder = QDir::homePath();
    }
    s.logPath = QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(kCrashLogFileName)).toStdString();
}

class LogWriter
{
public:
    explicit LogWriter(int descriptor) : fd(descriptor) {}
    void put(const std::string &text) { ok = CrashSignals::writeAll(fd, text.data(), text.size()) && ok; }
    bool finish() { return CrashSignals::closeFile(fd) && ok; }

private:
    int fd;
    bool ok = true;
};

std::string crashMessage(bool logWritten, const std::string &stackText)
{
    const CrashLogSetup &s = setup();
    std::string text;
    if (!logWritten) {
        // Never point the user at a file that is not there.
        text = std::string(kAppName) + " has crashed, and the crash log could not be written to\n" + s.logPath
               + "\nPlease send the text below and a short description of what you were doing, to:\n";
    } else if (s.logOnDesktop) {
        text = std::string(kAppName) + " has crashed and a crash log has been written to\n" + kCrashLogFileName
               + " on your Desktop.\nPlease send that file and a short description of what you were doing, to:\n";
    } else {
        text = std::string(kAppName) + " has crashed and a crash log has been written to\n" + s.logPath
               + "\nPlease send that file and a short description of what you were doing, to:\n";
    }
    return text + kSupportAddress + "\n-----\n" + stackText;
}

} // namespace

bool installCrashHandler()
{
    updateLogPath();
    return CrashSignals::install(&crashHandler);
}

void uninstallCrashHandler()
{
    CrashSignals::uninstall();
}

void setCrashLogFolder(const QString &folder)
{
    setup().folderOverride = folder;
    updateLogPath();
}

QString crashLogPath()
{
    if (setup().logPath.empty())
        updateLogPath();
    return QFile::decodeName(QByteArray::fromStdString(setup().logPath));
}

void setCrashSupportInfo(const QString &text)
{
    setup().supportText = text.toStdString();
}

void setCrashUndoNamesSource(CrashUndoNamesSource source)
{
    setup().undoNames = source;
}

void setCrashMessageFn(CrashMessageFn fn)
{
    setup().message = fn ? fn : &writeMessageToStderr;
}

std::string formatStackText(const std::vector<CrashSignals::StackFrame> &frames)
{
    std::string text;
    std::size_t written = 0;
    for (const CrashSignals::StackFrame &frame : frames) {
        if (written == kMaxCrashStackFrames)
            break;
        ++written;
        if (frame.programCounter == 0) {
            text += kNoSymbolsText;
            continue;
        }
        const std::string name =
            frame.name.empty() ? std::string(kUnmappedText) : frame.name.substr(0, kMaxCrashFunctionName);
        text += name;
        text += frame.line > 0 ? "  (" + std::to_string(frame.line) + ")\n" : std::string("\n");
        if (name == kFunctionMain)
            break;
    }
    return text;
}

bool writeCrashLog(const std::string &stackText)
{
    const CrashLogSetup &s = setup();
    if (s.logPath.empty())
        return false;
    const int fd = CrashSignals::createFile(s.logPath.c_str());
    if (fd < 0)
        return false;
    LogWriter log(fd);
    log.put(s.header + stackText);

    std::vector<std::string> undoNames;
    std::vector<std::string> redoNames;
    if (s.undoNames) {
        try {
            s.undoNames(undoNames, redoNames);
        } catch (...) {
            // A damaged undo stack must not cost the rest of the log.
        }
    }
    log.put("\n\nUndo Stack:\n");
    for (const std::string &name : undoNames)
        log.put("\n" + name);
    log.put("\n\nRedo Stack:\n");
    for (const std::string &name : redoNames)
        log.put("\n" + name);
    if (!s.supportText.empty())
        log.put("\n\nSupport Data:\n" + s.supportText + "\n\n");
    return log.finish();
}

int crashHandler(const CrashSignals::Crash &crash)
{
    const CrashLogSetup &s = setup();
    if (crash.kind == CrashSignals::CrashKind::SoftwareException) {
        s.message("Crash", "Kerfora has crashed.\n\n");
        return kCrashExitCode;
    }

    std::string stackText;
    try {
        stackText = formatStackText(CrashSignals::captureStack(crash.programCounter, kMaxCrashStackFrames));
    } catch (...) {
        stackText = kStackUnavailableText;
    }
    bool written = false;
    try {
        written = writeCrashLog(stackText);
    } catch (...) {
        written = false;
    }
    try {
        s.message("Kerfora Stack Trace", crashMessage(written, stackText).c_str());
    } catch (...) {
        CrashSignals::writeStderr(written ? "Kerfora has crashed; see the crash log.\n"
                                          : "Kerfora has crashed; no crash log could be written.\n");
    }
    return kCrashExitCode;
}
