// The program's message boxes, drawn for real (offscreen) and answered from a timer inside
// their own event loop: keys, defaults, Escape and closing for the three kinds, their widths,
// the picture each wrapper shows, the default parent, and a model question and a model's file
// request reaching them.

#include "ui/dialogs/FileDialog.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/WidgetMessageBoxes.h"
#include "ui/mainwindow/MainWindowPointer.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/shapeops/NestJob.h"

#include "core/AppGlobals.h"
#include "core/geometry/Matrix2x3.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeSelection.h"
#include "planning/CutBuilder.h"

#include "support/FakeProtocol.h"
#include "support/PathBuilders.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/UrlCatcher.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <functional>
#include <optional>

namespace {

// How long a box may take to open, and to close once answered.
constexpr int kPollMs = 5;
constexpr int kGiveUpMs = 5000;

QPushButton *buttonWithText(QMessageBox &box, const QString &text)
{
    for (QAbstractButton *b : box.buttons())
        if (b->text() == text)
            return qobject_cast<QPushButton *>(b);
    return nullptr;
}

// Runs act on the next message box that opens, once it is the active window as the user's
// keys need, from a timer while the box's event loop runs. A box that does not become active,
// or is still open kGiveUpMs after act, is closed with a failure, so a wrong answer cannot
// hang the test.
class NextBox
{
public:
    explicit NextBox(std::function<void(QMessageBox &)> act) : act(std::move(act))
    {
        timer.setInterval(kPollMs);
        QObject::connect(&timer, &QTimer::timeout, [this] { poll(); });
        timer.start();
    }
    bool seen = false;

private:
    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (!waiting.isValid())
            waiting.start();
        if (!box->isActiveWindow()) {
            if (waiting.elapsed() > kGiveUpMs) {
                timer.stop();
                ADD_FAILURE() << "the box never became the active window";
                box->done(-1);
            }
            return;
        }
        timer.stop();
        seen = true;
        QTimer::singleShot(kGiveUpMs, box, [box] {
            ADD_FAILURE() << "the box stayed open after it was answered";
            box->done(-1);
        });
        act(*box);
    }

    std::function<void(QMessageBox &)> act;
    QTimer timer;
    QElapsedTimer waiting;
};

enum class Act { Return, Escape, KeyY, KeyN, KeyO, Close, Click };

// Keys go where the user's would, to the widget with the keyboard focus; Click presses the
// button labelled clickText.
void perform(QMessageBox &box, Act act, const QString &clickText = {})
{
    QWidget *target = box.focusWidget() ? box.focusWidget() : &box;
    switch (act) {
    case Act::Return: QTest::keyClick(target, Qt::Key_Return); break;
    case Act::Escape: QTest::keyClick(target, Qt::Key_Escape); break;
    case Act::KeyY: QTest::keyClick(target, Qt::Key_Y); break;
    case Act::KeyN: QTest::keyClick(target, Qt::Key_N); break;
    case Act::KeyO: QTest::keyClick(target, Qt::Key_O); break;
    case Act::Close: box.close(); break;
    case Act::Click: {
        QPushButton *b = buttonWithText(box, clickText);
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
        break;
    }
    }
}

const QString kTitle = QStringLiteral("Title");
const QString kText = QStringLiteral("Some text.");
const QString kFirst = QStringLiteral("Continue");
const QString kSecond = QStringLiteral("Show me");
const QString kThird = QStringLiteral("Cancel");
const QString kOther = QStringLiteral("Discard");

} // namespace

// Runs first in this file, while nothing has loaded the pictures yet: the plain box shows no
// picture and reads none.
TEST(MessageBox, PlainMessageShowsAndLoadsNoPicture)
{
    const int loadsBefore = messageIconFileLoads();
    bool iconNull = false;
    NextBox next([&](QMessageBox &box) {
        iconNull = box.iconPixmap().isNull();
        EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
        perform(box, Act::Escape);
    });
    EXPECT_FALSE(showPlainMessage(kTitle, kText, true, true));
    EXPECT_TRUE(next.seen);
    EXPECT_TRUE(iconNull);
    EXPECT_EQ(messageIconFileLoads(), loadsBefore);
}

