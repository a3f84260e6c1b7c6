// The font combo box on the offscreen platform with a fixed font set: the list it builds for
// each mix of preferences, the show switches, its menu, the wheel directions and the fonts its
// rows are painted in.

#include "support/FontComboTestFixture.h"

#include "ui/widgets/QKFFontFamilyDelegate.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <functional>

using namespace fontcombotest;

namespace {

const QString kHidden = QStringLiteral(" (hidden)");

// Each case builds a box from its own registry and preferences, then compares the whole list from
// top to bottom. Headings show as "# " and their text, and a hidden font carries " (hidden)".
TEST_F(FontComboTest, ListsSectionsAndFiltersForEachPreferenceMix)
{
    struct Case
    {
        const char *what;
        // Whether addShx runs before the box is built, which decides if the kind switches have any
        // effect on the list.
        bool shx;
        // Changes a default-constructed AppPrefs, so a case names just the settings it depends on.
        std::function<void(AppPrefs &)> setUp;
        QString current;
        QStringList expected;
        // A row index that counts headings as rows: in the plain list Bravo Sans is 2, after "#
        // All Fonts" at 0 and Arial at 1.
        int selected;
    };
    const Case cases[] = {
        {"no SHX font: the kind switches filter nothing", false,
         [](AppPrefs &p) { p.Fonts_ShowTTF = false; p.Fonts_ShowSHX = false; },
         QStringLiteral("Bravo Sans"),
         {"# All Fonts", "Arial", "Bravo Sans", "Charlie Serif", "Monospace", "Sans Serif", "Serif", "SLF-Stroke"}, 2},
        {"SHX font loaded and listed", true, [](AppPrefs &) {}, QStringLiteral("Bravo Sans"),
         {"# All Fonts", "Arial", "Bravo Sans", "Charlie Serif", "Monospace", "Sans Serif", "Serif", "Simplex", "SLF-Stroke"}, 2},
        {"SHX fonts switched off", true, [](AppPrefs &p) { p.Fonts_ShowSHX = false; },
         QStringLiteral("Bravo Sans"),
         {"# All Fonts", "Arial", "Bravo Sans", "Charlie Serif", "Monospace", "Sans Serif", "Serif", "SLF-Stroke"}, 2},
        {"system fonts switched off keep the current one", true,
         [](AppPrefs &p) { p.Fonts_ShowTTF = false; }, QStringLiteral("Charlie Serif"),
         {"# All Fonts", "Charlie Serif", "Simplex"}, 1},
        {"the current SHX font stays while SHX fonts are off", true,
         [](AppPrefs &p) { p.Fonts_ShowSHX = false; }, QStringLiteral("Simplex"),
         {"# All Fonts", "Arial", "Bravo Sans", "Charlie Serif", "Monospace", "Sans Serif", "Serif", "Simplex", "SLF-Stroke"}, 7},
        {"the current font stays while hidden", false,
         [](AppPrefs &p) { p.FontsHidden = {listed("Bravo Sans")}; }, QStringLiteral("Bravo Sans"),
         {"# All Fonts", "Arial", "Bravo Sans (hidden)", "Charlie Serif", "Monospace", "Sans Serif", "Serif", "SLF-Stroke"}, 2},
        {"hidden Arial is left out", false, [](AppPrefs &p) { p.FontsHidden = {listed("Arial")}; },
         QStringLiteral("Bravo Sans"), {"# All Fonts", "Bravo Sans", "Charlie Serif", "Monospace", "Sans Serif", "Serif", "SLF-Stroke"}, 1},
        {"a hidden entry in lower case hides Arial too", false,
         [](AppPrefs &p) { p.FontsHidden = {listed("arial")}; }, QStringLiteral("Bravo Sans"),
         {"# All Fonts", "Bravo Sans", "Charlie Serif", "Monospace", "Sans Serif", "Serif", "SLF-Stroke"}, 1},
        {"a hidden SHX entry does not hide the system font", false,
         [](AppPrefs &p) { p.FontsHidden = {listed("Arial", FontIsShx)}; }, QStringLiteral("Bravo Sans"),
         {"# All Fonts", "Arial", "Bravo Sans", "Charlie Serif", "Monospace", "Sans Serif", "Serif", "SLF-Stroke"}, 2},
        {"Show Hidden Fonts lists hidden Arial", false,
         [](AppPrefs &p) { p.FontsHidden = {listed("Arial")}; p.ShowHiddenFonts = true; },
         QStringLiteral("Bravo Sans"),
         {"# All Fonts", "Arial (hidden)", "Bravo Sans", "Charlie Serif", "Monospace", "Sans Serif", "Serif", "SLF-Stroke"}, 2},
        {"a favourite is also under All Fonts and its favourite row is chosen", false,
         [](AppPrefs &p) { p.FontFavorites = {listed("Charlie Serif")}; }, QStringLiteral("Charlie Serif"),
         {"# Favorite", "Charlie Serif", "# All Fonts", "Arial", "Bravo Sans", "Charlie Serif", "Monospace", "Sans Serif", "Serif", "SLF-Stroke"}, 1},
        {"favourites and recents ignore switches and hidden marks, unknown ones are left out", true,
         [](AppPrefs &p) {
             // "Gone" is in no registry, so it gets no row. Simplex is listed here although SHX
             // fonts are switched off, and Arial although it is hidden; under All Fonts both are
             // missing.
             p.FontFavorites = {listed("Arial"), listed("Gone"), listed("Simplex", FontIsShx)};
             // This Simplex entry lacks the FontIsShx flag and so finds no font, which leaves
             // Bravo Sans alone under Recent. The chosen row is 6, its copy under All Fonts, and
             // not the recent one at row 4.
             p.FontRecents = {listed("Bravo Sans"), listed("Simplex")};
             p.FontsHidden = {listed("Arial")};
             p.Fonts_ShowSHX = false;
         },
         QStringLiteral("Bravo Sans"),
         {"# Favorite", "Arial (hidden)", "Simplex", "# Recent", "Bravo Sans", "# All Fonts",
          "Bravo Sans", "Charlie Serif", "Monospace", "Sans Serif", "Serif", "SLF-Stroke"}, 6},
        {"a recent row is never the one chosen", false,
         [](AppPrefs &p) { p.FontRecents = {listed("Arial")}; }, QStringLiteral("Arial"),
         {"# Recent", "Arial", "# All Fonts", "Arial", "Bravo Sans", "Charlie Serif", "Monospace", "Sans Serif", "Serif", "SLF-Stroke"}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Constructed first in the loop body and so destroyed last, which keeps the case's
        // registry in place for as long as its preferences and box exist.
        testsupport::ScopedFontRegistry scoped;
        AppPrefs casePrefs;
        // The global now points at a local of this loop body. The checks below are EXPECTs, which
        // carry on after a failure, so the pointer is put back before casePrefs goes away.
        appGlobals.prefs = &casePrefs;
        if (c.shx)
            addShx();
        c.setUp(casePrefs);
        auto box = makeBox(c.current);
        EXPECT_EQ(rows(*box), c.expected);
        EXPECT_EQ(box->currentIndex(), c.selected);
        EXPECT_EQ(box->currentKFFont().name, c.current);
        // The box goes first, while the global still points at the preferences it was built with;
        // just then is the fixture's own set put back.
        box.reset();
        appGlobals.prefs = &prefs;
    }
}

// Rows are addressed by index here: Arial is both row 1 as a favourite and row 3 under All Fonts,
// and the last two rows, 9 and 10, are Simplex and SLF-Stroke.
TEST_F(FontComboTest, RowsCarryFlagsNamesAndFamilyToolTips)
{
    addShx();
    prefs.FontFavorites = {listed("Arial")};
    auto box = makeBox(QStringLiteral("Arial"));
    ASSERT_EQ(rows(*box), QStringList({"# Favorite", "Arial", "# All Fonts", "Arial", "Bravo Sans",
                                       "Charlie Serif", "Monospace", "Sans Serif", "Serif", "Simplex", "SLF-Stroke"}));
    // A heading is told apart by its flag value and by having no name data at all. Its visible
    // text alone could be mistaken for a font's name.
    EXPECT_EQ(box->itemData(0, QKFFontComboBox::kFlagsRole).toUInt(), QKFFontComboBox::kHeadingFlag);
    EXPECT_FALSE(box->itemData(0, QKFFontComboBox::kNameRole).isValid());
    EXPECT_FALSE(box->itemData(1, Qt::ToolTipRole).isValid()) << "favourite rows have no tool tip";
    // The copy under All Fonts has the tool tip that the favourite copy of the same font lacks.
    EXPECT_EQ(box->itemData(3, Qt::ToolTipRole).toString(), QStringLiteral("Arial"));
    EXPECT_EQ(box->itemData(9, QKFFontComboBox::kFlagsRole).toUInt(), quint32(FontIsShx));
    EXPECT_EQ(box->itemData(10, QKFFontComboBox::kFlagsRole).toUInt(), quint32(FontIsSingleLine));
    EXPECT_EQ(box->itemData(10, QKFFontComboBox::kNameRole).toString(), QStringLiteral("SLF-Stroke"));
    EXPECT_EQ(box->maxVisibleItems(), QKFFontComboBox::kVisibleRows);
    EXPECT_EQ(box->insertPolicy(), QComboBox::NoInsert);
}

TEST_F(FontComboTest, SetCurrentFontByNameAndRecordRefillsAndReports)
{
    addShx();
    auto box = makeBox(QStringLiteral("Arial"));
    // The spy is attached after the box has taken its first font, so that choice is not counted.
    QSignalSpy changed(box.get(), &QKFFontComboBox::currentKFFontChanged);

    box->setCurrentFont(QStringLiteral("Nowhere"));
    box->setCurrentFont(QStringLiteral("Arial"));
    EXPECT_EQ(changed.count(), 0) << "an unknown name and the same font do nothing";

    // The lookup ignores case, but the record that is reported and shown has the registered
    // spelling, not the one passed in.
    box->setCurrentFont(QStringLiteral("simplex"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<KFFont>().name, kShxName);
    EXPECT_TRUE(box->currentKFFont().isShx());
    EXPECT_EQ(box->currentText(), kShxName);
}

// The rule is that the two kinds are never both switched off: switching off the last one that is
// on switches the other on. In the first case (system on, SHX off), onShowTTF(false) ends with
// system off and SHX on.
TEST_F(FontComboTest, ShowSwitchesAlwaysKeepOneKindListed)
{
    struct Case
    {
        // The columns are the two switches before the call, which slot is called and with what
        // value, and the two switches expected afterwards.
        const char *what;
        bool ttf, shx;
        bool callTtf; // onShowTTF, else onShowSHX
        bool state;
        bool wantTtf, wantShx;
    };
    const Case cases[] = {
        {"system off while SHX off turns SHX on", true, false, true, false, false, true},
        {"SHX off while system off turns system on", false, true, false, false, true, false},
        {"system off with SHX on", true, true, true, false, false, true},
        {"SHX on", true, false, false, true, true, true},
    };
    addShx();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        prefs.Fonts_ShowTTF = c.ttf;
        prefs.Fonts_ShowSHX = c.shx;
        // A new box for each case, built after the switches are written directly into the
        // preferences, so that it starts from that case's state.
        auto box = makeBox(QStringLiteral("Arial"));
        if (c.callTtf)
            box->onShowTTF(c.state);
        else
            box->onShowSHX(c.state);
        EXPECT_EQ(prefs.Fonts_ShowTTF, c.wantTtf);
        EXPECT_EQ(prefs.Fonts_ShowSHX, c.wantShx);
        // Bravo Sans is the probe for system fonts, because the current font, Arial, stays listed
        // even when its kind is switched off and would prove nothing.
        EXPECT_EQ(rows(*box).contains(QStringLiteral("Bravo Sans")), c.wantTtf) << "refilled";
        EXPECT_EQ(rows(*box).contains(kShxName), c.wantShx) << "refilled";
    }
}

// Opens the box's menu, gives the texts of its actions after the line edit's own, and
// triggers the one named `choose` (none when empty).
QStringList runMenu(QKFFontComboBox &box, const QString &choose)
{
    // The texts collected by the timer's handler below; they stay empty if the menu never opens.
    QStringList texts;
    // Makes the handler act once. The timer goes on firing, and a later tick would otherwise list
    // the actions and trigger the choice again.
    bool seen = false;
    // Sending the context menu event does not return until the menu has closed. The menu therefore
    // has to be read and closed from a timer that fires inside its event loop.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || seen)
            return;
        seen = true;
        // The line edit's own entries come first and are skipped. Collecting starts at "Show
        // System Fonts" when SHX fonts are loaded and at "Show Hidden Fonts" when they are not,
        // and it goes on from there.
        bool ours = false;
        QAction *chosen = nullptr;
        for (QAction *a : menu->actions()) {
            if (a->text() == QLatin1String("Show System Fonts") || a->text() == QLatin1String("Show Hidden Fonts"))
                ours = true;
            if (!ours || a->isSeparator())
                continue;
            // The check mark is made part of the text, so one list comparison covers both the
            // entries and their state.
            texts << a->text() + (a->isChecked() ? QStringLiteral(" [x]") : QString());
            if (a->text() == choose)
                chosen = a;
        }
        // Closing ends the menu's event loop, but that loop cannot return before this handler
        // does, so the chosen action still exists when it is triggered.
        menu->close();
        if (chosen)
            chosen->trigger();
    });
    poll.start(10);
    // The event carries the same point twice, in the box's coordinates and in screen coordinates.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), box.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&box, &event);
    // Can be checked straight after the send, since the handler has run by then if a menu opened.
    EXPECT_TRUE(seen) << "the menu did not open";
    return texts;
}

