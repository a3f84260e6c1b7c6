// The main window's form against its catalogue: tests/data/mainwindow/form_fixture.json holds
// every action, default shortcut, tip, menu line and toolbar of the written catalogue
// (made by make_form_fixture.py beside it), and the form built by setupUi must match it.

#include "ui/mainwindow/Ui_MainWindow.h"

#include "core/InterfaceTables.h"
#include "ui/widgets/QDeviceComboBox.h"
#include "ui/widgets/QDragTreeWidget.h"
#include "ui/widgets/QDynamicComboBox.h"
#include "ui/widgets/LaserStatus.h"
#include "ui/widgets/OriginWidget.h"
#include "ui/widgets/QNumEntry.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolBar>
#include <QTranslator>
#include <QTreeWidget>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// KF_TEST_DATA_DIR must be defined as a string literal, because it is joined with "/mainwindow" at
// compile time.
const QString kFixtureDir = QStringLiteral(KF_TEST_DATA_DIR "/mainwindow");

// The machine stop's second default, beside the catalogue's "Ctrl+Cancel": the chord a PC
// keyboard's Ctrl+Pause/Break gives under X11.
const char *const kStopLaserName = "actionStop_Laser";
const char *const kStopLaserSecondChord = "Ctrl+Pause";

// A file that cannot be opened and a file that does not parse both end as an empty object, so the
// one emptiness check in SetUp catches either case.
QJsonObject loadFixture()
{
    QFile file(kFixtureDir + QStringLiteral("/form_fixture.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

const QJsonObject &fixture()
{
    // The static is filled on the first call and kept for the rest of the process, so the tests
    // share one parse. Callers get a const reference, through which looking up an absent key
    // yields an undefined value and inserts nothing.
    static const QJsonObject loaded = loadFixture();
    return loaded;
}

// What QAction shows as its tool tip when none is set: the text without mnemonics.
QString textWithoutMnemonic(QString text)
{
    // For example "&New" becomes "New".
    text.remove(QLatin1Char('&'));
    return text.trimmed();
}

// Passing the tip through QTextDocument drops the markup and turns paragraphs and line breaks into
// newlines, so a rich tip is compared by the lines a user reads and not by how its HTML is
// written.
QStringList plainLines(const QString &richText)
{
    QTextDocument document;
    document.setHtml(richText);
    return document.toPlainText().split(QLatin1Char('\n'));
}

// GoogleTest builds a new object of this class for each test, so shortcuts, values or drag
// settings changed by one test do not reach the next.
class FormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can read the
        // fixture without checking again that it was loaded.
        ASSERT_FALSE(fixture().isEmpty()) << "form_fixture.json is missing or unreadable";
        ui.setupUi(&window);
    }

    // findChild searches the whole tree below the window. The parent check then accepts only an
    // action owned by the window itself, so a match owned by something deeper counts as not found.
    QAction *action(const QString &name) const
    {
        auto *found = window.findChild<QAction *>(name);
        return found && found->parent() == &window ? found : nullptr;
    }

    // Declared before ui, so it is destroyed after it and the objects ui refers to outlive ui.
    QMainWindow window;
    Ui_MainWindow ui;
};

// The catalogue's icon name, text, flags and tips, for every action.
TEST_F(FormTest, EveryActionMatchesItsCatalogueEntry)
{
    const QJsonArray actions = fixture()[QStringLiteral("actions")].toArray();
    // Without a fixed count, a fixture with a missing or shortened list would let the loop below
    // pass while checking little or nothing.
    ASSERT_EQ(actions.size(), 301);

    // Tips are sorted by action name into three tables before the main loop: plain tool tips,
    // status tips, and rich tool tips held as lines of text.
    QHash<QString, QString> toolTips, statusTips;
    QHash<QString, QStringList> richToolTips;
    for (const QJsonValue &tipValue : fixture()[QStringLiteral("tips")].toArray()) {
        const QJsonObject tip = tipValue.toObject();
        const QString name = tip[QStringLiteral("action")].toString();
        // Any kind other than "toolTip" is filed as a status tip.
        const bool tool = tip[QStringLiteral("kind")].toString() == QStringLiteral("toolTip");
        if (tip[QStringLiteral("rich")].toBool()) {
            // Rich text is accepted for tool tips only, since there is no table in which a rich
            // status tip could be compared.
            ASSERT_TRUE(tool) << name.toStdString();
            richToolTips[name] = tip[QStringLiteral("lines")].toVariant().toStringList();
        } else {
            (tool ? toolTips : statusTips)[name] = tip[QStringLiteral("text")].toString();
        }
    }

    // These sets name the actions with a special menu role; the others must have NoRole. Qt's
    // default role guesses from the action's text, and on macOS that guess can move an entry into
    // the application menu.
    const QSet<QString> quitRole = {QStringLiteral("actionExit")};
    const QSet<QString> preferencesRole = {QStringLiteral("actionSettingsTool"),
                                           QStringLiteral("actionSettingsMenu")};
    const QSet<QString> aboutRole = {QStringLiteral("actionAbout_Kerfora")};

    for (const QJsonValue &value : actions) {
        const QJsonObject entry = value.toObject();
        const QString name = entry[QStringLiteral("name")].toString();
        SCOPED_TRACE(name.toStdString());
        QAction *a = action(name);
        // This stops the whole test, because the lines below dereference the pointer.
        ASSERT_NE(a, nullptr) << "no action of the window has this name";

        const QString text = entry[QStringLiteral("text")].toString();
        EXPECT_EQ(a->text(), text);
        EXPECT_EQ(a->isCheckable(), entry[QStringLiteral("checkable")].toBool());
        EXPECT_EQ(a->isChecked(), entry[QStringLiteral("checked")].toBool());
        EXPECT_EQ(a->isEnabled(), entry[QStringLiteral("enabled")].toBool());

        const QString icon = entry[QStringLiteral("icon")].toString();
        if (icon.isEmpty()) {
            EXPECT_TRUE(a->icon().isNull());
        } else {
            EXPECT_TRUE(QFile::exists(icon)) << icon.toStdString() << " is not in the resources";
            // An icon built from a file name is not null even when the file cannot be loaded, so
            // the test also asks for a 16 by 16 pixmap to prove that the picture decodes.
            EXPECT_FALSE(a->icon().pixmap(16, 16).isNull()) << icon.toStdString();
        }

        // The expected tool tip comes from the rich table first, then from the plain one. With
        // neither, it is the text QAction derives from the action's own text.
        if (richToolTips.contains(name))
            EXPECT_EQ(plainLines(a->toolTip()), richToolTips[name]);
        else
            EXPECT_EQ(a->toolTip(), toolTips.value(name, textWithoutMnemonic(text)));
        // An action without a listed status tip is compared with an empty string, so a tip the
        // catalogue does not mention fails too.
        EXPECT_EQ(a->statusTip(), statusTips.value(name));

        const QAction::MenuRole role = quitRole.contains(name)          ? QAction::QuitRole
                                       : preferencesRole.contains(name) ? QAction::PreferencesRole
                                       : aboutRole.contains(name)       ? QAction::AboutRole
                                                                        : QAction::NoRole;
        EXPECT_EQ(a->menuRole(), role);
    }

    // The loop above shows that the listed actions exist; this count covers the other direction.
    // Direct children without an object name are left out of it.
    int windowActions = 0;
    for (QAction *a : window.findChildren<QAction *>(Qt::FindDirectChildrenOnly))
        windowActions += a->objectName().isEmpty() ? 0 : 1;
    EXPECT_EQ(windowActions, 301) << "the window holds actions the catalogue does not list";
}

TEST_F(FormTest, DefaultShortcutsAreTheCatalogueOnesWithoutRepeats)
{
    QHash<QString, QString> expected;
    for (const QJsonValue &value : fixture()[QStringLiteral("shortcuts")].toArray()) {
        const QJsonObject row = value.toObject();
        expected.insert(row[QStringLiteral("action")].toString(),
                        row[QStringLiteral("shortcut")].toString());
    }
    // The table is keyed by action name, so two rows for the same action would collapse into one
    // and leave fewer than 95.
    ASSERT_EQ(expected.size(), 95);

    QHash<QKeySequence, QString> owner;
    // The walk covers the window's named actions and not just the listed ones. For an action
    // without a row, want stays empty, so a stray shortcut on it is a failure.
    for (QAction *a : window.findChildren<QAction *>(Qt::FindDirectChildrenOnly)) {
        const QString name = a->objectName();
        if (name.isEmpty())
            continue;
        SCOPED_TRACE(name.toStdString());
        QList<QKeySequence> want;
        // PortableText reads the fixture's key names the same way on each platform and in each
        // language.
        if (expected.contains(name))
            want.append(QKeySequence(expected[name], QKeySequence::PortableText));
        // The lists are compared in order, so the second chord has to be appended after the
        // catalogue's.
        if (name == QLatin1String(kStopLaserName))
            want.append(QKeySequence(QLatin1String(kStopLaserSecondChord)));
        EXPECT_EQ(a->shortcuts(), want);
        for (const QKeySequence &chord : a->shortcuts()) {
            EXPECT_FALSE(chord.isEmpty());
            // Each shortcut must be a single key combination and not a sequence of several; the
            // next check, which looks at the first combination only, therefore covers the whole
            // chord.
            EXPECT_EQ(chord.count(), 1);
            EXPECT_NE(chord[0].key(), Qt::Key_unknown) << chord.toString().toStdString();
            // An empty result means that no earlier action claimed the chord. If one did, the
            // message names it, and the trace names the action being checked now.
            const QString previous = owner.value(chord);
            EXPECT_TRUE(previous.isEmpty())
                << chord.toString().toStdString() << " is also the chord of "
                << previous.toStdString();
            owner.insert(chord, name);
        }
    }
    // The 95 catalogue chords and the machine stop's second one make 96. A chord used twice takes
    // one slot in the table and would bring the number down.
    EXPECT_EQ(owner.size(), 96);
    // The hotkey registry shows and stores the first chord, so the catalogue's comes first.
    EXPECT_EQ(ui.actionStop_Laser->shortcut(), QKeySequence(QStringLiteral("Ctrl+Cancel")));
}

// Compares one menu's or toolbar's entries with its fixture list. A fatal failure in here leaves
// only this function, so the caller goes on to its next menu or toolbar.
void expectEntries(const QList<QAction *> &shown, const QJsonArray &entries, const char *where)
{
    SCOPED_TRACE(where);
    // The sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(shown.size(), entries.size());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QJsonObject entry = entries[i].toObject();
        SCOPED_TRACE(i);
        // The entry's kind is told by which key is present: "separator" needs no name, "submenu"
        // gives the menu's object name, and otherwise "action" gives the action's.
        if (entry.contains(QStringLiteral("separator"))) {
            EXPECT_TRUE(shown[i]->isSeparator());
        } else if (entry.contains(QStringLiteral("submenu"))) {
            ASSERT_NE(shown[i]->menu(), nullptr);
            EXPECT_EQ(shown[i]->menu()->objectName(), entry[QStringLiteral("submenu")].toString());
        } else {
            EXPECT_EQ(shown[i]->objectName(), entry[QStringLiteral("action")].toString());
        }
    }
}

