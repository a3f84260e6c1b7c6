// What the log shows of a command-port datagram: text as it came, anything else escaped, and
// never more than the first characters of a long one.
#include "ui/mainwindow/CommandPort.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandPortLog, ADatagramIsLoggedPrintableAndShort)
{
    struct Row
    {
        const char *name;
        QByteArray datagram;
        QString logged;
    };
    const QList<Row> rows{
        {"a command", "LOADFILE:/home/sam/sign.kfpj2", QStringLiteral("LOADFILE:/home/sam/sign.kfpj2")},
        {"UTF-8 text", "LOADFILE:/home/zoë/信.svg", QStringLiteral("LOADFILE:/home/zoë/信.svg")},
        {"control bytes", QByteArray("PING\r\n\x1b[2J\0!", 12), QStringLiteral("PING\\x0d\\x0a\\x1b[2J\\x00!")},
        {"a backslash", "A\\x41", QStringLiteral("A\\\\x41")},
        {"bytes that are not UTF-8", QByteArray("\xff\xfe" "OK\xc3", 5), QStringLiteral("\\xff\\xfeOK\\xc3")},
        {"an overlong slash", QByteArray("\xc0\xaf", 2), QStringLiteral("\\xc0\\xaf")},
        {"a C1 control in UTF-8", QByteArray("\xc2\x9b" "1m", 4), QStringLiteral("\\xc2\\x9b1m")},
        {"long", QByteArray(200, 'x'), QString(80, QLatin1Char('x')) + QStringLiteral("... (200 bytes)")},
        {"empty", QByteArray(), QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CommandPort::loggedText(row.datagram), row.logged);
    }
}

} // namespace