// One box goes through a sequence in which each step builds on the one before: add a favourite,
// hide the font, show it again, list hidden fonts, remove the favourite. Bravo Sans stays the
// current font, so the font entries act on it throughout.
TEST_F(FontComboTest, MenuOffersSwitchesOnlyWithShxFontsAndActsOnTheCurrentRow)
{
    auto box = makeBox(QStringLiteral("Bravo Sans"));
    EXPECT_EQ(runMenu(*box, QString()),
              QStringList({"Show Hidden Fonts", "Add to Favorites", "Hide this font"}));

    addShx();
    // The box was built before the SHX font was added, so it is refilled by hand here. The later
    // preference changes need no such call.
    box->_q_updateModel();
    EXPECT_EQ(runMenu(*box, QStringLiteral("Add to Favorites")),
              QStringList({"Show System Fonts [x]", "Show SHX Fonts [x]", "Show Hidden Fonts",
                           "Add to Favorites", "Hide this font"}));
    ASSERT_EQ(prefs.FontFavorites.size(), 1);
    EXPECT_EQ(prefs.FontFavorites[0].name, QStringLiteral("Bravo Sans"));
    EXPECT_EQ(rows(*box).mid(0, 3), QStringList({"# Favorite", "Bravo Sans", "# All Fonts"}))
        << "the preferences' announcement refilled the list";

    // mid(3) skips the three show switches and leaves the entries for the font. The list is read
    // before the action is triggered, so it still says "Hide this font".
    EXPECT_EQ(runMenu(*box, QStringLiteral("Hide this font")).mid(3),
              QStringList({"Remove from Favorites", "Hide this font"}));
    EXPECT_TRUE(prefs.isFontHidden(listed("Bravo Sans")));
    // Hiding is recorded in two places, the preferences and the font's flags in the registry. Both
    // are checked after hiding and after unhiding, since they have to agree.
    EXPECT_TRUE(registry.registry().findSystemFont(QStringLiteral("Bravo Sans")).flags & FontIsHidden);
    EXPECT_TRUE(rows(*box).contains(QStringLiteral("Bravo Sans (hidden)")))
        << "the current font stays listed when it is hidden";
    EXPECT_EQ(box->currentText(), QStringLiteral("Bravo Sans"));

    // The entry's text has changed from "Hide this font" now that the font is hidden. If it were
    // not offered under this name, nothing would be triggered and the next check would fail.
    runMenu(*box, QStringLiteral("Remove from Hidden fonts"));
    EXPECT_FALSE(prefs.isFontHidden(listed("Bravo Sans")));
    EXPECT_FALSE(registry.registry().findSystemFont(QStringLiteral("Bravo Sans")).flags & FontIsHidden);

    runMenu(*box, QStringLiteral("Show Hidden Fonts"));
    EXPECT_TRUE(prefs.ShowHiddenFonts);
    // The current row still stands for Bravo Sans after the list was refilled, otherwise this
    // entry would act on another font or not be offered.
    runMenu(*box, QStringLiteral("Remove from Favorites"));
    EXPECT_TRUE(prefs.FontFavorites.isEmpty());
}