TEST_F(FormTest, MenusListTheirEntriesInOrder)
{
    QStringList bar;
    for (QAction *entry : ui.menuBar->actions())
        bar.append(entry->menu() ? entry->menu()->objectName() : entry->objectName());
    EXPECT_EQ(bar, fixture()[QStringLiteral("menuBar")].toVariant().toStringList());
    // QMainWindow::menuBar() creates an empty bar when none was set, so the test compares the
    // pointers; a non-null result would prove nothing.
    EXPECT_EQ(window.menuBar(), ui.menuBar);

    const QJsonObject icons = fixture()[QStringLiteral("submenuIcons")].toObject();
    const QJsonArray menus = fixture()[QStringLiteral("menus")].toArray();
    EXPECT_EQ(menus.size(), 27);
    // With the fixture's count fixed at 27 as well, a menu in the window that the catalogue does
    // not list shows up here.
    EXPECT_EQ(window.findChildren<QMenu *>().size(), 27);
    for (const QJsonValue &value : menus) {
        const QJsonObject line = value.toObject();
        const QString name = line[QStringLiteral("name")].toString();
        SCOPED_TRACE(name.toStdString());
        auto *menu = window.findChild<QMenu *>(name);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title(), line[QStringLiteral("title")].toString());
        const QByteArray where = name.toUtf8();
        expectEntries(menu->actions(), line[QStringLiteral("entries")].toArray(), where.data());
        const QString icon = icons[name].toString();
        // Checks both directions: a listed icon must be there, and a menu without a listed icon
        // must have none.
        EXPECT_EQ(menu->icon().isNull(), icon.isEmpty());
        if (!icon.isEmpty()) {
            EXPECT_TRUE(QFile::exists(icon)) << icon.toStdString();
        }
    }

    // One object behind several entries: disabling it disables them all.
    ASSERT_TRUE(ui.menuUpdate->actions().contains(ui.actionUpload_new_Firmware));
    ASSERT_TRUE(ui.menuGlowmark_Pro->actions().contains(ui.actionUpload_new_Firmware));
    for (QMenu *menu : {ui.menuLaser_Tools, ui.menuSetup, ui.menuSetupGlowmarkPro})
        EXPECT_TRUE(menu->actions().contains(ui.actionCamera_Calibrate_Alignment))
            << menu->objectName().toStdString();
}

