/*
 * Fills an editable combo box with headed sections of fonts and turns the chosen row back into a
 * font from the registry. _q_updateModel rebuilds the list as a whole: it registers the system
 * fonts again, gathers the rows in m_pendingRows, inserts them together and selects the current
 * font, with the box's signals blocked. Rows carry just flags and a name, which are looked up when
 * needed. A row change by the user ends in onCurrentIndexChanged, which keeps headings from
 * becoming the font with the help of m_keyDirection, set by the key and wheel handlers, and
 * m_lastValidRow.
 */
#include "ui/widgets/QKFFontComboBox.h"

#include "core/AppGlobals.h"
#include "document/text/FontRegistry.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/QKFFontFamilyDelegate.h"

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QWheelEvent>

#include <memory>

namespace {

const QString kSingleLinePrefix = QStringLiteral("SLF-");

// The running program's preferences; a box made before them (or in a test without them)
// works on defaults of its own.
AppPrefs &prefs()
{
    // Asked on each call, so a box made early takes up the program's preferences once they are
    // there.
    if (appGlobals.prefs)
        return *appGlobals.prefs;
    static AppPrefs fallback;
    return fallback;
}

bool sameFont(const KFFont &a, const KFFont &b)
{
    // Compares all flags, the hidden mark included, unlike isCurrent below.
    return a.name == b.name && a.flags == b.flags;
}

// Whether a registry entry is the box's current font. The hidden mark is left out: hiding
// the current font must not take it out of the list, and the current font keeps the flags it
// was chosen with.
bool isCurrent(const KFFont &entry, const KFFont &current)
{
    // A current font chosen with flags 0 still matches its entry after that has gained
    // FontIsHidden, as the mask clears the bit on both sides.
    return entry.name == current.name && (entry.flags & ~FontIsHidden) == (current.flags & ~FontIsHidden);
}

KFFont lookUp(quint32 flags, const QString &name)
{
    // The flag decides which kind is searched, so an SHX font and a system font of the same name
    // are not mixed up.
    return (flags & FontIsShx) ? globalFontRegistry->findShxFont(name)
                               : globalFontRegistry->findSystemFont(name);
}

bool found(const KFFont &f) { return !f.name.isEmpty(); }

} // namespace

QKFFontComboBox::QKFFontComboBox(QWidget *parent) : QComboBox(parent)
{
    m_currentFont.name = font().family();
    m_currentFont.displayName = m_currentFont.name;
    m_currentFont.font = font();
    m_currentFont.flags = 0;
    m_lastValidRow = -1;
    m_fillDepth = 0;
    // While this is set _q_updateModel returns at once, so nothing fills the list before the
    // set-up is complete.
    m_constructing = true;

    setEditable(true);
    // Typing completes to listed names only; a typed row would carry no font.
    setInsertPolicy(QComboBox::NoInsert);
    // Needed before the first fill, because populateFontComboBox reads the writing system from
    // this delegate.
    setItemDelegate(new QKFFontFamilyDelegate(this));
    if (auto *list = qobject_cast<QListView *>(view())) {
        // With equal row heights the view need not measure each row, and batched layout spreads
        // the work for a long list.
        list->setUniformItemSizes(true);
        list->setLayoutMode(QListView::Batched);
    }

    // The highlight handler goes first, so later receivers of highlighted() already find the
    // new highlighted font.
    connect(this, &QComboBox::currentIndexChanged, this, &QKFFontComboBox::onCurrentIndexChanged);
    connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, this, &QKFFontComboBox::_q_updateModel);
    connect(this, &QComboBox::highlighted, this, &QKFFontComboBox::onHighlighted);
    setMaxVisibleItems(kVisibleRows);

    m_constructing = false;
    m_lastValidRow = -1;
    m_keyDirection = 0;
    // The first fill. It uses globalFontRegistry without a test, so the registry must exist before
    // a box is made.
    _q_updateModel();
}

void QKFFontComboBox::setCurrentFont(KFFont font)
{
    if (font.flags == m_currentFont.flags && font.name == m_currentFont.name) {
        // The same font again still brings its row back: a text set over the box (the form's
        // own, on every translation) would otherwise keep showing a font that is not current.
        if (currentText() != m_currentFont.name)
            _q_updateModel();
        return;
    }
    m_currentFont = font;
    // The list is rebuilt first, so receivers of the signal find the box already showing the new
    // font.
    _q_updateModel();
    emit currentKFFontChanged(m_currentFont);
}

void QKFFontComboBox::setCurrentFont(QString basename)
{
    // An unknown name leaves the box as it is.
    if (!globalFontRegistry->hasFont(basename))
        return;
    setCurrentFont(globalFontRegistry->findFont(basename));
}