// Each box kind under each way of answering it, with the answer its caller gets.
TEST(MessageBox, KeysDefaultsAndEscapeGiveTheAnswers)
{
    struct Case
    {
        const char *name;
        std::function<int()> show;
        Act act;
        int want;
        QString click = {}; // the button Click presses
    };
    auto yesNo = [](bool defaultYes) {
        return [defaultYes] { return int(showQuestionMessage(kTitle, kText, true, defaultYes)); };
    };
    auto okOrChoice = [](bool defaultOk) {
        return [defaultOk] { return int(showWarningOkOrChoice(kTitle, kText, kOther, defaultOk)); };
    };
    auto threeChoice = [](int defaultChoice) {
        return [defaultChoice] {
            return showWarningThreeChoice(kTitle, kText, kFirst, kSecond, kThird, defaultChoice);
        };
    };
    const auto threeOrClose = [] {
        return showWarningThreeChoiceOrClose(kTitle, kText, kFirst, kSecond, kThird, 0);
    };
    const Case cases[] = {
        {"Yes/No, default Yes, Return", yesNo(true), Act::Return, 1},
        {"Yes/No, default No, Return", yesNo(false), Act::Return, 0},
        {"Yes/No, default Yes, Escape", yesNo(true), Act::Escape, 0},
        {"Yes/No, default No, Escape", yesNo(false), Act::Escape, 0},
        {"Yes/No, default No, Y", yesNo(false), Act::KeyY, 1},
        {"Yes/No, default Yes, N", yesNo(true), Act::KeyN, 0},
        {"Yes/No, default Yes, closed", yesNo(true), Act::Close, 0},
        {"OK only, Return", [] { return int(showInfoMessage(kTitle, kText)); }, Act::Return, 1},
        {"OK only, closed", [] { return int(showCriticalMessage(kTitle, kText)); }, Act::Close, 1},
        {"OK-or-choice, default OK, Return", okOrChoice(true), Act::Return, 1},
        {"OK-or-choice, default second, Return", okOrChoice(false), Act::Return, 0},
        {"OK-or-choice, default second, Escape", okOrChoice(false), Act::Escape, 1},
        {"OK-or-choice, default second, O", okOrChoice(false), Act::KeyO, 1},
        {"OK-or-choice, second button", okOrChoice(true), Act::Click, 0, kOther},
        {"OK-or-choice, default second, closed", okOrChoice(false), Act::Close, 1},
        {"three choices, default 0, Return", threeChoice(0), Act::Return, 0},
        {"three choices, default 1 is the third, Return", threeChoice(1), Act::Return, 2},
        {"three choices, default 2 is the second, Return", threeChoice(2), Act::Return, 1},
        // No default of ours: the toolkit makes the first button of the focus chain the
        // default when the box opens, which is the accept button, the first.
        {"three choices, default 7 (none), Return", threeChoice(7), Act::Return, 0},
        {"three choices, default 0, Escape", threeChoice(0), Act::Escape, 2},
        {"three choices, default 2, Escape", threeChoice(2), Act::Escape, 2},
        {"three choices, default 0, closed", threeChoice(0), Act::Close, 2},
        {"three choices, first button", threeChoice(1), Act::Click, 0, kFirst},
        {"three choices, second button", threeChoice(0), Act::Click, 1, kSecond},
        // The variant whose third answer must be chosen: Escape and closing answer none.
        {"three choices or close, Escape", threeOrClose, Act::Escape, MessageBoxes::kBoxClosed},
        {"three choices or close, closed", threeOrClose, Act::Close, MessageBoxes::kBoxClosed},
        {"three choices or close, third button", threeOrClose, Act::Click, 2, kThird},
        {"three choices or close, default 0, Return", threeOrClose, Act::Return, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NextBox next([&](QMessageBox &box) { perform(box, c.act, c.click); });
        EXPECT_EQ(c.show(), c.want);
        EXPECT_TRUE(next.seen);
    }
}

namespace {

// Labels whose mnemonics are other letters than the keys Y, N and O.
class MovedMnemonics : public QTranslator
{
public:
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (qstrcmp(context, "MessageBox") != 0)
            return {};
        if (qstrcmp(source, "&Yes") == 0)
            return QStringLiteral("&Ja");
        if (qstrcmp(source, "&No") == 0)
            return QStringLiteral("N&ein");
        if (qstrcmp(source, "&Ok") == 0)
            return QStringLiteral("&Gut");
        return {};
    }
    bool isEmpty() const override { return false; }
};

} // namespace

