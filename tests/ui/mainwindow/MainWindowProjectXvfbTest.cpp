// A save whose writer fails, on a shown main window with the program's own message boxes on a
// real X server: the "Save failed" box shows (kept as a screenshot under screenshots/), the
// project file holds the previous project all along and nothing is left beside it. The test runs itself again
// under xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/RectShape.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/XvfbRun.h"
#include "ui/dialogs/WidgetMessageBoxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

const char *const kChildVariable = "KF_PROJECT_XVFB_CHILD";
constexpr int kShownMs = 5000;

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

class FailingWriterWindow : public MainWindow
{
public:
    std::function<void()> duringWrite;

protected:
    bool writeProjectFile(LaserDocument &, QIODevice *device, int32_t, const QString &) override
    {
        device->write("<?xml version=\"1.0\"?><KerforaProj");
        if (duringWrite)
            duringWrite();
        return false;
    }
};

// Runs save and answers the box it shows; the box's text, empty when none came.
QString saveFailedText(FailingWriterWindow &window, const char *shot)
{
    QString text;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll.stop();
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Save failed"));
        text = box->text();
        QApplication::processEvents();
        testsupport::keepWidgetShot(box, shot);
        QTest::keyClick(box, Qt::Key_Return);
    });
    poll.start();
    EXPECT_FALSE(window.saveProject(false));
    return text;
}

TEST(MainWindowProjectXvfb, AFailedSaveShowsItsBoxAndNeverTouchesTheProjectFile)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (MainWindowProjectXvfbRun)";
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    WidgetMessageBoxes boxes;
    MessageBoxes::install(&boxes);
    const QString folder = home.root() + QStringLiteral("/projects");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/shop sign.kfpj2");
    const QByteArray previous = "<?xml version=\"1.0\"?>\n<KerforaProject FormatVersion=\"1\"/>\n";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(previous);
    }
    {
        FailingWriterWindow window;
        window.resize(1400, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kShownMs));
        LaserDocument *doc = appGlobals.document;
        ASSERT_NE(doc, nullptr);
        auto *rect = new RectShape;
        rect->cutSetting = cutSettingAt(1, false);
        rect->halfWidth = 10;
        rect->halfHeight = 5;
        doc->addShape(rect, true);
        doc->modified = true;
        doc->filePath = path;

        // While the project is written, the file still holds the previous one whole; after
        // the failure it still does, the box says the save failed, and nothing is left beside.
        QByteArray duringWrite;
        window.duringWrite = [&] {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                duringWrite = file.readAll();
        };
        const QString text = saveFailedText(window, "save_failed.png");
        EXPECT_EQ(text, QStringLiteral("Kerfora encountered an error when saving '%1'").arg(path));
        EXPECT_EQ(duringWrite, previous);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), previous);
        file.close();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("shop sign.kfpj2")});

        doc->modified = false;
        window.close();
    }
    MessageBoxes::install(nullptr);
}

TEST(MainWindowProjectXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowProjectXvfb.*"));
}

} // namespace
