#pragma once
// The actions of the main window whose shortcuts the user may change, each one's default, and
// the user's own shortcuts in the settings folder's "hotkeys.json". One registry lives for the
// whole program (instance()); the main window fills it and empties it, and never hands it the
// actions: they stay the form's. GUI thread only.

#include <QKeySequence>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <map>
#include <memory>

class QAction;
class QWidget;

// The actions under one top-level menu or tool bar (name and widget empty for the rest),
// by object name.
struct HotkeyCategory
{
    QString name;
    QWidget *widget = nullptr; // the menu or tool bar; not owned
    QMap<QString, QAction *> actions;
};

class HotkeyRegistry
{
public:
    static HotkeyRegistry &instance();

    // The name sets, a fresh registration of mainWindow's widget tree, the shortcuts it holds
    // as the defaults, then hotkeysPath when given (a missing file changes nothing).
    void init(QWidget *mainWindow, const QString &hotkeysPath = QString());
    // The actions of widget and, in order, of every child widget below it.
    void registerWidget(QWidget *widget);
    // Every category, the registered set and both maps; the defaults stay.
    void clear();
    // The shortcut map taken from the actions again, after something other than the registry
    // set their shortcuts (the form's texts set anew on a language change).
    void refreshShortcutMap();

    // Applies the file's shortcuts; false, changing nothing, when it cannot be read or is not
    // one JSON object.
    bool load(const QString &path);
    // The shortcuts that differ from the defaults, replacing the file whole or not at all:
    // false leaves the previous file as it was.
    bool save(const QString &path) const;
    // The JSON text save writes.
    QByteArray toJson() const;
    void resetToDefaults();
    // The one way the registry changes a shortcut; an empty sequence removes it (and a second
    // default chord with it). Nothing for a null action.
    void setShortcut(QAction *action, const QKeySequence &sequence);

    QAction *actionByName(const QString &name) const;
    // Null for an empty sequence.
    QAction *actionByShortcut(const QKeySequence &sequence) const;
    // Text ("&" marks kept) or object name contains text, case ignored; in no order.
    QList<QAction *> findActions(const QString &text) const;
    QString actionDisplayName(const QAction *action) const;

    const std::map<QString, std::unique_ptr<HotkeyCategory>> &categories() const { return categoryMap; }
    const QSet<QAction *> &registeredActions() const { return registered; }
    // The first default chord, which is what the file compares against.
    QKeySequence defaultShortcut(QAction *action) const;

private:
    void setShortcuts(QAction *action, const QList<QKeySequence> &sequences);
    static QString categoryNameOf(QWidget *widget);

    QSet<QString> excludedNames;
    QSet<QString> dashNames;
    std::map<QString, std::unique_ptr<HotkeyCategory>> categoryMap;
    QMap<QString, QAction *> actionsByName;
    QMap<QKeySequence, QAction *> actionsByShortcut;
    // Every chord an action had from the form: Stop Laser has two.
    QMap<QAction *, QList<QKeySequence>> defaults;
    QSet<QAction *> registered;
};
