// The HTTP kind against Python's http.server on 127.0.0.1, which also parses uploads with the
// email package. Requests are made from a caller thread of their own; the test's main thread
// constructs and destroys the connection, and the connection runs its own HTTP thread.

#include "laser/ConnectionKind.h"
#include "laser/connections/Connection_HTTP_Sync.h"
#include "support/LogCapture.h"

#include "support/RefusingPort.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QThread>
#include <QUrlQuery>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

using testsupport::LogCapture;

namespace {

// Slack for a bound under the sanitizers with many tests running side by side.
constexpr int kSlackMs = 500;

// Answers each request with JSON that repeats what arrived, so the tests can compare the request
// as a server saw it. Port 0 lets the system choose a free port, which is printed as the first
// output line for PythonHttpServer to read. For a POST, the Content-Type header is put in front of
// the body so that the email parser can split the parts. The slow path announces 100 bytes but
// sends at most 30, so that reply does not complete; a thread per connection keeps it from holding
// up other requests.
const char kServerScript[] = R"PY(
import sys, json, time, base64, email, email.policy
from http.server import ThreadingHTTPServer, BaseHTTPRequestHandler

class Handler(BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    def log_message(self, *args):
        pass
    def answer(self, obj, code=200):
        body = json.dumps(obj).encode()
        self.send_response(code)
        self.send_header('Content-Type', 'application/json')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def do_GET(self):
        if self.path.startswith('/slow'):
            # A byte every 300 ms: the transfer never stalls long enough to time out.
            self.send_response(200)
            self.send_header('Content-Length', '100')
            self.end_headers()
            try:
                for i in range(30):
                    self.wfile.write(b'x')
                    self.wfile.flush()
                    time.sleep(0.3)
            except Exception:
                pass
            return
        if self.path.startswith('/missing'):
            self.answer({'path': self.path}, 404)
            return
        self.answer({'method': 'GET', 'path': self.path})
    def do_DELETE(self):
        self.answer({'method': 'DELETE', 'path': self.path})
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get('Content-Length', '0')))
        ctype = self.headers.get('Content-Type', '')
        msg = email.message_from_bytes(b'Content-Type: ' + ctype.encode() + b'\r\n\r\n' + body,
                                       policy=email.policy.default)
        parts = []
        if msg.is_multipart():
            for p in msg.iter_parts():
                parts.append({'keys': [k.lower() for k in p.keys()],
                              'name': p.get_param('name', header='content-disposition'),
                              'filename': p.get_filename(),
                              'type': p.get_content_type(),
                              'body': base64.b64encode(p.get_payload(decode=True) or b'').decode()})
        self.answer({'method': 'POST', 'path': self.path, 'multipart': msg.is_multipart(),
                     'parts': parts, 'raw': base64.b64encode(body).decode()})

server = ThreadingHTTPServer(('127.0.0.1', 0), Handler)
server.daemon_threads = True
print(server.server_address[1], flush=True)
server.serve_forever()
)PY";

// Runs the script above as a child process for as long as the object lives. A failed start does
// not throw: port just stays 0, which the fixture checks before each test.
class PythonHttpServer
{
public:
    PythonHttpServer()
    {
        // The whole script is passed as an argument, so no file is needed. The port line is
        // printed once the socket is bound and listening, so a client may connect as soon as it
        // has been read.
        process.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(kServerScript)});
        if (process.waitForStarted(10000) && process.waitForReadyRead(10000))
            port = process.readLine().trimmed().toUShort();
    }
    // The script serves forever, so it has to be killed. The wait lets the child end before
    // QProcess is destroyed.
    ~PythonHttpServer()
    {
        process.kill();
        process.waitForFinished(5000);
    }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(port); }

    QProcess process;
    uint16_t port = 0;
};

