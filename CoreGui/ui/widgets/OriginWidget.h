#pragma once
// The nine-button anchor chooser for the job origin and the numeric edits: exactly one button
// is checked, and a click on one reports its alignment. Owned by its parent widget; GUI thread
// only.

#include <QFrame>
#include <QMetaType>

class QButtonGroup;
class QGroupBox;
class QAbstractButton;

// The horizontal and vertical alignments, as the preferences store them ("AlignH", "AlignV").
enum ALIGN_H : int { ALIGN_LEFT = 0, ALIGN_HCENTER = 1, ALIGN_RIGHT = 2 };
enum ALIGN_V : int { ALIGN_TOP = 0, ALIGN_VCENTER = 1, ALIGN_BOTTOM = 2 };
Q_DECLARE_METATYPE(ALIGN_H)
Q_DECLARE_METATYPE(ALIGN_V)

class OriginWidget : public QFrame
{
    Q_OBJECT
public:
    explicit OriginWidget(QWidget *parent = nullptr);

    // Checks the matching button; reports nothing. Values outside 0-2 are ignored.
    void setOrigin(ALIGN_H h, ALIGN_V v);
    void getOrigin(ALIGN_H *h, ALIGN_V *v) const;
    // The tool-bar form: no group-box title and no frame.
    void setToolbarStyle();
    // Sets the title and the buttons' tips again in the current language.
    void retranslate();

signals:
    // The user clicked a button.
    void originChanged(ALIGN_H h, ALIGN_V v);

private:
    void clicked(int id);

    QGroupBox *box = nullptr;
    QButtonGroup *group = nullptr;
    bool toolbarStyle = false;
};
