#pragma once
// The editor of one custom G-code block on the custom G-code page. Its placeholder is the
// block's default: an empty editor keeps the default, and focusing it hands the operator a copy
// to edit. Owned by the page's row layout.

#include <QPlainTextEdit>

class BlockEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit BlockEdit(QWidget *parent = nullptr);
    ~BlockEdit() override;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};
