// The dialogs of the Laser Tools menu on a 1366 x 768 screen (the offscreen platform given one
// such screen): each one that opens lies within the screen, and its OK or Cancel button can be
// reached. Device Settings, the tallest, is also checked for its own minimum and kept as a
// screenshot (screenshots/ beside the test binary); so are the cut settings editor, whose
// every field can still be scrolled to, and the preview, whose statistics line wraps.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/shapes/RectShape.h"
#include "laser/ConnectionKind.h"
#include "planning/MotionSimSettings.h"
#include "support/FakeProtocol.h"
#include "support/GrblTestDevices.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/XvfbRun.h"
#include "ui/dialogs/DeviceSettingsDialog.h"
#include "ui/dialogs/Ui_DeviceSettingsDialog.h"
#include "ui/cutsettings/CutSettingEdit.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/preview/PreviewDialog.h"
#include "ui/preview/SimulationWidget.h"
#include "ui/preview/Ui_PreviewDialog.h"
#include "ui/widgets/CutSettingTreeItem.h"
#include "ui/widgets/QDragTreeWidget.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFont>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <algorithm>
#include <iostream>
#include <memory>
#include <string>

namespace {

// Before the application object exists: the offscreen platform's one screen is 1366 x 768.
const bool kLaptopScreen = [] {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "offscreen")
        return false;
    return qputenv("QT_QPA_PLATFORM",
                   QByteArray("offscreen:configfile=") + KF_TEST_DATA_DIR "/offscreen-1366x768-screen.json");
}();

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
constexpr int kWatchMs = 20;

// What one modal window looked like when it came up.
struct Seen
{
    QString action;
    QString window;
    QRect frame;
    QRect button; // OK, else Cancel, else Close, in screen coordinates; empty when none
};

std::string rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

QRect reachableButton(QWidget *w)
{
    for (auto *box : w->findChildren<QDialogButtonBox *>()) {
        for (const auto role : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel, QDialogButtonBox::Close}) {
            QPushButton *b = box->button(role);
            if (b && b->isVisible())
                return QRect(b->mapToGlobal(QPoint(0, 0)), b->size());
        }
    }
    return {};
}

class MainWindowDialogFitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kLaptopScreen) << "needs the offscreen platform";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(kScreenWidth, kScreenHeight));
        window = std::make_unique<MainWindow>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        device = testsupport::serialGrblDevice(QStringLiteral("Fit test"));
        appGlobals.device = &device;
        window->activateDevice(&device, QString(), false);
    }
    void TearDown() override
    {
        window->activateDevice(nullptr, QString(), false);
        appGlobals.device = nullptr;
        window.reset();
    }

    // Triggers `action`; every modal window that comes up meanwhile is noted and closed.
    void runAndClose(QAction *action)
    {
        const QString name = action->text().remove(u'&');
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            seen.append({name, modal->windowTitle(), modal->frameGeometry(), reachableButton(modal)});
            if (auto *d = qobject_cast<QDialog *>(modal))
                d->reject();
            else
                modal->close();
        });
        watch.start(kWatchMs);
        action->trigger();
        watch.stop();
        QCoreApplication::processEvents();
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed{boxes};
    DeviceDefinition device;
    std::unique_ptr<MainWindow> window;
    QList<Seen> seen;
};

} // namespace

TEST_F(MainWindowDialogFitTest, DeviceSettingsFitsTheScreenWithOkOnIt)
{
    bool opened = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *d = qobject_cast<DeviceSettingsDialog *>(QApplication::activeModalWidget());
        if (!d || !d->isVisible() || opened)
            return;
        opened = true;
        const QRect screen = d->screen()->availableGeometry();
        EXPECT_LE(d->minimumSizeHint().height(), kScreenHeight);
        EXPECT_LE(d->minimumSizeHint().width(), kScreenWidth);
        EXPECT_TRUE(screen.contains(d->frameGeometry())) << rectText(d->frameGeometry()) << " on " << rectText(screen);
        QPushButton *ok = d->ui()->buttonBox->button(QDialogButtonBox::Ok);
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
        // Every page is there to scroll to, the tallest included.
        for (int i = 0; i < d->ui()->twTabs->count(); ++i) {
            d->ui()->twTabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            EXPECT_TRUE(screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())))
                << d->ui()->twTabs->tabText(i).toStdString();
        }
        testsupport::keepWidgetShot(d, "device_settings_1366x768.png");
        QTest::mouseClick(d->ui()->buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    watch.start(kWatchMs);
    window->ui->actionDevice_Settings->trigger();
    watch.stop();
    EXPECT_TRUE(opened);
}

