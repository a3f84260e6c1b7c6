// The list of secrets kept out of what is shown: the forms a secret is recognised in, in text
// and in bytes, and its holder's lifetime deciding how long it is masked.
#include "core/SecretRedaction.h"

#include <gtest/gtest.h>

#include <QDebug>

TEST(SecretRedaction, MasksEveryFormTheSecretIsShownIn)
{
    struct Case {
        const char *name;
        QString secret;
        QString shown;
        QString expected;
    };
    // U+0101 has no Latin-1 form and toLatin1 turns it into '?', so the echo reads "JOIN:p?ss" and
    // must still be masked.
    const QString outsideLatin1 = QStringLiteral("p\u0101ss");
    QString quoted;
    // QDebug adds quotes, escapes the inner quote and backslash, and ends with a space. The quotes
    // and the space stay outside the mask. The temporary stream is gone after this statement, so
    // quoted is complete.
    QDebug(&quoted) << QStringLiteral("a\"b\\c");
    const Case cases[] = {
        {"plain", "pa,ss", "WIFI-JOIN:HomeNet,pa,ss\n", "WIFI-JOIN:HomeNet,****\n"},
        {"twice", "pw", "pw and pw", "**** and ****"},
        {"as the driver echoes its Latin-1 bytes", outsideLatin1,
         QString::fromLatin1(QStringLiteral("JOIN:%1").arg(outsideLatin1).toLatin1()), "JOIN:****"},
        {"in a quoted debug stream", "a\"b\\c", quoted, "\"****\" "},
        {"absent", "secret", "nothing to hide", "nothing to hide"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one row, so its secret is not masked in the next.
        RedactedSecret held(c.secret);
        EXPECT_EQ(redactSecrets(c.shown), c.expected);
    }
}

TEST(SecretRedaction, MasksTheLatin1AndUtf8BytesOfTheSecret)
{
    const QString secret = QStringLiteral("gr\u00fcn!");
    RedactedSecret held(secret);
    EXPECT_EQ(redactSecrets(QByteArray("WIFI-JOIN:a,") + secret.toLatin1() + '\n'),
              QByteArray("WIFI-JOIN:a,****\n"));
    EXPECT_EQ(redactSecrets(QByteArray("x ") + secret.toUtf8()), QByteArray("x ****"));
    const QByteArray other("no secret here");
    EXPECT_EQ(redactSecrets(other), other);
}

TEST(SecretRedaction, ASecretIsMaskedOnlyWhileItsHolderListsIt)
{
    const QString line = QStringLiteral("join old-pw then new-pw");
    {
        RedactedSecret held(QStringLiteral("old-pw"));
        EXPECT_EQ(redactSecrets(line), "join **** then new-pw");
        held.reset(QStringLiteral("new-pw"));
        EXPECT_EQ(redactSecrets(line), "join old-pw then ****");
        RedactedSecret second(QStringLiteral("old-pw"));
        EXPECT_EQ(redactSecrets(line), "join **** then ****");
        // Drops new-pw only; the second holder keeps old-pw listed.
        held.reset();
        EXPECT_EQ(redactSecrets(line), "join **** then new-pw");
    }
    // Both holders ended with the scope above, so the line comes back unchanged.
    EXPECT_EQ(redactSecrets(line), line);
    // An empty secret lists nothing, so nothing is masked.
    RedactedSecret empty{QString()};
    EXPECT_EQ(redactSecrets(line), line);
    EXPECT_EQ(redactSecrets(QByteArray("plain")), QByteArray("plain"));
}
