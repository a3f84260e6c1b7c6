#pragma once
// Cuts one line of a PDF or Illustrator content stream into tokens: names, strings in
// parentheses, "<<...>>" dictionaries, and the words between blanks.

#include <QByteArray>
#include <QList>

void tokenizeContentLine(const QByteArray &line, QList<QByteArray> &tokens);
