// The program's file dialog: the request the file-dialog program is given (read back from the
// scriptable stand-in's record), the answers, exit codes and failures it can come back with,
// the window staying alive while it runs, the save-name completion through the program and
// through Qt's own dialog (real, non-native, driven through its widgets offscreen), and the
// request file no other user can redirect or forge.

#include "ui/dialogs/FileDialog.h"

#include "core/AppGlobals.h"
#include "core/LogHandler.h"
#include "core/MessageBoxes.h"
#include "ui/prefs/AppPrefs.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

namespace {

constexpr int kPollMs = 5;
constexpr int kGiveUpMs = 10000;

const QString kImages = QStringLiteral("Images (*.png *.jpg)");
const QString kSvg = QStringLiteral("SVG files (*.svg)");
const QString kAll = QStringLiteral("All files (*.*)");
const QString kProjects = QStringLiteral("Kerfora projects (*.kfpj)");

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// Acts on the next Qt file dialog once it is up, from a timer inside its event loop, and keeps
// what it showed. A dialog still open kGiveUpMs after it appeared is rejected with a failure.
class NextFileDialog
{
public:
    explicit NextFileDialog(std::function<void(QFileDialog &)> act) : act(std::move(act))
    {
        timer.setInterval(kPollMs);
        QObject::connect(&timer, &QTimer::timeout, [this] { poll(); });
        timer.start();
    }
    bool seen = false;
    QString shownFilter;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    bool nonNative = false;

private:
    void poll()
    {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer.stop();
        seen = true;
        shownFilter = dialog->selectedNameFilter();
        acceptMode = dialog->acceptMode();
        fileMode = dialog->fileMode();
        nonNative = dialog->testOption(QFileDialog::DontUseNativeDialog);
        QTimer::singleShot(kGiveUpMs, dialog, [dialog] {
            ADD_FAILURE() << "the file dialog stayed open";
            dialog->reject();
        });
        act(*dialog);
    }

    std::function<void(QFileDialog &)> act;
    QTimer timer;
};

void cancel(QFileDialog &dialog)
{
    QTest::keyClick(&dialog, Qt::Key_Escape);
}

// Types name into the file name field, picks the filter at filterRow when given, and clicks the
// accept button, as the user would.
void typeAndAccept(QFileDialog &dialog, const QString &name, int filterRow = -1)
{
    if (filterRow >= 0) {
        auto *types = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        types->setCurrentIndex(filterRow);
        // activated is what the dialog listens to, as for a pick with the mouse.
        emit types->activated(filterRow);
    }
    auto *field = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->clear();
    // Several names go in at once: typed one key at a time, the completer would take over
    // after the first one.
    if (name.contains(QLatin1Char('"')))
        field->setText(name);
    else
        QTest::keyClicks(field, name);
    auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    QPushButton *accept = buttons->button(dialog.acceptMode() == QFileDialog::AcceptSave
                                              ? QDialogButtonBox::Save
                                              : QDialogButtonBox::Open);
    ASSERT_NE(accept, nullptr);
    ASSERT_TRUE(accept->isEnabled());
    QTest::mouseClick(accept, Qt::LeftButton);
}

class FileDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        record = scratch.filePath(QStringLiteral("record"));
        prefs.UseExternalFileDialog = true;
        prefs.BypassSystemDialogs = false;
        appGlobals.prefs = &prefs;
        setFileDialogProgram(QStringLiteral(KF_FAKE_FILE_DIALOG));
        qputenv("KF_FAKE_DIALOG_RECORD", record.toLocal8Bit());
    }
    void TearDown() override
    {
        for (const char *name : {"KF_FAKE_DIALOG_RECORD", "KF_FAKE_DIALOG_ANSWER",
                                 "KF_FAKE_DIALOG_EXIT", "KF_FAKE_DIALOG_SLEEP_MS",
                                 "KF_FAKE_DIALOG_CRASH"})
            qunsetenv(name);
        setFileDialogProgram(QString());
        appGlobals.prefs = nullptr;
        fileLoggingOn = false;
    }

    // The stand-in rewrites the request with bytes (nothing when empty) and exits with code.
    void script(const QByteArray &answer, int code, bool crash = false)
    {
        const QString answerFile = scratch.filePath(QStringLiteral("answer"));
        if (answer.isEmpty()) {
            qunsetenv("KF_FAKE_DIALOG_ANSWER");
        } else {
            writeAll(answerFile, answer);
            qputenv("KF_FAKE_DIALOG_ANSWER", answerFile.toLocal8Bit());
        }
        qputenv("KF_FAKE_DIALOG_EXIT", QByteArray::number(code));
        if (crash)
            qputenv("KF_FAKE_DIALOG_CRASH", "1");
        else
            qunsetenv("KF_FAKE_DIALOG_CRASH");
        QFile::remove(record);
        QFile::remove(record + QStringLiteral(".args"));
    }

    QStringList recordedArgs() const
    {
        return QString::fromUtf8(readAll(record + QStringLiteral(".args")))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The name the request file would have if it were named after the process id alone.
    static QString predictableName()
    {
        return QDir::tempPath() + QStringLiteral("/KerforaFileDialog_%1.txt")
                                      .arg(QCoreApplication::applicationPid(), 0, 16);
    }

    QTemporaryDir scratch;
    QString record;
    AppPrefs prefs;
};

} // namespace

