#pragma once
// A key-sequence entry that shows by the theme whether it is taking keys: the "KeySeqEditActive"
// style while it (or its inner line edit) has the focus, "KeySeqEditInactive" otherwise. Lives
// as a child of its form.

#include <QKeySequenceEdit>

class QKeySequenceEditCustom : public QKeySequenceEdit
{
    Q_OBJECT

public:
    explicit QKeySequenceEditCustom(QWidget *parent = nullptr);

    // Whether the active style is the one set now.
    bool showsActive() const { return active; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void applyStyle(bool focused);

    bool active = false;
};
