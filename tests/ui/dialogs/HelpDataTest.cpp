// The support data viewer: the clipboard import on the first show, the three kinds of pasted
// text, the copies to the clipboard, and the second instance on the pasted preferences, whose
// start is recorded instead of made.

#include "ui/dialogs/HelpData.h"

#include "core/QJsonModel.h"
#include "core/Version.h"
#include "support/LogCapture.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/dialogs/Ui_HelpData.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <memory>

using testsupport::ScriptedMessageBoxes;

namespace {

constexpr int kShownMs = 5000;

// Records the instance it is asked to start.
class RecordingHelpData : public HelpData
{
public:
    struct Start
    {
        QString program;
        QStringList arguments;
    };
    QList<Start> starts;

protected:
    // Returning true tells the viewer that the start worked, so it carries on as after a real one
    // while no second process runs.
    bool startInstance(const QString &program, const QStringList &arguments) override
    {
        starts.append({program, arguments});
        return true;
    }
};

// The prefs are the one optional part: whether Launch starts an instance depends on them, and the
// version under build decides about the warning.
QJsonObject supportDocument(const QString &version, bool withPrefs)
{
    QJsonObject root{{"build", QJsonObject{{"version", version}, {"hash", "abc"}}},
                     {"system", QJsonObject{{"os", "Debian"}}}};
    if (withPrefs)
        root.insert(QStringLiteral("prefs"), QJsonObject{{"Units", 1}, {"DeviceList", QJsonArray{"a", "b"}}});
    return root;
}

QString compressedText(const QJsonObject &root)
{
    // qCompress puts the uncompressed length in front of the zlib stream, and the whole is then
    // written as Base64 so that it survives as clipboard text.
    return QString::fromLatin1(qCompress(QJsonDocument(root).toJson(QJsonDocument::Compact)).toBase64());
}

QStringList topKeys(const QJsonModel *model)
{
    // Sorted, so the comparison does not depend on the row order. A null model gives an empty
    // list, the same as a model without rows.
    QStringList keys;
    for (int row = 0; model && row < model->rowCount(); ++row)
        keys.append(model->index(row, 0).data().toString());
    keys.sort();
    return keys;
}

// The viewer shown, with the clipboard set as given first (null: no text at all).
std::unique_ptr<RecordingHelpData> shownViewer(const QString *clipboardText)
{
    // The clipboard takes ownership of data. It is set even without text, so that nothing left by
    // an earlier test is imported, and before show(), since the first show reads it.
    auto *data = new QMimeData;
    if (clipboardText)
        data->setText(*clipboardText);
    QApplication::clipboard()->setMimeData(data);
    auto viewer = std::make_unique<RecordingHelpData>();
    viewer->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(viewer.get(), kShownMs));
    return viewer;
}

class HelpDataTest : public ::testing::Test
{
protected:
    // boxes has to come before installed, which is built with it and must be gone before it. The
    // folders in madeFolders are deleted in TearDown, which also runs after a failed assertion.
    testsupport::ScratchPrefsFolder scratch;
    ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed{boxes};
    QStringList madeFolders;

    void TearDown() override
    {
        for (const QString &folder : std::as_const(madeFolders))
            QDir(folder).removeRecursively();
    }
};

} // namespace

TEST_F(HelpDataTest, TheFirstShowLoadsTheClipboardTrimmedAndNothingWithoutText)
{
    const QString text = compressedText(supportDocument(QLatin1String(kVersionText), true));
    const QString wrapped = QStringLiteral("\n\n  ") + text + QStringLiteral("\n\n");
    auto viewer = shownViewer(&wrapped);
    EXPECT_EQ(viewer->form()->textInput->toPlainText(), text);
    EXPECT_EQ(topKeys(viewer->treeModel()), (QStringList{"build", "prefs", "system"}));
    EXPECT_GE(viewer->form()->treeView->header()->sectionSize(0), 200);

    // Only the first show imports: a second one keeps what the user has in the field.
    viewer->form()->textInput->setPlainText(QStringLiteral("edited"));
    // The clipboard still holds the support text, so a second import would overwrite "edited" with
    // it.
    viewer->hide();
    viewer->show();
    EXPECT_EQ(viewer->form()->textInput->toPlainText(), QStringLiteral("edited"));

    auto empty = shownViewer(nullptr);
    EXPECT_TRUE(empty->form()->textInput->toPlainText().isEmpty());
    EXPECT_EQ(topKeys(empty->treeModel()), QStringList());
}

TEST_F(HelpDataTest, PlainAndCompressedDataDecodeAndGarbageGivesAnEmptyTree)
{
    const QJsonObject root = supportDocument(QStringLiteral("2.0.01"), true);
    const QByteArray json = QJsonDocument(root).toJson(QJsonDocument::Compact);
    struct Case
    {
        const char *what;
        QString text;
        bool decodes;
    };
    // The fourth text is valid Base64 but decodes to "hello there", which is no JSON. Both failing
    // texts come after decodable ones in the same viewer, so an empty tree also shows that the
    // earlier tree was dropped.
    const Case cases[] = {
        {"plain JSON in Base64", QString::fromLatin1(json.toBase64()), true},
        {"Qt-compressed JSON in Base64", compressedText(root), true},
        {"garbage", QStringLiteral("this is no support data!"), false},
        {"Base64 of something else", QString::fromLatin1(QByteArray("hello there").toBase64()), false},
    };
    auto viewer = shownViewer(nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::LogCapture log;
        viewer->form()->textInput->setPlainText(c.text);
        QTest::mouseClick(viewer->form()->pbLoad, Qt::LeftButton);
        QTest::mouseClick(viewer->form()->pbExportJson, Qt::LeftButton);
        // In the first failing case the clipboard still held the JSON copied before, so the empty
        // text expected below means that the export replaced it and did not just do nothing.
        const QString copied = QApplication::clipboard()->text();
        if (c.decodes) {
            EXPECT_EQ(topKeys(viewer->treeModel()), (QStringList{"build", "prefs", "system"}));
            // Objects are compared, not bytes, because the export is indented and the source is
            // compact.
            EXPECT_EQ(QJsonDocument::fromJson(copied.toUtf8()).object(), root);
            EXPECT_TRUE(copied.contains(QStringLiteral("\n    \""))) << "not indented";
        } else {
            EXPECT_EQ(topKeys(viewer->treeModel()), QStringList());
            EXPECT_TRUE(log.contains(QStringLiteral("Unable to load Support Data JSON!")));
            EXPECT_TRUE(copied.isEmpty()) << copied.toStdString();
        }
    }
}

