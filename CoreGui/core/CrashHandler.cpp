/*
 * Prepares a crash report's fixed parts in advance, then turns a crash into a log file and a
 * message to the user. The setters and updateLogPath fill one shared setup record, which
 * crashHandler only reads, so installation and settings have to come before the crash. For a crash
 * that is not a software exception, the handler captures raw addresses and has a helper copy of
 * the process turn them into names and undo lists, work that allocates memory. The helper's answer
 * returns as bytes in static buffers; if it fails, the bare addresses are logged instead.
 */
#include "core/CrashHandler.h"

#include "core/AppGlobals.h"
#include "core/Version.h"
#include "platform/CrashSignals.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <cstring>

namespace {

const char kSupportAddress[] = "support@kerfora.com";
const char kNoSymbolsText[] = "(No Symbols: PC == 0)";
const char kUnmappedText[] = "<couldn't map PC to fn name>";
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
    // The stack is reached through the application state, the one core header that holds
    // the model.
    for (const QString &name : appGlobals.undoStack.undoNames())
        undoNames.push_back(name.toStdString());
    for (const QString &name : appGlobals.undoStack.redoNames())
        redoNames.push_back(name.toStdString());
}

// Everything the handler writes, prepared while the process is healthy.
struct CrashLogSetup
{
    QString folderOverride;
    // Kept as encoded bytes, so the handler can pass it to createFile without converting a
    // QString.
    std::string logPath;
    bool logOnDesktop = false;
    std::string header =
        std::string("Crash Log Stack Trace for ") + kAppName + " v" + versionText().toStdString() + ":\n\n ";
    std::string supportText;
    CrashUndoNamesSource undoNames = &globalUndoNames;
    CrashMessageFn message = &writeMessageToStderr;
};

// The record is built on the first call. installCrashHandler makes that call through
// updateLogPath, so its strings already exist when the handler asks for it.
CrashLogSetup &setup()
{
    static CrashLogSetup instance;
    return instance;
}

// Picks the folder in order: the override, an existing Desktop, the home folder. An override
// leaves logOnDesktop false even if it names the Desktop, so the message then gives the full path.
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

// Text built in a fixed buffer: the crashed process may not allocate. What does not fit is cut.
class FixedText
{
public:
    FixedText(char *buffer, std::size_t capacity) : data(buffer), room(capacity) {}
    void put(std::string_view text)
    {
        // size never exceeds room, so the subtraction cannot wrap; a full buffer copies zero
        // bytes.
        const std::size_t n = std::min(text.size(), room - size);
        std::memcpy(data + size, text.data(), n);
        size += n;
    }
    void putHex(std::uintptr_t value)
    {
        // Two digits per byte plus "0x": 18 characters for an 8-byte address.
        char digits[2 + 2 * sizeof value];
        std::size_t n = sizeof digits;
        // Digits are filled in from the end, lowest first: 0x1a3 stores '3', 'a', '1', then 'x'
        // and '0', and reads "0x1a3". Testing after the first digit makes zero come out as "0x0".
        do {
            digits[--n] = "0123456789abcdef"[value & 0xf];
            value >>= 4;
        } while (value != 0);
        digits[--n] = 'x';
        digits[--n] = '0';
        put(std::string_view(digits + n, sizeof digits - n));
    }
    std::string_view view() const { return std::string_view(data, size); }

private:
    char *data;
    std::size_t room;
    std::size_t size = 0;
};

// Remembers any failed write until finish, so callers can put every part without checking each
// one.
class LogWriter
{
public:
    explicit LogWriter(int descriptor) : fd(descriptor) {}
    // The write stands left of &&, so later parts are still attempted after one has failed.
    void put(std::string_view text) { ok = CrashSignals::writeAll(fd, text.data(), text.size()) && ok; }
    // Closing comes first, so the descriptor is released even when a write failed, and a failing
    // close counts as a failed log.
    bool finish() { return CrashSignals::closeFile(fd) && ok; }

private:
    int fd;
    bool ok = true;
};

