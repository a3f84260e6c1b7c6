/*
 * Pins the constant tables behind the interface (names, keys, style sheet text, cursor rows, dash
 * patterns and numeric limits) against literal copies, so a renamed, reordered or retyped entry
 * fails a test. Name arrays go through expectNames, which compares lengths before it touches
 * elements; the other tables are compared as whole containers or row by row. Position carries
 * meaning in several tables, where an index stands for a palette role or a parameter number. The
 * tests share no state of their own, but the cursor checks need image and cursor slots that
 * nothing in the process has filled.
 */
#include "core/InterfaceTables.h"
#include "core/Version.h"

#include <gtest/gtest.h>

#include <QPalette>
#include <QStringList>

#include <string>
#include <vector>

namespace {

// Taking the table by reference to a deduced type keeps an array an array, and the braced list at
// the call converts to the vector. Elements are compared as text, not as pointers.
template<typename T>
void expectNames(const T &table, int count, const std::vector<const char *> &expected)
{
    // A length mismatch has to stop here, because the loop indexes both sides with the same count.
    // ASSERT_EQ returns from this helper only, so the calling test goes on with its next
    // statement.
    ASSERT_EQ(static_cast<size_t>(count), expected.size());
    for (int i = 0; i < count; ++i) {
        // Adds the index to a failure message, which otherwise shows just the two strings and not
        // where in the table they differ.
        SCOPED_TRACE(i);
        EXPECT_STREQ(table[i], expected[static_cast<size_t>(i)]);
    }
}

} // namespace

TEST(InterfaceTables, BuildChannelNamesInKeyOrder)
{
    // The two lists are read in parallel: "Alpha" is 2, "Beta" is 3, "Dev" is 0 and so on. The
    // names are in alphabetical order while the numbers are not, so sorting the values would break
    // the pairing.
    const QStringList keys = {"Alpha", "Beta", "Dev", "Nightly", "RC", "Release"};
    const QList<int> values = {2, 3, 0, 1, 4, 5};
    EXPECT_EQ(BuildChannelNames.keys(), keys);
    EXPECT_EQ(BuildChannelNames.values(), values);
}

TEST(InterfaceTables, VersionConstants)
{
    struct Case { const char *actual; const char *expected; };
    const Case cases[] = {{kAppName, "Kerfora"}, {kVersionText, "2.0.01"}, {kBuildSuffix, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_STREQ(c.actual, c.expected);
    }
}

TEST(InterfaceTables, SwitchStyleSheetLineByLine)
{
    const QStringList expected = {
        "QCheckBox{ min-height: 1.25em; }",
        "QCheckBox::indicator { width: 16px; height: 16px; }",
        "QCheckBox::indicator:checked { image: url(:/res/icons/switch-on-128-g.png); }",
        "QCheckBox::indicator:unchecked { image: url(:/res/icons/switch-off-128-r.png); }",
        "QCheckBox::indicator:checked:hover { image: url(:/res/icons/switch-on-128-g.png); }",
        "QCheckBox::indicator:unchecked:hover { image: url(:/res/icons/switch-off-128-r.png); }",
        "QCheckBox::indicator:checked:pressed { image: url(:/res/icons/switch-on-128-g.png); }",
        "QCheckBox::indicator:unchecked:pressed { image: url(:/res/icons/switch-off-128-r.png); }",
        "QCheckBox::indicator:checked:disabled { image: url(:/res/icons/switch-on-128-disabled.png); }",
        "QCheckBox::indicator:unchecked:disabled { image: url(:/res/icons/switch-off-128-disabled.png); }",
        "QGroupBox::indicator { width: 16px; height: 16px; }",
        "QGroupBox::indicator:checked { image: url(:/res/icons/switch-on-128-g.png); }",
        "QGroupBox::indicator:unchecked { image: url(:/res/icons/switch-off-128-r.png); }",
        "QDockWidget { color: white; }",
        "QDockWidget::title { ",
        "border: 1px rgb(100,20,20);",
        "text-align: left; ",
        "background:  qlineargradient(x1:0, y1:0, x2:1, y2:0, stop: 0 rgb(0,0,0), stop: 0.6 rgb(190,50,50), stop: 1 rgb(220,120,50) ); ",
        "padding-left: 2px; ",
        "}",
    };
    // The length counts the line feeds as well as the text, so a stray character shows up here
    // even before the lines are compared.
    EXPECT_EQ(SwitchStyleSheet.size(), 1240);
    EXPECT_TRUE(SwitchStyleSheet.endsWith(QLatin1Char('\n')));
    // Splitting text that ends in a line feed yields one empty element after the last line, so 20
    // lines come back as 21 elements. takeLast removes that element, and the sizes can then match.
    QStringList lines = SwitchStyleSheet.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.takeLast(), QString()); // after the final line feed
    ASSERT_EQ(lines.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        // The comparison is exact, including trailing blanks such as the one after the brace in
        // "QDockWidget::title { ".
        EXPECT_EQ(lines[i], expected[i]);
    }
}

