// The theme record: the built-in colours against a table made apart from the theme files, the
// load rules over small broken documents, the name sanitiser, apply and the digest.

#include "ui/theme/Core_Theme.h"

#include "core/AppGlobals.h"
#include "core/InterfaceTables.h"
#include "support/LogCapture.h"
#include "support/ThemeFixtures.h"
#include "ui/theme/ThemeStyles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QJsonArray>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <QtEndian>

#include <functional>

using testsupport::argbText;
using testsupport::builtInThemeDocument;
using testsupport::themeBytes;

namespace {

// Checks the theme record from two sides: what it reads from a document, and what it passes on
// through apply() and the digest. Expected colours come from a JSON table in the test data, read
// again on each call; if it cannot be opened the result is an empty object, which callers catch
// with a size or emptiness check. The load tests take a built-in document, change one thing and
// feed the bytes to _deserializeTheme, often over a record already holding the other built-in
// theme, so that kept and replaced values can be told apart. Tests that change the application's
// palette or style save it first and put it back.
QJsonObject colourTable()
{
    QFile file(QStringLiteral(KF_TEST_DATA_DIR "/theme/builtin_colours.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// A name the table does not hold gives an empty object, so callers assert that it is not empty
// before they compare.
QJsonObject builtInColours(const char *themeName)
{
    return colourTable().value(QLatin1String(themeName)).toObject();
}

// The document with one change made to its "Workspace", "IconTheme" or root object.
QJsonObject withWorkspace(QJsonObject doc, const std::function<void(QJsonObject &)> &change)
{
    // toObject() returns a copy, so the changed workspace has to be inserted again or the change
    // would be lost. The document is passed by value, which leaves the caller's untouched.
    QJsonObject workspace = doc.value("Workspace").toObject();
    change(workspace);
    doc.insert("Workspace", workspace);
    return doc;
}

// Cuts the array short or repeats it from the start. With 32 entries, size 31 drops the last one,
// and size 33 adds entry 0 again as entry 32. The array must not be empty, since the index is
// taken modulo its size.
QJsonArray sized(const QJsonArray &array, int size)
{
    QJsonArray out;
    for (int i = 0; i < size; ++i)
        out.append(array.at(i % array.size()));
    return out;
}

} // namespace

TEST(Core_Theme, BuiltInThemesHoldTheirColours)
{
    struct Case
    {
        const char *name;
        bool dark;
        int scheme;
        const char *description;
    };
    // Scheme 0 is light and 1 is dark.
    const Case cases[] = {
        {"Classic Light", false, 0, "Classic Light Theme for Kerfora and Grindle"},
        {"Classic Dark", true, 1, "Classic Dark Theme for Kerfora and Grindle"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject want = builtInColours(c.name);
        // Also stops the test when the table file could not be read, rather than letting the
        // comparisons below fail one by one.
        ASSERT_FALSE(want.isEmpty()) << "tests/data/theme/builtin_colours.json";
        Core_Theme theme;
        ASSERT_TRUE(theme.loadBuiltIn(c.dark));
        EXPECT_EQ(theme.name(), c.name);
        EXPECT_EQ(theme.description(), c.description);
        EXPECT_EQ(theme.version(), 1);
        EXPECT_TRUE(theme.readOnly());
        EXPECT_FALSE(theme.flatStyle()); // the files carry "FlatMode", which is not read
        EXPECT_EQ(theme.colorScheme(), c.scheme);

        const QJsonArray palette = want.value("palette").toArray();
        // The loop runs over the record's count, so without this check surplus rows in the table
        // would go unnoticed. The icon, workspace and layer tables are checked the same way.
        ASSERT_EQ(palette.size(), kPaletteRoleCount);
        // The indices are the values of Qt's own enums: rows follow QPalette::ColorRole and
        // columns run Active, Disabled, Inactive.
        for (int role = 0; role < kPaletteRoleCount; ++role) {
            for (int group = 0; group < kThemePaletteGroupCount; ++group)
                EXPECT_EQ(argbText(theme.paletteColor(role, group)),
                          palette.at(role).toArray().at(group).toString())
                    << "palette role " << role << " group " << group;
        }
        const QJsonArray icons = want.value("icons").toArray();
        ASSERT_EQ(icons.size(), IconTheme::kRoleCount);
        for (int role = 0; role < IconTheme::kRoleCount; ++role) {
            for (int mode = 0; mode < IconTheme::kModeCount; ++mode)
                EXPECT_EQ(argbText(theme.iconTheme().color(role, mode)),
                          icons.at(role).toArray().at(mode).toString())
                    << "icon role " << role << " mode " << mode;
        }
        const QJsonArray workspace = want.value("workspace").toArray();
        ASSERT_EQ(workspace.size(), kWorkspaceColorRoleCount);
        for (int i = 0; i < kWorkspaceColorRoleCount; ++i)
            EXPECT_EQ(argbText(theme.colorAt(i)), workspace.at(i).toString()) << "workspace " << i;
        const QJsonArray layers = want.value("layerColors").toArray();
        const QJsonArray layerTexts = want.value("layerTextColors").toArray();
        ASSERT_EQ(layers.size(), kThemeLayerColorCount);
        ASSERT_EQ(layerTexts.size(), kThemeLayerColorCount);
        for (int i = 0; i < kThemeLayerColorCount; ++i) {
            EXPECT_EQ(argbText(theme.layerColor(i)), layers.at(i).toString()) << "layer " << i;
            EXPECT_EQ(argbText(theme.layerTextColor(i)), layerTexts.at(i).toString())
                << "layer text " << i;
        }
        // The members the files carry for other readers, which the record does not keep.
        const QJsonObject file = builtInThemeDocument(c.dark);
        // The comparison here is between the table and the theme document itself, because the
        // record has no accessor to ask for these.
        const QJsonObject unread = want.value("unread").toObject();
        EXPECT_EQ(file.value("Author"), unread.value("Author"));
        EXPECT_EQ(file.value("FlatMode"), unread.value("FlatMode"));
        const QJsonObject unreadWorkspace = unread.value("Workspace").toObject();
        for (auto it = unreadWorkspace.begin(); it != unreadWorkspace.end(); ++it)
            EXPECT_EQ(file.value("Workspace").toObject().value(it.key()), it.value())
                << it.key().toStdString();
        // Keeps the loop above from passing on an empty table: exactly two workspace members must
        // have been compared.
        EXPECT_EQ(unreadWorkspace.size(), 2);

        // Out of range is the invalid colour, not a neighbour's.
        EXPECT_FALSE(theme.colorAt(kWorkspaceColorRoleCount).isValid());
        EXPECT_FALSE(theme.colorAt(-1).isValid());
        EXPECT_FALSE(theme.paletteColor(kPaletteRoleCount, 0).isValid());
        EXPECT_FALSE(theme.paletteColor(0, kThemePaletteGroupCount).isValid());
    }
}

// The program-wide theme is made while the library loads, before main: it finds its built-in
// file then too, so a start never logs a missing theme.
TEST(Core_Theme, TheGlobalThemeIsBuiltInFromTheStart)
{
    // Which of the two is active is left open. The test only needs a built-in name and a valid
    // first colour.
    EXPECT_TRUE(appGlobals.theme.name() == "Classic Light" || appGlobals.theme.name() == "Classic Dark")
        << appGlobals.theme.name().toStdString();
    EXPECT_TRUE(appGlobals.theme.colorAt(0).isValid());
}

// Each case loads a variant of the light document over an applied dark theme. The flag says
// whether the load must succeed, and the check, where there is one, looks at the record after a
// successful load.
TEST(Core_Theme, LoadRulesOverSmallDocuments)
{
    const QJsonObject light = builtInThemeDocument(false);
    ASSERT_FALSE(light.isEmpty());
    const QJsonArray layers = light.value("Workspace").toObject().value("LayerColors").toArray();
    struct Case
    {
        const char *what;
        QJsonObject document;
        bool loads;
        std::function<void(const Core_Theme &)> check;
    };
    // Works on its own copy of the light document, so the changes of one case do not reach the
    // next.
    auto changed = [&](const std::function<void(QJsonObject &)> &change) {
        QJsonObject doc = light;
        change(doc);
        return doc;
    };
    // Two rules run through the cases. A required member that is missing refuses the document,
    // while one of the wrong type is read as a default: ReadOnly missing fails, ReadOnly "yes"
    // loads as false. Version takes whole numbers only, so 1.5 and "7" both read 0. The layer
    // lists must have the exact length, and both 31 and 33 are refused.
    const Case cases[] = {
        {"\"Light\" is not \"light\"", changed([](QJsonObject &d) { d.insert("ColorScheme", "Light"); }),
         true, [](const Core_Theme &t) { EXPECT_EQ(t.colorScheme(), 1); }},
        {"a non-string scheme is dark", changed([](QJsonObject &d) { d.insert("ColorScheme", 0); }),
         true, [](const Core_Theme &t) { EXPECT_EQ(t.colorScheme(), 1); }},
        {"no FlatStyle", changed([](QJsonObject &d) { d.remove("FlatStyle"); }), true,
         [](const Core_Theme &t) { EXPECT_FALSE(t.flatStyle()); }},
        {"FlatStyle true", changed([](QJsonObject &d) { d.insert("FlatStyle", true); }), true,
         [](const Core_Theme &t) { EXPECT_TRUE(t.flatStyle()); }},
        {"no ReadOnly", changed([](QJsonObject &d) { d.remove("ReadOnly"); }), false, nullptr},
        {"ReadOnly of another type reads false",
         changed([](QJsonObject &d) { d.insert("ReadOnly", "yes"); }), true,
         [](const Core_Theme &t) { EXPECT_FALSE(t.readOnly()); }},
        {"Version 1.5 reads 0", changed([](QJsonObject &d) { d.insert("Version", 1.5); }), true,
         [](const Core_Theme &t) { EXPECT_EQ(t.version(), 0); }},
        {"Version as text reads 0", changed([](QJsonObject &d) { d.insert("Version", "7"); }), true,
         [](const Core_Theme &t) { EXPECT_EQ(t.version(), 0); }},
        {"Version 3", changed([](QJsonObject &d) { d.insert("Version", 3); }), true,
         [](const Core_Theme &t) { EXPECT_EQ(t.version(), 3); }},
        {"a number as Name reads empty", changed([](QJsonObject &d) { d.insert("Name", 5); }), true,
         [](const Core_Theme &t) { EXPECT_EQ(t.name(), QString()); }},
        {"no Description", changed([](QJsonObject &d) { d.remove("Description"); }), false, nullptr},
        {"31 layer colours",
         withWorkspace(light, [&](QJsonObject &w) { w.insert("LayerColors", sized(layers, 31)); }),
         false, nullptr},
        {"33 layer colours",
         withWorkspace(light, [&](QJsonObject &w) { w.insert("LayerColors", sized(layers, 33)); }),
         false, nullptr},
        {"no LayerTextColors", withWorkspace(light, [](QJsonObject &w) { w.remove("LayerTextColors"); }),
         false, nullptr},
        {"no BrandColorLow, the last named colour",
         withWorkspace(light, [](QJsonObject &w) { w.remove("BrandColorLow"); }), false, nullptr},
        {"an icon role without Selected keeps its default",
         changed([](QJsonObject &d) {
             // Each level is a copy, so the edit is made on the innermost object and then inserted
             // back outwards: Info into the icons, the icons into the document.
             QJsonObject icons = d.value("IconTheme").toObject();
             QJsonObject info = icons.value("Info").toObject();
             info.remove("Selected");
             icons.insert("Info", info);
             d.insert("IconTheme", icons);
         }),
         true,
         [](const Core_Theme &t) {
             // Role 3 is Info and mode 3 is Selected. Only the mode that was removed falls back;
             // mode 0 of the same role still comes from the document.
             EXPECT_EQ(argbText(t.iconTheme().color(3, 3)), "#FF00FF00"); // the default
             EXPECT_EQ(argbText(t.iconTheme().color(3, 0)), "#FF25BA2E"); // from the file
         }},
        {"a missing icon role fails",
         changed([](QJsonObject &d) {
             // Icons are lenient about a missing mode but not about a missing role.
             QJsonObject icons = d.value("IconTheme").toObject();
             icons.remove("Success");
             d.insert("IconTheme", icons);
         }),
         false, nullptr},
        {"a palette role without Inactive fails",
         changed([](QJsonObject &d) {
             // The palette is stricter than the icons: one missing group in one role is enough to
             // refuse the document.
             QJsonObject palette = d.value("Palette").toObject();
             QJsonObject text = palette.value("PlaceholderText").toObject();
             text.remove("Inactive");
             palette.insert("PlaceholderText", text);
             d.insert("Palette", palette);
         }),
         false, nullptr},
        {"extra members are ignored",
         changed([](QJsonObject &d) {
             d.insert("Author", "someone");
             // Set to true so that reading it by mistake in place of FlatStyle would show in the
             // check.
             d.insert("FlatMode", true);
             d.insert("Unheard", QJsonArray{1, 2});
         }),
         true, [](const Core_Theme &t) { EXPECT_FALSE(t.flatStyle()); }},
        {"\"#zz\" is kept as the invalid colour",
         withWorkspace(light, [](QJsonObject &w) { w.insert("CriticalFill", "#zz"); }), true,
         [](const Core_Theme &t) {
             // Index 45 is CriticalFill. An unreadable colour text does not refuse the document,
             // and the entry before it still reads correctly, so the bad one did not shift the
             // list.
             EXPECT_FALSE(t.colorAt(45).isValid());
             EXPECT_EQ(argbText(t.colorAt(44)), "#FF000000");
         }},
        {"other colour texts",
         withWorkspace(light, [](QJsonObject &w) {
             w.insert("DrawLine", "red");
             w.insert("DrawFill", "transparent");
             w.insert("SelectLine", "#123");
             w.insert("SelectFill", "#80102030");
         }),
         true,
         [](const Core_Theme &t) {
             // Indices 4 to 7 are the four members changed above, in the same order. The short
             // form doubles each digit, so "#123" becomes 112233 with full alpha. In the
             // eight-digit form 80 is the alpha and 10, 20, 30 are red, green and blue.
             EXPECT_EQ(argbText(t.colorAt(4)), "#FFFF0000");
             EXPECT_EQ(t.colorAt(5).alpha(), 0);
             EXPECT_EQ(argbText(t.colorAt(6)), "#FF112233");
             EXPECT_EQ(argbText(t.colorAt(7)), "#80102030"); // alpha first
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Core_Theme theme;
        ASSERT_TRUE(theme.loadBuiltIn(true));
        // Applied before the second load so that both outcomes can be seen: a successful load must
        // clear the flag and a failed one must leave it set.
        theme.apply();
        EXPECT_EQ(theme._deserializeTheme(themeBytes(c.document)), c.loads);
        if (c.loads) {
            EXPECT_FALSE(theme.isApplied()) << "a successful load clears applied";
            EXPECT_FALSE(theme.digestValid());
            // Cases without a check hold an empty std::function, and calling that would throw.
            if (c.check)
                c.check(theme);
        } else {
            EXPECT_TRUE(theme.isApplied()) << "a failed load leaves applied";
        }
    }
}

// Each role is present but empty, which satisfies the rule that no role may be missing and leaves
// every mode to its default.
TEST(Core_Theme, IconModesLeftOutKeepTheirDefaults)
{
    const QJsonArray defaults = colourTable().value("iconDefaults").toArray();
    ASSERT_EQ(defaults.size(), IconTheme::kRoleCount);
    QJsonObject doc = builtInThemeDocument(true);
    QJsonObject icons;
    for (const char *role : IconTheme::RoleNames)
        icons.insert(QLatin1String(role), QJsonObject());
    doc.insert("IconTheme", icons);
    Core_Theme theme;
    ASSERT_TRUE(theme._deserializeTheme(themeBytes(doc)));
    // A plain IconTheme is compared as well, so the defaults must be those of the type itself and
    // not something the load fills in.
    const IconTheme fresh;
    for (int role = 0; role < IconTheme::kRoleCount; ++role) {
        for (int mode = 0; mode < IconTheme::kModeCount; ++mode) {
            const QString want = defaults.at(role).toArray().at(mode).toString();
            EXPECT_EQ(argbText(theme.iconTheme().color(role, mode)), want)
                << "role " << role << " mode " << mode;
            EXPECT_EQ(argbText(fresh.color(role, mode)), want);
        }
    }
}

// Loads a light document without its Workspace over the dark theme, so the origin of each value
// can be read off afterwards.
TEST(Core_Theme, FailedLoadKeepsTheColoursButNotTheInformation)
{
    Core_Theme theme;
    ASSERT_TRUE(theme.loadBuiltIn(true));
    QJsonObject doc = builtInThemeDocument(false);
    doc.insert("Name", "Half");
    doc.remove("Workspace");
    // After this the record is a mix: name and scheme from the refused document, colours from
    // Classic Dark. A caller that gets false cannot take the record as unchanged.
    EXPECT_FALSE(theme._deserializeTheme(themeBytes(doc)));
    // The information members are stored as they are read...
    EXPECT_EQ(theme.name(), "Half");
    // The dark theme had scheme 1, so 0 can only come from the refused document.
    EXPECT_EQ(theme.colorScheme(), 0);
    // ...the colours only once the whole document is read.
    EXPECT_EQ(argbText(theme.colorAt(0)), "#FF1E1E1E");
    EXPECT_EQ(argbText(theme.paletteColor(QPalette::Window, QPalette::Active)), "#FF1E1E1E");
}

// Covers an empty path, a missing file, JSON cut off in the middle, a file of no bytes, and a
// folder given as a file.
TEST(Core_Theme, FilesThatDoNotLoad)
{
    testsupport::ScratchSettingsFolder folder;
    ASSERT_TRUE(folder.isValid());
    const QString notJson = folder.path() + "/not.json";
    ASSERT_TRUE(testsupport::writeBytes(notJson, "{ \"Version\": 1, "));
    const QString empty = folder.path() + "/empty.json";
    ASSERT_TRUE(testsupport::writeBytes(empty, ""));
    const QString paths[] = {QString(), folder.path() + "/missing.json", notJson, empty,
                             folder.path()};
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        Core_Theme theme;
        ASSERT_TRUE(theme.loadBuiltIn(true));
        EXPECT_FALSE(theme.loadFile(path));
        // Unlike a document refused halfway, these never reach the reading of members, so even the
        // name stays.
        EXPECT_EQ(theme.name(), "Classic Dark");
        // A record made from such a path holds Classic Light.
        const Core_Theme scratch(path);
        // loadFile reports failure and leaves the record alone, but the constructor has no result
        // to return and falls back to the light theme. The first colour is checked too, so the
        // fallback is more than a name.
        EXPECT_EQ(scratch.name(), "Classic Light");
        EXPECT_EQ(argbText(scratch.colorAt(0)), "#FFBDC3C7");
    }
}

// Characters outside the accepted set are dropped first, and then dots are trimmed from both ends.
// The order shows in " . a b . ": dropping the spaces gives ".ab.", and trimming gives "ab".
// Trimming first would stop at the outer spaces and leave the dots in. Inner dots stay, as in
// "a..b", and the letter ü is dropped rather than replaced.
TEST(Core_Theme, SetNameSanitises)
{
    struct Case
    {
        const char *in;
        const char *out;
    };
    const Case cases[] = {
        {"My Theme", "MyTheme"},    {".x.", "x"},           {"...", ""},
        {"Plain", "Plain"},         {" . a b . ", "ab"},    {"a/b*c:d", "abcd"},
        {"x_y-z(1).v2", "x_y-z(1).v2"}, {"Grün", "Grn"},   {"..a..b..", "a..b"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        Core_Theme theme;
        // A name is set beforehand so that the empty result for "..." is seen to be written, not
        // merely left over from a new record.
        theme.setName("Before");
        theme.setName(QString::fromUtf8(c.in));
        EXPECT_EQ(theme.name(), QString::fromUtf8(c.out));
    }
    Core_Theme theme;
    theme.setName("Kept");
    // Empty input and input that becomes empty differ: this call is ignored, while "..." above
    // clears the name.
    theme.setName(QString());
    EXPECT_EQ(theme.name(), "Kept") << "an empty input changes nothing";
}

TEST(Core_Theme, ApplyInstallsThePaletteAndCachesTheDigest)
{
    // The application palette is shared by the whole process, so it is kept here and restored at
    // the end for the tests that follow.
    const QPalette before = QGuiApplication::palette();
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        Core_Theme theme;
        ASSERT_TRUE(theme.loadBuiltIn(dark));
        // Loading alone neither applies the theme nor computes the digest; both flags must turn
        // true through apply().
        EXPECT_FALSE(theme.isApplied());
        EXPECT_FALSE(theme.digestValid());
        theme.apply();
        EXPECT_TRUE(theme.isApplied());
        EXPECT_TRUE(theme.digestValid());
        const QPalette now = QGuiApplication::palette();
        for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Text,
                                               QPalette::Highlight, QPalette::PlaceholderText}) {
            // The two calls below take their arguments in opposite order: QPalette::color wants
            // the group first, paletteColor the role first.
            for (const QPalette::ColorGroup group :
                 {QPalette::Active, QPalette::Disabled, QPalette::Inactive})
                EXPECT_EQ(argbText(now.color(group, role)), argbText(theme.paletteColor(role, group)))
                    << "role " << role << " group " << group;
        }
    }
    QGuiApplication::setPalette(before);
}

// Check boxes and radio buttons stand out from the window in both built-in themes: their ring
// differs from the window colour by more than a faint shade.
TEST(Core_Theme, UntickedBoxesAndRadioButtonsShowOnTheWindow)
{
    const QPalette before = QGuiApplication::palette();
    // The name is kept rather than the pointer, because setStyle() deletes the style it replaces.
    const QString previous = QApplication::style()->name();
    // The style is fixed so that the drawing of the boxes does not depend on the platform's own
    // style.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("fusion")));
    for (const bool dark : {true, false}) {
        Core_Theme theme;
        ASSERT_TRUE(theme.loadBuiltIn(dark));
        // Applied before the widgets are made, so they are drawn with this theme's palette.
        theme.apply();
        for (const bool radio : {true, false}) {
            SCOPED_TRACE(std::string(dark ? "dark " : "light ") + (radio ? "radio button" : "check box"));
            QWidget window;
            window.resize(40, 40);
            // The cast gives both branches of the conditional a common type. The button is a child
            // of the window and is deleted with it.
            QAbstractButton *button = radio ? static_cast<QAbstractButton *>(new QRadioButton(&window))
                                            : new QCheckBox(&window);
            // Moved away from the corner, so that pixel (0, 0) below is bare window.
            button->move(10, 10);
            button->resize(button->sizeHint());
            // grab() renders the widget into a pixmap, so the window need not be shown.
            const QImage shot = window.grab().toImage();
            const int ground = qGray(shot.pixel(0, 0));
            // Confirms that the reference pixel really has the window colour; otherwise the
            // contrast would be measured against something else.
            EXPECT_EQ(QColor(shot.pixel(0, 0)), theme.paletteColor(QPalette::Window, QPalette::Active));
            // Holds the largest grey difference from the window found in the picture. The button
            // has no text, so that pixel belongs to the box or the ring.
            int strongest = 0;
            for (int y = 0; y < shot.height(); ++y) {
                for (int x = 0; x < shot.width(); ++x)
                    strongest = std::max(strongest, std::abs(qGray(shot.pixel(x, y)) - ground));
            }
            // Grey runs from 0 to 255. The dark window is #1E1E1E, grey 30, so some pixel there
            // has to reach at least 70.
            EXPECT_GE(strongest, 40);
        }
    }
    QApplication::setStyle(previous);
    QGuiApplication::setPalette(before);
}

// Compares digests of records rather than fixed numbers: equal content must agree, and a change of
// theme, name or a single colour must not.
TEST(Core_Theme, DigestFollowsTheContent)
{
    Core_Theme light;
    ASSERT_TRUE(light.loadBuiltIn(false));
    Core_Theme dark;
    ASSERT_TRUE(dark.loadBuiltIn(true));
    const int64_t lightDigest = light.digest();
    EXPECT_NE(lightDigest, dark.digest());
    Core_Theme again;
    ASSERT_TRUE(again.loadBuiltIn(false));
    EXPECT_EQ(again.digest(), lightDigest) << "the same content gives the same digest";
    // The name is part of the hashed content, so setName() drops the cached digest and the next
    // digest() call computes a new one.
    again.setName("Renamed");
    EXPECT_FALSE(again.digestValid());
    EXPECT_NE(again.digest(), lightDigest);
    // One colour of one layer moves the digest too.
    QJsonObject doc = builtInThemeDocument(false);
    QJsonObject workspace = doc.value("Workspace").toObject();
    QJsonArray texts = workspace.value("LayerTextColors").toArray();
    // Index 31 is the last layer, so a hash loop that stopped one entry early would miss this
    // change.
    texts.replace(31, "#FFFFFFFE");
    workspace.insert("LayerTextColors", texts);
    doc.insert("Workspace", workspace);
    Core_Theme changed;
    ASSERT_TRUE(changed._deserializeTheme(themeBytes(doc)));
    EXPECT_NE(changed.digest(), lightDigest);
}

// The digest's bytes, laid out here from the table of the built-in colours rather than from
// the record: name, version, scheme, the layer pairs, the workspace colours, the icon colours
// and the palette, every number 32-bit little-endian.
TEST(Core_Theme, HashLayoutAndItsLogLines)
{
    // The expected bytes are built by hand in the order the record hashes them. Changing that
    // order, or adding a field, changes the digest of every theme and must be repeated here.
    const QJsonObject want = builtInColours("Classic Dark");
    ASSERT_FALSE(want.isEmpty());
    // The name goes in as its bare 12 bytes, with no length before it and no terminator after it.
    QByteArray bytes = QByteArrayLiteral("Classic Dark");
    // Converted explicitly, so the result is the same on any host: 1 is appended as 01 00 00 00.
    auto add = [&bytes](uint32_t v) {
        char le[4];
        qToLittleEndian<uint32_t>(v, le);
        bytes.append(le, 4);
    };
    // rgba() packs a colour as 0xAARRGGBB, so in little-endian order #FF102030 is appended as 30
    // 20 10 FF, blue first and alpha last.
    auto addColour = [&add](const QJsonValue &text) {
        add(QColor::fromString(text.toString()).rgba());
    };
    add(1); // version
    add(1); // dark
    // Colour and text colour alternate layer by layer; they are not two lists one after the other.
    for (int i = 0; i < kThemeLayerColorCount; ++i) {
        addColour(want.value("layerColors").toArray().at(i));
        addColour(want.value("layerTextColors").toArray().at(i));
    }
    for (const QJsonValue &v : want.value("workspace").toArray())
        addColour(v);
    // Goes role by role with all modes of a role together; the palette below does the same with
    // its groups.
    for (const QJsonValue &role : want.value("icons").toArray()) {
        for (const QJsonValue &v : role.toArray())
            addColour(v);
    }
    for (const QJsonValue &role : want.value("palette").toArray()) {
        for (const QJsonValue &v : role.toArray())
            addColour(v);
    }
    const QByteArray md5 = QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
    // MD5 gives 16 bytes. The two halves are read as little-endian 64-bit numbers and combined
    // with XOR into the single number the record stores.
    const auto folded = int64_t(qFromLittleEndian<quint64>(md5.constData()) ^
                                qFromLittleEndian<quint64>(md5.constData() + 8));

    Core_Theme theme;
    ASSERT_TRUE(theme.loadBuiltIn(true));
    // Started after the load, so that only messages from the hashing itself are captured.
    testsupport::LogCapture log;
    EXPECT_EQ(themeHash(theme), folded);
    // The whole list is compared in order, including the layers line that appears twice, so an
    // added, dropped or reworded message fails here.
    EXPECT_EQ(log.messages(),
              QStringList({"Generating Hash", " - Theme Info Added", " - Theme Layers Added",
                           " - Theme Layers Added", " - Theme Icons Added",
                           " - Theme QPalette Added"}));
    // Loading leaves the digest invalid, so this shows that themeHash() stores its result in the
    // theme, where digest() then finds the same value.
    EXPECT_TRUE(theme.digestValid());
    EXPECT_EQ(theme.digest(), folded);
}
