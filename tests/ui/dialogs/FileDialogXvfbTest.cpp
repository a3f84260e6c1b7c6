// Qt's save dialog on a real X server with no window manager: the name is typed from outside
// the program (xdotool through the X server), and the completed name comes back. A screenshot
// of the dialog with the typed name is kept beside the test output. The test runs itself again
// under xvfb-run; it is skipped where xvfb-run or xdotool is not installed.

#include "ui/dialogs/FileDialog.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "ui/prefs/AppPrefs.h"

#include "support/XvfbRun.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <iostream>

namespace {

// Set in the run under the X server.
const char *const kChildVariable = "KF_FILEDIALOG_XVFB_CHILD";
constexpr int kPollMs = 10;
constexpr int kGiveUpMs = 10000;

// Waits for the save dialog to be on the screen, focuses it through the X server and types
// "photo" into it; once the name has arrived, keeps the dialog's picture and presses Return.
class TypeFromOutside
{
public:
    explicit TypeFromOutside(QString shotPath) : shotPath(std::move(shotPath))
    {
        timer.setInterval(kPollMs);
        QObject::connect(&timer, &QTimer::timeout, [this] { poll(); });
        timer.start();
        waiting.start();
    }
    bool typed = false;
    QImage shot;

private:
    void poll()
    {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (waiting.elapsed() > kGiveUpMs) {
            timer.stop();
            ADD_FAILURE() << (typed ? "the typed name never arrived" : "no dialog came up");
            if (dialog)
                dialog->reject();
            return;
        }
        if (!dialog || !dialog->isVisible() || !dialog->windowHandle() ||
            !dialog->windowHandle()->isExposed())
            return;
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!field) {
            timer.stop();
            ADD_FAILURE() << "the dialog has no file name field";
            dialog->reject();
            return;
        }
        if (!typed) {
            const QString window = QString::number(dialog->winId());
            EXPECT_EQ(testsupport::xdotool(
                          {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}),
                      0);
            EXPECT_EQ(testsupport::xdotool({QStringLiteral("type"), QStringLiteral("--delay"),
                               QStringLiteral("20"), QStringLiteral("photo")}),
                      0);
            typed = true;
            return;
        }
        if (field->text() != QStringLiteral("photo"))
            return;
        timer.stop();
        dialog->repaint();
        shot = dialog->screen()->grabWindow(dialog->winId()).toImage();
        if (!shot.isNull()) {
            EXPECT_TRUE(shot.save(shotPath)) << shotPath.toStdString();
        }
        std::cout << "screenshot: " << shotPath.toStdString() << std::endl;
        EXPECT_EQ(testsupport::xdotool({QStringLiteral("key"), QStringLiteral("Return")}), 0);
        QTimer::singleShot(kGiveUpMs, dialog, [dialog] {
            ADD_FAILURE() << "the dialog stayed open after Return";
            dialog->reject();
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
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    AppPrefs prefs;
    prefs.BypassSystemDialogs = true;
    appGlobals.prefs = &prefs;

    TypeFromOutside user(QDir(shots).absoluteFilePath(QStringLiteral("FileDialog-save.png")));
    int index = 0;
    const QStringList got = runFileDialog(
        nullptr, QStringLiteral("Save Image"),
        {QStringLiteral("Images (*.png *.jpg)"), QStringLiteral("All files (*.*)")}, &index,
        folder.path(), MessageBoxes::SaveFile, QString(), QString());
    appGlobals.prefs = nullptr;

    EXPECT_TRUE(user.typed);
    EXPECT_FALSE(user.shot.isNull());
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got.first(), folder.path() + QStringLiteral("/photo.png"));
    EXPECT_EQ(index, 0);
}

} // namespace

TEST(FileDialogXvfb, NameTypedFromTheXServerComesBackCompleted)
{
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        runUnderTheXServer();
        return;
    }
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (Debian xvfb, xdotool)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("FileDialogXvfb.*"));
}