// The button texts are translated, and Y, N and O still answer when a translation gives the
// labels other mnemonics.
TEST(MessageBox, KeysOutliveTranslatedLabels)
{
    MovedMnemonics translator;
    QCoreApplication::installTranslator(&translator);
    struct Case
    {
        const char *name;
        std::function<int()> show;
        Act act;
        QStringList labels; // sorted
        int want;
    };
    const QStringList yesNo = {QStringLiteral("&Ja"), QStringLiteral("N&ein")};
    const QStringList okOther = {QStringLiteral("&Gut"), kOther};
    const Case cases[] = {
        {"Y", [] { return int(showQuestionMessage(kTitle, kText, true, false)); }, Act::KeyY, yesNo,
         1},
        {"N", [] { return int(showQuestionMessage(kTitle, kText, true, true)); }, Act::KeyN, yesNo,
         0},
        {"O", [] { return int(showWarningOkOrChoice(kTitle, kText, kOther, false)); }, Act::KeyO,
         okOther, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList labels;
        NextBox next([&](QMessageBox &box) {
            for (QAbstractButton *b : box.buttons())
                labels.append(b->text());
            perform(box, c.act);
        });
        EXPECT_EQ(c.show(), c.want);
        ASSERT_TRUE(next.seen);
        labels.sort();
        EXPECT_EQ(labels, c.labels);
    }
    QCoreApplication::removeTranslator(&translator);
}

// What the user sees before answering: the default button, the button texts in their roles,
// the minimum widths and the second button's room, for each kind.
TEST(MessageBox, ButtonsDefaultsAndWidths)
{
    struct Seen
    {
        QStringList buttons;
        QString defaultButton;
        int width = 0;
        bool secondHasRoom = true;
    };
    struct Case
    {
        const char *name;
        std::function<void()> show;
        QStringList buttons; // sorted
        QString defaultButton;
        int minWidth;
        QString roomyButton; // the button that needs its size hint + 20 px, if any
    };
    const QString longSecond = QStringLiteral("Open the machine settings and check them all first");
    const Case cases[] = {
        {"Yes/No, default No",
         [] { showWarningMessage(kTitle, kText, true, false); },
         {QStringLiteral("&No"), QStringLiteral("&Yes")},
         QStringLiteral("&No"),
         0,
         {}},
        {"OK only",
         [] { showSuccessMessage(kTitle, kText); },
         {QStringLiteral("OK")},
         QStringLiteral("OK"),
         0,
         {}},
        {"OK-or-choice, default OK",
         [] { showCriticalOkOrChoice(kTitle, kText, kOther, true); },
         {QStringLiteral("&Ok"), kOther},
         QStringLiteral("&Ok"),
         400,
         kOther},
        {"OK-or-choice, long second text",
         [&] { showWarningOkOrChoice(kTitle, QStringLiteral("Short."), longSecond, false); },
         {QStringLiteral("&Ok"), longSecond},
         longSecond,
         400,
         longSecond},
        {"three choices, default 1",
         [] { showQuestionThreeChoice(kTitle, kText, kFirst, kSecond, kThird, 1); },
         {kThird, kFirst, kSecond},
         kThird,
         500,
         {}},
        {"three choices, default 2",
         [] { showCriticalThreeChoice(kTitle, kText, kFirst, kSecond, kThird, 2); },
         {kThird, kFirst, kSecond},
         kSecond,
         500,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Seen seen;
        NextBox next([&](QMessageBox &box) {
            for (QAbstractButton *b : box.buttons()) {
                seen.buttons.append(b->text());
                auto *pb = qobject_cast<QPushButton *>(b);
                if (pb && pb->isDefault())
                    seen.defaultButton = pb->text();
                if (b->text() == c.roomyButton)
                    seen.secondHasRoom = b->width() >= b->sizeHint().width() + 20;
            }
            seen.width = box.width();
            perform(box, Act::Escape);
        });
        c.show();
        ASSERT_TRUE(next.seen);
        seen.buttons.sort();
        QStringList want = c.buttons;
        want.sort();
        EXPECT_EQ(seen.buttons, want);
        EXPECT_EQ(seen.defaultButton, c.defaultButton);
        EXPECT_GE(seen.width, c.minWidth);
        EXPECT_TRUE(seen.secondHasRoom);
    }
}

// Each wrapper shows its own picture and no standard icon; the pictures are read once.
TEST(MessageBox, EachWrapperShowsItsPictureLoadedOnce)
{
    struct Case
    {
        const char *name;
        std::function<void()> show;
        MessageIcon icon;
    };
    const Case cases[] = {
        {"showInfoMessage", [] { showInfoMessage(kTitle, kText); }, MessageIcon::Information},
        {"showQuestionMessage", [] { showQuestionMessage(kTitle, kText); }, MessageIcon::Question},
        {"showWarningMessage", [] { showWarningMessage(kTitle, kText); }, MessageIcon::Warning},
        {"showCriticalMessage", [] { showCriticalMessage(kTitle, kText); }, MessageIcon::Critical},
        {"showSuccessMessage", [] { showSuccessMessage(kTitle, kText); }, MessageIcon::Success},
        {"showQuestionThreeChoice",
         [] { showQuestionThreeChoice(kTitle, kText, kFirst, kSecond, kThird, 0); },
         MessageIcon::Question},
        {"showWarningThreeChoice",
         [] { showWarningThreeChoice(kTitle, kText, kFirst, kSecond, kThird, 0); },
         MessageIcon::Warning},
        {"showCriticalThreeChoice",
         [] { showCriticalThreeChoice(kTitle, kText, kFirst, kSecond, kThird, 0); },
         MessageIcon::Critical},
        {"showWarningOkOrChoice", [] { showWarningOkOrChoice(kTitle, kText, kOther); },
         MessageIcon::Warning},
        {"showCriticalOkOrChoice", [] { showCriticalOkOrChoice(kTitle, kText, kOther); },
         MessageIcon::Critical},
    };
    // The five pictures differ from each other, so a wrong one cannot pass for the right one.
    QList<QImage> pictures;
    for (MessageIcon icon : {MessageIcon::Information, MessageIcon::Question, MessageIcon::Warning,
                             MessageIcon::Critical, MessageIcon::Success}) {
        const QImage picture = messageIcon(icon).toImage();
        EXPECT_EQ(picture.size(), QSize(64, 64));
        EXPECT_FALSE(pictures.contains(picture));
        pictures.append(picture);
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage shown;
        QMessageBox::Icon standard = QMessageBox::Information;
        NextBox next([&](QMessageBox &box) {
            shown = box.iconPixmap().toImage();
            standard = box.icon();
            perform(box, Act::Escape);
        });
        c.show();
        ASSERT_TRUE(next.seen);
        EXPECT_EQ(standard, QMessageBox::NoIcon);
        EXPECT_EQ(shown, messageIcon(c.icon).toImage());
    }
    EXPECT_TRUE(messageIconsLoaded());
    EXPECT_EQ(messageIconFileLoads(), 1);
}

// No parent before the main window exists, the main window while it does, and a given
// parent over both.
TEST(MessageBox, DefaultParentIsTheMainWindowWhileItExists)
{
    QMainWindow window;
    QWidget other;
    struct Case
    {
        const char *name;
        QMainWindow *mainWindow;
        QWidget *parent;
        QWidget *want;
    };
    const Case cases[] = {
        {"before the main window", nullptr, nullptr, nullptr},
        {"with the main window", &window, nullptr, &window},
        {"with a parent given", &window, &other, &other},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        theMainWindow = c.mainWindow;
        QWidget *parent = &other; // anything but the expected answer
        NextBox next([&](QMessageBox &box) {
            parent = box.parentWidget();
            perform(box, Act::Escape);
        });
        showWarningMessage(kTitle, kText, false, true, c.parent);
        theMainWindow = nullptr;
        ASSERT_TRUE(next.seen);
        EXPECT_EQ(parent, c.want);
    }
}

// The model's questions reach the real boxes once they are installed: the duplicate-shapes
// check of a build asks with Continue, Show me and Cancel, Cancel the default, and Escape
// cancels the build.
TEST(MessageBox, BuildPreflightQuestionReachesTheRealBox)
{
    WidgetMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed(boxes);
    LaserDocument doc;
    buildDefaultCutLayers();
    appGlobals.document = &doc;
    appGlobals.device = nullptr;
    appGlobals.selection->clear();
    DeviceDefinition device;
    testsupport::FakeProtocol protocol;
    protocol.setDevice(&device);
    for (int i = 0; i < 2; ++i) {
        PathShape *square = fixtures::rect(0, 0, 10, 10).release();
        square->cutSetting = cutSettingAt(1, false);
        doc.addShape(square, true);
    }
    QList<Shape *> shapes;
    for (Shape *s = doc.firstShape(); s; s = s->nextShape())
        shapes.append(s);

    QStringList buttons;
    QString defaultButton;
    QString title;
    NextBox next([&](QMessageBox &box) {
        title = box.windowTitle();
        for (QAbstractButton *b : box.buttons()) {
            buttons.append(b->text());
            auto *pb = qobject_cast<QPushButton *>(b);
            if (pb && pb->isDefault())
                defaultButton = pb->text();
        }
        perform(box, Act::Escape);
    });
    CutBuilder plan;
    plan.buildCuts(shapes, {0, 0}, &protocol, Matrix2x3::identity());

    protocol.setDevice(nullptr);
    appGlobals.selection->clear();
    appGlobals.document = nullptr;

    ASSERT_TRUE(next.seen);
    EXPECT_EQ(title, QStringLiteral("Duplicate shapes found"));
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{kThird, kFirst, kSecond}));
    EXPECT_EQ(defaultButton, kThird);
    EXPECT_TRUE(plan.cancelled);
}

