/*
 * Keeps a process-wide table of secrets and replaces their known spellings in text or bytes with
 * kRedactedText. A RedactedSecret puts its entry in the table through reset() and takes it out
 * when destroyed; both redactSecrets() overloads walk the same table, one using the text forms and
 * the other the byte forms. The forms are worked out once, at listing time, so redacting costs
 * only the replacements.
 */
#include "core/SecretRedaction.h"

#include <QDebug>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <algorithm>
#include <atomic>

namespace {

// The forms one secret can take in what is shown, longest first so that a form holding
// another is replaced whole.
struct SecretForms
{
    QStringList texts;
    QList<QByteArray> bytes;
};

// Guards secrets and lastId.
QMutex secretsMutex;
// Keyed by holder id, not by secret: when two holders list the same secret, it stays listed until
// both are gone.
QHash<uint64_t, SecretForms> secrets;
uint64_t lastId = 0;
// Read without the lock: the common case, nothing listed, costs one load.
std::atomic<int> listedCount{0};

// How a quoted debug stream writes `secret`, without the quotes.
QString quotedDebugForm(const QString &secret)
{
    QString out;
    QDebug(&out).nospace() << secret;
    // For a"b the stream writes "a\"b", so a\"b is returned. The size test keeps a lone quote from
    // counting as both ends.
    if (out.size() >= 2 && out.startsWith(QLatin1Char('"')) && out.endsWith(QLatin1Char('"')))
        return out.mid(1, out.size() - 2);
    return out;
}

SecretForms formsOf(const QString &secret)
{
    SecretForms forms;
    const QByteArray latin1 = secret.toLatin1();
    for (const QString &text : {secret, QString::fromLatin1(latin1), quotedDebugForm(secret)}) {
        // An empty form must stay out, since replacing an empty string would insert the mark
        // between all characters.
        if (!text.isEmpty() && !forms.texts.contains(text))
            forms.texts.append(text);
    }
    // An é is one byte in Latin-1 but two in UTF-8, so both are kept, the UTF-8 one first after
    // sorting.
    for (const QByteArray &encoded : {latin1, secret.toUtf8()}) {
        if (!encoded.isEmpty() && !forms.bytes.contains(encoded))
            forms.bytes.append(encoded);
    }
    const auto longerFirst = [](const auto &a, const auto &b) { return a.size() > b.size(); };
    std::stable_sort(forms.texts.begin(), forms.texts.end(), longerFirst);
    std::stable_sort(forms.bytes.begin(), forms.bytes.end(), longerFirst);
    return forms;
}

} // namespace

RedactedSecret::RedactedSecret(const QString &secret)
{
    reset(secret);
}

RedactedSecret::~RedactedSecret()
{
    reset();
}

void RedactedSecret::reset(const QString &secret)
{
    QMutexLocker lock(&secretsMutex);
    // Old entry out and new one in under one lock, so no reader holding it finds the table between
    // the two.
    if (m_id != 0) {
        secrets.remove(m_id);
        m_id = 0;
    }
    if (!secret.isEmpty()) {
        // Incremented before use, so ids start at 1 and 0 keeps meaning nothing listed.
        m_id = ++lastId;
        secrets.insert(m_id, formsOf(secret));
    }
    listedCount.store(int(secrets.size()));
}

QString redactSecrets(const QString &text)
{
    if (listedCount.load() == 0 || text.isEmpty())
        return text;
    QString out = text;
    QMutexLocker lock(&secretsMutex);
    for (const SecretForms &forms : std::as_const(secrets)) {
        for (const QString &form : forms.texts)
            out.replace(form, QLatin1String(kRedactedText));
    }
    return out;
}

QByteArray redactSecrets(const QByteArray &bytes)
{
    if (listedCount.load() == 0 || bytes.isEmpty())
        return bytes;
    QByteArray out(bytes.constData(), bytes.size()); // a raw-data view is never edited in place
    QMutexLocker lock(&secretsMutex);
    for (const SecretForms &forms : std::as_const(secrets)) {
        for (const QByteArray &form : forms.bytes)
            out.replace(form, kRedactedText);
    }
    return out;
}
