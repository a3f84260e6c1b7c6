#pragma once
// The text of a G-code comment taken from outside the program (layer, device and application
// names): every comment writer appends such text through appendCommentText, so no name can end
// its comment early, whichever comment form the dialect reads.

#include <QByteArray>
#include <QString>

// Appends `text` as UTF-8 with every control or line-separator character as a space and the
// parentheses as square brackets. A line break would end a ";" comment and leave the rest of
// the name to run as G-code; a ")" ends a "( )" comment early and a "(" inside one is refused
// by interpreters as a nested comment.
void appendCommentText(const QString &text, QByteArray &out);