// Runs `work` on a thread that is neither the constructing one nor the HTTP thread.
void onCallerThread(const std::function<void()> &work)
{
    // Joined before returning, so the work may write to the caller's local variables by reference,
    // and they can be read right afterwards without a lock.
    std::thread caller(work);
    caller.join();
}

// Takes the body out of the reply, so a second call on the same reply would find nothing. A body
// that is not a JSON object gives an empty object, and the comparisons that follow then fail.
QJsonObject replyJson(QNetworkReply *reply)
{
    return QJsonDocument::fromJson(reply->readAll()).object();
}

// A port nothing listens on: the system handed it out and it was closed again.
class HttpSyncTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Shows what Python wrote to its error output when the server did not come up, for example
        // because the interpreter is missing.
        ASSERT_NE(server.port, 0) << server.process.readAllStandardError().constData();
        http = std::make_unique<Connection_HTTP_Sync>();
        http->setAddress(server.host());
    }

    // Built on first use and shared by the tests of this process, so Python starts only once. It
    // is killed when the static objects are destroyed at exit.
    static PythonHttpServer &sharedServer()
    {
        static PythonHttpServer instance;
        return instance;
    }

    // Bound while the fixture is constructed, so the server has been started by the time SetUp
    // looks at its port.
    PythonHttpServer &server = sharedServer();
    std::unique_ptr<Connection_HTTP_Sync> http;
};

} // namespace

TEST(Connection_HTTP_Sync, FactoryRowAndByteStreamAnswers)
{
    registerConnectionKinds();
    const ConnectionKind *kind = findConnectionKindByName(QStringLiteral("HTTP"));
    ASSERT_NE(kind, nullptr);
    ASSERT_NE(kind->factory, nullptr);
    std::unique_ptr<Connection> made = kind->factory(false);
    ASSERT_NE(dynamic_cast<Connection_HTTP_Sync *>(made.get()), nullptr);

    Connection &c = *made;
    EXPECT_EQ(c.GetType(), ConnectionKindId::HTTP);
    EXPECT_TRUE(c.IsAvailable());
    // The kind reports itself available but is no byte stream: it does not open, writes take
    // nothing and reads leave the buffer alone. Requests go through get and uploadFile instead.
    EXPECT_FALSE(c.OpenWait(100));
    EXPECT_FALSE(c.IsOpen());
    EXPECT_EQ(c.Write("abc", 3), 0);
    QByteArray buffer("kept");
    EXPECT_FALSE(c.Read(buffer));
    EXPECT_FALSE(c.ReadLine(buffer));
    EXPECT_EQ(buffer, QByteArray("kept"));
    EXPECT_EQ(c.MaxDatagramSize(), 0);
}

TEST(Connection_HTTP_Sync, BuildUrlJoinsTheBaseOrKeepsAFullUrl)
{
    struct Case
    {
        const char *host;
        const char *path;
        const char *url;
    };
    const Case cases[] = {
        {"10.0.0.5", "status", "http://10.0.0.5/status"},
        {"10.0.0.5", "http://10.0.0.5/files", "http://10.0.0.5/files"},
        {"10.0.0.5", "files/a b.gc", "http://10.0.0.5/files/a%20b.gc"},
        {"cubiio.local:8080", "status", "http://cubiio.local:8080/status"},
    };
    Connection_HTTP_Sync http;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        http.setAddress(QString::fromLatin1(c.host));
        // The base carries the scheme but no slash at its end; joining adds the one in front of
        // "status".
        EXPECT_EQ(http.baseUrl, QByteArray("http://") + c.host);
        const QUrl url = http.buildUrl(c.path);
        EXPECT_TRUE(url.isValid());
        // Compared in the fully encoded form, where the space in "a b.gc" shows as %20. The
        // default form of toString could print it as a plain space.
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), QString::fromLatin1(c.url));
    }
}

