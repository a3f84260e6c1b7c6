#pragma once
// The editable font picker of the text options and the preferences: system families and the
// registry's SHX fonts in one list under "Favorite", "Recent" and "All Fonts", with a menu to
// mark favourites, hide fonts and pick which kinds are listed. The owner's widget tree owns it.

#include "document/text/KFFont.h"

#include <QComboBox>
#include <QList>

class AppPrefs;
class QStandardItem;

class QKFFontComboBox : public QComboBox
{
    Q_OBJECT

public:
    // Item data of a row, beside its display text (the font name or the heading text).
    static constexpr int kFlagsRole = Qt::UserRole;    // the font's flags; kHeadingFlag for headings
    static constexpr int kNameRole = Qt::UserRole + 1; // the font's name (font rows only)
    // Marks heading rows; never one of a font's own flags.
    static constexpr quint32 kHeadingFlag = 0x10;
    static constexpr int kVisibleRows = 20;

    explicit QKFFontComboBox(QWidget *parent = nullptr);

    const KFFont &currentKFFont() const { return m_currentFont; }
    const KFFont &highlightedKFFont() const { return m_highlightedFont; }
    bool isHeadingRow(int row) const { return m_headingRows.contains(row); }

signals:
    void popupStateChanged(bool shown);
    void currentKFFontChanged(KFFont f);

public slots:
    void setCurrentFont(KFFont font);
    void setCurrentFont(QString basename);
    void _q_updateModel();
    void onCurrentIndexChanged(int index);
    void onHighlighted(int index);
    void onAddFavorite();
    void onRemoveFavorite();
    void onAddHidden();
    void onRemoveHidden();
    void onShowTTF(bool state);
    void onShowSHX(bool state);
    void onShowHidden(bool state);

protected:
    void wheelEvent(QWheelEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

public:
    void showPopup() override;
    void hidePopup() override;

private:
    void populateFontComboBox();
    void appendHeading(const QString &text);
    void appendFontRow(const KFFont &font, bool withToolTip);
    void appendListedFonts(const QList<KFFont> &list);
    // The registry's font of a row (by its SHX flag), or an empty entry.
    KFFont fontOfRow(int row) const;
    // The first font row from `row` on in `direction` (headings passed over), else -1.
    int fontRowFrom(int row, int direction) const;
    KFFont rowEntry() const; // name (row text) and flags of the current row
    bool isListedSameFont(const QList<KFFont> &list, const KFFont &f) const;

    KFFont m_currentFont;
    KFFont m_highlightedFont;
    QList<int> m_headingRows;
    QList<QStandardItem *> m_pendingRows; // the rows of a running fill, inserted at its end
    int m_lastValidRow = -1;
    int m_keyDirection = 0;
    int m_fillDepth = 0;
    bool m_constructing = true;
};