TEST_F(FormTest, ToolBarsSitInTheirAreasWithTheirEntries)
{
    const QHash<QString, Qt::ToolBarArea> areas = {{QStringLiteral("top"), Qt::TopToolBarArea},
                                                   {QStringLiteral("bottom"), Qt::BottomToolBarArea},
                                                   {QStringLiteral("left"), Qt::LeftToolBarArea}};
    const QJsonArray toolBars = fixture()[QStringLiteral("toolbars")].toArray();
    ASSERT_EQ(toolBars.size(), 10);
    EXPECT_EQ(window.findChildren<QToolBar *>().size(), 10);
    for (const QJsonValue &value : toolBars) {
        const QJsonObject row = value.toObject();
        const QString name = row[QStringLiteral("name")].toString();
        SCOPED_TRACE(name.toStdString());
        auto *toolBar = window.findChild<QToolBar *>(name);
        ASSERT_NE(toolBar, nullptr);
        EXPECT_EQ(toolBar->windowTitle(), row[QStringLiteral("title")].toString());
        EXPECT_EQ(window.toolBarArea(toolBar), areas.value(row[QStringLiteral("area")].toString()));
        const int size = row[QStringLiteral("iconSize")].toInt();
        EXPECT_EQ(toolBar->iconSize(), QSize(size, size));
        EXPECT_EQ(window.toolBarBreak(toolBar), row[QStringLiteral("breakBefore")].toBool());
        Qt::ToolBarAreas allowed;
        for (const QJsonValue &area : row[QStringLiteral("allowedAreas")].toArray())
            allowed |= areas.value(area.toString());
        // An empty list in the fixture stands for no restriction, which Qt expresses as all areas.
        EXPECT_EQ(toolBar->allowedAreas(), allowed ? allowed : Qt::AllToolBarAreas);
        const QByteArray where = name.toUtf8();
        expectEntries(toolBar->actions(), row[QStringLiteral("entries")].toArray(), where.data());
    }
    EXPECT_EQ(ui.tbMain->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(window.iconSize(), QSize(24, 24));
}

TEST_F(FormTest, DocksStandRightWithTheLaserDockBelowTheCutsDock)
{
    EXPECT_EQ(window.dockWidgetArea(ui.dwCuts), Qt::RightDockWidgetArea);
    EXPECT_EQ(window.dockWidgetArea(ui.dwLaser), Qt::RightDockWidgetArea);
    EXPECT_EQ(ui.dwCuts->windowTitle(), QStringLiteral("Cuts / Layers"));
    EXPECT_EQ(ui.dwLaser->windowTitle(), QStringLiteral("Laser"));
    // The dock geometry is settled only when the window is laid out and shown, so the positions
    // are read after it is exposed.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Docks stacked as tabs would share the same top edge and fail here; the equal left edges
    // below then rule out docks placed side by side.
    EXPECT_GE(ui.dwLaser->geometry().top(), ui.dwCuts->geometry().bottom());
    EXPECT_EQ(ui.dwLaser->geometry().left(), ui.dwCuts->geometry().left());
}

// The order in which the form adds the toolbars is the window's default layout: in each area
// they line up in the catalogue's order, the top area in two rows.
TEST_F(FormTest, ToolBarsLineUpInTheCatalogueOrder)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Names are grouped by area in the order of the fixture's rows, and that order is the expected
    // layout.
    QHash<QString, QStringList> listed;
    for (const QJsonValue &value : fixture()[QStringLiteral("toolbars")].toArray()) {
        const QJsonObject row = value.toObject();
        listed[row[QStringLiteral("area")].toString()].append(row[QStringLiteral("name")].toString());
    }
    // Lists the toolbars of one area in the order they are seen on screen, since findChildren says
    // nothing about their position.
    const auto shownOrder = [&](Qt::ToolBarArea area, bool rowsFirst) {
        QList<QToolBar *> bars;
        for (QToolBar *bar : window.findChildren<QToolBar *>())
            if (window.toolBarArea(bar) == area)
                bars.append(bar);
        // Pairs compare by their first member and then by the second. With rowsFirst, bars at
        // (0,30), (200,30) and (0,60) sort in that order; without it, x decides first, as suits
        // the vertical left area.
        std::sort(bars.begin(), bars.end(), [rowsFirst](QToolBar *a, QToolBar *b) {
            const QPoint p = a->geometry().topLeft(), q = b->geometry().topLeft();
            return rowsFirst ? std::pair(p.y(), p.x()) < std::pair(q.y(), q.x())
                             : std::pair(p.x(), p.y()) < std::pair(q.x(), q.y());
        });
        QStringList names;
        for (QToolBar *bar : bars)
            names.append(bar->objectName());
        return names;
    };
    EXPECT_EQ(shownOrder(Qt::TopToolBarArea, true), listed[QStringLiteral("top")]);
    EXPECT_EQ(shownOrder(Qt::LeftToolBarArea, false), listed[QStringLiteral("left")]);
    EXPECT_EQ(shownOrder(Qt::BottomToolBarArea, true), listed[QStringLiteral("bottom")]);
    // The numeric edits start the second row of the top area.
    EXPECT_GT(ui.tbNumericEdits->geometry().top(), ui.tbMain->geometry().top());
    EXPECT_EQ(ui.tbNumericEdits->geometry().left(), ui.tbMain->geometry().left());
}