TEST_F(HttpSyncTest, GetRequestsThePathWithItsQueryInKeyOrder)
{
    struct Case
    {
        QByteArray path;
        QMap<QByteArray, QByteArray> query;
        const char *requested;
        int status;
    };
    // The list row names b before a on purpose: QMap iterates in key order, so a=1 comes first in
    // the request. In the row after it, the & and = of the value have to arrive as %26 and %3D, or
    // the server would see a second item.
    const Case cases[] = {
        {"status", {}, "/status", 200},
        {"list", {{"b", "2"}, {"a", "1"}}, "/list?a=1&b=2", 200},
        // A delimiter in a value stays inside its item.
        {"list", {{"k", "1&x=2"}}, "/list?k=1%26x%3D2", 200},
        {"missing", {}, "/missing", 404},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.requested);
        int status = 0;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QJsonObject answer;
        onCallerThread([&] {
            QNetworkReply *reply = http->get(c.path, c.query);
            // A failed ASSERT leaves only this lambda. The test goes on with status 0 and an empty
            // answer, which the checks below then report.
            ASSERT_NE(reply, nullptr);
            status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            error = reply->error();
            answer = replyJson(reply);
        });
        EXPECT_EQ(status, c.status);
        // A 404 counts as a network error in Qt, yet get still returns the reply, and its body can
        // be read for the path check below.
        EXPECT_EQ(error == QNetworkReply::NoError, c.status == 200);
        EXPECT_EQ(answer.value(QStringLiteral("path")).toString(), QString::fromLatin1(c.requested));
    }
}

TEST_F(HttpSyncTest, UploadSendsOnePartNamedDataWhateverTheFileName)
{
    struct Case
    {
        QByteArray filename;
        QString parsedName;
    };
    // Quotes and backslashes reach the server as part of the name, while line breaks are dropped.
    // In the fourth row, that keeps the text after the quote inside the file name; with its line
    // breaks it would end the header and begin another.
    const Case cases[] = {
        {"job.txt", QStringLiteral("job.txt")},
        {"say \"hi\".txt", QStringLiteral("say \"hi\".txt")},
        {"back\\slash.txt", QStringLiteral("back\\slash.txt")},
        {"a.txt\"\r\nContent-Type: text/html\r\n\r\nX", QStringLiteral("a.txt\"Content-Type: text/htmlX")},
        {"line\nbreak.txt", QStringLiteral("linebreak.txt")},
    };
    // Holds what a careless transfer would change: both kinds of line ending, a line that starts
    // like a boundary, a control byte and a byte that is not valid UTF-8.
    const QByteArray data = QByteArrayLiteral("G21\nG0 X1 Y2\n\r\n--not-a-boundary\n\x01\xff");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filename.constData());
        QJsonObject answer;
        // Starts as an error, so a lambda that returned early cannot pass for a successful upload.
        QNetworkReply::NetworkError error = QNetworkReply::UnknownNetworkError;
        onCallerThread([&] {
            QNetworkReply *reply = http->uploadFile("upload", c.filename, data);
            ASSERT_NE(reply, nullptr);
            error = reply->error();
            answer = replyJson(reply);
        });
        EXPECT_EQ(error, QNetworkReply::NoError);
        EXPECT_EQ(answer.value(QStringLiteral("path")).toString(), QStringLiteral("/upload"));
        ASSERT_TRUE(answer.value(QStringLiteral("multipart")).toBool());
        const QJsonArray parts = answer.value(QStringLiteral("parts")).toArray();
        ASSERT_EQ(parts.size(), 1);
        const QJsonObject part = parts.at(0).toObject();
        // Exactly these two headers, in this order: a header smuggled in through the file name
        // would make the list longer.
        EXPECT_EQ(part.value(QStringLiteral("keys")).toArray(),
                  QJsonArray({QStringLiteral("content-disposition"), QStringLiteral("content-type")}));
        EXPECT_EQ(part.value(QStringLiteral("name")).toString(), QStringLiteral("data"));
        EXPECT_EQ(part.value(QStringLiteral("filename")).toString(), c.parsedName);
        EXPECT_EQ(part.value(QStringLiteral("type")).toString(), QStringLiteral("text/plain"));
        // The server sends the body in base64, because JSON text cannot carry arbitrary bytes such
        // as 0xff.
        EXPECT_EQ(QByteArray::fromBase64(part.value(QStringLiteral("body")).toString().toLatin1()), data);
        // The parser accepts several spellings of a header, so for one plain name the bytes on the
        // wire are compared as well.
        if (c.filename == "job.txt") {
            const QByteArray raw = QByteArray::fromBase64(answer.value(QStringLiteral("raw")).toString().toLatin1());
            EXPECT_TRUE(raw.contains("Content-Disposition: form-data; name=\"data\"; filename=\"job.txt\"\r\n"));
        }
    }
}