// The request lines in their order and form, byte for byte as the program reads them, and the
// program's one argument: the request file, gone once the call is over.
TEST_F(FileDialogTest, RequestFileByteForByte)
{
    QWidget window;
    window.show();
    const QByteArray owner = QByteArray::number(qint64(window.effectiveWinId()));
    ASSERT_NE(owner, "0");
    const QStringList twoFilters{kImages, kAll};
    const QByteArray twoPairs = "F:Images (*.png *.jpg)|*.png;*.jpg|All files (*.*)|*.*\n";
    struct Case
    {
        const char *name;
        QWidget *parent;
        QString caption;
        QStringList filters;
        int filterIndex;
        QString folder;
        int mode;
        QString fileName;
        QString suffix;
        QByteArray want;
    };
    const Case cases[] = {
        {"open one, no parent", nullptr, "Open", twoFilters, 1, "/home/ann/pictures",
         MessageBoxes::OpenOneFile, {}, {},
         "KFDLG\nH:0\nM:O\nO:S\nT:Open\n" + twoPairs + "I:1\nP:\\home\\ann\\pictures\n"},
        {"open several, parent", &window, "Import", twoFilters, 0, "/srv/cuts/",
         MessageBoxes::OpenFiles, {}, {},
         "KFDLG\nH:" + owner + "\nM:O\nO:M\nT:Import\n" + twoPairs + "I:0\nP:\\srv\\cuts\\\n"},
        {"save with name and suffix", nullptr, "Save Project", {kProjects}, 0, "/home/ann",
         MessageBoxes::SaveFile, "plan", "kfpj",
         "KFDLG\nH:0\nM:S\nT:Save Project\nE:kfpj\nF:Kerfora projects (*.kfpj)|*.kfpj\nI:0\n"
         "P:\\home\\ann\nN:plan\n"},
        {"save without name or suffix", nullptr, "Export", twoFilters, 0, "",
         MessageBoxes::SaveFile, {}, {}, "KFDLG\nH:0\nM:S\nT:Export\n" + twoPairs + "I:0\nP:\n"},
        {"save, name and no suffix", &window, QString::fromUtf8("Exportér"), {kSvg}, 0, "/tmp",
         MessageBoxes::SaveFile, QString::fromUtf8("tegning ø.svg"), {},
         "KFDLG\nH:" + owner + "\nM:S\nT:Export\xc3\xa9r\nF:SVG files (*.svg)|*.svg\nI:0\n"
         "P:\\tmp\nN:tegning \xc3\xb8.svg\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        script({}, -1);
        int index = c.filterIndex;
        EXPECT_TRUE(runFileDialog(c.parent, c.caption, c.filters, &index, c.folder, c.mode,
                                  c.fileName, c.suffix)
                        .isEmpty());
        EXPECT_EQ(readAll(record), c.want);
        const QStringList args = recordedArgs();
        ASSERT_EQ(args.size(), 1);
        EXPECT_FALSE(QFileInfo::exists(args.first())) << "the request file stayed behind";
    }
}

// Every way the program can come back, and what the call answers: the paths (byte-order mark,
// blanks, empty lines, "\" read as "/"), the chosen filter from the exit code, a cancel without
// a fall-back, and Qt's dialog (cancelled here) whenever the exchange did not give an answer.
TEST_F(FileDialogTest, AnswersOfTheProgram)
{
    const QStringList filters{kImages, kSvg, kAll};
    const QByteArray bom = "\xef\xbb\xbf";
    struct Case
    {
        const char *name;
        int mode;
        QByteArray answer; // empty: the request is left as it is
        int code;
        bool crash;
        const char *program; // null: the stand-in; else a file name in the scratch folder
        QStringList want;
        int wantIndex;                  // the call starts with 1
        std::optional<QString> qtShown; // the filter Qt's dialog preselected; none: not shown
        QStringList logged;             // with file logging on
    };
    const QString folder = QStringLiteral("C:/Users/ann/cuts");
    // A file that exists but cannot be run.
    writeAll(scratch.filePath(QStringLiteral("not-executable")), "#!/bin/sh\n");
    const Case cases[] = {
        {"one path", MessageBoxes::OpenOneFile, bom + "C:\\Users\\ann\\cuts\\gear.svg\r\n", 1,
         false, nullptr, {folder + "/gear.svg"}, 1, std::nullopt, {}},
        {"three files of one folder", MessageBoxes::OpenFiles,
         bom + "C:\\Users\\ann\\cuts\\a.png\r\n\r\n  C:\\Users\\ann\\cuts\\b.png \t\r\n"
               "C:\\Users\\ann\\cuts\\c d.jpg\r\n",
         0, false, nullptr, {folder + "/a.png", folder + "/b.png", folder + "/c d.jpg"}, 0,
         std::nullopt, {}},
        {"exit code 2 chooses the third filter", MessageBoxes::OpenOneFile,
         bom + "/home/ann/x.dxf\r\n", 2, false, nullptr, {"/home/ann/x.dxf"}, 2, std::nullopt,
         {}},
        {"-1 cancelled", MessageBoxes::OpenOneFile, {}, -1, false, nullptr, {}, 1, std::nullopt,
         {}},
        {"-2 request unreadable", MessageBoxes::OpenFiles, {}, -2, false, nullptr, {}, 1,
         std::nullopt, {}},
        {"-3 empty selection", MessageBoxes::OpenFiles, bom + "\r\n", -3, false, nullptr, {}, 1,
         std::nullopt, {}},
        {"still KFDLG: Qt's dialog with the exit code's filter", MessageBoxes::OpenOneFile, {},
         2, false, nullptr, {}, 2, kAll, {}},
        {"crash after answering", MessageBoxes::OpenOneFile, bom + "/home/ann/a.svg\r\n", 0,
         true, nullptr, {"/home/ann/a.svg"}, 1, kSvg,
         {"KFFileDlg process launch error", "Args:"}},
        {"missing program", MessageBoxes::OpenOneFile, {}, 0, false, "filepicker", {}, 1, kSvg,
         {"filepicker not found at"}},
        {"program that cannot start", MessageBoxes::OpenOneFile, {}, 0, false, "not-executable",
         {}, 1, kSvg, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        script(c.answer, c.code, c.crash);
        setFileDialogProgram(c.program ? scratch.filePath(QString::fromLatin1(c.program))
                                       : QStringLiteral(KF_FAKE_FILE_DIALOG));
        testsupport::LogCapture log;
        fileLoggingOn = true;
        NextFileDialog qt(cancel);
        int index = 1;
        const QStringList got = runFileDialog(nullptr, QStringLiteral("Open"), filters, &index,
                                              QDir::tempPath(), c.mode, {}, {});
        fileLoggingOn = false;
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(index, c.wantIndex);
        EXPECT_EQ(qt.seen, c.qtShown.has_value());
        if (c.qtShown) {
            EXPECT_EQ(qt.shownFilter, *c.qtShown);
        }
        for (const QString &line : c.logged) {
            EXPECT_TRUE(log.contains(line)) << log.messages().join('\n').toStdString();
        }
        // The stand-in ran exactly when it could be started.
        EXPECT_EQ(QFileInfo::exists(record), !c.program);
    }
}

// The window's timers go on firing while the program shows its dialog.
TEST_F(FileDialogTest, TimersFireWhileTheProgramRuns)
{
    script("\xef\xbb\xbf/home/ann/a.svg\r\n", 0);
    qputenv("KF_FAKE_DIALOG_SLEEP_MS", "1000");
    int ticks = 0;
    QTimer timer;
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    QElapsedTimer took;
    took.start();
    int index = 0;
    EXPECT_EQ(runFileDialog(nullptr, QStringLiteral("Open"), {kSvg}, &index, QString(),
                            MessageBoxes::OpenOneFile, {}, {}),
              QStringList{"/home/ann/a.svg"});
    EXPECT_GE(took.elapsed(), 1000);
    // 20 intervals fit into the second; half of them is plenty to show the loop never blocked.
    EXPECT_GE(ticks, 10);
}

// The first path of a save dialog gets an extension when it needs one, the same whether the
// program or Qt's dialog chose it.
TEST_F(FileDialogTest, SaveCompletionThroughBothPaths)
{
    struct Case
    {
        QStringList filters;
        int filterIndex;
        QString suffix;
        QString typed;
        QString want;
    };
    const Case cases[] = {
        {{kImages, kAll}, 0, {}, "photo", "photo.png"},
        {{kImages, kAll}, 0, {}, "photo.JPG", "photo.JPG"},
        {{kImages, kAll}, 1, {}, "notes", "notes"},
        {{kProjects}, 0, "kfpj", "plan", "plan.kfpj"},
        {{kProjects}, 0, "kfpj", "plan.KFPJ", "plan.KFPJ"},
        {{kImages, kSvg}, 0, {}, "drawing.svg", "drawing.svg"},
        {{kProjects, kSvg}, 0, "kfpj", "drawing.svg", "drawing.svg"},
        {{kImages, kAll}, 0, {}, "scan.v2", "scan.v2.png"},
        {{kProjects}, 0, "kfpj", "plan.v2", "plan.v2.kfpj"},
    };
    const QString folder = scratch.path();
    for (const bool viaProgram : {true, false}) {
        prefs.BypassSystemDialogs = !viaProgram;
        for (const Case &c : cases) {
            SCOPED_TRACE((viaProgram ? "program: " : "Qt: ") + c.typed.toStdString() + " in " +
                         c.filters.join(',').toStdString());
            script("\xef\xbb\xbf" + (folder + '/' + c.typed).toUtf8() + "\r\n", c.filterIndex);
            NextFileDialog qt([&](QFileDialog &d) { typeAndAccept(d, c.typed); });
            int index = c.filterIndex;
            EXPECT_EQ(runFileDialog(nullptr, QStringLiteral("Save"), c.filters, &index, folder,
                                    MessageBoxes::SaveFile, {}, c.suffix),
                      QStringList{folder + '/' + c.want});
            EXPECT_EQ(qt.seen, !viaProgram);
            EXPECT_EQ(index, c.filterIndex);
        }
    }
}

// Qt's dialog is the real, non-native one in the mode asked for; the filter picked in its
// filter box comes back and leads the completion; cancelling answers nothing and leaves the
// filter index alone.
TEST_F(FileDialogTest, QtDialogThroughItsWidgets)
{
    prefs.BypassSystemDialogs = true;
    const QString folder = scratch.path();
    writeAll(scratch.filePath(QStringLiteral("a.svg")), "<svg/>");
    writeAll(scratch.filePath(QStringLiteral("b.svg")), "<svg/>");

    {
        SCOPED_TRACE("save, SVG picked in the filter box");
        NextFileDialog qt([](QFileDialog &d) { typeAndAccept(d, QStringLiteral("drawing"), 1); });
        int index = 0;
        EXPECT_EQ(runFileDialog(nullptr, QStringLiteral("Export"), {kImages, kSvg}, &index,
                                folder, MessageBoxes::SaveFile, {}, {}),
                  QStringList{folder + "/drawing.svg"});
        EXPECT_EQ(index, 1);
        EXPECT_TRUE(qt.nonNative);
        EXPECT_EQ(qt.acceptMode, QFileDialog::AcceptSave);
        EXPECT_EQ(qt.shownFilter, kImages);
    }
    {
        SCOPED_TRACE("open several");
        NextFileDialog qt([](QFileDialog &d) { typeAndAccept(d, "\"a.svg\" \"b.svg\""); });
        int index = 1;
        EXPECT_EQ(runFileDialog(nullptr, QStringLiteral("Import"), {kImages, kSvg}, &index,
                                folder, MessageBoxes::OpenFiles, {}, {}),
                  (QStringList{folder + "/a.svg", folder + "/b.svg"}));
        EXPECT_EQ(qt.acceptMode, QFileDialog::AcceptOpen);
        EXPECT_EQ(qt.fileMode, QFileDialog::ExistingFiles);
        EXPECT_EQ(qt.shownFilter, kSvg);
        EXPECT_EQ(index, 1);
    }
    {
        SCOPED_TRACE("open one, cancelled");
        NextFileDialog qt(cancel);
        int index = 1;
        EXPECT_TRUE(runFileDialog(nullptr, QStringLiteral("Open"), {kImages, kSvg}, &index,
                                  folder, MessageBoxes::OpenOneFile, {}, {})
                        .isEmpty());
        EXPECT_TRUE(qt.seen);
        EXPECT_EQ(qt.fileMode, QFileDialog::ExistingFile);
        EXPECT_EQ(index, 1);
    }
}

// The request file is the caller's alone: created owner-only under a name of its own, never
// through a link planted at the name the process id alone would give, and a line end inside a
// value cannot add a request line.
TEST_F(FileDialogTest, RequestFileCannotBeRedirectedOrForged)
{
    const QString victim = scratch.filePath(QStringLiteral("victim.txt"));
    writeAll(victim, "keep me\n");
    const QString planted = predictableName();
    QFile::remove(planted);
    ASSERT_TRUE(QFile::link(victim, planted));

    script({}, -1);
    int index = 0;
    runFileDialog(nullptr, QStringLiteral("Open\nM:S\r\nN:evil"), {QStringLiteral("SVG\nI:7 (*.svg)")}, &index,
                  QStringLiteral("/home/ann\n"), MessageBoxes::OpenOneFile,
                  QStringLiteral("a\rb"), QStringLiteral("svg\n"));

    EXPECT_EQ(readAll(record),
              "KFDLG\nH:0\nM:O\nO:S\nT:Open M:S  N:evil\nE:svg \n"
              "F:SVG I:7 (*.svg)|*.svg\nI:0\nP:\\home\\ann \nN:a b\n");
    EXPECT_EQ(readAll(record + QStringLiteral(".mode")), "600\n");
    const QStringList args = recordedArgs();
    ASSERT_EQ(args.size(), 1);
    const QRegularExpression unique(
        QStringLiteral("^%1/KerforaFileDialog_%2_[^/]{6}\\.txt$")
            .arg(QRegularExpression::escape(QDir::tempPath()))
            .arg(QCoreApplication::applicationPid(), 0, 16));
    EXPECT_TRUE(unique.match(args.first()).hasMatch()) << args.first().toStdString();

    EXPECT_EQ(QFileInfo(planted).symLinkTarget(), victim);
    EXPECT_EQ(readAll(victim), "keep me\n");
    QFile::remove(planted);
}