TEST_F(FontComboTest, WheelStepsOverHeadingsInItsDirection)
{
    // Rows: 0 # Favorite, 1 Arial, 2 # Recent, 3 Bravo Sans, 4 # All Fonts, 5 Arial, ...
    prefs.FontFavorites = {listed("Arial")};
    prefs.FontRecents = {listed("Bravo Sans")};
    struct Case
    {
        const char *what;
        // The vertical angle of the wheel event; 120 is one notch of an ordinary mouse wheel, and
        // a negative value turns towards the user.
        int angle;
        bool inverted;
        QString start;
        int startRow;
        int wantRow;
    };
    const Case cases[] = {
        {"towards the user goes down", -120, false, QStringLiteral("Arial"), 1, 3},
        {"away from the user goes up", 120, false, QStringLiteral("Bravo Sans"), 3, 1},
        // The box itself moves by the reported sign; the swapped step direction then points
        // back at the row it came from.
        {"inverted scrolling swaps the step direction", 120, true, QStringLiteral("Bravo Sans"), 3, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from a font that no case uses, so that setCurrentIndex below is a real change of
        // row each time.
        auto box = makeBox(QStringLiteral("Charlie Serif"));
        box->setCurrentIndex(c.startRow);
        ASSERT_EQ(box->currentKFFont().name, c.start);
        // Attached after the start row is set, so that just the wheel step could be counted.
        QSignalSpy changed(box.get(), &QKFFontComboBox::currentKFFontChanged);
        QWheelEvent wheel(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, c.angle),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, c.inverted);
        QApplication::sendEvent(box.get(), &wheel);
        // From row 1 a turn of -120 lands on the Recent heading at 2 and goes on to 3; from row 3
        // a turn of 120 passes the same heading to 1. With inverted scrolling the box goes from 3
        // up to 2, and the step off the heading then leads down to 3 again.
        EXPECT_EQ(box->currentIndex(), c.wantRow);
        EXPECT_FALSE(box->isHeadingRow(box->currentIndex()));
        EXPECT_EQ(changed.count(), 0) << "stepping over a heading takes the font silently";
    }
}

