#pragma once
// A one-line status: a small icon of the message's kind beside its text in bold. Lives as a
// child of its form; the owner sets the status.

#include <QWidget>

class QLabel;

class StatusWidget : public QWidget
{
    Q_OBJECT

public:
    enum Kind { Information = 0, Question = 1, Warning = 2, Critical = 3, Tick = 4 };

    static constexpr int kIconSize = 20;

    explicit StatusWidget(QWidget *parent = nullptr);

    // A kind outside 0-4 shows the text without an icon.
    void setStatus(const QString &text, int kind);

    QLabel *iconLabel() const { return m_icon; }
    QLabel *textLabel() const { return m_text; }

private:
    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
};