// The recorder the model's tests use reads each question as the real box draws it: the same
// buttons and the same default for every kind and default.
TEST(MessageBox, RecorderAgreesWithTheRealBoxes)
{
    struct Case
    {
        const char *name;
        std::function<void(MessageBoxes &)> ask;
    };
    const Case cases[] = {
        {"Yes/No, default Yes",
         [](MessageBoxes &m) { m.showQuestionMessage(kTitle, kText, true, true); }},
        {"Yes/No, default No",
         [](MessageBoxes &m) { m.showPlainMessage(kTitle, kText, true, false); }},
        {"OK-or-choice, default OK",
         [](MessageBoxes &m) { m.showWarningOkOrChoice(kTitle, kText, kOther, true); }},
        {"OK-or-choice, default second",
         [](MessageBoxes &m) { m.showCriticalOkOrChoice(kTitle, kText, kOther, false); }},
        {"three choices, 0",
         [](MessageBoxes &m) {
             m.showWarningThreeChoice(kTitle, kText, kFirst, kSecond, kThird, 0);
         }},
        {"three choices, 1",
         [](MessageBoxes &m) {
             m.showQuestionThreeChoice(kTitle, kText, kFirst, kSecond, kThird, 1);
         }},
        {"three choices, 2",
         [](MessageBoxes &m) {
             m.showCriticalThreeChoice(kTitle, kText, kFirst, kSecond, kThird, 2);
         }},
    };
    // The recorder leaves out the mnemonics of the button texts.
    auto plain = [](QString text) { return text.remove(QLatin1Char('&')); };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScriptedMessageBoxes recorder;
        c.ask(recorder);
        ASSERT_EQ(recorder.shown.size(), 1);

        WidgetMessageBoxes real;
        QStringList buttons;
        QString defaultButton;
        NextBox next([&](QMessageBox &box) {
            for (QAbstractButton *b : box.buttons()) {
                buttons.append(plain(b->text()));
                auto *pb = qobject_cast<QPushButton *>(b);
                if (pb && pb->isDefault())
                    defaultButton = plain(pb->text());
            }
            perform(box, Act::Escape);
        });
        c.ask(real);
        ASSERT_TRUE(next.seen);
        QStringList recorded = recorder.shown[0].buttons;
        recorded.sort();
        buttons.sort();
        EXPECT_EQ(buttons, recorded);
        EXPECT_EQ(defaultButton, recorder.shown[0].defaultButton);
    }
}