void QKFFontComboBox::populateFontComboBox()
{
    auto *delegate = qobject_cast<QKFFontFamilyDelegate *>(itemDelegate());
    const QFontDatabase::WritingSystem system = delegate ? delegate->writingSystem : QFontDatabase::Any;
    FontRegistry &registry = *globalFontRegistry;
    // Taken out and added again below, so that a refill after a change of the font database
    // neither repeats families nor keeps vanished ones.
    registry.removeSystemFonts();
    const QStringList families = QFontDatabase::families(system);
    for (const QString &family : families) {
        // Skips families private to the system and those that cannot be scaled smoothly.
        if (QFontDatabase::isPrivateFamily(family) || !QFontDatabase::isSmoothlyScalable(family))
            continue;
        KFFont f;
        f.name = family;
        f.displayName = family;
        f.font = QFont(family);
        f.flags = family.startsWith(kSingleLinePrefix, Qt::CaseSensitive) ? FontIsSingleLine : 0;
        // Entries are made anew at each fill, so the hidden mark has to be brought back from the
        // preferences.
        if (prefs().isFontHidden(f))
            f.flags |= FontIsHidden;
        registry.addFont(f);
    }
    registry.sortFonts();
}

void QKFFontComboBox::appendHeading(const QString &text)
{
    // The position in the pending list is the final row number, because the box is empty when the
    // rows go in. With two favorites the headings "Favorite" and "Recent" get rows 0 and 3.
    m_headingRows.append(static_cast<int>(m_pendingRows.size()));
    auto *item = new QStandardItem(text);
    item->setData(kHeadingFlag, kFlagsRole);
    m_pendingRows.append(item);
}

void QKFFontComboBox::appendFontRow(const KFFont &font, bool withToolTip)
{
    auto *item = new QStandardItem(font.name);
    item->setData(font.flags, kFlagsRole);
    item->setData(font.name, kNameRole);
    if (withToolTip)
        item->setData(font.isShx() ? font.displayName : font.font.family(), Qt::ToolTipRole);
    m_pendingRows.append(item);
}

void QKFFontComboBox::appendListedFonts(const QList<KFFont> &list)
{
    for (const KFFont &wanted : list) {
        // The preferences keep their own copies; looking the font up again gives its present flags
        // and drops fonts that are no longer registered.
        const KFFont f = lookUp(wanted.flags, wanted.name);
        if (found(f))
            appendFontRow(f, false);
    }
}

void QKFFontComboBox::_q_updateModel()
{
    // Ignores calls that arrive while a rebuild is running, which would clear the rows half way
    // through.
    if (m_fillDepth > 0 || m_constructing)
        return;
    ++m_fillDepth;
    // The earlier state is kept and put back at the end, so a block set by a caller outlasts the
    // rebuild.
    const bool wasBlocked = blockSignals(true);

    clear();
    m_headingRows.clear();
    populateFontComboBox();

    const AppPrefs &p = prefs();
    int firstFavorite = -1;
    int favoritesEnd = -1;
    if (!p.FontFavorites.isEmpty()) {
        appendHeading(tr("Favorite"));
        firstFavorite = static_cast<int>(m_pendingRows.size());
        appendListedFonts(p.FontFavorites);
        favoritesEnd = static_cast<int>(m_pendingRows.size());
    }
    if (!p.FontRecents.isEmpty()) {
        appendHeading(tr("Recent"));
        appendListedFonts(p.FontRecents);
    }

    appendHeading(tr("All Fonts"));
    const int allFontsStart = static_cast<int>(m_pendingRows.size());
    const FontRegistry &registry = *globalFontRegistry;
    // Without SHX fonts the two kind switches have no effect, matching the context menu, which
    // then does not offer them.
    const bool kindsFilter = !registry.shxFonts().isEmpty();
    for (const KFFont &f : registry.fonts()) {
        // The current font passes both filters, so that it has a row to select even when its kind
        // is switched off or it is hidden.
        const bool current = isCurrent(f, m_currentFont);
        if (!current && kindsFilter && !(f.isShx() ? p.Fonts_ShowSHX : p.Fonts_ShowTTF))
            continue;
        if (current || p.ShowHiddenFonts || !(f.flags & FontIsHidden))
            appendFontRow(f, true);
    }

    // One insertion for the whole list: row by row, the box and its view react to every row.
    if (auto *items = qobject_cast<QStandardItemModel *>(model()))
        items->invisibleRootItem()->appendRows(m_pendingRows);
    else
        for (QStandardItem *item : std::as_const(m_pendingRows)) {
            addItem(item->text());
            for (int role : {int(kFlagsRole), int(kNameRole), int(Qt::ToolTipRole)})
                setItemData(count() - 1, item->data(role), role);
            delete item;
        }
    m_pendingRows.clear();

    // A favorite's row wins over the same font's row under "All Fonts"; rows under "Recent" are
    // not searched. Without favorites firstFavorite is -1 and the first loop does not run.
    int selected = -1;
    for (int row = firstFavorite; row >= 0 && row < favoritesEnd && selected < 0; ++row)
        if (itemText(row) == m_currentFont.name)
            selected = row;
    for (int row = allFontsStart; row < count() && selected < 0; ++row)
        if (itemText(row) == m_currentFont.name)
            selected = row;
    // Row 0 exists in any case, because the "All Fonts" heading is always added.
    if (selected < 0)
        selected = 0;
    setCurrentIndex(selected);
    m_lastValidRow = selected;

    blockSignals(wasBlocked);
    --m_fillDepth;
}

