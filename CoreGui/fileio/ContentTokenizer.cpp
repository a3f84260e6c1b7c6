#include "fileio/ContentTokenizer.h"

namespace {

bool isWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

void tokenizeContentLine(const QByteArray &line, QList<QByteArray> &tokens)
{
    QByteArray pending;
    tokens.reserve(tokens.size() + 8);
    const auto flush = [&]() {
        if (!pending.isEmpty())
            tokens.append(pending);
        pending.clear();
    };
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = line[i];
        if (isWhite(c)) {
            flush();
        } else if (c == '/') {
            flush();
            pending.append('/');
        } else if (c == '(') {
            flush();
            // To the first ")" not escaped; parentheses do not nest, and a backslash before
            // a parenthesis is dropped.
            QByteArray s("(");
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                const char d = line[j];
                if (d == '\\' && j + 1 < n && (line[j + 1] == '(' || line[j + 1] == ')')) {
                    s.append(line[++j]);
                    continue;
                }
                s.append(d);
                if (d == ')')
                    break;
            }
            tokens.append(s);
            i = j;
        } else if (c == '<' && i + 1 < n && line[i + 1] == '<') {
            flush();
            const qsizetype close = line.indexOf('>', i + 2);
            qsizetype end = close < 0 ? n : close + 1;
            if (close >= 0 && end < n && line[end] == '>')
                ++end;
            tokens.append(line.mid(i, end - i));
            i = end - 1;
        } else {
            // The whole run of ordinary bytes at once: a line of numbers is most of a page.
            qsizetype j = i + 1;
            while (j < n && !isWhite(line[j]) && line[j] != '/' && line[j] != '('
                   && !(line[j] == '<' && j + 1 < n && line[j + 1] == '<'))
                ++j;
            if (pending.isEmpty() && (j == n || isWhite(line[j])))
                tokens.append(QByteArray(line.constData() + i, j - i));
            else
                pending.append(line.constData() + i, j - i);
            i = j - 1;
        }
    }
    flush();
}