// The nesting hand-off asks for the nested file through the installed boxes, and the request
// reaches the file-dialog program with the hand-off's caption and its one filter, preselected.
TEST(MessageBox, NestedSvgImportReachesTheFileDialogProgram)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString record = folder.filePath(QStringLiteral("record"));
    qputenv("KF_FAKE_DIALOG_RECORD", record.toLocal8Bit());
    qputenv("KF_FAKE_DIALOG_EXIT", "-1");
    setFileDialogProgram(QStringLiteral(KF_FAKE_FILE_DIALOG));
    AppPrefs prefs;
    prefs.UseExternalFileDialog = true;
    appGlobals.prefs = &prefs;
    WidgetMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed(boxes);
    testsupport::UrlCatcher urls;
    buildDefaultCutLayers();
    auto shape = fixtures::rect(0, 0, 10, 10);
    shape->cutSetting = cutSettingAt(0, false);

    // OK to the waiting box; the program then cancels.
    NextBox waiting([](QMessageBox &box) { perform(box, Act::Return); });
    NestJob job;
    job.downloadFolder = folder.path();
    job.run({shape.get()});

    appGlobals.prefs = nullptr;
    setFileDialogProgram(QString());
    qunsetenv("KF_FAKE_DIALOG_RECORD");
    qunsetenv("KF_FAKE_DIALOG_EXIT");

    EXPECT_TRUE(waiting.seen);
    QFile request(record);
    ASSERT_TRUE(request.open(QIODevice::ReadOnly));
    EXPECT_EQ(request.readAll(),
              "KFDLG\nH:0\nM:O\nO:S\nT:Import Nested SVG\nF:SVG files (*.svg)|*.svg\nI:0\nP:" +
                  QString(folder.path()).replace(QLatin1Char('/'), QLatin1Char('\\')).toUtf8() +
                  "\n");
    EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
}