// The stack text goes last, so an overlong one is cut before the instructions and the support
// address are.
void crashMessage(FixedText &text, bool logWritten, std::string_view stackText)
{
    const CrashLogSetup &s = setup();
    text.put(kAppName);
    if (!logWritten) {
        // Never point the user at a file that is not there.
        text.put(" has crashed, and the crash log could not be written to\n");
        text.put(s.logPath);
        text.put("\nPlease send the text below and a short description of what you were doing, to:\n");
    } else if (s.logOnDesktop) {
        text.put(" has crashed and a crash log has been written to\n");
        text.put(kCrashLogFileName);
        text.put(" on your Desktop.\nPlease send that file and a short description of what you were doing, to:\n");
    } else {
        text.put(" has crashed and a crash log has been written to\n");
        text.put(s.logPath);
        text.put("\nPlease send that file and a short description of what you were doing, to:\n");
    }
    text.put(kSupportAddress);
    text.put("\n-----\n");
    text.put(stackText);
}

// What the helper copy of the crashed process is asked for, and where its answer goes.
constexpr std::size_t kHelperAnswerBytes = 256 * 1024;
// With 8-byte addresses a line takes at most 19 characters, "0x", 16 digits and the newline, so 24
// per frame holds the full list.
constexpr std::size_t kAddressTextBytes = kMaxCrashStackFrames * 24;
constexpr std::size_t kMessageBytes = 64 * 1024;

struct HelperJob
{
    std::uintptr_t addresses[kMaxCrashStackFrames] = {};
    std::size_t count = 0;
    bool exactFirst = false;
};

// Keeps whole entries only, so a cut list never ends inside a name.
void cutEntries(std::string &entries, std::size_t limit)
{
    if (entries.size() <= limit)
        return;
    // Each entry starts with its newline, so cutting at one drops the whole entry after it.
    // "\nMove\nScale" with a limit of 7 finds the newline at 5 and keeps "\nMove"; with a limit of
    // 3 it finds the one at 0 and keeps nothing.
    const std::size_t end = entries.rfind('\n', limit);
    entries.resize(end == std::string::npos ? 0 : end);
}

// Runs in the helper: the stack text, the undo entries and the redo entries, each ended by a
// zero byte.
bool nameFramesAndUndoSteps(int fd, void *context)
{
    const auto *job = static_cast<const HelperJob *>(context);
    std::string answer;
    try {
        answer = formatStackText(CrashSignals::resolveFrames(job->addresses, job->count, job->exactFirst));
        std::string undo;
        std::string redo;
        crashUndoEntries(undo, redo);
        // The 3 stands for the zero bytes that end the parts. A stack text of 1000 bytes leaves
        // (262144 - 1003) / 2 = 130570 for each list. The min keeps the unsigned subtraction from
        // wrapping when the stack text alone fills the buffer.
        const std::size_t room = (kHelperAnswerBytes - std::min(kHelperAnswerBytes, answer.size() + 3)) / 2;
        cutEntries(undo, room);
        cutEntries(redo, room);
        answer.append(1, '\0').append(undo).append(1, '\0').append(redo).append(1, '\0');
    } catch (...) {
        return false;
    }
    return CrashSignals::writeAll(fd, answer.data(), answer.size());
}

// Splits the helper's answer; false unless all three parts arrived.
bool splitAnswer(std::string_view answer, std::string_view parts[3])
{
    for (int i = 0; i < 3; ++i) {
        const std::size_t end = answer.find('\0');
        if (end == std::string_view::npos)
            return false;
        parts[i] = answer.substr(0, end);
        answer.remove_prefix(end + 1);
    }
    return answer.empty();
}

} // namespace