KFFont QKFFontComboBox::fontOfRow(int row) const
{
    // Headings and rows outside the list give a font with an empty name, which found() rejects.
    if (row < 0 || row >= count() || isHeadingRow(row))
        return {};
    return lookUp(itemData(row, kFlagsRole).toUInt(), itemData(row, kNameRole).toString());
}

int QKFFontComboBox::fontRowFrom(int row, int direction) const
{
    // With headings at rows 0 and 3, going down from 3 gives 4, while going up from 0 leaves the
    // list and gives -1.
    while (row >= 0 && row < count() && isHeadingRow(row))
        row += direction;
    return (row >= 0 && row < count()) ? row : -1;
}

void QKFFontComboBox::onCurrentIndexChanged(int index)
{
    if (index < 0 || m_fillDepth > 0)
        return;
    // No direction means that the heading was picked directly, not reached by stepping. The
    // signals are blocked so that going back does not call this handler again.
    if (isHeadingRow(index) && m_keyDirection == 0) {
        const QSignalBlocker blocker(this);
        setCurrentIndex(m_lastValidRow);
    }

    // The font is looked up from the reported index, not from the box's present row, so a heading
    // still takes the else branch after the box has gone back.
    const KFFont f = fontOfRow(index);
    if (found(f) && !sameFont(f, m_currentFont)) {
        m_currentFont = f;
        m_highlightedFont = f;
        m_lastValidRow = index;
        emit currentKFFontChanged(m_currentFont);
    } else {
        // A heading never becomes the font: stepping passes over headings in its direction,
        // and with no font row that way the box goes back to the row it had.
        int target = -1;
        // With headings at 0 and 3, a step down from 2 lands on 3 and moves on to 4. A step up
        // from 1 lands on 0, finds nothing above and returns to 1.
        if (m_keyDirection != 0)
            target = fontRowFrom(index + m_keyDirection, m_keyDirection);
        if (target < 0)
            target = m_lastValidRow;
        {
            const QSignalBlocker blocker(this);
            setCurrentIndex(target);
        }
        const KFFont moved = fontOfRow(target);
        if (found(moved)) {
            m_currentFont = moved;
            m_highlightedFont = moved;
            m_lastValidRow = target;
        }
    }
    // A direction counts for one change only; left set, it would make a later mouse choice look
    // like a step.
    m_keyDirection = 0;
}

void QKFFontComboBox::onHighlighted(int index)
{
    // Follows the highlight in the open list without touching the current font; over a heading the
    // last highlighted font stays.
    const KFFont f = fontOfRow(index);
    if (found(f) && !sameFont(f, m_highlightedFont))
        m_highlightedFont = f;
}

KFFont QKFFontComboBox::rowEntry() const
{
    // Holds just the flags and name of the selected row, enough to find the font in the preference
    // lists but not to draw with it.
    KFFont f;
    f.flags = itemData(currentIndex(), kFlagsRole).toUInt();
    f.name = itemText(currentIndex());
    return f;
}

bool QKFFontComboBox::isListedSameFont(const QList<KFFont> &list, const KFFont &f) const
{
    return std::any_of(list.begin(), list.end(), [&](const KFFont &e) {
        // Of the flags only the SHX kind counts, so a favorite stored before its font was hidden
        // is still recognised.
        return e.name == f.name && e.isShx() == f.isShx();
    });
}

// This and the three handlers below do not rebuild the list themselves; the rows follow at the
// next _q_updateModel.
void QKFFontComboBox::onAddFavorite() { prefs().addFavoriteFont(rowEntry()); }

void QKFFontComboBox::onRemoveFavorite() { prefs().removeFavoriteFont(rowEntry()); }

void QKFFontComboBox::onAddHidden()
{
    const KFFont f = rowEntry();
    // The registry entry carries the mark for now, and the preference restores it when the system
    // fonts are registered again.
    globalFontRegistry->hideFont(f.name, f.isShx());
    prefs().hideFont(f);
}

