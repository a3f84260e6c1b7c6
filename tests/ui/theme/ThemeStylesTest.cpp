// The named style sheets: exact texts from the built-in themes, the font fragments and the
// size rule, and when the sheets are made again.

#include "ui/theme/ThemeStyles.h"

#include "support/LogCapture.h"
#include "support/ThemeFixtures.h"
#include "ui/theme/Core_Theme.h"

#include <gtest/gtest.h>

namespace {

// Checks the exact text of named style sheets and when the theme's digest is taken again, which
// shows only as a log line. ThemeStyles works from the Core_Theme it is attached to, not from a
// snapshot, so a later rename or reload of that record counts without a second attach. The tests
// therefore load a theme, attach it, set a base size where it matters and ask for sheets by name.
const QString kHashLine = QStringLiteral("Generating Hash");

// Returns a running total since the capture began, so a step that takes the digest once raises it
// by exactly one.
int hashLines(const testsupport::LogCapture &log)
{
    return int(log.messages().count(kHashLine));
}

} // namespace

TEST(ThemeStyles, SheetsOfClassicLight)
{
    Core_Theme theme;
    ASSERT_TRUE(theme.loadBuiltIn(false));
    ThemeStyles styles;
    styles.attach(&theme);
    struct Case
    {
        float size;
        const char *name;
        const char *sheet;
    };
    // Sizes scale from the base: at 12, a factor of 1.5 gives 18px, 1.2 gives 14.4px and 1.1 gives
    // 13.2px; at 7 the same factors give 10.5px, 8.4px and 7.7px. LabelImgPresetMsgWarning stays
    // at 12px even with base 7. The last two rows show that an unknown name yields no text and
    // that names are case-sensitive.
    const Case cases[] = {
        {12, "LabelError", "QLabel { color : rgba( 231, 76, 60, 255 ); }"},
        {12, "LabelSettingsItemName", "QLabel {  font-size: 18px; font-weight: bold;  }"},
        {12, "LabelBold", "QLabel {  font-size: 13.2px;  font-weight: bold;}"},
        {12, "CheckBoxLargeVariant",
         "QCheckBox {  font-size: 14.4px; font-weight: bold;  } QCheckBox::indicator { width: "
         "64px; height: 64px; }"},
        {7, "LabelSettingsItemName", "QLabel {  font-size: 10.5px; font-weight: bold;  }"},
        {7, "SettingLabelHeadMinor", "QLabel {  font-size: 8.4px; font-weight: bold;  }"},
        {7, "SettingsGrpBox", "QGroupBox {  font-size: 7.7px;  font-weight: bold;}"},
        // Palette roles read the Active group; workspace names their own colour.
        {7, "LabelStatusNormal",
         "QLabel { color : rgba( 0, 0, 0, 255 ); background-color : rgba( 240, 240, 240, 255 ); }"},
        {7, "LabelStatusInfo",
         "QLabel { color : rgba( 0, 0, 0, 255 ); background-color : rgba( 160, 255, 255, 255 ); }"},
        {7, "KeySeqEditActive",
         "QLineEdit { color: rgba( 0, 0, 0, 255 ); background: rgba( 192, 255, 192, 255 ); "
         "border-style: solid; border-color: rgba( 160, 160, 160, 255 ); border-width: 2px; "
         "padding: 1px; }"},
        {7, "ToolButtonSettingsItemSelect",
         "QToolButton {  font-size: 7.7px;  } QToolButton::checked {font-weight: bold; "
         "border-style: solid; border-width: 5px; border-color: rgba( 0, 120, 212, 255 ); }"},
        {7, "LabelImgPresetMsgWarning", "QLabel {  color : rgba( 231, 76, 60, 255 ); font-size: 12px; }"},
        {7, "LabelLegendText", "QLabel { color : rgba( 0, 0, 0, 255 ); }"},
        {7, "LabelLegendMarker",
         "QLabel { border-style: solid; border-width: 2px; border-radius: 2px; }"},
        {7, "NoSuchSheet", ""},
        {7, "labelerror", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One ThemeStyles serves all rows, and LabelSettingsItemName is asked for at 12 and again
        // at 7, so a sheet kept from the earlier size would fail here.
        styles.setBaseFontSize(c.size);
        EXPECT_EQ(styles.styleSheet(QLatin1String(c.name)), QLatin1String(c.sheet));
    }
}

TEST(ThemeStyles, SmallFontSizesCountAsTwelve)
{
    struct Case
    {
        float in;
        float stored;
        const char *h3;
    };
    // The limit is 7 itself: 7.0 is kept, while 6.99, zero and negative sizes become 12, hence 12
    // x 1.5 = 18. The 9.3 row checks that a fraction prints as 13.95, without stray float digits.
    const Case cases[] = {
        {6.0f, 12.0f, "18"}, {7.0f, 7.0f, "10.5"}, {6.99f, 12.0f, "18"},
        {0.0f, 12.0f, "18"}, {-3.0f, 12.0f, "18"}, {13.0f, 13.0f, "19.5"},
        {9.3f, 9.3f, "13.95"},
    };
    Core_Theme theme;
    ASSERT_TRUE(theme.loadBuiltIn(false));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        // A fresh object for each row, so no size carries over from the row before.
        ThemeStyles styles;
        styles.attach(&theme);
        styles.setBaseFontSize(c.in);
        EXPECT_EQ(styles.baseFontSize(), c.stored);
        EXPECT_EQ(styles.styleSheet("LabelSettingsItemName"),
                  QStringLiteral("QLabel {  font-size: %1px; font-weight: bold;  }").arg(QLatin1String(c.h3)));
    }
}

