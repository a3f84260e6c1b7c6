#pragma once
// Random edits of an input text for the import fuzz tests: a few characters of the reader's own
// alphabet swapped in, runs removed or repeated, hostile numbers inserted, the text cut short.
// Each test gives the alphabet and numbers that steer its reader.

#include <QByteArray>
#include <QRandomGenerator>
#include <QtGlobal>

#include <cstddef>

namespace testsupport {

template <std::size_t AlphabetSize, std::size_t NumberCount>
QByteArray mutateText(QByteArray text, QRandomGenerator &rng, const char (&alphabet)[AlphabetSize],
                      const char *const (&numbers)[NumberCount])
{
    const int edits = 1 + int(rng.bounded(4));
    for (int e = 0; e < edits && !text.isEmpty(); ++e) {
        const qsizetype at = qsizetype(rng.bounded(quint32(text.size())));
        switch (rng.bounded(6)) {
        case 0:
            text[at] = alphabet[rng.bounded(quint32(AlphabetSize - 1))];
            break;
        case 1:
            text.remove(at, qsizetype(rng.bounded(10)));
            break;
        case 2: {
            const qsizetype len = qMin<qsizetype>(qsizetype(rng.bounded(60)), text.size() - at);
            text.insert(at, text.mid(at, len));
            break;
        }
        case 3:
            text.insert(at, numbers[rng.bounded(quint32(NumberCount))]);
            break;
        case 4:
            text.insert(at, QByteArray::number(double(rng.generateDouble() * 2e6 - 1e6), 'g', 3 + int(rng.bounded(12))));
            break;
        default:
            text.truncate(at);
            break;
        }
    }
    return text;
}

} // namespace testsupport