void QKFFontComboBox::onRemoveHidden()
{
    const KFFont f = rowEntry();
    globalFontRegistry->unhideFont(f.name, f.isShx());
    prefs().unhideFont(f);
}

void QKFFontComboBox::onShowTTF(bool state)
{
    AppPrefs &p = prefs();
    p.Fonts_ShowTTF = state;
    // One kind has to stay visible: switching off system fonts while SHX fonts are off switches
    // those on. onShowSHX does the same the other way round.
    if (!state && !p.Fonts_ShowSHX)
        p.Fonts_ShowSHX = true;
    _q_updateModel();
}

void QKFFontComboBox::onShowSHX(bool state)
{
    AppPrefs &p = prefs();
    p.Fonts_ShowSHX = state;
    if (!state && !p.Fonts_ShowTTF)
        p.Fonts_ShowTTF = true;
    _q_updateModel();
}

void QKFFontComboBox::onShowHidden(bool state)
{
    prefs().ShowHiddenFonts = state;
    _q_updateModel();
}

void QKFFontComboBox::wheelEvent(QWheelEvent *e)
{
    // Turning the wheel up steps to the previous row (-1), turning it down to the next (1).
    int direction = e->angleDelta().y() > 0 ? -1 : (e->angleDelta().y() < 0 ? 1 : 0);
    if (e->inverted())
        direction = -direction;
    // Set before the base class call, since the row changes, and onCurrentIndexChanged runs,
    // inside that call.
    m_keyDirection = direction;
    QComboBox::wheelEvent(e);
}

void QKFFontComboBox::keyPressEvent(QKeyEvent *e)
{
    // Noted ahead of the base class for the same reason as in wheelEvent.
    if (e->key() == Qt::Key_Up)
        m_keyDirection = -1;
    else if (e->key() == Qt::Key_Down)
        m_keyDirection = 1;
    QComboBox::keyPressEvent(e);
}

void QKFFontComboBox::contextMenuEvent(QContextMenuEvent *e)
{
    const KFFont f = rowEntry();
    AppPrefs &p = prefs();
    // The line edit hands its standard menu over to the caller, so the menu is held here and
    // deleted with its actions on return.
    std::unique_ptr<QMenu> menu(lineEdit() ? lineEdit()->createStandardContextMenu() : new QMenu);
    menu->addSeparator();
    if (!globalFontRegistry->shxFonts().isEmpty()) {
        QAction *ttf = menu->addAction(tr("Show System Fonts"));
        ttf->setCheckable(true);
        // Checked before the connection is made; otherwise setting up the menu would itself fire
        // the slot and rebuild the list.
        ttf->setChecked(p.Fonts_ShowTTF);
        connect(ttf, &QAction::toggled, this, &QKFFontComboBox::onShowTTF);
        QAction *shx = menu->addAction(tr("Show SHX Fonts"));
        shx->setCheckable(true);
        shx->setChecked(p.Fonts_ShowSHX);
        connect(shx, &QAction::toggled, this, &QKFFontComboBox::onShowSHX);
    }
    QAction *hidden = menu->addAction(tr("Show Hidden Fonts"));
    hidden->setCheckable(true);
    hidden->setChecked(p.ShowHiddenFonts);
    connect(hidden, &QAction::toggled, this, &QKFFontComboBox::onShowHidden);
    menu->addSeparator();
    // Offers the one entry that would change something, depending on whether the selected font is
    // in the list already.
    if (isListedSameFont(p.FontFavorites, f))
        connect(menu->addAction(tr("Remove from Favorites")), &QAction::triggered, this,
                &QKFFontComboBox::onRemoveFavorite);
    else
        connect(menu->addAction(tr("Add to Favorites")), &QAction::triggered, this,
                &QKFFontComboBox::onAddFavorite);
    if (isListedSameFont(p.FontsHidden, f))
        connect(menu->addAction(tr("Remove from Hidden fonts")), &QAction::triggered, this,
                &QKFFontComboBox::onRemoveHidden);
    else
        connect(menu->addAction(tr("Hide this font")), &QAction::triggered, this,
                &QKFFontComboBox::onAddHidden);
    // Blocks until the menu closes, so the chosen slot runs while the menu still exists.
    menu->exec(e->globalPos());
    e->accept();
}

void QKFFontComboBox::showPopup()
{
    // Sent before the list opens, while hidePopup reports after closing, so receivers can prepare
    // first and clean up last.
    emit popupStateChanged(true);
    QComboBox::showPopup();
}

void QKFFontComboBox::hidePopup()
{
    QComboBox::hidePopup();
    emit popupStateChanged(false);
}
