// The gantry and galvo cut settings editors, offscreen: the forms against their object tables,
// what an untouched OK hands back in every unit kind, the units and couplings, the sub-layer
// bar, the DPI question, the library link, and what Escape, the close box and Cancel keep.

#include "ui/cutsettings/CutSettingEdit.h"
#include "ui/cutsettings/CutSettingEditGalvo.h"

#include "core/AppGlobals.h"
#include "document/CutSettingField.h"
#include "document/library/CutLibraryEntry.h"
#include "ui/prefs/AppPrefs.h"

#include "core/Core_Docs.h"
#include "core/LaserEvent.h"
#include "support/FakeProtocol.h"
#include "support/LaserEventRecorder.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/UrlCatcher.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaMethod>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTextStream>
#include <QToolButton>

#include <memory>

using testsupport::FakeProtocol;
using testsupport::InstalledMessageBoxes;
using testsupport::ScriptedMessageBoxes;

namespace {

// Kept outside any object because a Qt message handler is a plain function and can't carry state.
// The test empties it before building each dialog.
QStringList connectWarnings;

// Keeps just the warning Qt prints when a slot named on_widget_signal finds no widget or signal to
// connect to. Other messages that arrive while the handler is installed are dropped, not passed
// on.
void recordConnectWarnings(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtWarningMsg && text.contains(QLatin1String("No matching signal")))
        connectWarnings.append(text);
}

// One line of a form table: the object's name, the class it must inherit, and the name of its
// parent object.
struct FormRow
{
    QString name, kind, parent;
};

// Reads a tab-separated form table, skipping blank lines and lines that start with #. A line
// without exactly three cells is dropped, and a file that can't be opened gives an empty list, so
// callers must check the size before they loop over the rows.
QList<FormRow> formRows(const char *file)
{
    QList<FormRow> rows;
    QFile f(QStringLiteral(KF_TEST_DATA_DIR "/cutsettings/") + QLatin1String(file));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1Char('#')) || line.isEmpty())
            continue;
        const QStringList cells = line.split(QLatin1Char('\t'));
        if (cells.size() == 3)
            rows.append({cells[0], cells[1], cells[2]});
    }
    return rows;
}

