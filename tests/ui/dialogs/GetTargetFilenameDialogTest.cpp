// The controller file-name prompt, offscreen: its form, the greyed-out overwrite box with its
// tool tip, the length limit, Latin-1 names, and what accepting and cancelling hand back, both
// on the dialog and through the installed widget boxes.

#include "ui/dialogs/GetTargetFilenameDialog.h"
#include "ui/dialogs/Ui_GetTargetFilenameDialog.h"

#include "laser/ProtocolPrompts.h"
#include "ui/dialogs/WidgetMessageBoxes.h"

#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs the file-name prompt in its own modal event loop, where the call under test blocks until
// the prompt closes. A NextPrompt is therefore created before the call; its timer finds the open
// prompt and runs the test's action, which types and clicks OK or presses Escape. The prompt tests
// at the end use scripted boxes instead, or none, and need no timer.
constexpr int kPollMs = 20;
constexpr int kGiveUpMs = 5000;

// Acts on the prompt once it is up, from a timer inside its event loop.
class NextPrompt
{
public:
    // The timer starts here but can only tick once an event loop runs, which is the prompt's own.
    // The object must stay alive until the blocking call returns.
    explicit NextPrompt(std::function<void(GetTargetFilenameDialog &)> act) : act(std::move(act))
    {
        timer.setInterval(kPollMs);
        // The lambda holds this without a context object; that holds because the timer is a member
        // and its connection ends with it.
        QObject::connect(&timer, &QTimer::timeout, [this] { poll(); });
        timer.start();
    }
    bool seen = false;

private:
    void poll()
    {
        auto *dialog = qobject_cast<GetTargetFilenameDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before acting, so that events handled during the action cannot start it a second
        // time.
        timer.stop();
        seen = true;
        // With the dialog as context the shot is dropped when the dialog is destroyed, so it fires
        // only if the action left the prompt open; rejecting then lets the blocked call return.
        QTimer::singleShot(kGiveUpMs, dialog, [dialog] {
            ADD_FAILURE() << "the prompt stayed open";
            dialog->reject();
        });
        act(*dialog);
    }
    std::function<void(GetTargetFilenameDialog &)> act;
    QTimer timer;
};

// Must end in OK, since the caller's getTargetFilename waits for the prompt to close.
void typeAndAccept(GetTargetFilenameDialog &dialog, const QString &text, bool clickBox)
{
    // The test keyboard types ASCII only; other letters arrive as the input method gives them.
    bool ascii = true;
    // One letter at or above 0x80 sends the whole text through insert: in "café" the last letter
    // is 0xE9.
    for (const QChar ch : text)
        ascii = ascii && ch.unicode() < 0x80;
    if (ascii)
        QTest::keyClicks(dialog.ui()->leEdit, text);
    else
        dialog.ui()->leEdit->insert(text);
    // Clicks near the left edge at half height, where the check mark is drawn, because the widget
    // may be wider than its text. A disabled box ignores the click.
    if (clickBox)
        QTest::mouseClick(dialog.ui()->defaultOverwrite, Qt::LeftButton, {},
                          QPoint(4, dialog.ui()->defaultOverwrite->height() / 2));
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

} // namespace

TEST(GetTargetFilenameDialog, FormOfThePrompt)
{
    for (const bool checkable : {true, false}) {
        SCOPED_TRACE(checkable);
        GetTargetFilenameDialog dialog;
        // "job.rd" has six characters and fits the limit of 8, so the text checked below is uncut.
        dialog.Setup("Send file", "Name on the controller:", "job.rd", 8, true, checkable);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Send file"));
        auto *box = dialog.findChild<QCheckBox *>(QStringLiteral("defaultOverwrite"));
        ASSERT_EQ(box, dialog.ui()->defaultOverwrite);
        EXPECT_EQ(box->text(), QStringLiteral("Overwrite Files by Default"));
        EXPECT_TRUE(box->isChecked());
        EXPECT_EQ(box->isEnabled(), checkable);
        EXPECT_EQ(box->toolTip(), checkable ? QString()
                                            : QStringLiteral("Kerfora can't check existing files "
                                                             "in your machine's memory."));
        EXPECT_EQ(dialog.ui()->leEdit->maxLength(), 8);
        EXPECT_EQ(dialog.ui()->leEdit->text(), QStringLiteral("job.rd"));
        // The suggested name starts out selected, so the first key typed replaces it.
        EXPECT_EQ(dialog.ui()->leEdit->selectedText(), QStringLiteral("job.rd"));
    }
}