TEST(InterfaceTables, PaletteRoleNamesFollowQtRoles)
{
    // "NoRole" needs its place at index 17 although it names no colour. Without it the later names
    // would move down by one, and "PlaceholderText" would sit at 19 instead of 20.
    expectNames(PaletteRoleNames, kPaletteRoleCount,
                {"WindowText", "Button", "Light", "Midlight", "Dark", "Mid", "Text", "BrightText",
                 "ButtonText", "Base", "Window", "Shadow", "Highlight", "HighlightedText", "Link",
                 "LinkVisited", "AlternateBase", "NoRole", "ToolTipBase", "ToolTipText",
                 "PlaceholderText"});
    // Indexing with Qt's own enumerators ties the table to the enum itself; the list above proves
    // the order only against another handwritten list.
    EXPECT_STREQ(PaletteRoleNames[QPalette::PlaceholderText], "PlaceholderText");
    EXPECT_STREQ(PaletteRoleNames[QPalette::AlternateBase], "AlternateBase");
}

TEST(InterfaceTables, WorkspaceColorRoleNames)
{
    // Order matters as much as spelling. Most names come in Line and Fill pairs, but single
    // entries such as "Tabs" at index 36 mean an index cannot be worked out from the pairing
    // alone.
    expectNames(WorkspaceColorRoleNames, kWorkspaceColorRoleCount,
                {"WorkspaceBackground", "WorkspaceForeground", "GridMinor", "GridMajor", "DrawLine",
                 "DrawFill", "SelectLine", "SelectFill", "SelectExcLine", "SelectExcFill",
                 "SelectIncLine", "SelectIncFill", "SelectedNodeLine", "SelectedNodeFill",
                 "SelectedNodeSmoothLine", "SelectedNodeSmoothFill", "SelectedPrimLine",
                 "SelectedPrimFill", "HandleLine", "HandleFill", "HandleRotateLine",
                 "HandleRotateFill", "HandleBezierLine", "HandleBezierFill", "DragNodeLine",
                 "DragNodeFill", "DragConstrainXLine", "DragConstrainXFill", "DragConstrainYLine",
                 "DragConstrainYFill", "MeasurePrimLine", "MeasureSelectedLine", "IntersectAddLine",
                 "IntersectAddFill", "IntersectSubLine", "IntersectSubFill", "Tabs", "TabsError",
                 "InfoLine", "InfoFill", "QuestionLine", "QuestionFill", "WarningLine",
                 "WarningFill", "CriticalLine", "CriticalFill", "SuccessLine", "SuccessFill",
                 "PreviewBackground", "PreviewCursor", "PreviewWorkpiece", "PreviewMove",
                 "PreviewCut", "PreviewShapes", "PreviewProps", "PreviewRetractRapid",
                 "PreviewRetractFeed", "PreviewPlungeRapid", "PreviewPlungeFeed",
                 "PreviewBacklash", "PreviewBacklashLow", "PreviewBacklashHigh",
                 "ImageTraceBackground", "ImageTraceLine", "BrandColorBase", "BrandColorHigh",
                 "BrandColorLow"});
}