// Blank lines are skipped, so the newline at the end of the file adds no empty name. A file that
// can't be opened gives an empty list.
QStringList lines(const char *file)
{
    QFile f(QStringLiteral(KF_TEST_DATA_DIR "/cutsettings/") + QLatin1String(file));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The names of the listed widgets in the order the focus chain reaches them from the first.
QStringList focusOrder(QWidget *dialog, const QStringList &names)
{
    QStringList order;
    QWidget *first = dialog->findChild<QWidget *>(names.value(0));
    if (!first)
        return order;
    QWidget *w = first;
    // The focus chain is a ring, so the walk normally ends on coming back to the first widget. The
    // step limit ends it even if the chain never returns there.
    for (int steps = 0; steps < 5000; ++steps) {
        const QString name = w->objectName();
        // Widgets that aren't listed are passed over, and a name counts once, at its first
        // appearance. A listed widget the chain never reaches is missing from the result, so
        // comparing the lists catches it too.
        if (names.contains(name) && !order.contains(name))
            order.append(name);
        w = w->nextInFocusChain();
        if (w == first)
            break;
    }
    return order;
}

// One layer slot of the application's palette, for the swatches and the frame colour.
LayerPaletteEntry *slotEntry(int index)
{
    // Static, because layers keep pointers to these entries after the call returns. Asking for the
    // same index again hands back the same entry, and the index must stay within 0 to 31.
    static LayerPaletteEntry entries[32];
    LayerPaletteEntry *e = &entries[index];
    e->index = index;
    // Steps the hue by 37 degrees so that neighbouring slots look different: slot 1 gets 37, slot
    // 2 gets 74, and slot 10 wraps from 370 to 10.
    e->color = QColor::fromHsv((index * 37) % 360, 200, 220);
    e->kind = LayerPaletteEntry::KindColour;
    e->owned = false;
    return e;
}

// Builds a layer with one sub-layer for each type given, in that order. The slot picks both the
// palette entry and the name, so slot 2 is called "Layer 2".
CutSetting layerOf(QList<int> types, int slot = 1)
{
    CutSetting s;
    s.setPaletteEntry(slotEntry(slot));
    s.name = QStringLiteral("Layer %1").arg(slot);
    // A new setting already has a sub-layer, which would otherwise come before the requested ones
    // and shift their indexes.
    s.subLayers.clear();
    for (int t : types) {
        SubLayer sub;
        sub.type = t;
        // Values a box shows only approximately in some unit kinds.
        sub.speed = 123.456f;
        sub.kerf = 0.0123f;
        sub.interval = 0.0833f;
        sub.zOffset = 1.234f;
        sub.frequency = 21234;
        sub.angle = 22.5f;
        sub.leadLength = 3.33f;
        s.subLayers.append(sub);
    }
    s.tabs.tabCount = 3;
    s.tabs.tabSpacing = 33.3f;
    s.dpi = 317.0f;
    // Runs last, once the sub-layers and the tab values are in place.
    s.updateTabsEnabled();
    return s;
}

// Switches the display units for one scope. The old kind is read in the initialiser list, before
// the body changes it, and the destructor puts it back even when a failed assertion leaves the
// test early.
struct UnitsGuard
{
    explicit UnitsGuard(int kind) : saved(appGlobals.deviceUnits.kind) { appGlobals.deviceUnits.setKind(kind); }
    ~UnitsGuard() { appGlobals.deviceUnits.setKind(saved); }
    int saved;
};

// Puts a fresh set of preferences in place of the application's for one scope. Create it and set
// its values before building an editor, because the window title already depends on them at
// construction.
struct PrefsGuard
{
    PrefsGuard() : saved(appGlobals.prefs) { appGlobals.prefs = &prefs; }
    ~PrefsGuard() { appGlobals.prefs = saved; }
    AppPrefs prefs;
    AppPrefs *saved;
};

// Presses the real OK button instead of calling accept(), so the test takes the same path as a
// user, including any question asked on the way out.
void clickOk(QDialog &dialog)
{
    auto *box = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    box->button(QDialogButtonBox::Ok)->click();
}

// Finds a widget by class and name, and reports a missing one by its name. It uses EXPECT because
// the ASSERT macros return without a value and so can't be used in a function that returns a
// pointer.
template <class W>
W *child(QDialog &dialog, const char *name)
{
    W *w = dialog.findChild<W *>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

} // namespace

// --- The forms ---

TEST(CutSettingEditForm, BothFormsMatchTheirObjectTablesAndConnectEverySlot)
{
    // The last two numbers are the entries in the image mode list and the methods the editor class
    // itself declares to Qt's meta-object system. Adding or removing a slot changes the latter.
    struct Case { bool galvo; const char *rows; const char *focus; int imageModes; int metaMethods; };
    const Case cases[] = {
        {false, "gantry_form.tsv", "gantry_focus.txt", 10, 81},
        {true, "galvo_form.tsv", "galvo_focus.txt", 11, 59},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.galvo ? "galvo" : "gantry");
        const QList<FormRow> rows = formRows(c.rows);
        ASSERT_GT(rows.size(), 150) << "fixture missing";
        connectWarnings.clear();
        // Slots are connected by name while the form is being set up, so the handler only needs to
        // be in place during construction. The previous one is put back before the checks begin.
        const QtMessageHandler previous = qInstallMessageHandler(recordConnectWarnings);
        std::unique_ptr<QDialog> dialog;
        if (c.galvo)
            dialog = std::make_unique<CutSettingEditGalvo>();
        else
            dialog = std::make_unique<CutSettingEdit>();
        qInstallMessageHandler(previous);
        EXPECT_TRUE(connectWarnings.isEmpty()) << connectWarnings.join(QLatin1Char('\n')).toStdString();

        for (const FormRow &row : rows) {
            // findChild() looks through descendants and never returns the object it is called on,
            // so the dialog has to be compared by name first.
            QObject *o = dialog->objectName() == row.name ? dialog.get() : dialog->findChild<QObject *>(row.name);
            ASSERT_NE(o, nullptr) << row.name.toStdString();
            // A subclass of the listed class passes as well, since inherits() looks up the whole
            // chain of base classes.
            EXPECT_TRUE(o->inherits(row.kind.toLatin1().constData()))
                << row.name.toStdString() << " is " << o->metaObject()->className();
            ASSERT_NE(o->parent(), nullptr) << row.name.toStdString();
            EXPECT_EQ(o->parent()->objectName(), row.parent) << row.name.toStdString();
        }
        const QStringList chain = lines(c.focus);
        ASSERT_GT(chain.size(), 80);
        EXPECT_EQ(focusOrder(dialog.get(), chain), chain);

        EXPECT_EQ(child<QComboBox>(*dialog, "cbImgMode")->count(), c.imageModes);
        const QMetaObject *mo = dialog->metaObject();
        // methodCount() includes inherited methods. Subtracting the offset leaves those declared
        // by the editor class itself.
        EXPECT_EQ(mo->methodCount() - mo->methodOffset(), c.metaMethods);
        EXPECT_EQ(mo->method(mo->methodOffset()).name(), QByteArray("showEvent"));

        auto *name = child<QLineEdit>(*dialog, "txtSubLayerName");
        dialog->show();
        name->setFocus();
        // Types 26 letters into the name box, of which 16 may stay. Key presses are used because a
        // maximum length set on a line edit limits typing.
        QTest::keyClicks(name, QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
        EXPECT_EQ(name->text().size(), 16);
    }
    // The galvo form itself carries twelve modes; its editor takes "Dot Mode" out.
    QDialog bare;
    // Sets up the generated form on a plain dialog, so these checks see its contents before an
    // editor's constructor changes anything.
    Ui_CutSettingEditGalvo form;
    form.setupUi(&bare);
    EXPECT_EQ(form.cbImgMode->count(), 12);
    EXPECT_EQ(form.cbImgMode->itemText(11), QStringLiteral("Dot Mode"));
    EXPECT_EQ(form.swTypePane->currentIndex(), 2);
    Ui_CutSettingEdit gantryForm;
    QDialog bare2;
    gantryForm.setupUi(&bare2);
    EXPECT_EQ(gantryForm.swTypePane->currentIndex(), 2);
    EXPECT_EQ(gantryForm.swPowerMode->currentIndex(), 0);
}

TEST(CutSettingEditForm, TheGantrySlotsComeInTheirOrder)
{
    CutSettingEdit editor;
    const QMetaObject *mo = editor.metaObject();
    QStringList signatures;
    // Starts at the class's own first method, so inherited ones stay out. The lists are compared
    // whole, which means that moving a declaration fails the test just as a renamed slot or a
    // changed parameter does.
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i)
        signatures << QString::fromLatin1(mo->method(i).methodSignature());
    EXPECT_EQ(signatures, lines("gantry_slots.txt"));
}