TEST(GetTargetFilenameDialog, AcceptedNamesAreLatin1AndCutAtTheLimit)
{
    WidgetMessageBoxes widgets;
    // Declared after the boxes it installs, so it is destroyed before them.
    testsupport::InstalledMessageBoxes installed(widgets);
    struct Case
    {
        const char *name;
        bool checkable, clickBox;
        QString typed;
        QByteArray want;
        bool overwrite;
    };
    // "café" must come back as four bytes, where UTF-8 would give five. Eleven typed letters stop
    // at eight. In the last case the click on the disabled box changes nothing, so overwrite stays
    // false.
    const Case cases[] = {
        {"a Latin-1 letter is one byte", true, false, QStringLiteral("caf\u00e9"),
         QByteArray("caf\xE9"), false},
        {"typing stops at the limit", true, true, QStringLiteral("abcdefghijk"), "abcdefgh", true},
        {"a greyed-out box still answers its value", false, true, QStringLiteral("x"), "x", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Differs from each expected name, so a match proves that the call wrote the result.
        QByteArray name = "old";
        bool overwrite = false;
        NextPrompt next([&](GetTargetFilenameDialog &d) {
            EXPECT_EQ(d.minimumWidth(), GetTargetFilenameDialog::kMinimumWidth);
            d.ui()->leEdit->clear();
            typeAndAccept(d, c.typed, c.clickBox);
        });
        // Blocks until the action has closed the prompt; 1 means accepted, 0 cancelled.
        EXPECT_EQ(getTargetFilename("Send", "Name:", 8, name, overwrite, c.checkable), 1);
        EXPECT_TRUE(next.seen);
        EXPECT_EQ(name, c.want);
        EXPECT_EQ(overwrite, c.overwrite);
    }
}

TEST(GetTargetFilenameDialog, CancellingLeavesTheArguments)
{
    WidgetMessageBoxes widgets;
    testsupport::InstalledMessageBoxes installed(widgets);
    QByteArray name = "keep.gc";
    bool overwrite = true;
    // Text is typed before Escape so that the prompt holds something other than the argument;
    // "keep.gc" afterwards shows that the edit was discarded.
    NextPrompt next([](GetTargetFilenameDialog &d) {
        QTest::keyClicks(d.ui()->leEdit, "other");
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(getTargetFilename("Send", "Name:", 32, name, overwrite, true), 0);
    EXPECT_TRUE(next.seen);
    EXPECT_EQ(name, QByteArray("keep.gc"));
    EXPECT_TRUE(overwrite);
}

TEST(ProtocolPrompts, GoThroughTheInstalledBoxes)
{
    // Answers come from lists filled in advance, so no window opens, and each request is recorded
    // for the checks.
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed(boxes);

    QByteArray name = "a.nc";
    bool overwrite = true;
    // No answer scripted: cancelled, nothing changed.
    EXPECT_EQ(getTargetFilename("T", "L", 12, name, overwrite, false), 0);
    EXPECT_EQ(name, QByteArray("a.nc"));
    EXPECT_TRUE(overwrite);
    // Accepted with the box greyed out: its value comes back as it was.
    boxes.targetAnswers.append({"b.nc", false});
    EXPECT_EQ(getTargetFilename("T", "L", 12, name, overwrite, false), 1);
    EXPECT_EQ(name, QByteArray("b.nc"));
    // The scripted answer said false, yet true remains: with the box not checkable, only the name
    // is taken over.
    EXPECT_TRUE(overwrite);
    // The cancelled call was recorded as well, so index 1 is the accepted one.
    ASSERT_EQ(boxes.targetRequests.size(), 2);
    EXPECT_EQ(boxes.targetRequests.at(1).maxLength, 12);

    // Two answers serve three calls: the third passes false for the question flag, shows no
    // buttons and returns true without needing an answer. The last argument picks the default
    // button, false giving No and true giving Yes.
    boxes.yesNoAnswers = {true, false};
    EXPECT_TRUE(protocolMessageBox("Frame", "Run it?", true, false));
    EXPECT_FALSE(protocolMessageBox("Frame", "Again?", true, true));
    EXPECT_TRUE(protocolMessageBox("Frame", "Done", false, true));
    ASSERT_EQ(boxes.shown.size(), 3);
    EXPECT_EQ(boxes.shown.at(0).icon, QStringLiteral("plain"));
    EXPECT_EQ(boxes.shown.at(0).defaultButton, QStringLiteral("No"));
    EXPECT_EQ(boxes.shown.at(1).defaultButton, QStringLiteral("Yes"));
    EXPECT_TRUE(boxes.shown.at(2).buttons.isEmpty());
}

// No boxes are installed in this scope, so the call has to return 0 by itself, as after a cancel,
// and leave the name alone.
TEST(ProtocolPrompts, WithoutBoxesThePromptIsCancelled)
{
    QByteArray name = "n";
    bool overwrite = false;
    EXPECT_EQ(getTargetFilename("T", "L", 4, name, overwrite, true), 0);
    EXPECT_EQ(name, QByteArray("n"));
}
