/*
 * Lets the user's own shortcuts lie over the ones the form gave the main window's actions. init
 * walks the widget tree, files the actions by category, name and chord, records the chords they
 * hold as defaults, and then applies the hotkeys file. Later edits go through setShortcuts, which
 * changes the chord map and the action together, and save writes what differs from the defaults.
 * Actions are held as plain pointers, so the registry has to be cleared before they are destroyed
 * if it is used again.
 */
#include "ui/mainwindow/HotkeyRegistry.h"
#include "core/SafeFileRead.h"
#include "core/SafeFileWrite.h"

#include <QAction>
#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QSaveFile>
#include <QToolBar>
#include <QWidget>

namespace {

// The alignment tool bar repeats actions of the Arrange menu; listing them twice in the editor
// would only invite two different keys for one command.
constexpr char kSkippedToolBar[] = "tbArrangement";
constexpr char kMenuBarName[] = "menuBar";
// The view-style entries indent their texts under their group heading with this.
constexpr char kDashIndent[] = "-  ";

// The class must be QMenu itself; a subclass fails, unlike with qobject_cast. Null answers false,
// which ends the climbs through the parents without a check of their own. A menu with an empty
// object name still passes.
bool isNamedMenu(const QWidget *widget)
{
    return widget && widget->metaObject() == &QMenu::staticMetaObject
           && widget->objectName() != QLatin1String(kMenuBarName);
}

} // namespace

HotkeyRegistry &HotkeyRegistry::instance()
{
    static HotkeyRegistry registry;
    return registry;
}

void HotkeyRegistry::init(QWidget *mainWindow, const QString &hotkeysPath)
{
    // Never offered for a key of the user's own: the view-style entry is only the heading of
    // its group, and the glow-mark test fire keeps the key the window gives it.
    excludedNames = {QStringLiteral("actionView_Style"), QStringLiteral("actionTest_Fire_Glowmark")};
    dashNames = {QStringLiteral("actionView_Filled_Coarse"), QStringLiteral("actionView_Filled_Smooth"),
                 QStringLiteral("actionView_Wireframe_Coarse"), QStringLiteral("actionView_Wireframe_Smooth")};
    clear();
    registerWidget(mainWindow);
    // Recorded before the file is applied: afterwards the user's chords would pass for defaults
    // and toJson would leave them out. An action without a chord gets no entry, which lookups read
    // as an empty list.
    defaults.clear();
    for (QAction *action : std::as_const(registered)) {
        const QList<QKeySequence> chords = action->shortcuts();
        if (!chords.isEmpty() && !chords.first().isEmpty())
            defaults.insert(action, chords);
    }
    if (!hotkeysPath.isEmpty() && QFile::exists(hotkeysPath))
        load(hotkeysPath);
}

QString HotkeyRegistry::categoryNameOf(QWidget *widget)
{
    if (isNamedMenu(widget)) {
        // A submenu's actions stand under the menu the menu bar shows.
        QWidget *top = widget;
        // For a submenu inside menuFile the climb stops at menuFile, whose own parent is no menu.
        // This relies on a submenu having the outer menu as its parent widget.
        while (isNamedMenu(top->parentWidget()))
            top = top->parentWidget();
        return top->objectName();
    }
    if (qobject_cast<QToolBar *>(widget))
        return widget->objectName();
    return QString();
}

void HotkeyRegistry::registerWidget(QWidget *widget)
{
    if (!widget)
        return;
    if (qobject_cast<QToolBar *>(widget) && widget->objectName() == QLatin1String(kSkippedToolBar))
        return;
    const QString name = categoryNameOf(widget);
    std::unique_ptr<HotkeyCategory> &category = categoryMap[name];
    if (!category) {
        category = std::make_unique<HotkeyCategory>();
        category->name = name;
        if (!name.isEmpty()) {
            QWidget *owner = widget;
            while (isNamedMenu(owner) && isNamedMenu(owner->parentWidget()))
                owner = owner->parentWidget();
            category->widget = owner;
        }
    }
    const QList<QAction *> actions = widget->actions();
    for (QAction *action : actions) {
        const QString actionName = action->objectName();
        if (actionName.isEmpty())
            continue;
        // An action can stand under a menu and a tool bar at once, but the nameless category takes
        // it only if nothing registered it earlier. The walk's order matters here: a widget's own
        // actions are filed before its children's.
        if (name.isEmpty() && registered.contains(action))
            continue;
        if (excludedNames.contains(actionName))
            continue;
        // Submenus share their top menu's category, so a name can turn up twice; the first action
        // keeps it.
        if (category->actions.contains(actionName))
            continue;
        category->actions.insert(actionName, action);
        registered.insert(action);
        actionsByName.insert(actionName, action);
        const QList<QKeySequence> chords = action->shortcuts();
        for (const QKeySequence &chord : chords)
            if (!chord.isEmpty())
                actionsByShortcut.insert(chord, action);
    }
    const QObjectList children = widget->children();
    for (QObject *child : children)
        if (child->isWidgetType())
            registerWidget(static_cast<QWidget *>(child));
}

void HotkeyRegistry::clear()
{
    categoryMap.clear();
    registered.clear();
    actionsByName.clear();
    actionsByShortcut.clear();
}

