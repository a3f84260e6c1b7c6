// Every reader of a file the user names, given a pipe with no writer, a link to /dev/zero, a
// 3 GB file of nothing, an empty file and a cut one: each read runs in a child process of its
// own under a time and an address-space limit, and ends at once with a message, memory near
// where it was, and the open project as it was. The child is this binary again, on one test.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/JsonFile.h"
#include "document/LaserDocument.h"
#include "document/art/ArtFileReader.h"
#include "document/shapes/RectShape.h"
#include "document/text/ShxFont.h"
#include "document/text/VariableText.h"
#include "fileio/ScanOffsetFile.h"
#include "laser/galvo/CorFile.h"
#include "laser/galvo/EzcadConfigImport.h"
#include "support/AdjustImagePresetBed.h"
#include "support/BoundedChild.h"
#include "support/FakeProtocol.h"
#include "support/HostileFiles.h"
#include "support/LogCapture.h"
#include "support/MachineSettingsBed.h"
#include "support/RuidaJobBytes.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/mainwindow/HotkeyRegistry.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/prefs/BackupHandler.h"
#include "ui/camera/CameraControlWidget.h"
#include "ui/docks/VariableTextWidget.h"
#include "ui/theme/Core_Theme.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <functional>
#include <iostream>

namespace {

// These three variables carry the reader's name, the file and the report path from the table test
// to its child. The child skips when one of them is empty, and the table test skips when the
// reader's name is set, so neither body runs in the other's process.
constexpr char kReaderVariable[] = "KF_USER_FILE_READER";
constexpr char kFileVariable[] = "KF_USER_FILE_PATH";
constexpr char kReportVariable[] = "KF_USER_FILE_REPORT";
// Suite and test name of the child body below. Renaming that test means changing this string with
// it.
constexpr char kChildTest[] = "UserFileReadersHostile.ChildReadsOneFile";
// The child's address space: a reader that reached for gigabytes would die of it.
constexpr rlim_t kAddressSpaceLimit = rlim_t(2) << 30;
// Long enough for a sanitizer build to start a main window.
constexpr int kChildRunMs = 120000;
// Limit for the read alone, counted from atRest, while kChildRunMs bounds the child's whole run
// with its start-up. The check is strict, so 2000 ms exactly already fails.
constexpr qint64 kAnswerMs = 2000;
// 200 * 1024 = 204800 KiB, which is 200 MiB of peak resident memory above what the child held at
// rest.
constexpr qint64 kMostGrowthKiB = 200 * 1024;

// What a reader made of the file: whether it took it, and what it said (boxes, its own reason,
// its log lines).
struct Outcome
{
    // What "accepted" means is up to each reader: a replaced document, a changed setting, rows
    // loaded or a true return value. Every row of the table expects it to stay false.
    bool accepted = false;
    QString said;
    // Set by the readers that put a square in the window's document first. The others have no
    // project to compare and leave it true.
    bool documentKept = true;
};

// The rows below fill this by position, so the order of the fields is part of the table.
// judgesContent comes last because rows may leave it out.
struct Reader
{
    // The child finds its row by this name and takes the first match, so names must be unique:
    // "project" and "import project" are two rows.
    const char *name;
    const char *suffix;
    QByteArray sample; // a good file, cut for the "cut" row
    // How many bytes of the sample the "cut" file keeps. It must not exceed the sample's size:
    // makeFile compares the bytes written with this number and would report failure.
    qsizetype cutAt;
    // Reads path; atRest is called once all the reader needs is set up, just before the read.
    std::function<Outcome(const QString &path, const std::function<void()> &atRest)> read;
    // False for a reader to which an empty or a cut file is still a file it takes as it is
    // (a data file of fewer records, a job sent as it stands): only the hostile kinds run.
    bool judgesContent = true;
};

// A file that cannot be opened gives an empty array. The table test asserts that no sample is
// empty, so a missing fixture stops the test there instead of passing as a cut file.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Shared by the backup row and the Load row. Both cut it at 20 bytes, which leaves
// {"Name":"Fake","Sett with the object still open.
const QByteArray kSettingsJson = R"({"Name":"Fake","Settings":[{"ID":"0x1","Desc":"Idle","Value":12}]})";

// Joins the title and text of all boxes in the order shown. No box gives an empty string, which
// the table test reports as a refusal without a word.
QString saidBy(const testsupport::ScriptedMessageBoxes &boxes)
{
    QString said;
    for (const auto &s : boxes.shown)
        said += s.title + QStringLiteral(": ") + s.text + QLatin1Char(' ');
    return said;
}

// The window's document, given one 10 mm square.
LaserDocument *documentWithOneSquare()
{
    // Callers build the MainWindow first and keep the returned pointer, to tell afterwards whether
    // appGlobals.document is still the same object.
    LaserDocument *doc = appGlobals.document;
    auto *rect = new RectShape;
    rect->halfWidth = 5;
    rect->halfHeight = 5;
    doc->addShape(rect, true);
    return doc;
}

// The window's Import command given one file, over a project that holds one square.
Outcome importedByTheWindow(const QString &path, const std::function<void()> &atRest)
{
    // Declared before the window, so the scripted boxes are in place while it is built and, as
    // locals go in reverse order, are still there when it is destroyed.
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed{boxes};
    MainWindow window;
    LaserDocument *doc = documentWithOneSquare();
    boxes.fileAnswers = {{path}};
    atRest();
    window.on_actionImport_triggered();
    Outcome out;
    out.said = saidBy(boxes);
    // A replaced document or a shape count other than one means something was taken: an import
    // that adds one shape gives 2, so accepted is true and documentKept false. The pointers are
    // compared first, so doc is not dereferenced once the window has another document.
    out.accepted = appGlobals.document != doc || doc->shapeCount() != 1;
    out.documentKept = appGlobals.document == doc && doc->shapeCount() == 1;
    return out;
}

// The row cuts this at 20 bytes: 8 of signature, 8 for the length and type of the IHDR chunk and 4
// for the width. The height and all pixel data are gone.
QByteArray pngBytes()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Cut at 20 bytes this ends inside the xmlns attribute, before the opening tag is closed, so no
// element is left to import.
const QByteArray kSquareSvg = "<svg xmlns='http://www.w3.org/2000/svg' width='100mm' height='100mm' viewBox='0 0 100 100'>"
                              "<rect x='10' y='10' width='80' height='80' fill='none' stroke='black'/></svg>";
// Pairs of lines, a group code and then its value: 90 gives four vertices, 70 with 1 closes the
// outline, and each 10 and 20 pair is one corner. The cut at 5 bytes ends inside the word SECTION.
const QByteArray kSquareDxf = "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n"
                              "10\n10\n20\n10\n10\n90\n20\n10\n10\n90\n20\n90\n10\n10\n20\n90\n"
                              "0\nENDSEC\n0\nEOF\n";
// /Length 35 is the exact size of the drawing line, from "10 10 m" to "h S", and must change with
// it. The file has no xref table. Its cut falls after the first "10 " of that line, so the objects
// before it are whole but no path operator remains.
const QByteArray kSquarePdf = "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                              "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                              "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R >> endobj\n"
                              "4 0 obj << /Length 35 >> stream\n10 10 m 90 10 l 90 90 l 10 90 l h S\nendstream endobj\n"
                              "trailer << /Root 1 0 R >>\n%%EOF\n";
// The cut is made where "/initialize" begins. What is left still names its creator and format in
// the header comments, but holds none of the path operators from "10 10 m" on.
const QByteArray kSquareAi = "%!PS-Adobe-3.0\n%%Creator: Adobe Illustrator(R) 8.0\n%%BoundingBox: 0 0 100 100\n"
                             "%AI5_FileFormat 4.0\n%%EndComments\n%%BeginProlog\n/Adobe_packedarray 2.0 0 def\n"
                             "/initialize { } def\n/terminate { } def\n%%EndProlog\n%%BeginSetup\n%%EndSetup\n"
                             "10 10 m\n90 10 L\n90 90 L\n10 90 L\ns\n%%EOF\n";

QList<Reader> readers()
{
    // The header is 11 characters, 17 zero bytes and an 8-byte double in the host's byte order, 36
    // bytes in all. The row cuts at 36 + 10 * 8 = 116, which leaves the header whole and ten
    // 8-byte pieces of the table.
    QByteArray cor = QByteArray("JCZ_COR_2_1") + QByteArray(17, '\0');
    const double units = 595.78;
    cor.append(reinterpret_cast<const char *>(&units), sizeof units);
    cor.append(QByteArray(CorFile::kTableSize * 8, '\0'));
    return {
        {"project", ".kfpj2", fileBytes(QStringLiteral(KF_TEST_DATA_DIR "/project/fixture.kfpj2")), 30,
         [](const QString &path, const std::function<void()> &atRest) {
             testsupport::ScriptedMessageBoxes boxes;
             testsupport::InstalledMessageBoxes installed{boxes};
             MainWindow window;
             LaserDocument *doc = documentWithOneSquare();
             // A path of its own lets the check below see a reader that refuses the file but has
             // already put the new path on the open document.
             doc->filePath = QStringLiteral("/kept/open.kfpj2");
             doc->modified = false;
             atRest();
             window.openProject(path, true, false, false);
             Outcome out;
             out.said = saidBy(boxes);
             // Only a new document counts as accepted here. A load that changed the old document's
             // shapes or path and then gave up shows as accepted=0 and kept=0, and the table test
             // fails on the second.
             out.accepted = appGlobals.document != doc;
             out.documentKept = appGlobals.document == doc && doc->shapeCount() == 1
                                && doc->filePath == QStringLiteral("/kept/open.kfpj2");
             return out;
         }},
        {"machine settings backup", ".kfset", kSettingsJson, 20,
         [](const QString &path, const std::function<void()> &atRest) {
             atRest();
             const QString text = MachineBackupHandler::inFolder(QFileInfo(path).absolutePath()).describe(QFileInfo(path));
             // The <h2> heading marks a description of a file that was understood. The message is
             // what follows the first blank line; with no blank line indexOf gives -1, so mid
             // starts at 1 and nearly the whole text is reported.
             return Outcome{text.contains(QLatin1String("<h2>")), text.mid(text.indexOf(QLatin1String("\n\n")) + 2)};
         }},
        {"preferences backup", ".kfprefs", R"({"DeviceList":[{"Name":"GRBL","Type":"Serial"}],"units":0})", 25,
         [](const QString &path, const std::function<void()> &atRest) {
             atRest();
             const QString text = PrefsBackupHandler(QFileInfo(path).absolutePath()).describe(QFileInfo(path));
             return Outcome{text.contains(QLatin1String("<h2>")), text.mid(text.indexOf(QLatin1String("\n\n")) + 2)};
         }},
        {"machine settings file (Load)", ".kfset", kSettingsJson, 20,
         [](const QString &path, const std::function<void()> &atRest) {
             testsupport::ScriptedMessageBoxes boxes;
             testsupport::InstalledMessageBoxes installed{boxes};
             DeviceDefinition device;
             device.Name = QStringLiteral("GRBL");
             device.GUID = QStringLiteral("{5d2c6a1e-0000-4000-8000-00000000a218}");
             testsupport::RecordingConnection link;
             appGlobals.device = &device;
             appGlobals.connection = &link;
             testsupport::FakeProtocol protocol;
             protocol.name = QStringLiteral("Fake");
             protocol.machineSettings = testsupport::fakeSettingsTable();
             Outcome out;
             {
                 // The inner block ends the dialog's life while device, link and protocol still
                 // exist and appGlobals still points to them.
                 MachineSettings dialog;
                 dialog.setProtocol(&protocol);
                 // Events already queued are handled before atRest, so their time and memory are
                 // not charged to the read.
                 QCoreApplication::processEvents();
                 atRest();
                 dialog.loadSettingsFile(path);
                 // The status label belongs to the dialog, so its text is copied out before the
                 // block closes. The file may be refused there or in a box, and both are reported.
                 out = Outcome{dialog.anyChanged(), dialog.form().lblStatus->text() + QLatin1Char(' ') + saidBy(boxes)};
             }
             // appGlobals outlives this function, so it must not keep the addresses of the local
             // device and link.
             appGlobals.device = nullptr;
             appGlobals.connection = nullptr;
             return out;
         }},
        {"camera data", ".kfcm", R"({"cameraScale": 2.5, "cameraOffsetX": 10})", 10,
         [](const QString &path, const std::function<void()> &atRest) {
             testsupport::ScriptedMessageBoxes boxes;
             testsupport::InstalledMessageBoxes installed{boxes};
             MainWindow window;
             DeviceDefinition device;
             DeviceDefinition *kept = appGlobals.device;
             // A fresh device stands in for the current one, so a change in its Settings can only
             // come from this import.
             appGlobals.device = &device;
             const QJsonObject before = device.Settings;
             boxes.fileAnswers = {{path}};
             atRest();
             // The slot is called by name, so a rename has to be repeated in this string. A call
             // that finds no slot shows no box, and the table test then fails for want of a
             // message.
             QMetaObject::invokeMethod(window.cameraDock, "on_actionImport_Camera_Settings_triggered");
             // device is declared after window and so is destroyed before it. The old pointer goes
             // back first, so the window does not close with appGlobals pointing at a dead device.
             appGlobals.device = kept;
             return Outcome{device.Settings != before, saidBy(boxes)};
         }},
        {"preferences", ".kfprefs", R"({"DeviceList":[{"Name":"GRBL","Type":"Serial"}],"units":0})", 25,
         [](const QString &path, const std::function<void()> &atRest) {
             atRest();
             testsupport::LogCapture log;
             AppPrefs scratch;
             // Here 0 is the code for a file that was taken, unlike the readers that return true.
             // The refusal is looked for in the log.
             const int code = scratch.readFile(path, 0, AppPrefsTarget{});
             return Outcome{code == 0, log.messages().join(QLatin1Char(' '))};
         }},
        {"device profile", ".kfdev", R"({"DeviceList":[{"Name":"GRBL","Type":"Serial"}]})", 25,
         [](const QString &path, const std::function<void()> &atRest) {
             atRest();
             testsupport::LogCapture log;
             AppPrefs scratch;
             const bool read = scratch.loadDeviceFile(path) != nullptr;
             return Outcome{read, log.messages().join(QLatin1Char(' '))};
         }},
        {"art library", ".kfart", QByteArray("\x00\x00\x00\x08\x00\x00\x00\x00", 8), 4,
         [](const QString &path, const std::function<void()> &atRest) {
             atRest();
             QList<ArtIndexEntry> records;
             QString why;
             // Any result other than Read counts as refused, and the reason comes back through
             // why.
             const bool read = ArtFileReader().readIndex(path, records, &why) == ArtFileReader::IndexResult::Read;
             return Outcome{read, why};
         }},
        {"EZCad configuration", "", "[LMC_CFG]\nFIELDSIZE=110\n", 5,
         [](const QString &path, const std::function<void()> &atRest) {
             atRest();
             testsupport::LogCapture log;
             EzcadConfigImport import(path);
             const bool read = import.read();
             return Outcome{read, import.readError + QLatin1Char(' ') + log.messages().join(QLatin1Char(' '))};
         }},
        {"correction file", ".cor", cor, 36 + 10 * 8,
         [](const QString &path, const std::function<void()> &atRest) {
             atRest();
             CorFile file;
             // Setting the path is the whole read: the validity and the error are asked for
             // straight afterwards.
             file.setPath(path);
             return Outcome{file.isValid(), file.error};
         }},
        {"settings file (profiles, presets, macros)", ".json", R"({"Profiles":[{"Name":"a"}]})", 12,
         [](const QString &path, const std::function<void()> &atRest) {
             atRest();
             testsupport::LogCapture log;
             JsonFile file;
             const bool read = file.load(path);
             // The reader's own error and its log lines are joined, so a reason given in either
             // place reaches the report.
             return Outcome{read, file.error + QLatin1Char(' ') + log.messages().join(QLatin1Char(' '))};
         }},
        {"hotkeys", ".json", R"({"Hotkeys":[]})", 6,
         [](const QString &path, const std::function<void()> &atRest) {
             atRest();
             testsupport::LogCapture log;
             // The registry is one instance for the whole process. With one file to a child,
             // nothing loaded here reaches another row.
             const bool read = HotkeyRegistry::instance().load(path);
             return Outcome{read, log.messages().join(QLatin1Char(' '))};
         }},
        // Every import kind through the window's Import command, cut where nothing of it is left.
        {"import SVG", ".svg", kSquareSvg, 20, importedByTheWindow},
        {"import DXF", ".dxf", kSquareDxf, 5, importedByTheWindow},
        {"import PDF", ".pdf", kSquarePdf, kSquarePdf.indexOf("stream\n10") + 10, importedByTheWindow},
        {"import AI", ".ai", kSquareAi, kSquareAi.indexOf("/initialize"), importedByTheWindow},
        {"import G-code", ".gcode", "G0 X10 Y10\nG1 X90 Y10 S500 F1000\nG1 X90 Y90\n", 1, importedByTheWindow},
        {"import HPGL", ".plt", "IN;SP1;PU400,400;PD3600,400,3600,3600,400,400;", 2, importedByTheWindow},
        {"import Ruida job", ".rd",
         testsupport::RuidaJobBytes().travelTo(1000, 1000).cutTo(5000, 1000).cutBy(0, 4000).end().scrambled(), 3,
         importedByTheWindow},
        {"import project", ".kfpj2", fileBytes(QStringLiteral(KF_TEST_DATA_DIR "/project/fixture.kfpj2")), 30,
         importedByTheWindow},
        {"import picture", ".png", pngBytes(), 20, importedByTheWindow},
        {"send machine file", ".gc", "G0 X1\n", 3,
         [](const QString &path, const std::function<void()> &atRest) {
             testsupport::ScriptedMessageBoxes boxes;
             testsupport::InstalledMessageBoxes installed{boxes};
             MainWindow window;
             testsupport::FakeProtocol fake;
             fake.answers[QStringLiteral("CanSend")] = true;
             fake.jobFileType = QStringLiteral("GCode");
             fake.jobFileFilter = QStringLiteral("gc;nc");
             // Set after the window is built and cleared below before it closes, because fake is
             // declared later than window and is destroyed first.
             appGlobals.protocol = &fake;
             boxes.fileAnswers = {{path}};
             atRest();
             window.sendMachineFile(nullptr, false);
             appGlobals.protocol = nullptr;
             // Any job that reached the fake protocol counts as accepted, whatever its content.
             return Outcome{!fake.sentJobs.isEmpty(), saidBy(boxes)};
         },
         false},
        {"SHX font", ".shx", QByteArray("AutoCAD-86 shapes 1.0\r\n\x1a", 25) + QByteArray(64, '\0'), 10,
         [](const QString &path, const std::function<void()> &atRest) {
             atRest();
             testsupport::LogCapture log;
             ShxFont font;
             // The sample's text is given as 25 bytes: 24 characters and the literal's closing
             // zero byte. The cut keeps only the first 10, "AutoCAD-86".
             const bool read = font.load(path);
             return Outcome{read, log.messages().join(QLatin1Char(' '))};
         }},
        {"variable text CSV", ".csv", "Name,Number\nAda,1\nGrace,2\n", 14,
         [](const QString &path, const std::function<void()> &atRest) {
             testsupport::ScriptedMessageBoxes boxes;
             testsupport::InstalledMessageBoxes installed{boxes};
             VariableTextWidget dock;
             // variableText lives outside this function, so it is emptied first. Rows found after
             // the click can then only come from this file.
             variableText.clearCsv();
             boxes.fileAnswers = {{path}};
             atRest();
             dock.pbLoadCsv->click();
             return Outcome{!variableText.rows.isEmpty(), saidBy(boxes)};
         },
         false},
        {"scanning offsets", ".kfso", R"({"ScanOffsets":[{"Speed":100,"LineShift":0.1,"StartAdjust":0}]})", 20,
         [](const QString &path, const std::function<void()> &atRest) {
             atRest();
             testsupport::LogCapture log;
             const ScanOffsetFile::Contents contents = ScanOffsetFile::read(path);
             return Outcome{contents.status == ScanOffsetFile::Status::Rows,
                            contents.reason + QLatin1Char(' ') + log.messages().join(QLatin1Char(' '))};
         }},
        {"image presets", ".json", R"({"Soft":{"Contrast":0.2}})", 8,
         [](const QString &path, const std::function<void()> &atRest) {
             testsupport::AdjustImagePresetBed bed;
             bed.open();
             // Taken once the dialog is open, so only what the import itself changes counts as
             // accepted.
             const QStringList before = bed.texts();
             bed.boxes.fileAnswers = {{path}};
             atRest();
             bed.dialog->on_pbImport_clicked();
             return Outcome{bed.texts() != before, saidBy(bed.boxes)};
         }},
        {"theme", ".kftheme", R"({"Version":1})", 6,
         [](const QString &path, const std::function<void()> &atRest) {
             // Built before atRest, so the cost of setting up a theme is not counted as part of
             // reading one.
             Core_Theme theme;
             atRest();
             testsupport::LogCapture log;
             const bool read = theme.loadFile(path);
             return Outcome{read, log.messages().join(QLatin1Char(' '))};
         }},
    };
}

struct Kind
{
    // makeFile chooses by this text, and three of the names are handed on to makeHostileFile, so a
    // name is a key and not only a label.
    const char *name;
    // An empty reason also marks the kinds that are skipped for readers with judgesContent false.
    const char *reason; // what the message must name; empty: any message
};

const Kind kKinds[] = {
    {"pipe", "pipe"},
    {"/dev/zero", "device"},
    {"3 GB sparse", "larger than"},
    {"empty", ""},
    {"cut", ""},
};

// Puts one file of the given kind at path and returns false if it could not be made whole.
bool makeFile(const Reader &reader, const Kind &kind, const QString &path)
{
    // Every row of one suffix uses the same path. Removing takes away a link or pipe itself,
    // whereas opening one left there would write through to /dev/zero or wait for a reader.
    QFile::remove(path);
    const QString name = QLatin1String(kind.name);
    if (name == QLatin1String("pipe") || name == QLatin1String("/dev/zero") || name == QLatin1String("3 GB sparse"))
        return testsupport::makeHostileFile(name, path);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // write answers the number of bytes written, or -1 on failure, so a short write is caught as
    // well.
    if (name == QLatin1String("cut"))
        return f.write(reader.sample.left(reader.cutAt)) == reader.cutAt;
    // Only "empty" gets here: opening for writing has already created a file of zero bytes.
    return true;
}

} // namespace