TEST_F(HelpDataTest, ControlCCopiesKeyAndValueAndADoubleClickTheCell)
{
    const QString text = compressedText(supportDocument(QLatin1String(kVersionText), false));
    auto viewer = shownViewer(&text);
    QTreeView *tree = viewer->form()->treeView;
    QModelIndex build;
    // Both rows are looked up by key, so the test does not depend on where the model places them.
    for (int row = 0; row < viewer->treeModel()->rowCount(); ++row) {
        if (viewer->treeModel()->index(row, 0).data().toString() == QLatin1String("build"))
            build = viewer->treeModel()->index(row, 0);
    }
    ASSERT_TRUE(build.isValid());
    // Without the expansion the version row has no place in the view, and visualRect() further
    // down would give no cell to click.
    tree->expand(build);
    QModelIndex version;
    for (int row = 0; row < viewer->treeModel()->rowCount(build); ++row) {
        if (viewer->treeModel()->index(row, 0, build).data().toString() == QLatin1String("version"))
            version = viewer->treeModel()->index(row, 0, build);
    }
    ASSERT_TRUE(version.isValid());

    // Nothing selected: Control+C leaves the clipboard alone.
    viewer->activateWindow();
    // The window has to be active and the tree focused for Control+C to count; otherwise the
    // unchanged clipboard would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(viewer.get(), kShownMs));
    tree->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(tree, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));

    // Rows selects the key and the value cell together; the copy joins them as "version: " and the
    // value, while the double click below gives the value alone.
    tree->selectionModel()->select(version, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTest::keyClick(tree, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("version: ") + QLatin1String(kVersionText));

    const QModelIndex value = version.siblingAtColumn(1);
    const QPoint cell = tree->visualRect(value).center();
    // The view takes a double click on the cell its press went to.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    EXPECT_EQ(QApplication::clipboard()->text(), QLatin1String(kVersionText));
}

TEST_F(HelpDataTest, LaunchWritesThePrefsIntoANewFolderAndAsksForAnInstanceOnIt)
{
    struct Case
    {
        const char *what;
        QString version;
        bool withPrefs;
        int warnings;
        bool starts;
    };
    // The four cases cross two conditions: the version alone decides about the warning, the prefs
    // alone about the start. Another version with prefs therefore warns and still starts.
    const Case cases[] = {
        {"no prefs", QLatin1String(kVersionText), false, 0, false},
        {"this version", QLatin1String(kVersionText), true, 0, true},
        {"another version", QStringLiteral("1.7.02"), true, 1, true},
        {"another version without prefs", QStringLiteral("1.7.02"), false, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // boxes is shared by the cases while the viewer is new in each, so only the messages need
        // clearing for the counts.
        boxes.shown.clear();
        const QJsonObject root = supportDocument(c.version, c.withPrefs);
        const QString text = compressedText(root);
        auto viewer = shownViewer(&text);
        QTest::mouseClick(viewer->form()->pbLaunchWithPrefs, Qt::LeftButton);
        ASSERT_EQ(boxes.shown.size(), c.warnings);
        if (c.warnings) {
            EXPECT_EQ(boxes.shown.first(),
                      (ScriptedMessageBoxes::Shown{
                          QStringLiteral("warning"), QStringLiteral("Support Data Instance"),
                          QStringLiteral("Support data is from v%1 which does not match the version of this "
                                         "install.\nThis may not work as intended!")
                              .arg(c.version)}));
        }
        ASSERT_EQ(viewer->starts.size(), c.starts ? 1 : 0);
        if (!c.starts)
            continue;
        const RecordingHelpData::Start &start = viewer->starts.first();
        EXPECT_EQ(start.program, QCoreApplication::applicationFilePath());
        // The folder is the third argument, and this check has to stop the test before at(2) is
        // used on a shorter list.
        ASSERT_EQ(start.arguments.size(), 3);
        const QString folder = start.arguments.at(2);
        // Noted before the checks that follow, so the folder is removed whatever they give.
        madeFolders.append(folder);
        EXPECT_EQ(start.arguments, (QStringList{"--forcenew", "--prefsdir", folder}));
        EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(QStringLiteral("Kerfora-support-")));
        EXPECT_EQ(QFileInfo(folder).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        const QByteArray written = testsupport::readBytes(folder + QStringLiteral("/prefs.ini"));
        // Only the value of "prefs" is written, without the build and system parts, and as JSON in
        // spite of the file's ini ending.
        EXPECT_EQ(QJsonDocument::fromJson(written).object(), root.value(QStringLiteral("prefs")).toObject());
        EXPECT_TRUE(written.contains("\n    \"")) << "not indented";
    }
}
