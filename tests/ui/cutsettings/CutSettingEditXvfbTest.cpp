// The cut settings editor in a shown main window on a real X server, driven with QTest: three
// layers opened from the cut-layer list, a speed typed, a power stepped by keys, a sub-layer
// added and named, a palette row switched, OK. The edits reach the layers through the list's
// hand-off, and the project written and read back holds exactly those layers. The three gantry
// pages and the galvo timing page are kept as screenshots. The test runs itself again under
// xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/ProjectFile.h"
#include "document/shapes/RectShape.h"
#include "support/FakeProtocol.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/XvfbRun.h"
#include "ui/cutsettings/CutSettingEdit.h"
#include "ui/cutsettings/CutSettingEditGalvo.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/widgets/QDragTreeWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Both tests branch on this variable through inChild(). With it set the editor test runs and the
// launcher skips; without it the reverse happens, so the relaunched binary does not relaunch
// itself.
const char *const kChildVariable = "KF_CUT_SETTING_EDIT_XVFB_CHILD";

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// Renders a layer as one line of JSON so two layers can be compared byte for byte. QJsonObject
// keeps its keys sorted, so the order in which writeJson() inserts them does not affect the text.
QByteArray layerJson(const CutSetting &layer)
{
    QJsonObject out;
    layer.writeJson(out, true);
    return QJsonDocument(out).toJson(QJsonDocument::Compact);
}

