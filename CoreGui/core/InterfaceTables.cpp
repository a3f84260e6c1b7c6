/*
 * Defines shared data for the interface and for parsing: style text, cursors, dash patterns and
 * field names. Most of it is constant, while the cursor sets and handle images start without
 * content and are filled at run time. The cursor sets also put off their allocation until they are
 * first indexed.
 */
#include "core/InterfaceTables.h"

#include <QtGlobal>

// Built ahead of every global without a priority: the documentation service, a global of
// another file, parses the program's own version with this table while it is built.
const QMap<QString, int> BuildChannelNames __attribute__((init_priority(200))) = {
    {QStringLiteral("Dev"), 0},  {QStringLiteral("Nightly"), 1}, {QStringLiteral("Alpha"), 2},
    {QStringLiteral("Beta"), 3}, {QStringLiteral("RC"), 4},      {QStringLiteral("Release"), 5},
};

// The image paths are Qt resources, so a renamed icon must be changed here as well. The sheet also
// styles group box indicators and dock widget titles, not just check boxes.
const QString SwitchStyleSheet = QStringLiteral(
    "QCheckBox{ min-height: 1.25em; }\n"
    "QCheckBox::indicator { width: 16px; height: 16px; }\n"
    "QCheckBox::indicator:checked { image: url(:/res/icons/switch-on-128-g.png); }\n"
    "QCheckBox::indicator:unchecked { image: url(:/res/icons/switch-off-128-r.png); }\n"
    "QCheckBox::indicator:checked:hover { image: url(:/res/icons/switch-on-128-g.png); }\n"
    "QCheckBox::indicator:unchecked:hover { image: url(:/res/icons/switch-off-128-r.png); }\n"
    "QCheckBox::indicator:checked:pressed { image: url(:/res/icons/switch-on-128-g.png); }\n"
    "QCheckBox::indicator:unchecked:pressed { image: url(:/res/icons/switch-off-128-r.png); }\n"
    "QCheckBox::indicator:checked:disabled { image: url(:/res/icons/switch-on-128-disabled.png); }\n"
    "QCheckBox::indicator:unchecked:disabled { image: url(:/res/icons/switch-off-128-disabled.png); }\n"
    "QGroupBox::indicator { width: 16px; height: 16px; }\n"
    "QGroupBox::indicator:checked { image: url(:/res/icons/switch-on-128-g.png); }\n"
    "QGroupBox::indicator:unchecked { image: url(:/res/icons/switch-off-128-r.png); }\n"
    "QDockWidget { color: white; }\n"
    "QDockWidget::title { \n"
    "border: 1px rgb(100,20,20);\n"
    "text-align: left; \n"
    "background:  qlineargradient(x1:0, y1:0, x2:1, y2:0, stop: 0 rgb(0,0,0), stop: 0.6 "
    "rgb(190,50,50), stop: 1 rgb(220,120,50) ); \n"
    "padding-left: 2px; \n"
    "}\n");

QCursor &ToolCursorSet::operator[](int id)
{
    // The sets are globals built before main, while cursors need the GUI application. Allocating
    // here moves their creation to the first access, which must therefore come after the
    // application object exists. New entries are default arrow cursors until assigned.
    if (!m_cursors)
        m_cursors = std::make_unique<std::array<QCursor, kToolCursorCount>>();
    // Checked only in builds with assertions enabled, so callers must keep the id in range
    // themselves.
    Q_ASSERT(id >= 0 && id < kToolCursorCount);
    return (*m_cursors)[static_cast<size_t>(id)];
}

ToolCursorSet ToolCursors;
ToolCursorSet InvertedToolCursors;

// Null images until something is assigned.
QImage RotateHandleImages[4];

// Lengths alternate between dash and gap, so each row needs an even count. The third is one long
// dash and two short ones; the last two rows are the second and third scaled by 2.5.
const LayerDashPatternSet LayerDashPatterns = {
    {20.0, 20.0},
    {3.0, 1.0},
    {3.0, 1.0, 1.0, 1.0, 1.0, 1.0},
    {7.5, 2.5},
    {7.5, 2.5, 2.5, 2.5, 2.5, 2.5},
};

// Unescaped, the literal is three characters and ends in a single backslash, directly before the
// first command letter.
const QString GCodeSplitChars = QStringLiteral("([\\") + QLatin1String(GCodeCommandLetters);

const QStringList BundleTextFields = {
    QStringLiteral("action"), QStringLiteral("name"),   QStringLiteral("filename"),
    QStringLiteral("source"), QStringLiteral("group"),  QStringLiteral("icon"),
    QStringLiteral("link-name"), QStringLiteral("link-filename"),
};
const QStringList BundleNumberFields = {QStringLiteral("size")};

const QMap<int, QString> MaterialTestFieldNames = {
    {0, QStringLiteral("Count")}, {1, QStringLiteral("Param")}, {2, QStringLiteral("Min")},
    {3, QStringLiteral("Max")},   {4, QStringLiteral("Size")},  {5, QStringLiteral("Center")},
};

// QT_TRANSLATE_NOOP only marks the names, since no translator is loaded when the map is built. It
// holds the source text, and showing a name translated takes a lookup in the "QObject" context.
// The field names above are not marked.
const QMap<int, QString> MaterialTestParameterNames = {
    {0, QStringLiteral(QT_TRANSLATE_NOOP("QObject", "Speed"))},
    {1, QStringLiteral(QT_TRANSLATE_NOOP("QObject", "Power"))},
    {2, QStringLiteral(QT_TRANSLATE_NOOP("QObject", "Interval"))},
    {3, QStringLiteral(QT_TRANSLATE_NOOP("QObject", "Passes"))},
    {4, QStringLiteral(QT_TRANSLATE_NOOP("QObject", "Frequency"))},
    {5, QStringLiteral(QT_TRANSLATE_NOOP("QObject", "Q-Pulse"))},
};
