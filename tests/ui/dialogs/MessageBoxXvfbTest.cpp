// The message boxes on a real X server with no window manager: the key comes from outside the
// program (xdotool through the X server), not from a synthesized Qt event, and a screenshot of
// each box kind is kept beside the test output. The test runs itself again under xvfb-run;
// it is skipped where xvfb-run or xdotool is not installed.

#include "ui/dialogs/MessageBox.h"

#include "support/XvfbRun.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <iostream>

namespace {

// Set in the run under the X server.
const char *const kChildVariable = "KF_MESSAGEBOX_XVFB_CHILD";
constexpr int kPollMs = 10;
constexpr int kGiveUpMs = 10000;

// Waits for the next box to be on the screen, focuses it through the X server, keeps its
// picture as shotPath and sends it Escape with xdotool.
class EscapeFromOutside
{
public:
    explicit EscapeFromOutside(QString shotPath) : shotPath(std::move(shotPath))
    {
        timer.setInterval(kPollMs);
        QObject::connect(&timer, &QTimer::timeout, [this] { poll(); });
        timer.start();
        waiting.start();
    }
    bool pressed = false;
    QImage shot;

private:
    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || !box->windowHandle() ||
            !box->windowHandle()->isExposed()) {
            if (waiting.elapsed() > kGiveUpMs) {
                timer.stop();
                ADD_FAILURE() << "no box came on the screen";
                if (box)
                    box->done(-1);
            }
            return;
        }
        timer.stop();
        const QString window = QString::number(box->winId());
        EXPECT_EQ(
            testsupport::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}),
            0);
        box->repaint();
        shot = box->screen()->grabWindow(box->winId()).toImage();
        if (!shot.isNull()) {
            EXPECT_TRUE(shot.save(shotPath)) << shotPath.toStdString();
        }
        std::cout << "screenshot: " << shotPath.toStdString() << std::endl;
        EXPECT_EQ(testsupport::xdotool({QStringLiteral("key"), QStringLiteral("Escape")}), 0);
        pressed = true;
        QTimer::singleShot(kGiveUpMs, box, [box] {
            ADD_FAILURE() << "the box stayed open after Escape";
            box->done(-1);
        });
    }

    QString shotPath;
    QTimer timer;
    QElapsedTimer waiting;
};

void runUnderTheXServer()
{
    const QString shots = QDir::current().absoluteFilePath(QStringLiteral("screenshots"));
    ASSERT_TRUE(QDir().mkpath(shots));
    struct Case
    {
        const char *kind;
        std::function<int()> show;
        int want;
    };
    const QString title = QStringLiteral("Kerfora");
    const QString text = QStringLiteral("The job has shapes outside the work area.\n\nContinue?");
    const Case cases[] = {
        {"three-choice",
         [&] {
             return showWarningThreeChoice(title, text, QStringLiteral("Continue"),
                                           QStringLiteral("Show me"), QStringLiteral("Cancel"), 1);
         },
         2},
        {"ok-or-choice",
         [&] {
             return int(
                 showCriticalOkOrChoice(title, text, QStringLiteral("Open settings"), false));
         },
         1},
        {"yes-no", [&] { return int(showQuestionMessage(title, text, true, true)); }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        EscapeFromOutside escape(QDir(shots).absoluteFilePath(
            QStringLiteral("MessageBox-%1.png").arg(QLatin1String(c.kind))));
        EXPECT_EQ(c.show(), c.want);
        EXPECT_TRUE(escape.pressed);
        EXPECT_FALSE(escape.shot.isNull());
    }
}

} // namespace

TEST(MessageBoxXvfb, EscapeFromTheXServerGivesTheEscapeAnswers)
{
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        runUnderTheXServer();
        return;
    }
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (Debian xvfb, xdotool)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MessageBoxXvfb.*"));
}
