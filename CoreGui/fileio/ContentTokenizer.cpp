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
            // A dictionary runs to the ">>" that closes it, over the dictionaries and the
            // literal and hexadecimal strings it holds (a marked-content tag's text may hold
            // any byte); without one it runs to the end of the line.
            qsizetype end = n;
            int depth = 1;
            for (qsizetype j = i + 2; j < n; ++j) {
                const char d = line[j];
                if (d == '(') {
                    for (++j; j < n && line[j] != ')'; ++j)
                        if (line[j] == '\\')
                            ++j;
                } else if (d == '<' && j + 1 < n && line[j + 1] == '<') {
                    ++depth;
                    ++j;
                } else if (d == '<') {
                    while (j + 1 < n && line[j + 1] != '>')
                        ++j; // a hexadecimal string, to its '>'
                    ++j;
                } else if (d == '>' && j + 1 < n && line[j + 1] == '>') {
                    ++j;
                    if (--depth == 0) {
                        end = j + 1;
                        break;
                    }
                }
            }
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