bool installCrashHandler()
{
    // The path is worked out before the handler goes in, so a crash right after installation
    // already has a place for its log.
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
    // Null is allowed here: crashUndoEntries then leaves both lists empty.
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
        std::string name = frame.name.substr(0, kMaxCrashFunctionName);
        if (name.empty()) {
            char address[2 + 2 * sizeof frame.programCounter + 1];
            FixedText hex(address, sizeof address);
            hex.putHex(frame.programCounter);
            name = std::string(kUnmappedText) + " " + std::string(hex.view());
        }
        text += name;
        text += frame.line > 0 ? "  (" + std::to_string(frame.line) + ")\n" : std::string("\n");
        if (name == kFunctionMain)
            break;
    }
    return text;
}

// Puts the newline before each name, not after it; cutEntries depends on that to find where
// entries begin.
void crashUndoEntries(std::string &undoEntries, std::string &redoEntries)
{
    std::vector<std::string> undoNames;
    std::vector<std::string> redoNames;
    if (const CrashUndoNamesSource source = setup().undoNames)
        source(undoNames, redoNames);
    for (const std::string &name : undoNames)
        undoEntries += "\n" + name;
    for (const std::string &name : redoNames)
        redoEntries += "\n" + name;
}

bool writeCrashLog(std::string_view stackText, std::string_view undoEntries, std::string_view redoEntries)
{
    const CrashLogSetup &s = setup();
    if (s.logPath.empty())
        return false;
    const int fd = CrashSignals::createFile(s.logPath.c_str());
    if (fd < 0)
        return false;
    LogWriter log(fd);
    log.put(s.header);
    log.put(stackText);
    log.put("\n\nUndo Stack:\n");
    log.put(undoEntries);
    log.put("\n\nRedo Stack:\n");
    log.put(redoEntries);
    if (!s.supportText.empty()) {
        log.put("\n\nSupport Data:\n");
        log.put(s.supportText);
        log.put("\n\n");
    }
    return log.finish();
}

int crashHandler(const CrashSignals::Crash &crash)
{
    const CrashLogSetup &s = setup();
    // This kind gets only a short message: no log, no stack and no helper.
    if (crash.kind == CrashSignals::CrashKind::SoftwareException) {
        s.message("Crash", "Kerfora has crashed.\n\n");
        return kCrashExitCode;
    }
    // Armed before the capture and the helper, so a report that hangs cannot keep the crashed
    // process alive.
    CrashSignals::armBackstop(kCrashReportSeconds, kCrashExitCode);

    // Static, not on the stack: the alternate signal stack is small next to the answer.
    static HelperJob job;
    static char answer[kHelperAnswerBytes];
    static char addressText[kAddressTextBytes];
    static char message[kMessageBytes];

    job.count = CrashSignals::captureAddresses(crash.programCounter, job.addresses, kMaxCrashStackFrames,
                                               &job.exactFirst);
    std::size_t received = 0;
    std::string_view parts[3];
    // The answer is split only if the helper succeeded, and only over the bytes received.
    const bool named = CrashSignals::runInHelper(&nameFramesAndUndoSteps, &job, answer, sizeof answer, &received,
                                                 kCrashHelperTimeoutMs)
                       && splitAnswer(std::string_view(answer, received), parts);
    if (!named) {
        // No names to be had: the addresses alone, and the undo headings stay empty.
        FixedText raw(addressText, sizeof addressText);
        for (std::size_t i = 0; i < job.count; ++i) {
            raw.putHex(job.addresses[i]);
            raw.put("\n");
        }
        // All three parts are replaced, because a failed split may already have filled some of
        // them.
        parts[0] = raw.view();
        parts[1] = parts[2] = std::string_view();
    }
    const bool written = writeCrashLog(parts[0], parts[1], parts[2]);

    // One byte is held back, so the terminating zero fits even when the text fills its whole
    // capacity.
    FixedText text(message, sizeof message - 1);
    crashMessage(text, written, parts[0]);
    message[text.view().size()] = '\0';
    // The log is safe on disk; the message may wait for the user, but not for ever.
    CrashSignals::armBackstop(kCrashMessageSeconds, kCrashExitCode);
    s.message("Kerfora Stack Trace", message);
    return kCrashExitCode;
}
