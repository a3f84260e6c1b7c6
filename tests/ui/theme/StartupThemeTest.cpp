// The theme the program starts with: what "theme.ini" names, the fall-back to the built-in theme
// of the system scheme, the styles attached afterwards, and the "dark interface" answer.

#include "ui/theme/StartupTheme.h"

#include "support/ThemeFixtures.h"
#include "ui/theme/Core_Theme.h"
#include "ui/theme/ThemeFiles.h"
#include "ui/theme/ThemeStyles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

// Drives the start-up theme choice through real files in a scratch settings folder and checks what
// ends up on the theme record, in the application palette and in the style sheets. The first test
// writes a theme.ini in one of several states, runs applyStartupTheme once and compares the
// outcome with a table row. The other two cover the path helpers and the scheme read from the
// window colour. The application palette is shared by the whole process, so the tests that change
// it save it first and put it back.
enum class Ini { None, User, Deleted, Broken, BuiltInDark, Empty };

} // namespace

TEST(StartupTheme, ThemeIniElseTheBuiltInThemeOfTheScheme)
{
    const QPalette before = QGuiApplication::palette();
    struct Case
    {
        const char *what;
        Ini ini;
        ColorScheme scheme;
        // "System" marks a fall-back: the built-in content is loaded, as the description shows,
        // but the record does not carry the built-in theme's own name.
        const char *name;
        const char *description;
        int colorScheme;
        bool dark;    // the answer
        // Whether theme.ini exists after the call, so also false where none was written. An ini
        // that is empty or names a vanished file is removed; one whose file exists but fails to
        // load stays.
        bool iniKept;
    };
    const char *lightText = "Classic Light Theme for Kerfora and Grindle";
    const char *darkText = "Classic Dark Theme for Kerfora and Grindle";
    // Where a named theme loads, the row's scheme is the opposite of the theme's: "Mine" is light
    // (0) under a Dark system and still answers false, which proves that the ini outranks the
    // scheme.
    const Case cases[] = {
        {"no theme.ini, light system", Ini::None, ColorScheme::Light, "System", lightText, 0, false, false},
        {"no theme.ini, dark system", Ini::None, ColorScheme::Dark, "System", darkText, 1, true, false},
        {"no theme.ini, unknown scheme loads dark", Ini::None, ColorScheme::Unknown, "System", darkText, 1, true, false},
        {"a user theme", Ini::User, ColorScheme::Dark, "Mine", "mine", 0, false, true},
        {"a built-in theme", Ini::BuiltInDark, ColorScheme::Light, "Classic Dark", darkText, 1, true, true},
        {"a file that is gone", Ini::Deleted, ColorScheme::Light, "System", lightText, 0, false, false},
        {"an empty theme.ini", Ini::Empty, ColorScheme::Light, "System", lightText, 0, false, false},
        // The half-read information of the broken file is replaced by the built-in load.
        {"a file that does not load", Ini::Broken, ColorScheme::Dark, "System", darkText, 1, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ScratchSettingsFolder folder;
        ASSERT_TRUE(folder.isValid());
        const QString file = folder.themes() + "/theme.json";
        // Starts from the light built-in document, hence colour scheme 0 for "Mine".
        QJsonObject doc = testsupport::builtInThemeDocument(false);
        doc.insert("Name", "Mine");
        doc.insert("Description", "mine");
        switch (c.ini) {
        case Ini::None:
            break;
        case Ini::User:
        case Ini::Deleted:
            ASSERT_TRUE(writeBytes(file, testsupport::themeBytes(doc)));
            ASSERT_TRUE(writeBytes(folder.ini(), file.toUtf8()));
            // The ini is written first and keeps naming the path, so only its target is missing.
            if (c.ini == Ini::Deleted) {
                ASSERT_TRUE(QFile::remove(file));
            }
            break;
        case Ini::Broken:
            doc.insert("Name", "Half");
            // Without this section the load fails after "Half" was set; the expected "System"
            // shows that no such remnant survives.
            doc.remove("Workspace");
            ASSERT_TRUE(writeBytes(file, testsupport::themeBytes(doc)));
            ASSERT_TRUE(writeBytes(folder.ini(), file.toUtf8()));
            break;
        case Ini::BuiltInDark:
            ASSERT_TRUE(writeBytes(folder.ini(), ":/res/themes/classic_dark.json"));
            break;
        case Ini::Empty:
            ASSERT_TRUE(writeBytes(folder.ini(), ""));
            break;
        }

        // Fresh objects for each row, so no result can come from the row before.
        Core_Theme theme;
        ThemeStyles styles;
        EXPECT_EQ(applyStartupTheme(c.scheme, theme, styles), c.dark);
        EXPECT_TRUE(theme.isApplied());
        EXPECT_EQ(theme.name(), c.name);
        EXPECT_EQ(theme.description(), c.description);
        EXPECT_EQ(theme.colorScheme(), c.colorScheme);
        EXPECT_EQ(QFile::exists(folder.ini()), c.iniKept);
        EXPECT_EQ(testsupport::argbText(QGuiApplication::palette().color(QPalette::Window)),
                  testsupport::argbText(theme.paletteColor(QPalette::Window, QPalette::Active)));
        // Attached: the sheets come from this theme.
        EXPECT_EQ(styles.styleSheet("LabelStatusNormal"),
                  c.colorScheme ? "QLabel { color : rgba( 255, 255, 255, 255 ); background-color : rgba( 30, 30, 30, 255 ); }"
                                : "QLabel { color : rgba( 0, 0, 0, 255 ); background-color : rgba( 240, 240, 240, 255 ); }");
    }
    QGuiApplication::setPalette(before);
}

TEST(StartupTheme, ThemesFolderIsMadeOnDemand)
{
    testsupport::ScratchSettingsFolder folder;
    ASSERT_TRUE(folder.isValid());
    // Must come before themeIniPath(), which creates the folder.
    EXPECT_FALSE(QFile::exists(folder.themes()));
    EXPECT_EQ(themeIniPath(), folder.themes() + "/theme.ini");
    EXPECT_TRUE(QFileInfo(folder.themes()).isDir());
    // The folder now exists but holds no theme.ini, so there is no path to give.
    EXPECT_EQ(startupThemePath(), QString());
}

// Qt 6.4 reports no colour scheme; the application palette's window colour stands in for it,
// and a default record loads the built-in theme of that scheme.
TEST(StartupTheme, DefaultRecordFollowsTheWindowLightness)
{
    const QPalette before = QGuiApplication::palette();
    struct Case
    {
        QRgb window;
        ColorScheme scheme;
        const char *theme;
    };
    // The middle rows differ by one step, 127 and 128, and so pin the exact switch from dark to
    // light.
    const Case cases[] = {
        {0x1E1E1E, ColorScheme::Dark, "Classic Dark"},
        {0x7F7F7F, ColorScheme::Dark, "Classic Dark"}, // lightness 127
        {0x808080, ColorScheme::Light, "Classic Light"}, // lightness 128
        {0xF0F0F0, ColorScheme::Light, "Classic Light"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.theme);
        QPalette palette = before;
        // fromRgb ignores the alpha bits, so 0x1E1E1E without any still gives an opaque colour.
        palette.setColor(QPalette::Window, QColor::fromRgb(c.window));
        QGuiApplication::setPalette(palette);
        EXPECT_EQ(systemColorScheme(), c.scheme);
        // Constructed after setPalette, because the constructor picks its theme from the palette
        // in force at that moment.
        const Core_Theme theme;
        EXPECT_EQ(theme.name(), c.theme);
        // Loading alone does not count as applying; applyStartupTheme leaves this flag true.
        EXPECT_FALSE(theme.isApplied());
    }
    QGuiApplication::setPalette(before);
}