TEST(ThemeStyles, SheetsAreMadeAgainOnlyWhenTheThemeChanges)
{
    Core_Theme theme;
    ASSERT_TRUE(theme.loadBuiltIn(false));
    ThemeStyles styles;
    // The capture has to exist before attach, which already logs the first digest.
    testsupport::LogCapture log;
    styles.attach(&theme);
    EXPECT_EQ(hashLines(log), 1) << "attach takes the digest";
    const QString info = styles.styleSheet("LabelStatusInfo");
    EXPECT_EQ(styles.styleSheet("LabelStatusInfo"), info);
    EXPECT_EQ(styles.styleSheet("LabelError"), "QLabel { color : rgba( 231, 76, 60, 255 ); }");
    EXPECT_EQ(hashLines(log), 1) << "nothing changed, nothing computed";

    // A rename alters no colour, so the sheet text stays the same although the digest is taken
    // again.
    theme.setName("Renamed");
    EXPECT_EQ(styles.styleSheet("LabelStatusInfo"), info);
    EXPECT_EQ(hashLines(log), 2) << "a rename moves the digest, which is taken once";
    EXPECT_EQ(styles.styleSheet("LabelStatusInfo"), info);
    EXPECT_EQ(hashLines(log), 2);

    // A reload into the attached record shows in the next sheet.
    ASSERT_TRUE(theme.loadBuiltIn(true));
    // The same call gave 160, 255, 255 as background under the first theme; attach is not called
    // again in between.
    EXPECT_EQ(styles.styleSheet("LabelStatusInfo"),
              "QLabel { color : rgba( 0, 0, 0, 255 ); background-color : rgba( 22, 160, 133, 255 ); }");
    EXPECT_EQ(hashLines(log), 3);
}

TEST(ThemeStyles, NothingWithoutATheme)
{
    ThemeStyles styles;
    EXPECT_EQ(styles.baseFontSize(), 7.0f);
    EXPECT_EQ(styles.styleSheet("LabelError"), QString());
    // A size set while no theme is attached is kept: after the attach below, 20 x 1.5 gives 30px.
    styles.setBaseFontSize(20);
    EXPECT_EQ(styles.styleSheet("LabelError"), QString());
    Core_Theme theme;
    ASSERT_TRUE(theme.loadBuiltIn(false));
    styles.attach(&theme);
    EXPECT_EQ(styles.styleSheet("LabelSettingsItemName"),
              "QLabel {  font-size: 30px; font-weight: bold;  }");
    // The theme is declared after the styles and so is destroyed first; detaching leaves no
    // pointer to it behind.
    styles.attach(nullptr);
    EXPECT_EQ(styles.styleSheet("LabelError"), QString());
}
