// Generate Support Data on a real X server, through the real clipboard: without Ctrl and Shift
// both held the support text lands on the clipboard (it decodes to JSON with the build section)
// and the box says so; with both held, scripted or pressed on the X server's keyboard, the
// support data dialog is asked for instead and the clipboard is left alone. The test runs
// itself again under xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/SupportInfo.h"
#include "core/Version.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/XvfbRun.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>
#include <optional>

namespace {

const char *const kChildVariable = "KF_SUPPORT_XVFB_CHILD";
const char kSentinel[] = "clipboard before the command";

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

class SupportWindow : public MainWindow
{
public:
    // Unset: the real query of the keyboard.
    std::optional<Qt::KeyboardModifiers> modifiers;
    int dialogsShown = 0;

protected:
    Qt::KeyboardModifiers supportDataModifiers() const override
    {
        return modifiers ? *modifiers : MainWindow::supportDataModifiers();
    }
    void showSupportDataDialog() override { ++dialogsShown; }
};

// Holds keys down on the X server for its lifetime.
class HeldKeys
{
public:
    explicit HeldKeys(QStringList keys) : held(std::move(keys))
    {
        if (!held.isEmpty())
            testsupport::xdotool(QStringList{QStringLiteral("keydown")} + held);
    }
    ~HeldKeys()
    {
        if (!held.isEmpty())
            testsupport::xdotool(QStringList{QStringLiteral("keyup")} + held);
    }

private:
    QStringList held;
};

TEST(MainWindowBundlesXvfb, SupportDataGoesToTheClipboardUnlessCtrlAndShiftAreHeld)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (MainWindowBundlesXvfbRun)";
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    testsupport::ScriptedMessageBoxes boxes;
    MessageBoxes::install(&boxes);
    auto window = std::make_unique<SupportWindow>();
    window->show();

    struct Case
    {
        const char *what;
        std::optional<Qt::KeyboardModifiers> scripted;
        QStringList pressed;
        bool dialog;
    };
    const Case cases[] = {
        {"no keys", Qt::NoModifier, {}, false},
        {"Ctrl only", Qt::ControlModifier, {}, false},
        {"Shift and Alt", Qt::ShiftModifier | Qt::AltModifier, {}, false},
        {"Ctrl and Shift", Qt::ControlModifier | Qt::ShiftModifier, {}, true},
        {"Ctrl, Shift and Alt", Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, {}, true},
        {"real keyboard, none held", std::nullopt, {}, false},
        {"real keyboard, Ctrl and Shift held", std::nullopt, {"ctrl", "shift"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QApplication::clipboard()->setText(QString::fromLatin1(kSentinel));
        boxes.shown.clear();
        window->dialogsShown = 0;
        window->modifiers = c.scripted;
        {
            HeldKeys keys(c.pressed);
            window->on_actionGenerate_Support_Data_triggered();
        }
        const QString text = QApplication::clipboard()->text();
        if (c.dialog) {
            EXPECT_EQ(window->dialogsShown, 1);
            EXPECT_EQ(text, QString::fromLatin1(kSentinel));
            EXPECT_TRUE(boxes.shown.isEmpty());
            continue;
        }
        EXPECT_EQ(window->dialogsShown, 0);
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(decodeSupportData(text), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << text.left(80).toStdString();
        ASSERT_TRUE(doc.object().value("build").isObject());
        EXPECT_FALSE(doc.object().value("build").toObject().isEmpty());
        const testsupport::ScriptedMessageBoxes::Shown expected{
            "info", "Support Data",
            "Support Data has been copied to the clipboard. Please paste into support ticket."};
        EXPECT_EQ(boxes.shown, QList<testsupport::ScriptedMessageBoxes::Shown>{expected});
    }
    window.reset();
    MessageBoxes::install(nullptr);
}

TEST(MainWindowBundlesXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowBundlesXvfb.*"));
}

} // namespace