TEST_F(HttpSyncTest, StallsRefusalsAndAbortsEndTheWaitWithAnError)
{
    // Accepts connections (the kernel completes them) and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    const testsupport::RefusingPort refusing;
    const uint16_t refused = refusing.port();

    struct Case
    {
        const char *what;
        QString url;
        bool abortAfter300Ms;
        QNetworkReply::NetworkError error;
        int minMs;
        int maxMs;
    };
    // The bounds tell the ways of ending apart. The silent server has to run into a time-out of
    // about a second, the refused port fails by itself well before that, and the slow reply ends
    // only through the abort at 300 ms. The two cancelled rows also allow one poll interval, as
    // the wait may notice the end that much later.
    const Case cases[] = {
        {"silent server", QStringLiteral("http://127.0.0.1:%1/status").arg(silent.serverPort()),
         false, QNetworkReply::OperationCanceledError, 900, 1000 + Connection_HTTP_Sync::kFinishPollMs + kSlackMs},
        {"refused port", QStringLiteral("http://127.0.0.1:%1/status").arg(refused), false,
         QNetworkReply::ConnectionRefusedError, 0, 300},
        {"abort during a slow reply", QStringLiteral("http://%1/slow").arg(server.host()), true,
         QNetworkReply::OperationCanceledError, 300, 300 + Connection_HTTP_Sync::kFinishPollMs + kSlackMs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        // Stays -1 if the thread does not get as far as the measurement, which then fails the
        // lower bound.
        qint64 elapsed = -1;
        // Not onCallerThread, which would join at once: the main thread has to be free to call
        // abort while this one is still waiting in get.
        std::thread caller([&] {
            QElapsedTimer timer;
            timer.start();
            QNetworkReply *reply = http->get(QUrl(c.url));
            elapsed = timer.elapsed();
            ASSERT_NE(reply, nullptr);
            error = reply->error();
        });
        if (c.abortAfter300Ms) {
            // By now the slow reply has begun. Left alone, it would go on for about nine seconds,
            // 30 bytes at 0.3 s each.
            QThread::msleep(300);
            http->abort();
        }
        caller.join();
        EXPECT_EQ(error, c.error);
        EXPECT_GE(elapsed, c.minMs);
        EXPECT_LE(elapsed, c.maxMs);
    }
}

TEST_F(HttpSyncTest, ASecondRequestDeletesTheFirstReply)
{
    std::atomic<bool> firstDeleted{false};
    onCallerThread([&] {
        QNetworkReply *first = http->get("status");
        ASSERT_NE(first, nullptr);
        // There is no context object, so the lambda runs directly on whichever thread deletes the
        // reply. That is why the flag is atomic.
        QObject::connect(first, &QObject::destroyed, [&firstDeleted] { firstDeleted = true; });
        EXPECT_FALSE(firstDeleted.load());
        QNetworkReply *second = http->get("status");
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->error(), QNetworkReply::NoError);
        QElapsedTimer timer;
        timer.start();
        // The deletion may come a little after the second get has returned, so it is waited for,
        // up to two seconds. It also means that a reply pointer must not be used once the next
        // request is made.
        while (!firstDeleted && timer.elapsed() < 2000)
            QThread::msleep(5);
        EXPECT_TRUE(firstDeleted.load());
    });
}

