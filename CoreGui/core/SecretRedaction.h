#pragma once
// The secrets no log line, console line or status text may show: one process-wide list that
// the log handler, the connections' traffic log and the protocol message drain apply. A
// holder keeps its secret listed for as long as it is in flight (a Wi-Fi password while the
// machine joins) and the list forgets it when the holder goes. Only what is shown is
// changed; the bytes sent to a machine never pass through here. Any thread.

#include <QByteArray>
#include <QString>

#include <cstdint>

// What a listed secret is shown as.
inline constexpr char kRedactedText[] = "****";

class RedactedSecret
{
public:
    RedactedSecret() = default;
    // Lists `secret`; an empty one lists nothing.
    explicit RedactedSecret(const QString &secret);
    ~RedactedSecret();
    RedactedSecret(const RedactedSecret &) = delete;
    RedactedSecret &operator=(const RedactedSecret &) = delete;

    // Replaces the secret this holder lists; an empty one only takes the old one off.
    void reset(const QString &secret = QString());

private:
    uint64_t m_id = 0; // 0: nothing listed
};

// `text` with every listed secret replaced by kRedactedText: the secret itself, its Latin-1
// round trip (as a driver shows the bytes it sent) and its escaped form in a quoted debug
// stream. Returns `text` itself, at no cost, while nothing is listed.
QString redactSecrets(const QString &text);
// The same on bytes, matching the secret's Latin-1 and UTF-8 encodings.
QByteArray redactSecrets(const QByteArray &bytes);
