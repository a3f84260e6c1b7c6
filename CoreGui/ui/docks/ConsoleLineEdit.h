#pragma once
// The console's command line: a plain line edit that remembers the lines entered, newest
// first, and walks them with Up and Down. The history lives in memory for the program's run
// only. Owned by the console's form. GUI thread only.

#include <QLineEdit>
#include <QStringList>

class QKeyEvent;

class ConsoleLineEdit : public QLineEdit
{
public:
    // Enough to page back through a settings session without holding a job's worth of lines.
    static constexpr int kHistoryLimit = 33;

    explicit ConsoleLineEdit(QWidget *parent = nullptr);

    const QStringList &entries() const { return history; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showEntry(int index);

    QStringList history; // newest first
    int historyIndex = -1; // the entry in the line, -1 when none
};