// Starts from an empty map so that chords the actions no longer hold disappear. The defaults stay
// as they were, so a first chord set from outside that differs from its default is saved like a
// user's change.
void HotkeyRegistry::refreshShortcutMap()
{
    actionsByShortcut.clear();
    for (QAction *action : std::as_const(registered)) {
        const QList<QKeySequence> chords = action->shortcuts();
        for (const QKeySequence &chord : chords)
            if (!chord.isEmpty())
                actionsByShortcut.insert(chord, action);
    }
}

bool HotkeyRegistry::load(const QString &path)
{
    QByteArray bytes;
    const FileReadResult read = readRegularFile(path, kMaxSettingsFileBytes, bytes);
    if (!read.ok()) {
        qDebug().noquote() << "Hotkeys" << path << "not read:" << read.reason;
        return false;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug().noquote() << error.errorString();
        return false;
    }
    // Valid JSON of another shape (an array, a number) names no action either; it is refused
    // whole rather than read as an empty object.
    if (!doc.isObject()) {
        qDebug().noquote() << "Hotkeys file is not an object:" << path;
        return false;
    }
    const QJsonObject object = doc.object();
    // Nothing is reset first: an action the file does not name keeps the shortcut it has now.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        QAction *action = actionByName(it.key());
        if (!action) {
            qDebug().noquote() << "Action not found:" << it.key();
            continue;
        }
        // The empty string toJson writes for a removed shortcut becomes an empty sequence and
        // clears the action. A value that is not a string reads as empty too, with the same
        // effect.
        setShortcut(action, QKeySequence::fromString(it.value().toString(), QKeySequence::PortableText));
    }
    return true;
}

QKeySequence HotkeyRegistry::defaultShortcut(QAction *action) const
{
    // Both value calls fall back to an empty result, so an action without defaults gives an empty
    // sequence rather than an access past the list's end.
    return defaults.value(action).value(0);
}

QByteArray HotkeyRegistry::toJson() const
{
    QJsonObject object;
    // With a default of Ctrl+S, a current Ctrl+D is written as "Ctrl+D", a removed shortcut as "",
    // and Ctrl+S not at all. The set has no fixed order, but QJsonObject sorts its keys, so the
    // text does not depend on it.
    for (QAction *action : std::as_const(registered)) {
        const QKeySequence current = action->shortcut();
        const QKeySequence initial = defaultShortcut(action);
        if (current.isEmpty()) {
            if (!initial.isEmpty())
                object.insert(action->objectName(), QString());
        } else if (current != initial) {
            object.insert(action->objectName(), current.toString(QKeySequence::PortableText));
        }
    }
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

bool HotkeyRegistry::save(const QString &path) const
{
    // The old file keeps its name until the new one is complete on disk: a crash or a full
    // disk part way through must not cost the user every shortcut they set.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug().noquote() << "Couldn't open" << path << "for writing:" << file.errorString();
        return false;
    }
    const QByteArray bytes = toJson();
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        qDebug().noquote() << "Couldn't write" << path << ":" << file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!commitSaveFile(file)) {
        qDebug().noquote() << "Couldn't replace" << path << ":" << file.errorString();
        return false;
    }
    return true;
}

void HotkeyRegistry::resetToDefaults()
{
    for (QAction *action : std::as_const(registered)) {
        // An action without recorded defaults gets an empty list here, which clears a chord the
        // user gave it. The whole list is passed on because setShortcut could restore one chord at
        // most.
        const QList<QKeySequence> initial = defaults.value(action);
        if (action->shortcuts() != initial)
            setShortcuts(action, initial);
    }
}

void HotkeyRegistry::setShortcut(QAction *action, const QKeySequence &sequence)
{
    setShortcuts(action, sequence.isEmpty() ? QList<QKeySequence>() : QList<QKeySequence>{sequence});
}

void HotkeyRegistry::setShortcuts(QAction *action, const QList<QKeySequence> &sequences)
{
    if (!action)
        return;
    const QList<QKeySequence> old = action->shortcuts();
    // Old chords leave the map before the new ones enter; the other way round, a chord present in
    // both lists would be lost from it.
    for (const QKeySequence &chord : old)
        if (!chord.isEmpty())
            actionsByShortcut.remove(chord);
    for (const QKeySequence &chord : sequences)
        if (!chord.isEmpty())
            actionsByShortcut.insert(chord, action);
    action->setShortcuts(sequences);
}

QAction *HotkeyRegistry::actionByName(const QString &name) const
{
    return actionsByName.value(name);
}

QAction *HotkeyRegistry::actionByShortcut(const QKeySequence &sequence) const
{
    if (sequence.isEmpty())
        return nullptr;
    return actionsByShortcut.value(sequence);
}

QList<QAction *> HotkeyRegistry::findActions(const QString &text) const
{
    QList<QAction *> found;
    // An empty text is contained in every string and so finds all registered actions.
    for (QAction *action : std::as_const(registered))
        if (action->text().contains(text, Qt::CaseInsensitive)
            || action->objectName().contains(text, Qt::CaseInsensitive))
            found.append(action);
    return found;
}

QString HotkeyRegistry::actionDisplayName(const QAction *action) const
{
    if (!action)
        return QString();
    // text() returns a copy, so the action's label is untouched: "&Open" is shown as "Open" while
    // the menu keeps its mnemonic.
    QString name = action->text().remove(QLatin1Char('&'));
    if (dashNames.contains(action->objectName()))
        name.remove(QLatin1String(kDashIndent));
    return name;
}