// The row must exist and be scrolled into view, as the click lands at the centre of its visible
// rectangle. That rectangle is in viewport coordinates, hence the event goes to the viewport and
// not to the list.
void clickRow(QListWidget *list, int row)
{
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

TEST(CutSettingEditXvfb, EditsThreeLayersAndTheProjectKeepsThem)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (CutSettingEditXvfbRun)";
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    appGlobals.undoStack.clear();
    testsupport::FakeProtocol protocol;
    Protocol *const savedProtocol = appGlobals.protocol;
    {
        MainWindow window;
        window.resize(1400, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        appGlobals.protocol = &protocol;
        // The order matters: row i of the list gets types[i], and the page checks below expect
        // stack index 0 for Line, 1 for Fill and 2 for Image.
        const int types[] = {CutType::Line, CutType::Fill, CutType::Image};
        for (int i = 0; i < 3; ++i) {
            CutSetting *layer = appGlobals.cutLayers.at(i);
            layer->subLayers[0].type = types[i];
            // Known starting values, so that the 250 and 25 checked after OK stand out as edits.
            layer->subLayers[0].speed = 100.0f;
            layer->subLayers[0].maxPower = 20.0f;
            auto *r = new RectShape;
            r->cutSetting = layer;
            appGlobals.document->addShape(r, true);
        }
        window.rebuildCutList();
        QTest::qWait(100);

        // Set as the last step of the lambda. A failed ASSERT there returns from the lambda alone,
        // not from the test, and this flag is how the test body notices.
        bool drove = false;
        // Queued before the double-click because the handler below does not return until the modal
        // editor closes. The zero timer fires in the editor's own event loop, when
        // activeModalWidget() can find it.
        QTimer::singleShot(0, [&drove] {
            auto *editor = qobject_cast<CutSettingEdit *>(QApplication::activeModalWidget());
            ASSERT_NE(editor, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
            Ui_CutSettingEdit *f = editor->form();
            ASSERT_EQ(f->lwPalette->count(), 3);
            EXPECT_EQ(f->swTypePane->currentIndex(), 0);
            testsupport::keepWidgetShot(editor, "cut_settings_line_page.png");

            // The speed typed over the shown value.
            f->sbSpeed->setFocus();
            // Without the selection the digits would be inserted into the shown text instead of
            // replacing it.
            f->sbSpeed->selectAll();
            QTest::keyClicks(f->sbSpeed, QStringLiteral("250"));
            QTest::keyClick(f->sbSpeed, Qt::Key_Tab);
            // The power stepped up twice by the arrow key.
            f->sbMaxPower->setFocus();
            // Each Up key adds one single step: two of them take 20 to the 25 checked below, so a
            // step is 2.5.
            QTest::keyClick(f->sbMaxPower, Qt::Key_Up);
            QTest::keyClick(f->sbMaxPower, Qt::Key_Up);
            QTest::keyClick(f->sbMaxPower, Qt::Key_Tab);
            // A second pass, named.
            QTest::mouseClick(f->btnAddSubLayer, Qt::LeftButton);
            EXPECT_EQ(f->tabCuts->count(), 2);
            f->txtSubLayerName->setFocus();
            QTest::keyClicks(f->txtSubLayerName, QStringLiteral("Score"));
            EXPECT_EQ(f->tabCuts->tabText(1), QStringLiteral("2 Score"));

            // Changing rows moves the editor to another layer before OK is pressed; the checks
            // afterwards show that the first layer's edits outlive the switch.
            clickRow(f->lwPalette, 1);
            EXPECT_EQ(f->swTypePane->currentIndex(), 1);
            testsupport::keepWidgetShot(editor, "cut_settings_fill_page.png");
            clickRow(f->lwPalette, 2);
            EXPECT_EQ(f->swTypePane->currentIndex(), 2);
            testsupport::keepWidgetShot(editor, "cut_settings_image_page.png");

            QTest::mouseClick(f->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
            drove = true;
        });
        QTreeWidget *list = window.ui->tvCutSettings;
        // Called directly with the index of the first row, the Line layer. The call blocks until
        // OK closes the editor, so drove can be read on the next line.
        window.on_tvCutSettings_doubleClicked(list->model()->index(0, 0));
        EXPECT_TRUE(drove);

        CutSetting *line = appGlobals.cutLayers.at(0);
        ASSERT_EQ(line->subLayers.size(), 2);
        EXPECT_FLOAT_EQ(line->subLayers[0].speed, 250.0f);
        EXPECT_FLOAT_EQ(line->subLayers[0].maxPower, 25.0f);
        EXPECT_EQ(line->subLayers[1].subname, QStringLiteral("Score"));
        EXPECT_FALSE(appGlobals.undoStack.undoNames().isEmpty());

        // Written with the project writer, the layers blanked, and read back.
        QList<CutSetting> applied;
        // Each layer is kept twice, as a copy for differences() and as JSON text, so what one
        // comparison passes over the other can still catch. Both are taken by value because the
        // layers are about to be overwritten in place.
        QList<QByteArray> appliedJson;
        for (int i = 0; i < 3; ++i) {
            applied.append(*appGlobals.cutLayers.at(i));
            appliedJson.append(layerJson(*appGlobals.cutLayers.at(i)));
        }
        QByteArray bytes;
        {
            // The buffer writes straight into bytes; its scope ends here so that it is closed
            // before the same array is opened for reading.
            QBuffer out(&bytes);
            out.open(QIODevice::WriteOnly);
            ASSERT_TRUE(ProjectFile::saveProject(*appGlobals.document, &out, appGlobals.document->formatVersion, {}));
        }
        for (int i = 0; i < 3; ++i) {
            CutSetting *layer = appGlobals.cutLayers.at(i);
            // Blanking proves that the values compared later came from the file. A loader that
            // left the layers alone would otherwise pass.
            layer->subLayers = {SubLayer()};
            layer->name = QStringLiteral("blank");
        }
        LaserDocument readBack;
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        bool xmlError = false;
        ASSERT_TRUE(ProjectFile::loadProject(readBack, &in, &xmlError));
        EXPECT_FALSE(xmlError);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const CutSetting &read = *appGlobals.cutLayers.at(i);
            EXPECT_EQ(read.differences(applied.at(i)), QList<int32_t>());
            EXPECT_EQ(layerJson(read), appliedJson.at(i));
        }
        // The fake lives on this test's stack, so the global pointer goes back to its old target
        // while the fake is still alive.
        appGlobals.protocol = savedProtocol;
        appGlobals.document->modified = false;
        window.close();
    }

    {
        CutSettingEditGalvo galvo;
        CutSetting layer;
        galvo.setSetting(&layer, &protocol);
        galvo.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&galvo));
        QTest::mouseClick(galvo.form()->pbEditTiming, Qt::LeftButton);
        EXPECT_EQ(galvo.form()->swTypePane->currentIndex(), 3);
        EXPECT_EQ(galvo.form()->pbEditTiming->text(), QStringLiteral("Hide Timings"));
        testsupport::keepWidgetShot(&galvo, "cut_settings_galvo_timings.png");
    }
    // The gantry editor as a GRBL machine and as a two-laser Ruida show it.
    struct Look { const char *shot; const char *name; int lasers; QStringList answers; };
    const Look looks[] = {
        {"cut_settings_grbl.png", "GRBL", 1,
         {"SupportsOverscan", "SupportsConstantPower", "SupportsCutThrough", "SupportsStartEndPause", "SupportsMinPower"}},
        {"cut_settings_ruida.png", "Ruida", 2,
         {"SupportsCutThrough", "SupportsDotMode", "SupportsPPI", "SupportsFloodFill", "SupportsMinPower",
          "SupportsDefaultPower", "SupportsDefaultSpeed", "SupportsUAxis"}},
    };
    for (const Look &look : looks) {
        testsupport::FakeProtocol driver;
        driver.name = QString::fromLatin1(look.name);
        driver.laserCount = look.lasers;
        // One bit per laser: two lasers give 3 (bits 0 and 1), one gives 1.
        driver.enabledLasers = look.lasers > 1 ? 3 : 1;
        // The three answers start as false and the look's own list then overrides them, so this
        // loop has to come first. For GRBL only SupportsFloodFill stays false; for Ruida
        // SupportsOverscan and SupportsConstantPower do.
        for (const char *cap : {"SupportsFloodFill", "SupportsOverscan", "SupportsConstantPower"})
            driver.answers.insert(QString::fromLatin1(cap), false);
        for (const QString &a : look.answers)
            driver.answers.insert(a, true);
        CutSettingEdit editor;
        CutSetting layer;
        editor.setSetting(&layer, &driver);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        testsupport::keepWidgetShot(&editor, look.shot);
    }
    appGlobals.protocol = savedProtocol;
    appGlobals.undoStack.clear();
}

TEST(CutSettingEditXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    // The filter's dot right after Xvfb selects the editor test and leaves out this suite, whose
    // name continues with Run.
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("CutSettingEditXvfb.*"),
                              QStringLiteral("1920x1080x24"));
}

} // namespace