TEST(CutSettingEditForm, F1OpensTheEditorsOwnHelpPage)
{
    // Comes first so that the help index path used below lies in a scratch folder and not among
    // the user's own files.
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(scratch.isValid());
    QFile index(Core_Docs::indexFilePath());
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write(R"({"CutSettings": "https://docs.example.org/gantry", "CutSettingsGalvo": "https://docs.example.org/galvo"})");
    // Closing writes out the buffered text, so load() reads a complete index.
    index.close();
    coreDocs.load();
    testsupport::UrlCatcher urls;
    CutSettingEdit gantry;
    CutSettingEditGalvo galvo;
    QTest::keyClick(&gantry, Qt::Key_F1);
    QTest::keyClick(&galvo, Qt::Key_F1);
    EXPECT_EQ(urls.opened, (QList<QUrl>{QUrl(QStringLiteral("https://docs.example.org/gantry")),
                                        QUrl(QStringLiteral("https://docs.example.org/galvo"))}));
    // The help index is shared by the whole test program. Removing the file and loading again
    // keeps these two pages from reaching later tests.
    QFile::remove(Core_Docs::indexFilePath());
    coreDocs.load();
}

TEST(CutSettingEditForm, ShowingKeepsTheDialogNarrow)
{
    CutSetting layer = layerOf({CutType::Line});
    CutSettingEdit editor;
    editor.setSetting(&layer, nullptr);
    editor.show();
    // The width and the tab bar's height are settled by showing the dialog, so they are read after
    // the window is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    // No wider than 500 pixels unless the widgets need more.
    EXPECT_LE(editor.width(), std::max(500, editor.minimumSizeHint().width()));
    EXPECT_EQ(editor.form()->tabCuts->minimumHeight(), editor.form()->tabCuts->sizeHint().height());
    // A single setting leaves nothing to switch between, so the layer list is hidden.
    EXPECT_TRUE(editor.form()->lwPalette->isHidden());
}

TEST(CutSettingEditForm, SimpleModeTitlesTheEditors)
{
    PrefsGuard prefs;
    // Set before either editor is built. Neither is shown or given a layer here, so the title has
    // to come from the constructor.
    prefs.prefs.SimpleMode = true;
    CutSettingEdit gantry;
    CutSettingEditGalvo galvo;
    EXPECT_EQ(gantry.windowTitle(), QStringLiteral("Cut Settings Editor (Beginner Mode)"));
    EXPECT_EQ(galvo.windowTitle(), QStringLiteral("Cut Settings Editor (Beginner Mode)"));
}

// --- Untouched round trip ---

namespace {

// A named set of sub-layer types to send through the editors. The dither mode is set on the cut
// kinds too, where it must come back just as unchanged as on an image.
struct LayerKind
{
    const char *name;
    QList<int> types;
    int ditherMode;
};

// The two gantry devices differ only in their laser count, one against two. The third one runs the
// galvo editor in place of the gantry one.
enum class Device { GantryGrbl, GantryTwoLasers, Galvo };

} // namespace

TEST(CutSettingEditRoundTrip, AnUntouchedOkHandsBackOnlyTheRepairs)
{
    QList<LayerKind> kinds = {
        {"line", {CutType::Line}, DitherMode::Stucki},
        {"fill", {CutType::Fill}, DitherMode::Stucki},
        {"offset fill", {CutType::OffsetFill}, DitherMode::Stucki},
        {"three sub-layers", {CutType::Line, CutType::Fill, CutType::OffsetFill}, DitherMode::Stucki},
    };
    // Walks the modes by number, from 0 up to and including Hacktone. A mode numbered above that
    // would need this bound raised to be covered.
    for (int mode = 0; mode <= DitherMode::Hacktone; ++mode)
        kinds.append({"image", {CutType::Image}, mode});

    for (Device device : {Device::GantryGrbl, Device::GantryTwoLasers, Device::Galvo}) {
        FakeProtocol protocol;
        protocol.galvo = device == Device::Galvo;
        protocol.name = QStringLiteral("GRBL");
        protocol.laserCount = device == Device::GantryTwoLasers ? 2 : 1;
        // The device says yes to each of these features, so the fields that depend on them take
        // part in the round trip.
        for (const char *cap : {"SupportsFrequency", "SupportsPPI", "SupportsDotMode", "SupportsOverscan",
                                "SupportsAirAssistPower", "SupportsPulseWidth"})
            protocol.answers.insert(QString::fromLatin1(cap), true);
        // Each unit kind rounds differently in the boxes. A speed of 123.456 may be shown with
        // fewer digits, and an OK that simply read the box back would store the rounded number.
        for (int unitKind = 0; unitKind < DisplayUnits::kKindCount; ++unitKind) {
            UnitsGuard units(unitKind);
            for (const LayerKind &kind : kinds) {
                SCOPED_TRACE(testing::Message() << "device " << int(device) << ", units " << unitKind
                                                << ", " << kind.name << " mode " << kind.ditherMode);
                CutSetting a = layerOf(kind.types, 1);
                a.ditherMode = kind.ditherMode;
                CutSetting b = layerOf({CutType::Fill}, 2);
                // A count rule with no count is repaired to one tab.
                b.tabs.tabsUseSpacing = false;
                b.tabs.tabCount = 0;
                // Copied before an editor receives pointers to the layers, so the comparison still
                // holds if the layers themselves were to change.
                const CutSetting originalA = a;
                const CutSetting originalB = b;
                QList<CutSetting> copies;
                // The copies are fetched inside each branch, because the editor that holds them is
                // gone at its end.
                if (device == Device::Galvo) {
                    CutSettingEditGalvo editor;
                    editor.setSettings({&a, &b}, 0, &protocol);
                    clickOk(editor);
                    copies = editor.editedCopies();
                } else {
                    CutSettingEdit editor;
                    editor.setSettings({&a, &b}, 0, &protocol);
                    clickOk(editor);
                    copies = editor.editedCopies();
                }
                ASSERT_EQ(copies.size(), 2);
                EXPECT_EQ(copies[0].differences(originalA), QList<int32_t>());
                EXPECT_EQ(copies[1].differences(originalB), QList<int32_t>());
                EXPECT_EQ(copies[0].ditherMode, kind.ditherMode);
                EXPECT_EQ(copies[0].subLayers.size(), kind.types.size());
            }
        }
    }
}

// Checks that only the rule in use is repaired. With spacing in use, a spacing of zero or less
// becomes 50 and a count of 0 stays. With the count in use, a count of 0 becomes 1 and a spacing
// of 0 stays.
TEST(CutSettingEditRoundTrip, RepairsTabRulesThatCannotWork)
{
    struct Case { bool useSpacing; float spacing; int count; float wantSpacing; int wantCount; };
    const Case cases[] = {
        {true, 0.0f, 0, 50.0f, 0},
        {true, -3.0f, 5, 50.0f, 5},
        {false, 0.0f, 0, 0.0f, 1},
        {false, 20.0f, 4, 20.0f, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.useSpacing << " " << c.spacing << " " << c.count);
        CutSetting layer = layerOf({CutType::Line});
        layer.tabs.tabsUseSpacing = c.useSpacing;
        layer.tabs.tabSpacing = c.spacing;
        layer.tabs.tabCount = c.count;
        CutSettingEdit editor;
        editor.setSetting(&layer, nullptr);
        clickOk(editor);
        EXPECT_FLOAT_EQ(editor.editedSetting().tabs.tabSpacing, c.wantSpacing);
        EXPECT_EQ(editor.editedSetting().tabs.tabCount, c.wantCount);
        // The second tab set gets the same repair.
        const bool spacingRepaired = c.useSpacing && c.spacing <= 0.0f;
        EXPECT_FLOAT_EQ(editor.editedSetting().tabs2.tabSpacing, spacingRepaired ? c.wantSpacing : layer.tabs2.tabSpacing);
        // The count is mended only when the count rule is in use. In the first case it is 0 too,
        // but spacing was the rule repaired, so the second set keeps its own count.
        EXPECT_EQ(editor.editedSetting().tabs2.tabCount, !spacingRepaired && c.count < 1 ? 1 : layer.tabs2.tabCount);
    }
}

// --- What an edit stores, in display units ---

TEST(CutSettingEditBinding, EditedBoxesStoreTheirFieldInDisplayUnits)
{
    // One row types a number into one box and names the field it must reach. The pointer to member
    // lets a single loop check whichever float field the row is about.
    struct Case
    {
        int units;
        int type;
        const char *box;
        double shown;
        float SubLayer::*field;
        float want;
    };
    // Kind 1 shows speed per minute, so 600 is stored as 600 / 60 = 10. Kind 2 shows inches, so a
    // kerf of 0.01 is stored as 0.01 x 25.4 = 0.254. Kind 4 keeps intervals in millimetres, so 0.2
    // is stored as it is.
    const Case cases[] = {
        {0, CutType::Line, "sbSpeed", 250.0, &SubLayer::speed, 250.0f},
        {1, CutType::Line, "sbSpeed", 600.0, &SubLayer::speed, 10.0f},
        {2, CutType::Line, "sbKerf", 0.01, &SubLayer::kerf, 0.254f},
        {0, CutType::Line, "sbZOffset", 2.0, &SubLayer::zOffset, 2.0f},
        {0, CutType::Fill, "sbZOffset_Scan", 3.0, &SubLayer::zOffset, 3.0f},
        {0, CutType::Image, "sbZOffset_Img", 4.0, &SubLayer::zOffset, 4.0f},
        {2, CutType::Fill, "sbInterval", 0.01, &SubLayer::interval, 0.254f},
        {4, CutType::Fill, "sbInterval", 0.2, &SubLayer::interval, 0.2f},
        {0, CutType::Line, "sbMaxPower", 55.0, &SubLayer::maxPower, 55.0f},
        {0, CutType::Fill, "sbOverscan", 4.0, &SubLayer::overscanPercent, 4.0f},
        {0, CutType::Image, "sbOverscan_Image", 5.0, &SubLayer::overscanPercent, 5.0f},
        {0, CutType::Line, "sbLeadLength", 6.0, &SubLayer::leadLength, 6.0f},
        {0, CutType::Image, "sbRampLength_Image", 1.0, &SubLayer::rampLength, 1.0f},
    };
    FakeProtocol protocol;
    protocol.answers.insert(QStringLiteral("SupportsOverscan"), true);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.box << " units " << c.units);
        UnitsGuard units(c.units);
        CutSetting layer = layerOf({c.type});
        // Together with the device's yes above, this makes overscan active for the two rows that
        // edit it.
        layer.subLayers[0].overscan = true;
        CutSettingEdit editor;
        editor.setSetting(&layer, &protocol);
        auto *box = child<QDoubleSpinBox>(editor, c.box);
        box->setValue(c.shown);
        clickOk(editor);
        // Compared with a small tolerance, because the value goes from double to float and, for
        // some kinds, through a unit conversion.
        EXPECT_NEAR(editor.editedSetting().subLayers[0].*c.field, c.want, 1e-4f);
    }
}

