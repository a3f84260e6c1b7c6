#pragma once
// What the console dock shows, line by line, and whether a line is one of its dark-red error
// lines.

#include "ui/docks/ConsoleWidget.h"

#include <QColor>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextBlock>

namespace testsupport {

inline QPlainTextEdit *consoleView(ConsoleWidget *dock)
{
    return dock->findChild<QPlainTextEdit *>(QStringLiteral("teConsole"));
}

inline QStringList consoleLines(ConsoleWidget *dock)
{
    QStringList out;
    for (QTextBlock b = consoleView(dock)->document()->firstBlock(); b.isValid(); b = b.next())
        out << b.text();
    return out;
}

// The last line contains `part` and is drawn in the error colour.
inline bool lastConsoleLineIsError(ConsoleWidget *dock, const QString &part)
{
    const QTextBlock block = consoleView(dock)->document()->lastBlock();
    const QTextBlock::iterator it = block.begin();
    return block.text().contains(part) && !it.atEnd()
           && it.fragment().charFormat().foreground().color() == QColor(QStringLiteral("darkred"));
}

} // namespace testsupport
