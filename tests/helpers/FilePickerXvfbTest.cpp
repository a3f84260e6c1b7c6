// The file-dialog helper run as its own program on a real X server: a request file in, Qt's
// dialog answered from outside with xdotool as a user would, the chosen paths back in the
// same file (UTF-8 with a byte-order mark, CR LF) and the chosen filter as the exit code;
// Escape is -1 and a request that cannot be read -2. Then the program's own open dialog with
// the external dialogs chosen goes through it. A screenshot of the dialog is kept. The test
// runs itself again under xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "support/ScratchPrefsFolder.h"
#include "support/XvfbRun.h"
#include "ui/dialogs/FileDialog.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

const char *const kChildVariable = "KF_FILEPICKER_XVFB_CHILD";
constexpr int kWindowMs = 20000;
constexpr int kRunMs = 30000;

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Waits for the dialog titled `title`, gives it the keys in order and, when `shot` is set,
// keeps a picture of it first. Empty when done, else what went wrong.
QString answerDialog(const QString &title, const QList<QStringList> &keys, const QString &shot = {})
{
    const QStringList ids = testsupport::waitForVisibleWindow(QLatin1Char('^') + title + QLatin1Char('$'), kWindowMs);
    if (ids.isEmpty())
        return QStringLiteral("no dialog titled ") + title;
    QTest::qWait(500);
    if (!shot.isEmpty())
        QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), ids.first(), shot});
    for (const QStringList &step : keys) {
        QStringList args{QStringLiteral("windowfocus"), QStringLiteral("--sync"), ids.first()};
        args += step;
        if (testsupport::xdotool(args) != 0)
            return QStringLiteral("xdotool failed on ") + step.join(QLatin1Char(' '));
        QTest::qWait(200);
    }
    return QString();
}

QStringList typed(const QString &text)
{
    return {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text};
}

QStringList key(const QString &name)
{
    return {QStringLiteral("key"), name};
}

class FilePickerXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (FilePickerXvfbRun)";
        ASSERT_TRUE(dir.isValid());
        folder = dir.filePath(QStringLiteral("files"));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(writeFile(folder + QStringLiteral("/a.svg"), "<svg/>"));
        ASSERT_TRUE(writeFile(folder + QStringLiteral("/b.svg"), "<svg/>"));
        request = dir.filePath(QStringLiteral("request.txt"));
    }

    // The helper on the request, answered by answer() from this thread while it runs; its
    // exit code as the signed number it returned.
    int run(const std::function<void()> &answer)
    {
        QProcess picker;
        picker.setProcessChannelMode(QProcess::ForwardedChannels);
        picker.start(QStringLiteral(KF_FILEPICKER), {request});
        EXPECT_TRUE(picker.waitForStarted(5000));
        if (answer)
            answer();
        // The waits of answer() may have seen it end already.
        if (picker.state() != QProcess::NotRunning)
            EXPECT_TRUE(picker.waitForFinished(kRunMs)) << "filepicker did not end";
        EXPECT_EQ(picker.exitStatus(), QProcess::NormalExit);
        const int code = picker.exitCode();
        return code > 127 ? code - 256 : code;
    }

    QString nativeFolder() const
    {
        QString value = folder;
        value.replace(QLatin1Char('/'), QLatin1Char('\\'));
        return value;
    }

    QTemporaryDir dir;
    QString folder;
    QString request;
};

} // namespace

TEST_F(FilePickerXvfb, TheRequestInTheChosenPathsAndFilterOut)
{
    struct Row
    {
        const char *what;
        QByteArray requestText;
        QString title;
        QList<QStringList> keys;
        int exitCode;
        QByteArray answer; // the whole file afterwards; empty: the request left as it was
        const char *shot;
    };
    const QByteArray filters = "F:Projects (*.kfpj)|*.kfpj|Vector files (*.svg)|*.svg\n";
    const QByteArray at = "P:" + nativeFolder().toUtf8() + "\n";
    const QByteArray bom = "\xEF\xBB\xBF";
    const QByteArray f = folder.toUtf8();
    const QList<Row> rows = {
        {"save with the second filter and the name proposed",
         "KFDLG\nH:0\nM:S\nT:Save the plan\nE:svg\n" + filters + "I:1\n" + at + "N:plan.svg\n", "Save the plan",
         {key(QStringLiteral("Return"))}, 1, bom + f + "/plan.svg\r\n", "filepicker_save.png"},
        {"open one file", "KFDLG\nH:0\nM:O\nO:S\nT:Open one\n" + filters + "I:1\n" + at, "Open one",
         {typed(QStringLiteral("a.svg")), key(QStringLiteral("Return"))}, 1, bom + f + "/a.svg\r\n", nullptr},
        {"open two files: folder, backslash, name each",
         "KFDLG\nH:0\nM:O\nO:M\nT:Open several\n" + filters + "I:1\n" + at, "Open several",
         {typed(QStringLiteral("\"a.svg\" \"b.svg\"")), key(QStringLiteral("Return"))}, 1,
         bom + f + "\\a.svg\r\n" + f + "\\b.svg\r\n", nullptr},
        {"cancelled", "KFDLG\nH:0\nM:O\nO:S\nT:Never mind\n" + filters + "I:0\n" + at, "Never mind",
         {key(QStringLiteral("Escape"))}, -1, {}, nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(writeFile(request, row.requestText));
        QString problem;
        const QString shot = row.shot ? testsupport::screenshotPath(row.shot) : QString();
        const int code = run([&] { problem = answerDialog(row.title, row.keys, shot); });
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        EXPECT_EQ(code, row.exitCode);
        EXPECT_EQ(readAll(request), row.answer.isEmpty() ? row.requestText : row.answer);
    }

    // A request that is not there: -2, and no dialog.
    QFile::remove(request);
    EXPECT_EQ(run({}), -2);
}

TEST_F(FilePickerXvfb, TheProgramsOpenDialogGoesThroughIt)
{
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(scratch.isValid());
    appGlobals.prefs->UseExternalFileDialog = true;
    appGlobals.prefs->BypassSystemDialogs = false;
    setFileDialogProgram(QStringLiteral(KF_FILEPICKER));
    // The answer comes from a shell of its own: runFileDialog waits here for the helper.
    QProcess user;
    user.start(QStringLiteral("sh"),
               {QStringLiteral("-c"),
                QStringLiteral("for i in $(seq 100); do id=$(xdotool search --onlyvisible --name '^Import a drawing$' "
                               "2>/dev/null | head -n1); [ -n \"$id\" ] && break; sleep 0.2; done; sleep 0.5; "
                               "xdotool windowfocus --sync $id type --delay 30 b.svg; sleep 0.2; "
                               "xdotool windowfocus --sync $id key Return")});
    ASSERT_TRUE(user.waitForStarted(5000));
    int filter = 1;
    const QStringList chosen =
        runFileDialog(nullptr, QStringLiteral("Import a drawing"),
                      {QStringLiteral("Projects (*.kfpj)"), QStringLiteral("Vector files (*.svg)")}, &filter, folder,
                      MessageBoxes::OpenOneFile, QString(), QString());
    user.waitForFinished(kRunMs);
    setFileDialogProgram(QString());
    EXPECT_EQ(chosen, QStringList{folder + QStringLiteral("/b.svg")});
    EXPECT_EQ(filter, 1) << "the filter chosen in the dialog";
}

TEST(FilePickerXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("FilePickerXvfb.*"));
}