// A paint device that keeps the family of every text drawn on it.
class TextFontRecorder : public QPaintDevice
{
public:
    // Records text and discards all other drawing. It owns the results, which outlive the painter
    // because the engine is a member of the device.
    class Engine : public QPaintEngine
    {
    public:
        // Claims all features so that the painter hands its drawing over as it is and does not
        // replace parts of it with emulated steps.
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawRects(const QRectF *, int) override {}
        // The font is taken from the text item itself, so it is the one the delegate had set for
        // that text. Both lists grow together, and the same index in each belongs to one drawing
        // call.
        void drawTextItem(const QPointF &, const QTextItem &item) override
        {
            families << item.font().family();
            texts << item.text();
        }
        Type type() const override { return QPaintEngine::User; }
        QStringList families;
        QStringList texts;
    };

    QPaintEngine *paintEngine() const override { return &engine; }
    // Mutable because paintEngine() is const but has to return a pointer through which the painter
    // can change the engine.
    mutable Engine engine;

protected:
    // Gives the painter a plausible surface: as large as the option's rectangle, at 96 dots per
    // inch and a pixel ratio of 1.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return 400;
        case PdmHeight: return 40;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        // The same ratio of 1 in the fixed-point form that Qt reads for fractional ratios; it has
        // to agree with the value above.
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }
};