// The editor of a layer, from a double click on its row: within the screen with OK on it, and
// every field of each kind of cut can be scrolled into view on it.
TEST_F(MainWindowDialogFitTest, CutSettingsEditorFitsTheScreenWithEveryFieldInReach)
{
    CutSetting *layer = appGlobals.cutLayers.at(1);
    auto *rect = new RectShape;
    rect->cutSetting = layer;
    appGlobals.document->addShape(rect, true);
    window->rebuildCutList();
    QTreeWidget *list = window->ui->tvCutSettings;
    QTreeWidgetItem *row = nullptr;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (CutSettingTreeItem::layerOf(list->topLevelItem(i)) == layer)
            row = list->topLevelItem(i);
    ASSERT_NE(row, nullptr);

    bool opened = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *d = qobject_cast<CutSettingEdit *>(QApplication::activeModalWidget());
        if (!d || !d->isVisible() || opened)
            return;
        opened = true;
        const QRect screen = d->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(d->frameGeometry())) << rectText(d->frameGeometry()) << " on " << rectText(screen);
        std::cout << "cut settings editor: " << rectText(d->frameGeometry()) << std::endl;
        auto *buttons = d->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        auto *scroll = d->findChild<QScrollArea *>(QStringLiteral("saForm"));
        auto *mode = d->findChild<QComboBox *>(QStringLiteral("cbCutMode"));
        if (!buttons || !scroll || !mode) {
            ADD_FAILURE() << "the editor lacks its buttons, its scroll area or its cut mode";
            d->reject();
            return;
        }
        QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
        const auto onScreen = [&](QWidget *w) { return screen.contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size())); };
        testsupport::keepWidgetShot(d, "cut_settings_editor_1366x768.png");
        // Each kind of cut shows its own page; each field on it can be brought onto the screen,
        // and OK stays there meanwhile.
        int fields = 0;
        for (int kind = 0; kind < mode->count(); ++kind) {
            mode->setCurrentIndex(kind);
            // The pane takes its new height from its layout, the scroll range from the pane.
            QCoreApplication::processEvents();
            scroll->widget()->layout()->activate();
            QCoreApplication::processEvents();
            SCOPED_TRACE(mode->itemText(kind).toStdString());
            QList<QWidget *> inputs;
            for (QWidget *w : scroll->widget()->findChildren<QWidget *>()) {
                if (w->isVisibleTo(d) && (qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QCheckBox *>(w)
                                          || qobject_cast<QComboBox *>(w)))
                    inputs.append(w);
            }
            EXPECT_FALSE(inputs.isEmpty());
            for (QWidget *w : std::as_const(inputs)) {
                scroll->ensureWidgetVisible(w, 0, 0);
                QCoreApplication::processEvents();
                EXPECT_TRUE(onScreen(w)) << w->objectName().toStdString();
                EXPECT_TRUE(QRect(QPoint(0, 0), scroll->viewport()->size())
                                .contains(QRect(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size())))
                    << w->objectName().toStdString() << " at " << rectText(QRect(w->mapTo(scroll->widget(), QPoint(0, 0)), w->size()))
                    << " in a viewport of " << scroll->viewport()->height() << " px, the dialog " << d->height() << " px";
                ++fields;
            }
            EXPECT_TRUE(onScreen(ok));
        }
        EXPECT_GT(fields, 20);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    watch.start(kWatchMs);
    ASSERT_TRUE(list->isVisible());
    // The list's double click on the row (what the view emits for a double click on a cell).
    emit list->doubleClicked(list->model()->index(list->indexOfTopLevelItem(row), 3));
    watch.stop();
    EXPECT_TRUE(opened);
    appGlobals.document->removeShape(rect, true);
    delete rect;
    appGlobals.document->modified = false;
}

// How much wider than this platform's the line is drawn with a desktop's fonts.
constexpr double kDesktopFontScale = 1.3;

// A driver that says the controller reported its rates, as a GRBL controller's "$$" does: the
// preview names them on its statistics line, the longest it gets.
class RatesReportedProtocol : public testsupport::FakeProtocol
{
public:
    bool ControllerMotionLimits(MotionSimSettings &limits) override
    {
        limits = MotionSimSettings();
        return true;
    }
};