TEST(CutSettingEditBinding, FrequencyIsShownInKilohertzAndStoredInWholeHertz)
{
    FakeProtocol protocol;
    protocol.answers.insert(QStringLiteral("SupportsFrequency"), true);
    CutSetting layer = layerOf({CutType::Line});
    CutSettingEdit editor;
    editor.setSetting(&layer, &protocol);
    auto *box = child<QDoubleSpinBox>(editor, "sbFrequency");
    // 21234 Hz divided by 1000. The value entered next, 30.0004 kHz, would be 30000.4 Hz, and the
    // fraction must not survive in the whole-number field.
    EXPECT_DOUBLE_EQ(box->value(), 21.234);
    box->setValue(30.0004);
    clickOk(editor);
    EXPECT_EQ(editor.editedSetting().subLayers[0].frequency, 30000);
}

// --- Units and couplings ---

TEST(CutSettingEditUnits, IntervalsStayMillimetresForInchesWithMetricSpeeds)
{
    UnitsGuard units(4);
    CutSetting layer = layerOf({CutType::Fill});
    layer.subLayers[0].interval = 0.1f;
    CutSettingEdit editor;
    editor.setSetting(&layer, nullptr);
    EXPECT_NEAR(child<QDoubleSpinBox>(editor, "sbInterval")->value(), 0.1, 1e-6);
    // Lines per inch is 25.4 divided by the interval in millimetres, so 25.4 / 0.1 = 254. Had the
    // interval been taken as inches, the result would be 10.
    EXPECT_NEAR(child<QDoubleSpinBox>(editor, "sbLinesPerInch")->value(), 254.0, 1e-3);
}