TEST_F(FontComboTest, RowsAreDrawnInTheirOwnFaceOnlyForPlainSystemFontsInShortLists)
{
    addShx();
    QKFFontComboBox box; // rescans the fixture families into the registry
    QKFFontFamilyDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 400, 40);
    option.font = QFont(QStringLiteral("Charlie Serif"));
    option.palette = QApplication::palette();
    struct Case
    {
        const char *name;
        quint32 flags;
        int rowCount;
        QString family;
    };
    // The option's font is Charlie Serif, which is no case's own name, so the recorded family
    // shows clearly whether a row used its own face or the font it was given.
    const QString ui = option.font.family();
    // Hidden fonts keep their own face, while single-line fonts, SHX fonts and headings do not.
    // The last case has exactly kOwnFaceRowLimit rows, which shows that the limit itself already
    // counts as a long list.
    const Case cases[] = {
        {"Bravo Sans", 0, 10, QStringLiteral("Bravo Sans")},
        {"Arial", FontIsHidden, 10, QStringLiteral("Arial")},
        {"SLF-Stroke", FontIsSingleLine, 10, ui},
        {"Simplex", FontIsShx, 10, ui},
        {"All Fonts", QKFFontComboBox::kHeadingFlag, 10, ui},
        {"Bravo Sans", 0, QKFFontFamilyDelegate::kOwnFaceRowLimit, ui},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(c.rowCount);
        // The model has the full number of rows, because the delegate's choice depends on it, but
        // only row 0 is filled and painted.
        QStandardItemModel model(c.rowCount, 1);
        const QModelIndex index = model.index(0, 0);
        model.setData(index, QString::fromLatin1(c.name), Qt::DisplayRole);
        model.setData(index, c.flags, QKFFontComboBox::kFlagsRole);
        // A heading gets no name, just as in the real box.
        if (c.flags != QKFFontComboBox::kHeadingFlag)
            model.setData(index, QString::fromLatin1(c.name), QKFFontComboBox::kNameRole);
        TextFontRecorder device;
        {
            // Lives in a block of its own so that painting has ended before the recorded texts are
            // read.
            QPainter painter(&device);
            delegate.paint(&painter, option, index);
        }
        // value(0) gives an empty string when nothing was drawn, so that case fails here and does
        // not read past the end of the list.
        ASSERT_EQ(device.engine.texts.value(0), QString::fromLatin1(c.name));
        EXPECT_EQ(device.engine.families.value(0), c.family);
    }
}