// Walks the focus chain from the window and keeps the named widgets of the dock chain, in the
// order Tab reaches them.
TEST_F(FormTest, TabGoesThroughTheDocksInTheListedOrder)
{
    const QStringList listed = fixture()[QStringLiteral("dockTabOrder")].toVariant().toStringList();
    ASSERT_EQ(listed.size(), 43);
    const QStringList expected = listed;

    QStringList reached;
    // The walk records widgets as it meets them, so the listed order has to begin at pbPause or at
    // the first listed widget after it.
    QWidget *widget = ui.pbPause;
    // The focus chain is a ring without an end. The walk stops when all 43 names are found, and
    // the limit of 1000 steps ends it when a listed widget is not in the ring.
    for (int step = 0; step < 1000 && reached.size() < expected.size(); ++step) {
        // Widgets outside the list are passed over, and a second lap adds no name twice, so a
        // wrong order appears as a plain difference between the two lists.
        if (listed.contains(widget->objectName()) && !reached.contains(widget->objectName()))
            reached.append(widget->objectName());
        widget = widget->nextInFocusChain();
    }
    EXPECT_EQ(reached, expected);
}

TEST_F(FormTest, SetUpLeavesTheDocksInTheirStartState)
{
    EXPECT_EQ(window.objectName(), QStringLiteral("MainWindow"));
    EXPECT_EQ(window.size(), QSize(1722, 883));
    EXPECT_TRUE(window.acceptDrops());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Kerfora"));

    EXPECT_EQ(ui.stackCutInfo->count(), 3);
    EXPECT_EQ(ui.stackCutInfo->currentIndex(), 0);
    EXPECT_EQ(ui.stackCutInfo->currentWidget(), ui.gbCutInfoBox);
    EXPECT_EQ(ui.cbCutOrigin->currentIndex(), -1);
    EXPECT_FALSE(ui.cbSelectionOrigin->isEnabled());
    EXPECT_TRUE(ui.pbShowLaserPos->isCheckable());
    EXPECT_FALSE(ui.pbShowLaserPos->isChecked());
    EXPECT_FALSE(ui.tvCutSettings->dragEnabled());
    // Once the window turns dragging on, rows move inside the list only.
    ui.tvCutSettings->setDragEnabled(true);
    // The view works out the reported mode from its drag and drop switches as well as from the
    // mode that was set, so InternalMove can be seen only while dragging is on.
    EXPECT_EQ(ui.tvCutSettings->dragDropMode(), QAbstractItemView::InternalMove);
    EXPECT_EQ(ui.tvCutSettings->columnCount(), 5);
    EXPECT_EQ(ui.tvCutSettings->headerItem()->text(4), QStringLiteral("5"));
    // This and the typed lookups below prove that the form creates the program's own widget
    // classes and not the plain Qt ones they stand in for.
    EXPECT_NE(qobject_cast<QDragTreeWidget *>(ui.tvCutSettings), nullptr);
    EXPECT_NE(window.findChild<QDynamicComboBox *>(QStringLiteral("cbSerialPort")), nullptr);
    EXPECT_NE(window.findChild<QDeviceComboBox *>(QStringLiteral("cbDeviceList")), nullptr);
    EXPECT_NE(window.findChild<QNumEntry *>(QStringLiteral("sbInterval")), nullptr);
    EXPECT_NE(window.findChild<OriginWidget *>(QStringLiteral("owJobOrigin")), nullptr);
    EXPECT_NE(window.findChild<LaserStatus *>(QStringLiteral("lsLaserStatus")), nullptr);
    EXPECT_EQ(ui.sbInterval->focusPolicy(), Qt::WheelFocus);
    EXPECT_EQ(ui.owJobOrigin->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(ui.lsLaserStatus->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

    for (QCheckBox *box : {ui.cbLaserEnabled, ui.cbRotaryEnabled, ui.cbCylCorEnabled,
                           ui.cbCutSelected, ui.cbSelectionOrigin}) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_EQ(box->styleSheet(), SwitchStyleSheet);
    }
    // Equal style sheet text would not reveal a picture missing from the resources, so the switch
    // images are looked up on their own.
    for (const char *image : {":/res/icons/switch-on-128-g.png", ":/res/icons/switch-off-128-r.png",
                              ":/res/icons/switch-on-128-disabled.png",
                              ":/res/icons/switch-off-128-disabled.png"})
        EXPECT_TRUE(QFile::exists(QLatin1String(image))) << image;
    for (const QJsonValue &icon : fixture()[QStringLiteral("formIcons")].toArray())
        EXPECT_TRUE(QFile::exists(icon.toString())) << icon.toString().toStdString();

    // Texts the window fills in later start empty.
    EXPECT_TRUE(ui.gbCutInfoBox->title().isEmpty());
    EXPECT_TRUE(ui.lblCutColor->text().isEmpty());
    EXPECT_TRUE(ui.pbDeleteLayer->text().isEmpty());
    EXPECT_TRUE(ui.cbDeviceList->toolTip().isEmpty());
    EXPECT_EQ(ui.pbSaveToUFile->text(), QStringLiteral("Save cut file"));
}

// The fields stop where the cut settings stop.
TEST_F(FormTest, QuickSettingFieldsClampToTheirRanges)
{
    struct Case
    {
        // The base class pointer lets one table hold both whole-number and decimal fields; the
        // loop finds out which kind each one is.
        QAbstractSpinBox *field;
        double typed;
        double kept;
    };
    const Case cases[] = {
        {ui.sbNumberOfPasses, 0, 1},   {ui.sbNumberOfPasses, 5000, 1000},
        {ui.sbQPulseWidth, 0, 1},      {ui.sbMaxPower, 150, 100},
        {ui.sbMinPower, -5, 0},        {ui.sbSpeed, 2500, 2000},
        {ui.sbSupportHeight, 80, 50},  {ui.sbMaterialHeight, 400, 300},
        {ui.sbFrequency, 301, 300},
    };
    // The start values are read before the loop, which overwrites these same fields.
    EXPECT_DOUBLE_EQ(ui.sbSupportHeight->value(), 10);
    EXPECT_DOUBLE_EQ(ui.sbQPulseWidth->value(), 10);
    EXPECT_EQ(ui.sbNumberOfPasses->value(), 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field->objectName().toStdString() + " " + std::to_string(c.typed));
        // QSpinBox and QDoubleSpinBox are siblings, so the cast gives null for a decimal field and
        // the other branch takes it. For example, sbNumberOfPasses set to 5000 must read 1000, and
        // sbFrequency set to 301 must read 300.
        if (auto *whole = qobject_cast<QSpinBox *>(c.field)) {
            whole->setValue(static_cast<int>(c.typed));
            EXPECT_EQ(whole->value(), static_cast<int>(c.kept));
        } else {
            auto *real = qobject_cast<QDoubleSpinBox *>(c.field);
            ASSERT_NE(real, nullptr);
            real->setValue(c.typed);
            EXPECT_DOUBLE_EQ(real->value(), c.kept);
        }
    }
    // The loop left this field at its maximum of 100, where a step up would change nothing. From
    // 0, one step shows the step size of 2.5.
    ui.sbMaxPower->setValue(0);
    ui.sbMaxPower->stepBy(1);
    EXPECT_DOUBLE_EQ(ui.sbMaxPower->value(), 2.5);
}