TEST_F(HttpSyncTest, DestroyingWithARequestPendingEndsInTimeAndLeaksNothing)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    // Set up before the connection goes, since the messages checked below are logged during its
    // destruction.
    LogCapture log;
    // Started, not waited for: the request is still pending when the connection goes.
    emit http->internalGetRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort())));
    emit http->internalPostFile(QUrl(QStringLiteral("http://%1/upload").arg(server.host())), "job.txt", "data");
    QElapsedTimer timer;
    timer.start();
    // The destructor has to stop the HTTP thread with both requests under way. The limit of 500 ms
    // is shorter than the time-out of the silent server, so it cannot simply be waiting for that
    // request to end.
    http.reset();
    EXPECT_LT(timer.elapsed(), 500);
    EXPECT_TRUE(log.contains(QStringLiteral("http sync pThread deleted successfully")));
    EXPECT_FALSE(log.contains(QStringLiteral("isn't dead yet")));
}

TEST(Connection_HTTP_Sync, FuzzedPathsAndQueriesKeepTheHostAndEveryItem)
{
    const char kAlphabet[] = "ab Z09&=#+%?/:@;.-_~[]\"'\\";
    const QString kWide = QStringLiteral("\u00e9\u4e2d");
    // A fixed seed gives the same texts in each run, so a failure can be repeated.
    QRandomGenerator rng(0x6363);
    // Gives 0 to maxLen characters, about one in eight of them non-ASCII. The alphabet is indexed
    // up to sizeof minus 1, which leaves out its terminating zero.
    auto randomText = [&](int maxLen) {
        QString s;
        const int len = rng.bounded(maxLen + 1);
        for (int i = 0; i < len; ++i) {
            if (rng.bounded(8) == 0)
                s += kWide.at(rng.bounded(kWide.size()));
            else
                s += QLatin1Char(kAlphabet[rng.bounded(int(sizeof(kAlphabet) - 1))]);
        }
        return s;
    };
    Connection_HTTP_Sync http;
    http.setAddress(QStringLiteral("10.0.0.5"));
    constexpr int kRuns = 5000;
    for (int run = 0; run < kRuns; ++run) {
        const QByteArray path = randomText(24).toUtf8();
        SCOPED_TRACE(path.constData());
        const QUrl joined = http.buildUrl(path);
        // A path such as "//a" or "@b:9" could be read as a host or a port if it were joined
        // carelessly.
        EXPECT_EQ(joined.host(), QStringLiteral("10.0.0.5"));
        EXPECT_EQ(joined.scheme(), QStringLiteral("http"));

        QMap<QByteArray, QByteArray> query;
        const int entries = 1 + rng.bounded(4);
        for (int i = 0; i < entries; ++i)
            query.insert(randomText(6).toUtf8(), randomText(10).toUtf8());
        QUrl url(QStringLiteral("http://10.0.0.5/list"));
        // In strict mode Qt does not repair the text, so buildQuery itself has to have escaped
        // each delimiter and percent sign.
        url.setQuery(Connection_HTTP_Sync::buildQuery(query), QUrl::StrictMode);
        const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
        // Compared with the map, not with entries: two equal random keys overwrite each other, so
        // the map can be smaller.
        ASSERT_EQ(items.size(), query.size());
        int i = 0;
        // The items keep the order of the query text, which is the key order of the map, so both
        // can be walked side by side.
        for (auto it = query.cbegin(); it != query.cend(); ++it, ++i) {
            EXPECT_EQ(items.at(i).first, QString::fromUtf8(it.key()));
            EXPECT_EQ(items.at(i).second, QString::fromUtf8(it.value()));
        }
        // A # or ? from a key or value must not have moved the border between path and query.
        EXPECT_EQ(url.path(), QStringLiteral("/list"));
    }
}