TEST(CutSettingEditUnits, DpiAndImageIntervalFollowEachOther)
{
    struct Case { int units; double interval; };
    // At 254 DPI the lines are 25.4 / 254 = 0.1 mm apart, which is 0.1 / 25.4 = 0.003937 inches.
    // Only kinds 2 and 3 show this box in inches.
    const Case cases[] = {{0, 0.1}, {1, 0.1}, {4, 0.1}, {5, 0.1}, {2, 0.003937}, {3, 0.003937}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.units);
        UnitsGuard units(c.units);
        CutSetting layer = layerOf({CutType::Image});
        CutSettingEdit editor;
        editor.setSetting(&layer, nullptr);
        auto *dpi = child<QSpinBox>(editor, "sbImgDPI");
        auto *interval = child<QDoubleSpinBox>(editor, "sbImgInterval");
        dpi->setValue(254);
        EXPECT_NEAR(interval->value(), c.interval, 1e-5);
        // Moves away from 254 first. Otherwise the interval box would already hold the value set
        // next, no change would be signalled, and the check would pass without any coupling.
        dpi->setValue(100);
        interval->setValue(c.interval);
        EXPECT_EQ(dpi->value(), 254);
        clickOk(editor);
        EXPECT_FLOAT_EQ(editor.editedSetting().dpi, 254.0f);
    }
}

TEST(CutSettingEditUnits, PowerBoxesKeepMinimumAtOrBelowMaximum)
{
    CutSetting layer = layerOf({CutType::Line});
    layer.subLayers[0].minPower = 10.0f;
    layer.subLayers[0].maxPower = 50.0f;
    CutSettingEdit editor;
    editor.setSetting(&layer, nullptr);
    auto *minBox = child<QDoubleSpinBox>(editor, "sbMinPower");
    auto *maxBox = child<QDoubleSpinBox>(editor, "sbMaxPower");
    minBox->setValue(70.0);
    // setValue() doesn't emit editingFinished, the signal a user gives by leaving the box, so the
    // test emits it. The box edited last wins: a minimum of 70 lifts the maximum from 50 to 70,
    // and a maximum of 5 then brings the minimum down to 5.
    emit minBox->editingFinished();
    EXPECT_DOUBLE_EQ(maxBox->value(), 70.0);
    maxBox->setValue(5.0);
    emit maxBox->editingFinished();
    EXPECT_DOUBLE_EQ(minBox->value(), 5.0);
    clickOk(editor);
    EXPECT_FLOAT_EQ(editor.editedSetting().subLayers[0].minPower, 5.0f);
    EXPECT_FLOAT_EQ(editor.editedSetting().subLayers[0].maxPower, 5.0f);
}

TEST(CutSettingEditUnits, DirectionAndOverscanLabels)
{
    FakeProtocol protocol;
    protocol.answers.insert(QStringLiteral("SupportsOverscan"), true);
    CutSetting layer = layerOf({CutType::Fill});
    layer.subLayers[0].overscan = true;
    layer.subLayers[0].overscanPercent = 2.5f;
    layer.subLayers[0].speed = 200.0f;
    CutSettingEdit editor;
    editor.setSetting(&layer, &protocol);
    // Overscan is a percentage of the speed: 2.5% of 200 is 5.00 mm.
    EXPECT_EQ(child<QLabel>(editor, "lblOverscanSuffix")->text(), QStringLiteral("5.00mm"));
    struct Case { const char *box; const char *label; double value; const char *text; };
    const Case cases[] = {
        {"sbKerf", "lblKerfDir", -0.1, "Inward"}, {"sbKerf", "lblKerfDir", 0.0, "(off)"},
        {"sbKerf", "lblKerfDir", 0.1, "Outward"}, {"sbZOffset", "lblZOffsetDir", -1, "Out"},
        {"sbZOffset", "lblZOffsetDir", 0, "(none)"}, {"sbZOffset", "lblZOffsetDir", 1, "In"},
        {"sbZPassStep_Scan", "lblScanZStepDir", 1, "In"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.box);
        auto *box = child<QDoubleSpinBox>(editor, c.box);
        // Goes to a different value first, so that the second call is a real change. Setting a box
        // to the value it already holds emits nothing, and the label would not be put to the test.
        box->setValue(c.value + 0.5);
        box->setValue(c.value);
        EXPECT_EQ(child<QLabel>(editor, c.label)->text(), QString::fromLatin1(c.text));
    }
}

// --- The sub-layer bar ---