// A window with slots of its own, named on_, then the object's name, then the signal, which is the
// pattern Qt's connection by name looks for. The counters record how often each slot ran.
class SlotsByName : public QMainWindow
{
    Q_OBJECT
public:
    int newTriggered = 0;
    int startClicked = 0;
public slots:
    void on_action_New_triggered() { ++newTriggered; }
    void on_pbStart_clicked() { ++startClicked; }
};

// This does not use FormTest, because the slots must belong to the very window that is handed to
// setupUi.
TEST(Form, SetUpConnectsTheWindowsSlotsByName)
{
    SlotsByName window;
    Ui_MainWindow ui;
    ui.setupUi(&window);
    ui.action_New->trigger();
    ui.pbStart->click();
    // No slot is named for this button, so its click must leave both counters alone. Counts of
    // exactly 1 also show that nothing was connected twice.
    ui.pbStop->click();
    EXPECT_EQ(window.newTriggered, 1);
    EXPECT_EQ(window.startClicked, 1);
}

// A translation built by lrelease: every action text and menu title carries "xx:", and the
// default of action_New is Ctrl+F9 there.
TEST_F(FormTest, RetranslationSetsEveryTextAndTheDefaultShortcutsAgain)
{
    // Given a list of folders, findExecutable looks only there and not in PATH, so an lrelease
    // installed elsewhere leads to the skip below.
    const QString lrelease = QStandardPaths::findExecutable(
        QStringLiteral("lrelease"), {QStringLiteral("/usr/lib/qt6/bin")});
    if (lrelease.isEmpty())
        GTEST_SKIP() << "lrelease is not installed (Debian qt6-l10n-tools)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString qm = dir.filePath(QStringLiteral("form_test_xx.qm"));
    // execute waits for the tool to end and gives a negative number if it cannot start or crashes,
    // so comparing with 0 covers those cases too.
    ASSERT_EQ(QProcess::execute(lrelease, {QStringLiteral("-silent"),
                                           kFixtureDir + QStringLiteral("/form_test_xx.ts"),
                                           QStringLiteral("-qm"), qm}),
              0);

    // The user's own chords, which a language change must not keep.
    ui.action_Open->setShortcut(QKeySequence(QStringLiteral("Ctrl+F6")));
    ui.actionStop_Laser->setShortcut(QKeySequence(QStringLiteral("F8")));

    QTranslator translator;
    ASSERT_TRUE(translator.load(qm));
    // The translator is needed only while retranslateUi looks the texts up. The form keeps the
    // resulting strings, so the checks below still see them after it is removed.
    QCoreApplication::installTranslator(&translator);
    ui.retranslateUi(&window);
    QCoreApplication::removeTranslator(&translator);

    for (const QJsonValue &value : fixture()[QStringLiteral("actions")].toArray()) {
        const QJsonObject entry = value.toObject();
        const QString name = entry[QStringLiteral("name")].toString();
        SCOPED_TRACE(name.toStdString());
        // The prefix stands before the whole text, mnemonic included, so "&New" is expected as
        // "xx:&New".
        EXPECT_EQ(action(name)->text(), QStringLiteral("xx:") + entry[QStringLiteral("text")].toString());
    }
    for (const QJsonValue &value : fixture()[QStringLiteral("menus")].toArray()) {
        const QJsonObject line = value.toObject();
        auto *menu = window.findChild<QMenu *>(line[QStringLiteral("name")].toString());
        EXPECT_EQ(menu->title(), QStringLiteral("xx:") + line[QStringLiteral("title")].toString());
    }
    EXPECT_EQ(ui.action_New->shortcut(), QKeySequence(QStringLiteral("Ctrl+F9")));
    EXPECT_EQ(ui.action_Open->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    // Setting F8 above replaced both default chords with one, so the full list is compared to show
    // that the second chord returns too and in its place.
    EXPECT_EQ(ui.actionStop_Laser->shortcuts(),
              (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Cancel")),
                                   QKeySequence(QLatin1String(kStopLaserSecondChord))}));

    // Without the translation the source texts come back.
    ui.retranslateUi(&window);
    EXPECT_EQ(ui.action_New->text(), QStringLiteral("&New"));
    EXPECT_EQ(ui.action_New->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
}

} // namespace

#include "Ui_MainWindowTest.moc"
