#pragma once
// Paints the rows of the font combo box: each family in its own face with a sample of its
// writing system, SHX and heading icons, hidden fonts in dark red. Owned by its combo box.

#include <QAbstractItemDelegate>
#include <QFontDatabase>
#include <QIcon>

class QKFFontFamilyDelegate : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    // Below this many rows each family is drawn in its own face; above, opening the list would
    // load every font file of the system.
    static constexpr int kOwnFaceRowLimit = 2000;

    explicit QKFFontFamilyDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The writing system whose sample follows a family name, and whether the font covers Latin.
    static QFontDatabase::WritingSystem writingSystemForFont(const QFont &font, bool *hasLatin);

    QIcon truetype;
    QIcon bitmap;
    QIcon shx;
    QIcon header;
    QFontDatabase::WritingSystem writingSystem = QFontDatabase::Any;
};