TEST(CutSettingEditSubLayers, AtMostElevenAndTheLastOutputStaysOn)
{
    struct Case { int count; int after; };
    const Case cases[] = {{10, 11}, {11, 11}};
    for (const Case &c : cases) {
        for (const char *slot : {"on_btnAddSubLayer_clicked", "on_btnCloneSubLayer_clicked"}) {
            SCOPED_TRACE(testing::Message() << c.count << " " << slot);
            // The parentheses matter: they make a list of that many Line entries, while braces
            // would make a list of two numbers.
            CutSetting layer = layerOf(QList<int>(c.count, CutType::Line));
            CutSettingEdit editor;
            editor.setSetting(&layer, nullptr);
            Ui_CutSettingEdit *f = editor.form();
            EXPECT_EQ(f->btnAddSubLayer->isEnabled(), c.count < 11);
            EXPECT_EQ(f->btnCloneSubLayer->isEnabled(), c.count < 11);
            // Called by name because click() does nothing on a disabled button. At eleven
            // sub-layers this shows that the slot itself refuses to add one, whatever state the
            // button is in.
            QMetaObject::invokeMethod(&editor, slot);
            clickOk(editor);
            EXPECT_EQ(editor.editedSetting().subLayers.size(), c.after);
        }
    }

    CutSetting layer = layerOf({CutType::Line, CutType::Fill, CutType::Line});
    // With the first two outputs off, the third sub-layer is the only one left producing output,
    // so its switch is locked.
    layer.subLayers[0].suboutput = false;
    layer.subLayers[1].suboutput = false;
    CutSettingEdit editor;
    editor.setSetting(&layer, nullptr);
    Ui_CutSettingEdit *f = editor.form();
    f->tabCuts->setCurrentIndex(2);
    EXPECT_FALSE(f->cbSubOutput->isEnabled());
    EXPECT_EQ(f->cbSubOutput->toolTip(), QStringLiteral("You cannot disable the last or only sub-layer"));
    // Removes the only sub-layer with output, then the first of the remaining two. The survivor
    // began as the middle one with its output off, so the final check shows that the editor turned
    // it on.
    f->btnRemoveSubLayer->click();
    f->tabCuts->setCurrentIndex(0);
    f->btnRemoveSubLayer->click();
    EXPECT_FALSE(f->btnRemoveSubLayer->isEnabled());
    clickOk(editor);
    ASSERT_EQ(editor.editedSetting().subLayers.size(), 1);
    EXPECT_TRUE(editor.editedSetting().subLayers[0].suboutput);
}

TEST(CutSettingEditSubLayers, TabTextsNameTheTypeOrTheSubLayer)
{
    CutSetting layer = layerOf({CutType::Line, CutType::Fill, CutType::OffsetFill});
    CutSettingEdit editor;
    editor.setSetting(&layer, nullptr);
    QTabBar *bar = editor.form()->tabCuts;
    ASSERT_EQ(bar->count(), 3);
    EXPECT_EQ(bar->tabText(0), QStringLiteral("1 Line"));
    EXPECT_EQ(bar->tabText(1), QStringLiteral("2 Fill"));
    EXPECT_EQ(bar->tabText(2), QStringLiteral("3 Offset Fill"));
    bar->setCurrentIndex(1);
    // The tab text follows each key press, so it is checked before OK. Clearing the way for a name
    // replaces only the type; the number in front stays.
    QTest::keyClicks(editor.form()->txtSubLayerName, QStringLiteral("Engrave"));
    EXPECT_EQ(bar->tabText(1), QStringLiteral("2 Engrave"));
    clickOk(editor);
    EXPECT_EQ(editor.editedSetting().subLayers[1].subname, QStringLiteral("Engrave"));
}

TEST(CutSettingEditSubLayers, ADragStoresTheShownValuesIntoTheSubLayerThatWasShown)
{
    CutSetting layer = layerOf({CutType::Line, CutType::Line, CutType::Line});
    // The speeds are 10, 20 and 30, so each sub-layer can be recognised after the move.
    for (int i = 0; i < 3; ++i)
        layer.subLayers[i].speed = 10.0f * (i + 1);
    CutSettingEdit editor;
    editor.setSetting(&layer, nullptr);
    Ui_CutSettingEdit *f = editor.form();
    f->tabCuts->setCurrentIndex(2);
    f->sbSpeed->setValue(99.0);
    // The shown sub-layer moves from last to first and stays the current one. The order of the
    // original sub-layers becomes third, first, second.
    f->tabCuts->moveTab(2, 0);
    EXPECT_EQ(f->tabCuts->tabText(0), QStringLiteral("1 Line"));
    // A later switch still stores into the moved sub-layer, not into its old place.
    f->sbSpeed->setValue(77.0);
    // Leaving the tab stores 77 into the sub-layer now in first place. The other two keep 10 and
    // 20. Storing by the old index would have overwritten the 20 instead.
    f->tabCuts->setCurrentIndex(2);
    clickOk(editor);
    const QList<SubLayer> &subs = editor.editedSetting().subLayers;
    EXPECT_FLOAT_EQ(subs[0].speed, 77.0f);
    EXPECT_FLOAT_EQ(subs[1].speed, 10.0f);
    EXPECT_FLOAT_EQ(subs[2].speed, 20.0f);
}