// Several filters joined by ";;" reach the file-dialog program as separate filters, the first
// one preselected, as the import dialog offers them.
TEST(MessageBox, JoinedFiltersReachTheFileDialogProgramOneByOne)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString record = folder.filePath(QStringLiteral("record"));
    qputenv("KF_FAKE_DIALOG_RECORD", record.toLocal8Bit());
    qputenv("KF_FAKE_DIALOG_EXIT", "-1");
    setFileDialogProgram(QStringLiteral(KF_FAKE_FILE_DIALOG));
    AppPrefs prefs;
    prefs.UseExternalFileDialog = true;
    appGlobals.prefs = &prefs;
    WidgetMessageBoxes boxes;

    const QStringList chosen = boxes.getFileNames(nullptr, QStringLiteral("Import a file"),
                                                  QStringLiteral("Vectors (*.svg);;Images (*.png *.bmp)"),
                                                  QString(), MessageBoxes::OpenFiles, QString(), QString());

    appGlobals.prefs = nullptr;
    setFileDialogProgram(QString());
    qunsetenv("KF_FAKE_DIALOG_RECORD");
    qunsetenv("KF_FAKE_DIALOG_EXIT");

    EXPECT_TRUE(chosen.isEmpty());
    QFile request(record);
    ASSERT_TRUE(request.open(QIODevice::ReadOnly));
    const QByteArray text = request.readAll();
    EXPECT_TRUE(text.contains("\nF:Vectors (*.svg)|*.svg|Images (*.png *.bmp)|*.png;*.bmp\nI:0\n")) << text.toStdString();
}
