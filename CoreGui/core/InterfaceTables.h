#pragma once
// Constant tables of the user interface and the core, built before main and only read
// afterwards (the cursor sets and rotation-handle images excepted: their users fill
// them). Translatable texts are stored as source texts of the context
// kTableTranslationContext and translated when shown.

#include <QCursor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

inline constexpr char kTableTranslationContext[] = "QObject";

// Build channel names to channel numbers; the version parser uses the keys in key order.
extern const QMap<QString, int> BuildChannelNames;

// Draws check boxes and checkable group boxes as switches and styles dock titles.
extern const QString SwitchStyleSheet;

// Theme file keys of the palette colours, indexed by QPalette::ColorRole.
inline constexpr int kPaletteRoleCount = 21;
inline constexpr const char *PaletteRoleNames[kPaletteRoleCount] = {
    "WindowText", "Button", "Light", "Midlight", "Dark", "Mid", "Text", "BrightText",
    "ButtonText", "Base", "Window", "Shadow", "Highlight", "HighlightedText", "Link",
    "LinkVisited", "AlternateBase", "NoRole", "ToolTipBase", "ToolTipText", "PlaceholderText",
};

// Theme file keys of the workspace colours, indexed by workspace colour role.
inline constexpr int kWorkspaceColorRoleCount = 67;
inline constexpr const char *WorkspaceColorRoleNames[kWorkspaceColorRoleCount] = {
    "WorkspaceBackground", "WorkspaceForeground", "GridMinor", "GridMajor", "DrawLine",
    "DrawFill", "SelectLine", "SelectFill", "SelectExcLine", "SelectExcFill", "SelectIncLine",
    "SelectIncFill", "SelectedNodeLine", "SelectedNodeFill", "SelectedNodeSmoothLine",
    "SelectedNodeSmoothFill", "SelectedPrimLine", "SelectedPrimFill", "HandleLine",
    "HandleFill", "HandleRotateLine", "HandleRotateFill", "HandleBezierLine",
    "HandleBezierFill", "DragNodeLine", "DragNodeFill", "DragConstrainXLine",
    "DragConstrainXFill", "DragConstrainYLine", "DragConstrainYFill", "MeasurePrimLine",
    "MeasureSelectedLine", "IntersectAddLine", "IntersectAddFill", "IntersectSubLine",
    "IntersectSubFill", "Tabs", "TabsError", "InfoLine", "InfoFill", "QuestionLine",
    "QuestionFill", "WarningLine", "WarningFill", "CriticalLine", "CriticalFill",
    "SuccessLine", "SuccessFill", "PreviewBackground", "PreviewCursor", "PreviewWorkpiece",
    "PreviewMove", "PreviewCut", "PreviewShapes", "PreviewProps", "PreviewRetractRapid",
    "PreviewRetractFeed", "PreviewPlungeRapid", "PreviewPlungeFeed", "PreviewBacklash",
    "PreviewBacklashLow", "PreviewBacklashHigh", "ImageTraceBackground", "ImageTraceLine",
    "BrandColorBase", "BrandColorHigh", "BrandColorLow",
};

// Profile list keys and the default (unnamed) profile.
inline constexpr char kDefaultProfileKey[] = "**default**";
inline constexpr char kShowAtStartKey[] = "**ShowAtStart**";
inline constexpr char kDefaultProfileIcon[] = "profile_logo";
inline constexpr char kDefaultProfileName[] = "Default"; // translatable

// Cursor images of the editing tools; the row with the empty image is skipped.
struct CursorImageRow
{
    int id;
    const char *image;
    int hotSpotX;
    int hotSpotY;
};
inline constexpr int kCursorImageRowCount = 16;
inline constexpr CursorImageRow CursorImageTable[kCursorImageRowCount] = {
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

// Tool cursors by cursor id, filled by the first tool that needs one; ids without an
// image stay default cursors. The inverted set is used on dark backgrounds.
inline constexpr int kToolCursorCount = 17;
class ToolCursorSet
{
public:
    // A QCursor made before the application object exists is an empty shell that
    // crashes when used, so the default cursors are made on first use (GUI thread).
    QCursor &operator[](int id);

private:
    std::unique_ptr<std::array<QCursor, kToolCursorCount>> m_cursors;
};
extern ToolCursorSet ToolCursors;
extern ToolCursorSet InvertedToolCursors;

// The rotation handle, as is and mirrored horizontally, vertically and both ways;
// filled by the selection tool.
extern QImage RotateHandleImages[4];

// Dash and gap lengths in pen widths for shape outlines in the design view.
struct LayerDashPatternSet
{
    QList<double> contrast;
    QList<double> toolLayer;
    QList<double> toolLayerNested;
    QList<double> selection;
    QList<double> selectionNested;
};
extern const LayerDashPatternSet LayerDashPatterns;

// Serialised cut type names, indexed by cut type + 1; slot 0 is for types without one.
inline constexpr int kCutTypeNameCount = 7;
inline constexpr const char *CutTypeNames[kCutTypeNameCount] = {
    "", "Cut", "Scan", "Offset", "Scan+Cut", "Image", "Tool",
};

// Character classes of the G-code dialect and user G-code block parsers.
inline constexpr char GCodeCommandLetters[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr char GCodeVariableChars[] = "_abcdefghijklmnopqrstuvwxyz";
// "([\" followed by every command letter.
extern const QString GCodeSplitChars;

// Members copied from a bundle manifest entry: texts when they are strings, the number
// field when it is a number.
extern const QStringList BundleTextFields;
extern const QStringList BundleNumberFields;

inline constexpr char SerialPortPrefix[] = "COM";

// Material test: per-axis setting names ("X" or "Y" + name) and the parameters an axis
// can vary (translatable), keyed by parameter id.
extern const QMap<int, QString> MaterialTestFieldNames;
extern const QMap<int, QString> MaterialTestParameterNames;

// Spin-box set-up of a material test axis for one parameter. Unit kind 0 is a speed and
// 1 a length in display units; the other kinds are shown as they are.
struct MaterialTestParamRange
{
    float min;
    float max;
    float step;
    int decimals;
    float start;
    float end;
    int unitKind;
};
struct MaterialTestLimitTables
{
    MaterialTestParamRange galvo[6]; // galvo devices
    MaterialTestParamRange other[5]; // every other device: no Q-Pulse row
};
inline constexpr MaterialTestLimitTables MaterialTestLimits = {
    {
        {10.0f, 15000.0f, 50.0f, 0, 100.0f, 1000.0f, 0},
        {1.0f, 100.0f, 10.0f, 1, 10.0f, 100.0f, 3},
        {0.0001f, 1.0f, 0.001f, 4, 0.001f, 0.01f, 1},
        {1.0f, 100.0f, 1.0f, 0, 1.0f, 10.0f, 5},
        {1.0f, 4000.0f, 5.0f, 1, 10.0f, 100.0f, 2},
        {0.05f, 1000.0f, 5.0f, 2, 50.0f, 400.0f, 4},
    },
    {
        {1.0f, 5000.0f, 50.0f, 0, 10.0f, 300.0f, 0},
        {1.0f, 100.0f, 10.0f, 1, 10.0f, 100.0f, 3},
        {0.01f, 2.0f, 0.01f, 3, 0.05f, 0.15f, 1},
        {1.0f, 100.0f, 1.0f, 0, 1.0f, 10.0f, 5},
        {0.1f, 250.0f, 5.0f, 1, 1.0f, 20.0f, 2},
    },
};

inline constexpr char InvalidAddressMessage[] = "Invalid IP Address/Hostname"; // translatable