TEST(CutSettingEditSubLayers, OnlyViewChangesAreAnnounced)
{
    struct Case { const char *what; size_t events; };
    // Loading and adding a sub-layer announce nothing, while the other four actions announce
    // exactly one event each.
    const Case cases[] = {{"load", 0}, {"add", 0}, {"clone", 1}, {"remove", 1}, {"switch tab", 1}, {"palette", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CutSetting a = layerOf({CutType::Line, CutType::Fill}, 1);
        CutSetting b = layerOf({CutType::Line}, 2);
        // Listens from before the editor is built, so an event sent while loading would be counted
        // as well. The "load" row matches no branch below and measures just that.
        testsupport::LaserEventRecorder events;
        CutSettingEdit editor;
        editor.setSettings({&a, &b}, 0, nullptr);
        Ui_CutSettingEdit *f = editor.form();
        const QString what = QString::fromLatin1(c.what);
        if (what == QLatin1String("add"))
            f->btnAddSubLayer->click();
        else if (what == QLatin1String("clone"))
            f->btnCloneSubLayer->click();
        else if (what == QLatin1String("remove"))
            f->btnRemoveSubLayer->click();
        else if (what == QLatin1String("switch tab"))
            f->tabCuts->setCurrentIndex(1);
        else if (what == QLatin1String("palette"))
            f->lwPalette->setCurrentRow(1);
        const auto got = events.take();
        EXPECT_EQ(got.size(), c.events);
        for (const auto &e : got)
            EXPECT_EQ(e.first, int(LaserEventType::ViewChanged));
    }
}

// --- The DPI question ---

TEST(CutSettingEditAccept, HighDpiIsQuestionedByModeAndSimpleMode)
{
    // A limit of 0 means that no question is expected. Otherwise it is the number the question
    // must quote.
    struct Case { int mode; int dpi; bool simple; int limit; };
    // The limit is 600 for Dithered, and 1000 for Threshold, Halftone and Newsprint. Simple mode
    // lowers Threshold to 600. The limit itself is still accepted: 600 passes and 601 is
    // questioned.
    const Case cases[] = {
        {DitherMode::Dithered, 601, false, 600}, {DitherMode::Dithered, 600, false, 0},
        {DitherMode::Threshold, 1000, false, 0}, {DitherMode::Halftone, 1000, false, 0},
        {DitherMode::Threshold, 1001, false, 1000}, {DitherMode::Newsprint, 1001, false, 1000},
        {DitherMode::Threshold, 601, true, 600},
    };
    for (const Case &c : cases) {
        for (bool answer : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.mode << " " << c.dpi << " " << c.simple << " " << answer);
            PrefsGuard prefs;
            prefs.prefs.SimpleMode = c.simple;
            ScriptedMessageBoxes boxes;
            boxes.yesNoAnswers = {answer};
            InstalledMessageBoxes installed(boxes);
            CutSetting layer = layerOf({CutType::Image});
            layer.ditherMode = c.mode;
            layer.dpi = float(c.dpi);
            CutSettingEdit editor;
            editor.setSetting(&layer, nullptr);
            // Shown so that isVisible() can tell whether OK closed the dialog.
            editor.show();
            clickOk(editor);
            if (c.limit == 0) {
                EXPECT_TRUE(boxes.shown.isEmpty());
                EXPECT_FALSE(editor.isVisible());
                continue;
            }
            ASSERT_EQ(boxes.shown.size(), 1);
            EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Setting sanity check"));
            EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("Your DPI setting is over %1,").arg(c.limit)));
            EXPECT_EQ(boxes.shown[0].defaultButton, QStringLiteral("No"));
            // Yes accepts the high DPI and closes the dialog. No keeps it open so that the value
            // can be changed.
            EXPECT_EQ(editor.isVisible(), !answer);
        }
    }
    ScriptedMessageBoxes boxes;
    InstalledMessageBoxes installed(boxes);
    CutSetting layer = layerOf({CutType::Image});
    layer.dpi = 2000.0f;
    // The galvo editor has no such question: 2000 DPI goes through with no answer scripted.
    CutSettingEditGalvo galvo;
    galvo.setSetting(&layer, nullptr);
    galvo.show();
    clickOk(galvo);
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_FALSE(galvo.isVisible());
}

// --- The library link ---

TEST(CutSettingEditLink, ALinkedLayerShowsItsEntryLockedUntilUnlinked)
{
    CutSetting entrySetting = layerOf({CutType::Line});
    entrySetting.subLayers[0].speed = 42.0f;
    // The library belongs to the whole application, so it is emptied both before and after the
    // test.
    appGlobals.cutLibrary.clear();
    CutLibraryEntry *entry = appGlobals.cutLibrary.addEntry(QStringLiteral("Birch"), 3.0f, QStringLiteral("Cut"),
                                                            QString(), entrySetting, false);
    ASSERT_NE(entry, nullptr);
    CutSetting linked = layerOf({CutType::Line}, 3);
    linked.LinkPath = entry->linkPath();
    CutSetting plain = layerOf({CutType::Line}, 4);
    {
        // The inner scope ends the editor's life before the library is cleared and its entries go
        // away.
        CutSettingEdit editor;
        editor.setSettings({&linked, &plain}, 0, nullptr);
        Ui_CutSettingEdit *f = editor.form();
        EXPECT_EQ(f->lblLinkPath->text(), QStringLiteral("Linked to: ") + entry->displayPath());
        EXPECT_FALSE(f->sbSpeed->isEnabled());
        EXPECT_FALSE(f->swTypePane->isEnabled());
        // The layer's own speed is 123.456, so 42 can only have come from the library entry. The
        // name, by contrast, is still the layer's own.
        EXPECT_DOUBLE_EQ(f->sbSpeed->value(), 42.0);
        EXPECT_EQ(f->leLayerName->text(), QStringLiteral("Layer 3"));
        f->pbUnlink->click();
        EXPECT_TRUE(f->sbSpeed->isEnabled());
        EXPECT_TRUE(f->lblLinkPath->isHidden());
        clickOk(editor);
        // Unlinking empties the path in the edited copy. The layer itself must keep its path,
        // because the next block depends on it still being linked.
        EXPECT_TRUE(editor.editedCopies()[0].LinkPath.isEmpty());
        EXPECT_EQ(editor.editedCopies()[1].LinkPath, QString());
    }
    {
        // Editing a single setting never shows the link.
        CutSettingEdit editor;
        editor.setSetting(&linked, nullptr);
        EXPECT_TRUE(editor.form()->lblLinkPath->isHidden());
        EXPECT_TRUE(editor.form()->sbSpeed->isEnabled());
    }
    appGlobals.cutLibrary.clear();
}