TEST(InterfaceTables, ProfileConstants)
{
    struct Case { const char *actual; const char *expected; };
    const Case cases[] = {{kDefaultProfileKey, "**default**"}, {kShowAtStartKey, "**ShowAtStart**"},
                          {kDefaultProfileIcon, "profile_logo"}, {kDefaultProfileName, "Default"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_STREQ(c.actual, c.expected);
    }
}

TEST(InterfaceTables, CursorImageTableAndCursorSets)
{
    // A row's position is not its id: row 1 holds id 4, while id 1 is in row 5. Code that wants a
    // given id has to search for it or keep its own mapping.
    const CursorImageRow expected[] = {
        {0, ":/res/icons/PointCursor.png", 16, 16},
        {4, ":/res/icons/PointCursor-Fillet.png", 16, 16},
        {6, ":/res/icons/FilletCursor-NoSpace.png", 16, 16},
        {5, ":/res/icons/FilletCursor-NoCurved.png", 16, 16},
        {7, ":/res/icons/PointCursor-Corner.png", 16, 16},
        {1, ":/res/icons/IntersectionCursor.png", 16, 16},
        {2, ":/res/icons/LineCursor.png", 16, 16},
        {3, ":/res/icons/LineCenter.png", 16, 16},
        {8, ":/res/icons/BendCursor.png", 16, 10},
        {9, ":/res/icons/Cursor-TwoPointRot.png", 2, 2},
        {10, ":/res/icons/CursorInvalid.png", 8, 8},
        {11, ":/res/icons/CursorInsertTab.png", 8, 8},
        {12, ":/res/icons/CursorMoveTab.png", 8, 8},
        {13, ":/res/icons/TrimCursor.png", 11, 11},
        {14, "", 8, 8},
        {15, ":/res/icons/barcode.png", 0, 0},
    };
    // Guards the loop, which reads both arrays up to kCursorImageRowCount. The cast puts both
    // sides in the same unsigned type.
    ASSERT_EQ(std::size(expected), static_cast<size_t>(kCursorImageRowCount));
    for (int i = 0; i < kCursorImageRowCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(CursorImageTable[i].id, expected[i].id);
        EXPECT_STREQ(CursorImageTable[i].image, expected[i].image);
        EXPECT_EQ(CursorImageTable[i].hotSpotX, expected[i].hotSpotX);
        EXPECT_EQ(CursorImageTable[i].hotSpotY, expected[i].hotSpotY);
    }
    EXPECT_EQ(kToolCursorCount, 17);
    // With a count of 17, index 16 is the last cursor. A default-constructed QCursor reports
    // Qt::ArrowCursor, whereas one built from a picture reports Qt::BitmapCursor, so these two
    // checks show that no picture has been put in those slots.
    EXPECT_EQ(ToolCursors[16].shape(), Qt::ArrowCursor);
    EXPECT_EQ(InvertedToolCursors[14].shape(), Qt::ArrowCursor);
    // A QImage is null until it is given pixels, so this loop fails if anything in the same
    // process loads the handle images before the test runs.
    for (const QImage &image : RotateHandleImages)
        EXPECT_TRUE(image.isNull());
}

TEST(InterfaceTables, LayerDashPatterns)
{
    struct Case { const char *name; const QList<double> &actual; QList<double> expected; };
    // The nested patterns begin with the plain pair and then repeat its second value four more
    // times: {3, 1} becomes {3, 1, 1, 1, 1, 1}. The lists have even lengths, so their entries can
    // be read in pairs.
    const Case cases[] = {
        {"contrast", LayerDashPatterns.contrast, {20, 20}},
        {"tool layer", LayerDashPatterns.toolLayer, {3, 1}},
        {"tool layer, nested", LayerDashPatterns.toolLayerNested, {3, 1, 1, 1, 1, 1}},
        {"selection", LayerDashPatterns.selection, {7.5, 2.5}},
        {"selection, nested", LayerDashPatterns.selectionNested, {7.5, 2.5, 2.5, 2.5, 2.5, 2.5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Exact comparison of doubles works here because values such as 7.5 and 2.5 have exact
        // binary forms. A value like 0.1 would need the same literal on both sides.
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST(InterfaceTables, CutTypeNames)
{
    // Numbering of the visible names starts at 1, with "Cut" at index 1 and "Tool" at 6. Inserting
    // a name in the middle would shift those after it.
    expectNames(CutTypeNames, kCutTypeNameCount, {"", "Cut", "Scan", "Offset", "Scan+Cut", "Image", "Tool"});
}

TEST(InterfaceTables, GCodeCharacterClasses)
{
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(QLatin1String(GCodeCommandLetters), letters);
    EXPECT_EQ(QLatin1String(GCodeVariableChars), QStringLiteral("_abcdefghijklmnopqrstuvwxyz"));
    // Three characters, "(", "[" and one backslash (written as two in the source), plus 52 letters
    // make 55. The variable characters above differ in that they take an underscore and lower case
    // only.
    EXPECT_EQ(GCodeSplitChars.size(), 55);
    EXPECT_EQ(GCodeSplitChars, QStringLiteral("([\\") + letters);
}

TEST(InterfaceTables, BundleFieldsAndSerialPrefix)
{
    // The parentheses around the list are needed because the preprocessor would otherwise split
    // the macro's arguments at the commas inside the braces. The single-element list below has no
    // comma and does without them.
    EXPECT_EQ(BundleTextFields, (QStringList{"action", "name", "filename", "source", "group",
                                              "icon", "link-name", "link-filename"}));
    EXPECT_EQ(BundleNumberFields, QStringList{"size"});
    EXPECT_STREQ(SerialPortPrefix, "COM");
    EXPECT_STREQ(InvalidAddressMessage, "Invalid IP Address/Hostname");
}

TEST(InterfaceTables, MaterialTestNames)
{
    // Fields and parameters are numbered separately, so the same key means different things in
    // each map: 3 is "Max" as a field and "Passes" as a parameter.
    const QMap<int, QString> fields = {{0, "Count"}, {1, "Param"}, {2, "Min"},
                                       {3, "Max"},   {4, "Size"},  {5, "Center"}};
    const QMap<int, QString> parameters = {{0, "Speed"},    {1, "Power"},     {2, "Interval"},
                                           {3, "Passes"},   {4, "Frequency"}, {5, "Q-Pulse"}};
    EXPECT_EQ(MaterialTestFieldNames, fields);
    EXPECT_EQ(MaterialTestParameterNames, parameters);
}

TEST(InterfaceTables, MaterialTestLimits)
{
    // The unit number follows the parameter and is not the row number: "Power" is row 1 but has
    // unit 3, in both tables.
    struct Row { const char *parameter; float min, max, step; int decimals; float start, end; int unit; };
    const Row galvo[] = {
        {"Speed", 10, 15000, 50, 0, 100, 1000, 0},
        {"Power", 1, 100, 10, 1, 10, 100, 3},
        {"Interval", 0.0001f, 1, 0.001f, 4, 0.001f, 0.01f, 1},
        {"Passes", 1, 100, 1, 0, 1, 10, 5},
        {"Frequency", 1, 4000, 5, 1, 10, 100, 2},
        {"Q-Pulse", 0.05f, 1000, 5, 2, 50, 400, 4},
    };
    // There is no "Q-Pulse" row here, so parameter 5 has limits only in the galvo table. Shared
    // parameters can still differ, as with the "Speed" maximum of 5000 against 15000.
    const Row other[] = {
        {"Speed", 1, 5000, 50, 0, 10, 300, 0},
        {"Power", 1, 100, 10, 1, 10, 100, 3},
        {"Interval", 0.01f, 2, 0.01f, 3, 0.05f, 0.15f, 1},
        {"Passes", 1, 100, 1, 0, 1, 10, 5},
        {"Frequency", 0.1f, 250, 5, 1, 1, 20, 2},
    };
    // Row i must describe parameter i, so the name is looked up in MaterialTestParameterNames by
    // index before the limits are compared. Swapping two rows therefore fails on the name as well
    // as on the numbers.
    auto check = [](const char *device, const MaterialTestParamRange *actual, const Row *rows, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            SCOPED_TRACE(std::string(device) + " " + rows[i].parameter);
            EXPECT_EQ(MaterialTestParameterNames.value(static_cast<int>(i)), QLatin1String(rows[i].parameter));
            // The float comparison allows a few units in the last place, which suits steps such as
            // 0.001 that have no exact binary form.
            EXPECT_FLOAT_EQ(actual[i].min, rows[i].min);
            EXPECT_FLOAT_EQ(actual[i].max, rows[i].max);
            EXPECT_FLOAT_EQ(actual[i].step, rows[i].step);
            EXPECT_EQ(actual[i].decimals, rows[i].decimals);
            EXPECT_FLOAT_EQ(actual[i].start, rows[i].start);
            EXPECT_FLOAT_EQ(actual[i].end, rows[i].end);
            EXPECT_EQ(actual[i].unitKind, rows[i].unit);
        }
    };
    // check takes bare pointers and loops over the number of expected rows. Fixing the real array
    // lengths at compile time catches an added row, which that loop would not visit.
    static_assert(std::size(MaterialTestLimitTables{}.galvo) == 6);
    static_assert(std::size(MaterialTestLimitTables{}.other) == 5);
    check("galvo", MaterialTestLimits.galvo, galvo, std::size(galvo));
    check("other", MaterialTestLimits.other, other, std::size(other));
}