// The preview from its menu entry: the statistics line wraps within the dialog, which lies
// within the screen.
TEST_F(MainWindowDialogFitTest, ThePreviewsStatisticsLineWrapsWithinTheScreen)
{
    RatesReportedProtocol rates;
    rates.name = QStringLiteral("GRBL");
    rates.generatedOutput = "G0 X0 Y0\nG1 X10 Y10\n";
    rates.generateCutsResult = true;
    rates.jobFileType = QStringLiteral("GCode");
    Protocol *driver = appGlobals.protocol;
    appGlobals.protocol = &rates;
    auto *rect = new RectShape;
    rect->halfWidth = 40.0f;
    rect->halfHeight = 30.0f;
    rect->cutSetting = appGlobals.cutLayers.at(0);
    rect->setTransform(Matrix2x3::fromTranslation({100.0f, 100.0f}));
    appGlobals.document->addShape(rect, true);
    // The fonts of a desktop draw the line wider than this platform's: as wide as the screen.
    const QFont font = QApplication::font();
    QFont larger = font;
    larger.setPointSizeF(font.pointSizeF() * kDesktopFontScale);
    QApplication::setFont(larger);

    bool opened = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *d = qobject_cast<PreviewDialog *>(QApplication::activeModalWidget());
        if (!d || !d->isVisible() || opened)
            return;
        opened = true;
        QCoreApplication::processEvents();
        const QRect screen = d->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(d->frameGeometry())) << rectText(d->frameGeometry()) << " on " << rectText(screen);
        EXPECT_TRUE(d->view()->controllerLimits);
        QLabel *stats = d->form().lblCutStats;
        const QRect room = stats->contentsRect();
        const QString text = stats->text();
        constexpr int kTall = 10000;
        const QRect needed =
            stats->fontMetrics().boundingRect(QRect(0, 0, room.width(), kTall), Qt::TextWordWrap | Qt::AlignCenter, text);
        std::cout << "statistics line: " << stats->fontMetrics().horizontalAdvance(text) << " px of text in "
                  << room.width() << " x " << room.height() << std::endl;
        EXPECT_GT(stats->fontMetrics().horizontalAdvance(text), screen.width()) << "the line fits unwrapped";
        EXPECT_LE(needed.width(), room.width()) << text.toStdString();
        EXPECT_LE(needed.height(), room.height()) << text.toStdString();
        testsupport::keepWidgetShot(d, "preview_1366x768.png");
        QTest::keyClick(d, Qt::Key_Escape);
    });
    watch.start(kWatchMs);
    window->ui->actionPreview->trigger();
    watch.stop();
    QApplication::setFont(font);
    EXPECT_TRUE(opened);
    appGlobals.protocol = driver;
    appGlobals.document->removeShape(rect, true);
    delete rect;
    appGlobals.document->modified = false;
}

TEST_F(MainWindowDialogFitTest, EveryDialogOfTheLaserToolsMenuFitsTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QList<QAction *> actions;
    const std::function<void(QMenu *)> collect = [&](QMenu *menu) {
        for (QAction *a : menu->actions()) {
            if (a->menu())
                collect(a->menu());
            else if (!a->isSeparator())
                actions.append(a);
        }
    };
    collect(window->ui->menuLaser_Tools);
    ASSERT_GT(actions.size(), 10);
    for (QAction *a : std::as_const(actions)) {
        if (!a->isVisible() || !a->isEnabled() || a->isCheckable())
            continue;
        runAndClose(a);
    }
    ASSERT_FALSE(seen.isEmpty());
    for (const Seen &s : std::as_const(seen)) {
        SCOPED_TRACE((s.action + QStringLiteral(" -> ") + s.window).toStdString());
        EXPECT_TRUE(screen.contains(s.frame)) << rectText(s.frame) << " on " << rectText(screen);
        if (!s.button.isEmpty())
            EXPECT_TRUE(screen.contains(s.button)) << rectText(s.button);
    }
    QStringList opened;
    for (const Seen &s : std::as_const(seen))
        opened << s.action + QStringLiteral(" -> ") + s.window;
    std::cout << "opened: " << opened.join(QStringLiteral("; ")).toStdString() << std::endl;
}