TEST_F(FontComboTest, LatinOnlyFamiliesCoverLatinAndShowNoSample)
{
    // Starts false, so the call has to set it for the check below to pass.
    bool hasLatin = false;
    // Any stands for no particular writing system, which means that there is none to show a sample
    // of.
    EXPECT_EQ(QKFFontFamilyDelegate::writingSystemForFont(QFont(QStringLiteral("Bravo Sans")), &hasLatin),
              QFontDatabase::Any);
    EXPECT_TRUE(hasLatin);
}

TEST_F(FontComboTest, SizeHintIsTheTextInThreeHalvesOfThePointSize)
{
    QKFFontFamilyDelegate delegate;
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), QStringLiteral("Bravo Sans"));
    QStyleOptionViewItem option;
    option.font = QFont(QStringLiteral("Bravo Sans"), 10);
    QFont big = option.font;
    // 10 points times 3/2. The hint must equal the text's advance and the font height at that
    // size, with no margin added.
    big.setPointSize(15);
    const QFontMetrics fm(big);
    EXPECT_EQ(delegate.sizeHint(option, model.index(0, 0)),
              QSize(fm.horizontalAdvance(QStringLiteral("Bravo Sans")), fm.height()));
}

// The box has to update its highlighted font before outside receivers run. Qt calls slots in the
// order in which they were connected, so a receiver added after construction should already find
// the new font.
TEST_F(FontComboTest, LaterHighlightReceiversFindTheNewHighlightedFont)
{
    addShx();
    auto box = makeBox(QStringLiteral("Arial"));
    QStringList seen;
    QObject::connect(box.get(), &QComboBox::highlighted, [&](int) { seen << box->highlightedKFFont().name; });
    const int shxRow = static_cast<int>(rows(*box).indexOf(kShxName));
    const int bravoRow = static_cast<int>(rows(*box).indexOf(QStringLiteral("Bravo Sans")));
    emit box->highlighted(shxRow);
    // Row 0 is the All Fonts heading, so the receiver is called but sees Simplex a second time.
    // That is why kShxName stands twice in the expected list.
    emit box->highlighted(0); // a heading keeps the font highlighted before it
    emit box->highlighted(bravoRow);
    EXPECT_EQ(seen, QStringList({kShxName, kShxName, QStringLiteral("Bravo Sans")}));
    EXPECT_EQ(box->currentKFFont().name, QStringLiteral("Arial")) << "highlighting chooses nothing";
}

TEST_F(FontComboTest, PopupReportsItsState)
{
    auto box = makeBox(QStringLiteral("Arial"));
    QSignalSpy popup(box.get(), &QKFFontComboBox::popupStateChanged);
    box->show();
    box->showPopup();
    box->hidePopup();
    // One report for opening and one for closing, in that order. The count is asserted first
    // because at(0) and at(1) need both entries.
    ASSERT_EQ(popup.count(), 2);
    EXPECT_TRUE(popup.at(0).at(0).toBool());
    EXPECT_FALSE(popup.at(1).at(0).toBool());
}

} // namespace