// Not a test of its own: the body the table runs in each child.
TEST(UserFileReadersHostile, ChildReadsOneFile)
{
    const QString readerName = qEnvironmentVariable(kReaderVariable);
    const QString path = qEnvironmentVariable(kFileVariable);
    const QString reportPath = qEnvironmentVariable(kReportVariable);
    // Without the variables, as when the whole suite runs, there is nothing to read and the body
    // is skipped.
    if (readerName.isEmpty() || path.isEmpty() || reportPath.isEmpty())
        GTEST_SKIP() << "run by EveryReaderEndsAtOnceWithAMessage";
    // Set before anything else is built. 2 GiB is less than the 3 GB file, so a reader that tried
    // to hold or map that file whole would run out of addresses.
    ASSERT_TRUE(testsupport::limitAddressSpace(kAddressSpaceLimit));
    // The scratch home and preferences folder are made before any window or preferences object
    // exists, and as locals they outlast the read.
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    // Held in a variable because the iterator found next points into it. The samples are built
    // here too, so they belong to the memory at rest.
    const QList<Reader> all = readers();
    const auto reader = std::find_if(all.cbegin(), all.cend(),
                                     [&](const Reader &r) { return readerName == QLatin1String(r.name); });
    ASSERT_NE(reader, all.cend());

    qint64 restKiB = 0;
    QElapsedTimer clock;
    // The peak is reset first, then the resident size is noted, and the clock starts last, so this
    // bookkeeping is not timed. Every row must call atRest: without it the clock never starts and
    // the growth is counted from 0.
    const Outcome out = reader->read(path, [&] {
        testsupport::resetPeakResident();
        restKiB = testsupport::statusKiB("VmRSS");
        clock.start();
    });
    // The reader's locals are gone by the time it returns, so for the rows with a window this also
    // includes closing it.
    const qint64 elapsed = clock.elapsed();
    // The highest resident size since the reset. At rest 90000 KiB and at most 95000 KiB gives
    // growthKiB=5000, well under the limit of 204800.
    const qint64 peakKiB = testsupport::statusKiB("VmHWM");

    QByteArray report = "ms=" + QByteArray::number(elapsed) + "\n";
    report += "growthKiB=" + QByteArray::number(peakKiB - restKiB) + "\n";
    report += "accepted=" + QByteArray(out.accepted ? "1" : "0") + "\n";
    report += "kept=" + QByteArray(out.documentKept ? "1" : "0") + "\n";
    // simplified turns each run of white space, line breaks included, into one space. The message
    // stays on one line and cannot be mistaken for another key of the report.
    report += "said=" + out.said.simplified().toUtf8() + "\n";
    QFile file(reportPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(report);
}

TEST(UserFileReadersHostile, EveryReaderEndsAtOnceWithAMessage)
{
    if (!qEnvironmentVariableIsEmpty(kReaderVariable))
        GTEST_SKIP() << "the child reads one file only";
    if (testsupport::kSanitizedBuild)
        std::cout << "sanitizer build: the children run without the address-space limit" << std::endl;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Only the names, suffixes and samples are used in this process. The read functions are called
    // in the children.
    for (const Reader &reader : readers()) {
        ASSERT_FALSE(reader.sample.isEmpty()) << reader.name;
        for (const Kind &kind : kKinds) {
            // The first character of an empty reason is the closing zero, so this drops "empty"
            // and "cut" for the machine file and CSV rows and leaves them the three hostile kinds.
            if (!reader.judgesContent && !*kind.reason)
                continue;
            SCOPED_TRACE(std::string(reader.name) + " / " + kind.name);
            const QString path = dir.filePath(QStringLiteral("file") + QLatin1String(reader.suffix));
            ASSERT_TRUE(makeFile(reader, kind, path));
            const QString reportPath = dir.filePath(QStringLiteral("report.txt"));
            const testsupport::ChildRun run = testsupport::runTestInChild(
                kChildTest,
                {{QLatin1String(kReaderVariable), QLatin1String(reader.name)},
                 {QLatin1String(kFileVariable), path},
                 {QLatin1String(kReportVariable), reportPath}},
                reportPath, kChildRunMs);
            // These three are asserted in order of cause: a child that hung, one that failed or
            // crashed, one that left no report. Each stops the whole table, while the EXPECT
            // checks below let the remaining rows run.
            ASSERT_TRUE(run.finished) << "the child did not end";
            ASSERT_TRUE(run.clean) << run.output.toStdString();
            ASSERT_FALSE(run.report.isEmpty()) << run.output.toStdString();
            std::cout << reader.name << " / " << kind.name << ": " << run.report.simplified().toStdString()
                      << std::endl;
            EXPECT_LT(testsupport::reportValue(run.report, "ms").toLongLong(), kAnswerMs);
            EXPECT_LT(testsupport::reportValue(run.report, "growthKiB").toLongLong(), kMostGrowthKiB);
            EXPECT_EQ(testsupport::reportValue(run.report, "accepted"), QStringLiteral("0"));
            // Together with accepted=0 this rules out a reader that refuses the file after it has
            // already altered the open project.
            EXPECT_EQ(testsupport::reportValue(run.report, "kept"), QStringLiteral("1"));
            const QString said = testsupport::reportValue(run.report, "said");
            EXPECT_FALSE(said.trimmed().isEmpty()) << "refused without a word";
            // The match is case-sensitive, so rewording a reader's message can fail here. An empty
            // reason is contained in any text, which leaves "empty" and "cut" with only the check
            // above.
            EXPECT_TRUE(said.contains(QLatin1String(kind.reason))) << said.toStdString();
            QFile::remove(path);
        }
    }
}