TEST(CutSettingEditPalette, ARowChangeStoresTheShownLayerAndLoadsTheNext)
{
    CutSetting a = layerOf({CutType::Line}, 1);
    CutSetting b = layerOf({CutType::Fill}, 2);
    CutSettingEdit editor;
    // Opens on the second layer, so the first row change goes upwards and has to store into index
    // 1.
    editor.setSettings({&a, &b}, 1, nullptr);
    Ui_CutSettingEdit *f = editor.form();
    ASSERT_EQ(f->lwPalette->count(), 2);
    EXPECT_EQ(f->lwPalette->currentRow(), 1);
    EXPECT_EQ(f->lwPalette->item(0)->toolTip(), QStringLiteral("Layer 1"));
    f->sbSpeed->setValue(321.0);
    f->lwPalette->setCurrentRow(0);
    // Page 0 belongs to Line, which shows that the first layer has been loaded in place of the
    // Fill layer.
    EXPECT_EQ(f->swTypePane->currentIndex(), 0);
    f->leLayerName->setText(QStringLiteral("Renamed"));
    clickOk(editor);
    EXPECT_FLOAT_EQ(editor.editedCopies()[1].subLayers[0].speed, 321.0f);
    EXPECT_EQ(editor.editedCopies()[0].name, QStringLiteral("Renamed"));
    // Edits live in the editor's copies. After OK the caller has to take them from there, because
    // the layers passed in are left as they were.
    EXPECT_EQ(a.name, QStringLiteral("Layer 1"));
}

// --- What closing keeps ---

TEST(CutSettingEditMends, ValuesWithoutAnItemSurviveAnOk)
{
    CutSetting image = layerOf({CutType::Image});
    image.ditherMode = DitherMode::DotMode;
    CutSettingEdit editor;
    editor.setSetting(&image, nullptr);
    // The gantry list has no entry for this mode, so nothing is selected. An OK that stored the
    // list's index would replace the mode with -1.
    EXPECT_EQ(editor.form()->cbImgMode->currentIndex(), -1);
    clickOk(editor);
    EXPECT_EQ(editor.editedSetting().ditherMode, DitherMode::DotMode);

    CutSetting tool = layerOf({CutType::Line, CutType::Tool});
    CutSettingEdit second;
    second.setSetting(&tool, nullptr);
    // Brings the Tool sub-layer into view, so that OK has to store the one whose type the form
    // can't offer.
    second.form()->tabCuts->setCurrentIndex(1);
    clickOk(second);
    EXPECT_EQ(second.editedSetting().subLayers[1].type, CutType::Tool);
}

TEST(CutSettingEditMends, EscapeAsksOnlyWhenSomethingWasEditedAndCancelNeverAsks)
{
    // The answers are scripted replies to the discard question, where Yes throws the edits away.
    // The last two fields say whether the question appears and whether the dialog is still open
    // afterwards.
    struct Case { bool edit; const char *how; QList<bool> answers; bool asked; bool open; };
    const Case cases[] = {
        {false, "escape", {}, false, false},
        {true, "escape", {false}, true, true},
        {true, "escape", {true}, true, false},
        {true, "close", {false}, true, true},
        {true, "cancel", {}, false, false},
        {false, "palette then escape", {}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.edit << " " << c.how);
        ScriptedMessageBoxes boxes;
        boxes.yesNoAnswers = c.answers;
        InstalledMessageBoxes installed(boxes);
        CutSetting layer = layerOf({CutType::Line});
        // A layer whose tab rule is repaired on showing: the repair is no edit.
        CutSetting repaired = layerOf({CutType::Fill}, 2);
        repaired.tabs.tabsUseSpacing = false;
        repaired.tabs.tabCount = 0;
        CutSettingEdit editor;
        editor.setSettings({&layer, &repaired}, 0, nullptr);
        editor.show();
        if (QLatin1String(c.how).startsWith(QLatin1String("palette"))) {
            // Visiting the second layer triggers its tab repair, and going back stores it. Escape
            // must still close without a question, because the user changed nothing.
            editor.form()->lwPalette->setCurrentRow(1);
            editor.form()->lwPalette->setCurrentRow(0);
        }
        if (c.edit)
            editor.form()->sbSpeed->setValue(55.0);
        // The palette row ends in "escape" as well, so after its visit to the other layer it takes
        // this branch.
        if (QLatin1String(c.how).endsWith(QLatin1String("escape")))
            QTest::keyClick(&editor, Qt::Key_Escape);
        else if (QLatin1String(c.how) == QLatin1String("close"))
            editor.close();
        else
            editor.form()->buttonBox->button(QDialogButtonBox::Cancel)->click();
        EXPECT_EQ(boxes.shown.size(), c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Discard changes?"));
            EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Discard the changes made to these layers?"));
            EXPECT_EQ(boxes.shown[0].defaultButton, QStringLiteral("No"));
        }
        EXPECT_EQ(editor.isVisible(), c.open);
        if (c.open) {
            // After a No, the edit is still in the box and a later OK delivers it, so declining to
            // discard loses nothing.
            EXPECT_DOUBLE_EQ(editor.form()->sbSpeed->value(), 55.0);
            clickOk(editor);
            EXPECT_FLOAT_EQ(editor.editedCopies()[0].subLayers[0].speed, 55.0f);
        }
    }
}
