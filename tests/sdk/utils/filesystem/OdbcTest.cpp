// ODBC access through unixODBC and the SQLite ODBC driver, on a data source of the test's own:
// refused connections, binds and their failures, command copies, and a password that never
// reaches the log.
#include "utils/filesystem/Odbc.h"

#include "support/CapturingLogService.h"
#include "support/OdbcScratchDsn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

namespace {

// Fixture that makes dsn once before the first test and drops it after the last, while the tests
// open their own Odbc connections on it. If the driver is absent dsn stays null and SetUp() skips
// every test.
class OdbcAccess : public ::testing::Test
{
protected:
    // One data source for the whole program: the driver manager reads ODBCSYSINI and ODBCINI
    // once per process, so a second folder made for a later case would never be looked at.
    static void SetUpTestSuite()
    {
        if (sdktest::OdbcScratchDsn::driverPresent())
            dsn = std::make_unique<sdktest::OdbcScratchDsn>();
    }
    static void TearDownTestSuite() { dsn.reset(); }

    void SetUp() override
    {
        if (!dsn)
            GTEST_SKIP() << "the SQLite ODBC driver is not installed";
    }

    bool connect(Odbc &db) { return db.connect(sdktest::OdbcScratchDsn::kName, "", "", 5); }

    // True if one captured line has the Error level, the module Utils and the text anywhere in it;
    // the three must meet in the same line.
    bool logged(const sdktest::LogCaptureScope &log, const std::string &text) const
    {
        return std::any_of(log.service->lines.begin(), log.service->lines.end(), [&](const sdktest::CapturedLine &l) {
            return l.level == LogLevel::Error && l.module == "Utils" && l.text.find(text) != std::string::npos;
        });
    }

