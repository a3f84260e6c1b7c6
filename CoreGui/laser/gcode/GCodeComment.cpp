#include "laser/gcode/GCodeComment.h"

namespace {

QChar commentSafe(QChar c)
{
    if (c == u'(')
        return u'[';
    if (c == u')')
        return u']';
    // Controllers end a line at CR as well as LF; editors also break at NEL (a control
    // character) and at the Unicode line and paragraph separators.
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return u' ';
    default:
        return c;
    }
}

} // namespace

void appendCommentText(const QString &text, QByteArray &out)
{
    QString safe(text);
    for (QChar &c : safe)
        c = commentSafe(c);
    out.append(safe.toUtf8());
}
