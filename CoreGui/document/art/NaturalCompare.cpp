#include "document/art/NaturalCompare.h"

#include <QString>

namespace {

// The digit a numeric character stands for; -1 for a number without a digit value (a Roman
// numeral, a vulgar fraction), which sorts below the digits at the same place.
int digitOf(QChar c)
{
    return c.digitValue();
}

int sign(qsizetype v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// Compares the numeric runs a[ia..ia+m) and b[ib..ib+n).
int compareRuns(const QString &a, qsizetype ia, qsizetype m, const QString &b, qsizetype ib,
                qsizetype n)
{
    qsizetype za = 0;
    while (za < m && digitOf(a[ia + za]) == 0)
        ++za;
    qsizetype zb = 0;
    while (zb < n && digitOf(b[ib + zb]) == 0)
        ++zb;
    // Without leading zeros, the longer run is the larger number.
    if (m - za != n - zb)
        return sign((m - za) - (n - zb));
    for (qsizetype k = 0; k < m - za; ++k) {
        const int da = digitOf(a[ia + za + k]);
        const int db = digitOf(b[ib + zb + k]);
        if (da != db)
            return da < db ? -1 : 1;
    }
    // Equal values: the longer run first (007 before 7).
    if (m != n)
        return m > n ? -1 : 1;
    // The same value written in other characters ("3" and an Arabic-Indic three): still two
    // names.
    for (qsizetype k = 0; k < m; ++k) {
        const char16_t ca = a[ia + k].unicode();
        const char16_t cb = b[ib + k].unicode();
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return 0;
}

int compareChunks(const QString &a, const QString &b)
{
    const QString ua = a.toUpper();
    const QString ub = b.toUpper();
    const qsizetype common = qMin(ua.size(), ub.size());
    for (qsizetype k = 0; k < common; ++k) {
        const char16_t ca = ua[k].unicode();
        const char16_t cb = ub[k].unicode();
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return sign(ua.size() - ub.size());
}

} // namespace

int naturalCompare(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isNumber() && b[j].isNumber()) {
            qsizetype m = 1;
            while (i + m < a.size() && a[i + m].isNumber())
                ++m;
            qsizetype n = 1;
            while (j + n < b.size() && b[j + n].isNumber())
                ++n;
            if (const int c = compareRuns(a, i, m, b, j, n))
                return c;
            i += m;
            j += n;
            continue;
        }
        qsizetype k = i + 1;
        qsizetype l = j + 1;
        while (k < a.size() && l < b.size() && !(a[k].isNumber() && b[l].isNumber())) {
            ++k;
            ++l;
        }
        if (const int c = compareChunks(a.mid(i, k - i), b.mid(j, l - j)))
            return c;
        i = k;
        j = l;
    }
    if (i >= a.size())
        return j >= b.size() ? 0 : -1;
    return 1;
}