    static inline std::unique_ptr<sdktest::OdbcScratchDsn> dsn;
};

TEST_F(OdbcAccess, UnknownDataSourceIsRefusedAndLogged)
{
    sdktest::LogCaptureScope log;
    Odbc db;
    EXPECT_FALSE(db.connect("no_such_source", "user", "", 1));
    EXPECT_TRUE(logged(log, "Odbc::connect failed: SQLConnect: [IM002]"));
    // prepareCommand() still returns a command when there is no connection; the failure is logged,
    // and binding or executing then answers NotInitialized.
    OdbcCommand command = db.prepareCommand("SELECT 1");
    EXPECT_EQ(command.bind(1, 5), SdkError::NotInitialized);
    EXPECT_EQ(command.executeUpdate(nullptr), SdkError::NotInitialized);
    EXPECT_TRUE(logged(log, "OdbcCommand::prepare failed: "));
    OdbcRecordSet set;
    EXPECT_FALSE(db.executeQuery("SELECT 1", set));
    EXPECT_FALSE(set.hasQueryResult());
    EXPECT_FALSE(set.nextRow());
    int v = 0;
    EXPECT_FALSE(set.get(1, v));
}

TEST_F(OdbcAccess, ListsTheTestsDataSource)
{
    const std::vector<OdbcDataSource> sources = Odbc::getAllDataSources();
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(sources[0].name, sdktest::OdbcScratchDsn::kName);
    EXPECT_EQ(sources[0].description, "KfSQLite3");
}

TEST_F(OdbcAccess, BindsCheckTheirIndexAndEveryParameterMustBeSet)
{
    sdktest::LogCaptureScope log;
    Odbc db;
    ASSERT_TRUE(connect(db));
    // The statement has exactly one parameter, so index 1 is valid while 0 and 2 lie just outside.
    OdbcCommand one = db.prepareCommand("SELECT ?1 + 1");
    EXPECT_EQ(one.bind(0, 5), SdkError::Failed);
    EXPECT_TRUE(logged(log, "OdbcCommand::bind failed: parameter index 0 out of range"));
    EXPECT_EQ(one.bind(2, 5), SdkError::Failed);
    EXPECT_EQ(one.bind(1, 5), SdkError::Success);
    const OdbcRecordSet *rows = nullptr;
    // rows points to a record set that stays tied to the command: reset() below takes the result
    // away from it, while the pointer itself can still be used. The one row holds 5 + 1 = 6.
    ASSERT_EQ(one.executeQuery(&rows), SdkError::Success);
    ASSERT_NE(rows, nullptr);
    EXPECT_TRUE(rows->hasQueryResult());
    ASSERT_TRUE(rows->nextRow());
    int v = 0;
    ASSERT_TRUE(rows->get(1, v));
    EXPECT_EQ(v, 6);
    EXPECT_FALSE(rows->get(7, v));
    EXPECT_TRUE(logged(log, "OdbcRecordSet::get failed: "));
    EXPECT_FALSE(rows->nextRow());
    one.reset();
    EXPECT_FALSE(rows->hasQueryResult());

    OdbcCommand two = db.prepareCommand("SELECT ?1, ?2");
    ASSERT_EQ(two.bind(1, 1), SdkError::Success);
    // The missing second parameter is noticed at execution and named in the log.
    EXPECT_EQ(two.executeQuery(nullptr), SdkError::Failed);
    EXPECT_TRUE(logged(log, "OdbcCommand::executeQuery failed: parameter 2 is not set"));
}

TEST_F(OdbcAccess, ValuesRoundTripAndEmptyBlobsAreNull)
{
    Odbc db;
    ASSERT_TRUE(connect(db));
    OdbcCommand create = db.prepareCommand("CREATE TABLE t (i INTEGER, b BIGINT, r REAL, s TEXT, w TEXT, x BLOB)");
    ASSERT_EQ(create.executeUpdate(nullptr), SdkError::Success);
    OdbcCommand insert = db.prepareCommand("INSERT INTO t VALUES (?, ?, ?, ?, ?, ?)");
    const unsigned char blob[] = {0, 1, 0xFE};
    const std::string longText(10000, 'q');
    ASSERT_EQ(insert.bind(1, 7), SdkError::Success);
    // 2 to the power 40 does not fit in 32 bits, so a value cut on the way would show.
    ASSERT_EQ(insert.bind(2, std::int64_t{1} << 40), SdkError::Success);
    ASSERT_EQ(insert.bind(3, 0.25), SdkError::Success);
    ASSERT_EQ(insert.bind(4, longText), SdkError::Success);
    ASSERT_EQ(insert.bind(5, std::u16string(u"ok")), SdkError::Success);
    ASSERT_EQ(insert.bind(6, static_cast<const void *>(blob), std::uint64_t{sizeof blob}), SdkError::Success);
    std::uint64_t changed = 0;
    ASSERT_EQ(insert.executeUpdate(&changed), SdkError::Success);
    EXPECT_EQ(changed, 1u);
    // A copy runs the same statement with the same parameters.
    OdbcCommand copy(insert);
    // The copy sees the values bound through insert, so only the blob is bound again. Length 0
    // stores NULL although the pointer is not null, which the IS NULL column shows in the second
    // row.
    ASSERT_EQ(copy.bind(6, static_cast<const void *>(blob), std::uint64_t{0}), SdkError::Success);
    ASSERT_EQ(copy.executeUpdate(nullptr), SdkError::Success);
    // Finalizing the copy unsets the shared parameters; the first command stays prepared.
    copy.finalize();
    EXPECT_EQ(copy.bind(1, 1), SdkError::NotInitialized);
    // Failed and not NotInitialized: the statement is still prepared, only its parameters are
    // gone.
    EXPECT_EQ(insert.executeUpdate(nullptr), SdkError::Failed);
    OdbcCommand moved(std::move(insert));
    EXPECT_EQ(insert.bind(1, 1), SdkError::NotInitialized);
    EXPECT_EQ(insert.executeQuery(nullptr), SdkError::NotInitialized);
    // These calls on a moved-from command must simply do nothing.
    insert.reset_bind();
    insert.reset();
    insert.finalize();

    OdbcRecordSet set;
    // Ordering by rowid returns the rows in the order of insertion. The u literal takes the UTF-16
    // form of the query.
    ASSERT_TRUE(db.executeQuery(u"SELECT i, b, r, s, w, x, x IS NULL FROM t ORDER BY rowid", set));
    ASSERT_TRUE(set.nextRow());
    int i = 0;
    std::int64_t b = 0;
    double r = 0;
    std::string s;
    ASSERT_TRUE(set.get(1, i));
    ASSERT_TRUE(set.get(2, b));
    ASSERT_TRUE(set.get(3, r));
    EXPECT_EQ(i, 7);
    EXPECT_EQ(b, std::int64_t{1} << 40);
    EXPECT_EQ(r, 0.25);
    ASSERT_TRUE(set.get(4, s));
    EXPECT_EQ(s, longText);
    ASSERT_TRUE(set.get(5, s));
    EXPECT_EQ(s, "ok");
    unsigned char buffer[2] = {};
    void *data = buffer;
    // The buffer holds 2 of the blob's 3 bytes; the read still succeeds and delivers the first
    // two.
    int size = sizeof buffer;
    ASSERT_TRUE(set.get(6, &data, size));
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[1], 1);
    ASSERT_TRUE(set.get(7, i));
    EXPECT_EQ(i, 0);
    ASSERT_TRUE(set.nextRow());
    ASSERT_TRUE(set.get(7, i));
    EXPECT_EQ(i, 1);
    // NULL reads as the empty value, but a binary read of it fails.
    ASSERT_TRUE(set.get(6, s));
    EXPECT_EQ(s, "");
    EXPECT_FALSE(set.nextRow());

    // Copies of a record set share what is attached.
    OdbcRecordSet shared(set);
    ASSERT_TRUE(db.executeQuery("SELECT 3", set));
    ASSERT_TRUE(shared.nextRow());
    ASSERT_TRUE(shared.get(1, i));
    EXPECT_EQ(i, 3);
}

TEST_F(OdbcAccess, APasswordNeverReachesTheLog)
{
    // Not UTF-8 on purpose: a failing conversion must not dump it either.
    const char password[] = "\xff\xfe" "hunter2\xc3";
    sdktest::LogCaptureScope log;
    // Both a refused and a known data source are tried, and the result of connect() is ignored
    // because only the log matters.
    for (const char *source : {"no_such_source", sdktest::OdbcScratchDsn::kName}) {
        Odbc db;
        db.connect(source, "\xff" "user", password, 1);
    }
    // An empty log would let the checks below pass without testing anything.
    ASSERT_FALSE(log.service->lines.empty());
    for (const sdktest::CapturedLine &line : log.service->lines) {
        std::string lower = line.text;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        // Lower case and no spaces let one search find a hex dump however it is spaced or cased.
        // The forms cover the readable middle of the password, the same in hex, and its first two
        // bytes with and without a comma.
        std::string squeezed;
        std::copy_if(lower.begin(), lower.end(), std::back_inserter(squeezed), [](char c) { return c != ' '; });
        SCOPED_TRACE(line.text);
        for (const char *form : {"hunter2", "68756e74657232", "fffe", "ff,fe"})
            EXPECT_EQ(squeezed.find(form), std::string::npos) << form;
    }
}

} // namespace
