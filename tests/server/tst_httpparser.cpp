// Reading requests from the bytes a connection received, and writing
// answers.

#include "server/HTTPRequestReader.h"
#include "server/HTTPResponse.h"

#include <QTest>

using namespace vimsel;

using State = HTTPRequestReader::State;
// Lets the type be stored in the columns of a data table. It stands outside the namespaces because
// the macro specialises a Qt template.
Q_DECLARE_METATYPE(State)

namespace {

// Feeds the pieces one receive at a time to a route that takes `most`
// bytes of body; the state after each.
QList<State> feed(HTTPRequestReader& reader, const QList<QByteArray>& pieces,
                  qint64 most = HTTPRequestReader::maxRequestBytes)
{
    QList<State> states;
    for (const QByteArray& piece : pieces) {
        State state = reader.read(piece);
        // A finished head stops at headRead so that the caller can choose the body's limit.
        // readBody() then judges the bytes already received, and later pieces go through read()
        // alone; headRead itself therefore doesn't appear in the result.
        if (state == State::headRead)
            state = reader.readBody(most);
        states.append(state);
    }
    return states;
}

// The default line takes 5 bytes with its line end, so a test can go past the number of lines
// while staying far below the size limits.
QByteArray headerLines(int count, const QByteArray& line = "a:b")
{
    QByteArray lines;
    for (int i = 0; i < count; ++i)
        lines += line + "\r\n";
    return lines;
}

} // namespace

// Most tests feed bytes to a reader and compare states; the last ones compare the bytes a response
// is written as.
class TestHTTPParser : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Gives the pieces as they arrive, the state expected after each, the body once complete, and
    // the largest body the route takes.
    void pieces_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QList<State>>("states");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("most");
        // For rows where the route sets no smaller limit of its own.
        constexpr qint64 all = HTTPRequestReader::maxRequestBytes;

        const QList<State> waitThenDone{State::incomplete, State::complete};
        QTest::newRow("whole") << QList<QByteArray>{"POST /api/ask HTTP/1.1\r\nContent-Length: 2\r\n\r\nhi"}
                               << QList<State>{State::complete} << QByteArray("hi") << all;
        QTest::newRow("head and body apart")
            << QList<QByteArray>{"POST /api/ask HTTP/1.1\r\nContent-Length: 5\r\n\r\n", "hello"} << waitThenDone
            << QByteArray("hello") << all;
        // The end of the head falls between two pieces, so the reader has to recognise it from
        // bytes received at different times.
        QTest::newRow("blank line split inside")
            << QList<QByteArray>{"GET / HTTP/1.1\r\nHost: x\r\n\r", "\n"} << waitThenDone << QByteArray() << all;
        // The lower-case header name must be found as well, and the state stays incomplete until
        // the third body byte.
        QTest::newRow("byte by byte body")
            << QList<QByteArray>{"POST /a HTTP/1.1\r\ncontent-length: 3\r\n\r\n", "a", "b", "c"}
            << QList<State>{State::incomplete, State::incomplete, State::incomplete, State::complete}
            << QByteArray("abc") << all;
        // Content-Length ends the body after "x"; the bytes of the second request neither join the
        // body nor make the request malformed.
        QTest::newRow("pipelined second request ignored")
            << QList<QByteArray>{"POST /a HTTP/1.1\r\nContent-Length: 1\r\n\r\nxGET /b HTTP/1.1\r\n\r\n"}
            << QList<State>{State::complete} << QByteArray("x") << all;
        QTest::newRow("no space after the colon")
            << QList<QByteArray>{"POST /a HTTP/1.1\r\nContent-Length:5\r\n\r\nhello"} << QList<State>{State::complete}
            << QByteArray("hello") << all;
        QTest::newRow("HTTP/1.0")
            << QList<QByteArray>{"GET / HTTP/1.0\r\n\r\n"} << QList<State>{State::complete} << QByteArray() << all;
        QTest::newRow("one word request line")
            << QList<QByteArray>{"GET\r\n\r\n"} << QList<State>{State::malformed} << QByteArray() << all;
        QTest::newRow("header value not UTF-8")
            << QList<QByteArray>{"GET / HTTP/1.1\r\nX-A: \xff\r\n\r\n"} << QList<State>{State::malformed} << QByteArray()
            << all;
        // The byte opens a two-byte sequence that the line end cuts short. A line without a colon
        // is otherwise tolerated, as requestParts() shows, so the encoding is what fails here.
        QTest::newRow("line without a colon not UTF-8")
            << QList<QByteArray>{"GET / HTTP/1.1\r\n\xc3\r\n\r\n"} << QList<State>{State::malformed} << QByteArray()
            << all;
        // These bytes follow the pattern of a three-byte sequence but encode a surrogate, which
        // UTF-8 doesn't allow.
        QTest::newRow("protocol word not UTF-8")
            << QList<QByteArray>{"GET / HTTP\xed\xa0\x80\r\n\r\n"} << QList<State>{State::malformed} << QByteArray()
            << all;
        QTest::newRow("head not UTF-8")
            << QList<QByteArray>{"GET /\xff HTTP/1.1\r\n\r\n"} << QList<State>{State::malformed} << QByteArray() << all;
        // Each return is separated from its line feed, so no line end arrives whole in one piece.
        QTest::newRow("return and line feed apart")
            << QList<QByteArray>{"GET / HTTP/1.1\r", "\nHost: x\r", "\n\r", "\n"}
            << QList<State>{State::incomplete, State::incomplete, State::incomplete, State::complete} << QByteArray()
            << all;
        // Read strictly: what another reader could take for another
        // request is refused.
        const auto refused = [&all](const char* name, const QByteArray& head, State state = State::malformed) {
            // The five bytes after the head would be a whole body of length 5, so a reader that
            // took the doubtful header at its word would report complete instead of refusing.
            QTest::newRow(name) << QList<QByteArray>{head + "\r\n\r\nhello"} << QList<State>{state} << QByteArray()
                                << all;
        };
        // One reader could take "hello" as the body and another, going by the 0, as the start of
        // the next request.
        refused("two lengths", "POST /a HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 0");
        // Equal values don't excuse the repetition, and the names count as the same despite their
        // case.
        refused("two equal lengths", "POST /a HTTP/1.1\r\nContent-Length: 5\r\ncontent-length: 5");
        refused("two hosts", "GET / HTTP/1.1\r\nHost: 127.0.0.1:4747\r\nHost: evil.example");
        // Just plain ASCII digits make a length: no sign, hex, list, inner space, empty value or
        // character outside ASCII. A lenient number parser would let some of these through.
        for (const char* length : {"-1", "+5", "0x10", "5, 5", "5x", "", "5 5", "\xd9\xa5"})
            refused(qPrintable(QStringLiteral("length %1").arg(QString::fromUtf8(length))),
                    QByteArray("POST /a HTTP/1.1\r\nContent-Length: ") + length);
        refused("chunked", "POST /a HTTP/1.1\r\nTransfer-Encoding: chunked", State::notImplemented);
        // The coding decides even next to a usable Content-Length, and the answer is
        // notImplemented, not malformed.
        refused("any transfer coding", "POST /a HTTP/1.1\r\nContent-Length: 5\r\ntransfer-encoding: identity",
                State::notImplemented);
        // Trimming the name would turn this into a usable Content-Length, so the space must be
        // noticed before any trimming.
        refused("a space before the colon", "POST /a HTTP/1.1\r\nContent-Length :5");
        // The second line would be part of X-A to a reader that knows folding, and a length of its
        // own to one that trims.
        refused("a folded line", "POST /a HTTP/1.1\r\nX-A: b\r\n Content-Length: 5");
        refused("an empty name", "GET / HTTP/1.1\r\n: x");
        refused("no version", "GET /");
        refused("an unknown version", "GET / HTTP/2.0");
        // The version is compared with its case, unlike header names.
        refused("a version in lower case", "GET / http/1.1");
        refused("HTTP/1.1 and more", "GET / HTTP/1.1 x");
        // Three slashes leave the host empty, so there would be nothing for the server to check.
        refused("an absolute-form target without a host", "GET http:///api/items HTTP/1.1");
        refused("an absolute-form target with a user", "GET http://a@127.0.0.1:4747/ HTTP/1.1");

        // The length alone is 16 bytes short of 16 MiB (16777216). Together with the 46 bytes of
        // the head it is past it, so the limit covers the whole request.
        QTest::newRow("declared body past 16 MiB")
            << QList<QByteArray>{"POST /a HTTP/1.1\r\nContent-Length: 16777200\r\n\r\n"}
            << QList<State>{State::bodyTooLarge} << QByteArray() << all;
        // Too many digits for a 64-bit number; it has to end as too large and not wrap round to a
        // small length.
        QTest::newRow("length of many digits")
            << QList<QByteArray>{"POST /a HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n"}
            << QList<State>{State::bodyTooLarge} << QByteArray() << all;
        // Refused from the declared length alone, before a byte of the body has come.
        QTest::newRow("body larger than the route takes")
            << QList<QByteArray>{"POST /a HTTP/1.1\r\nContent-Length: 6\r\n\r\n"} << QList<State>{State::bodyTooLarge}
            << QByteArray() << 5LL;
        // The limit is inclusive: 5 bytes pass where 5 are allowed, here with three of them
        // arriving along with the head.
        QTest::newRow("body as large as the route takes")
            << QList<QByteArray>{"POST /a HTTP/1.1\r\nContent-Length: 5\r\n\r\nhel", "lo"} << waitThenDone
            << QByteArray("hello") << 5LL;
        // Complete at once, with an empty body: the request isn't held up waiting for bytes that
        // nobody will use.
        QTest::newRow("body of a route that takes none is not read")
            << QList<QByteArray>{"POST /a HTTP/1.1\r\nContent-Length: 5\r\n\r\n"} << QList<State>{State::complete}
            << QByteArray() << 0LL;
        // The 16 MiB limit doesn't come into play when the body isn't going to be read.
        QTest::newRow("declared body past 16 MiB to a route that takes none")
            << QList<QByteArray>{"GET /a HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\n"}
            << QList<State>{State::complete} << QByteArray() << 0LL;

        // The head's bounds.
        const QByteArray line8K = "X-Long: " + QByteArray(HTTPRequestReader::maxLineBytes - 8, 'a');
        QTest::newRow("a line of 8 KiB")
            << QList<QByteArray>{"GET / HTTP/1.1\r\n" + line8K + "\r\n\r\n"} << QList<State>{State::complete}
            << QByteArray() << all;
        // After the first piece the line is full but could still end properly. "ab" isn't a line
        // end, so the reader refuses without waiting for one.
        QTest::newRow("a line of 8 KiB and one byte, refused before it ends")
            << QList<QByteArray>{"GET / HTTP/1.1\r\n" + line8K, "ab"} << QList<State>{State::incomplete, State::headTooLarge}
            << QByteArray() << all;
        // Without the returns this is 3000 × 3 = 9000 bytes of "\na\n". A line feed alone doesn't
        // end a line, so they all count as one line past 8 KiB.
        QTest::newRow("a line that grows with line feeds alone")
            << QList<QByteArray>{"GET / HTTP/1.1\r\nX: " + headerLines(3000, "\na").replace("\r", "")}
            << QList<State>{State::headTooLarge} << QByteArray() << all;
        // An overlong request line is malformed, while an overlong header line is headTooLarge.
        QTest::newRow("a request line past 8 KiB")
            << QList<QByteArray>{"GET /" + QByteArray(HTTPRequestReader::maxLineBytes, 'a')}
            << QList<State>{State::malformed} << QByteArray() << all;
        QTest::newRow("100 header lines")
            << QList<QByteArray>{"GET / HTTP/1.1\r\n" + headerLines(100) + "\r\n"} << QList<State>{State::complete}
            << QByteArray() << all;
        // Refused at the 101st line although the blank line hasn't come yet; with 100 lines the
        // head is accepted.
        QTest::newRow("101 header lines")
            << QList<QByteArray>{"GET / HTTP/1.1\r\n" + headerLines(101)} << QList<State>{State::headTooLarge}
            << QByteArray() << all;
        // The first piece is 16 + 7 × 8194 = 57374 bytes, still below 64 KiB (65536). Another 8192
        // make 65566, though no line is too long and there are only eight.
        QTest::newRow("a head past 64 KiB in lines of 8 KiB")
            << QList<QByteArray>{"GET / HTTP/1.1\r\n" + headerLines(7, line8K), line8K}
            << QList<State>{State::incomplete, State::headTooLarge} << QByteArray() << all;
    }

    void pieces()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QList<State>, states);
        QFETCH(QByteArray, body);
        QFETCH(qint64, most);
        HTTPRequestReader reader;
        QCOMPARE(feed(reader, pieces, most), states);
        // The body means something only in a complete request, so the refused rows leave it
        // unchecked.
        if (states.last() == State::complete)
            QCOMPARE(reader.request().body, body);
    }

    // A huge head of short lines is turned away at its first piece; what
    // follows is not read.
    void hugeHeadEndsAtItsStart()
    {
        // At 5 bytes a line this is 16777131 bytes, just under 16 MiB, so the size of the whole
        // request can't be the reason for the refusal.
        const QByteArray head = "GET / HTTP/1.1\r\n" + headerLines(3'355'423);
        HTTPRequestReader reader;
        QCOMPARE(reader.read(QByteArrayView(head).first(64 * 1024)), State::headTooLarge);
        // A refusal is final: the reader gives the same answer for whatever comes afterwards.
        QCOMPARE(reader.read(QByteArrayView(head).sliced(64 * 1024)), State::headTooLarge);
    }

    void requestParts()
    {
        HTTPRequestReader reader;
        // One head with many odd but accepted lines, so that the checks below also show that they
        // don't disturb each other.
        QCOMPARE(reader.read("get /api/items?q=caf%C3%A9&q2&a=1+2&a=3 HTTP/1.1\r\n"
                             "Host:  127.0.0.1:4747 \t\r\nX-Twice: one\r\nx-twice: two\r\nno colon here\r\n"
                             "X-Colon: a:b\r\nX-Feed: a\nb\r\nX-\xc3\x9cN\xc3\x8f: \xc2\xa0v\xc3\xa4lue\t\r\n\r\n"),
                 State::headRead);
        QVERIFY(!reader.declaresBody());
        // Needed even without a body: read() stops at headRead, and readBody() is what completes
        // the request.
        QCOMPARE(reader.readBody(0), State::complete);
        const HTTPRequest& request = reader.request();
        // The method is kept as it was sent, not put into capitals.
        QCOMPARE(request.method, QStringLiteral("get"));
        QCOMPARE(request.path, QStringLiteral("/api/items"));
        QCOMPARE(request.query.value("q"), QStringLiteral("caf\u00e9"));
        QVERIFY(request.query.contains("q2"));
        // A name without "=" is there with an empty value, so contains() is the way to tell it
        // from a missing one.
        QCOMPARE(request.query.value("q2"), QString());
        // The last of several equal names wins, in the query as well as for the repeated header
        // below.
        QCOMPARE(request.query.value("a"), QStringLiteral("3"));
        // Spaces and tabs around the value are removed, and the name is stored in lower case.
        QCOMPARE(request.headers.value("host"), QStringLiteral("127.0.0.1:4747"));
        QCOMPARE(request.headers.value("x-twice"), QStringLiteral("two"));
        // The line is split at its first colon; later ones belong to the value.
        QCOMPARE(request.headers.value("x-colon"), QStringLiteral("a:b"));
        // A line feed without a return stays inside the value instead of starting a new header.
        QCOMPARE(request.headers.value("x-feed"), QStringLiteral("a\nb"));
        // Lower-casing goes beyond ASCII, and trimming takes the no-break space in front of the
        // value too.
        QCOMPARE(request.headers.value(QStringLiteral("x-\u00fcn\u00ef")), QStringLiteral("v\u00e4lue"));
        // Host, X-Twice, X-Colon, X-Feed and the non-ASCII name: the repeated header counts once,
        // and the line without a colon is dropped.
        QCOMPARE(request.headers.size(), 5);
    }

    // An absolute-form target is read as its path; its host is kept for
    // the server to check.
    void absoluteFormTargets_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("path");
        QTest::newRow("with a path and a query") << QByteArray("http://127.0.0.1:4747/api/items?q=1") << "127.0.0.1:4747"
                                                 << "/api/items";
        // The host is put into lower case so that it can be compared directly, and a missing path
        // becomes "/".
        QTest::newRow("in capitals, without a path") << QByteArray("HTTP://Evil.Example") << "evil.example" << "/";
        QTest::newRow("only a query") << QByteArray("http://localhost:4747?q=1") << "localhost:4747" << "/";
    }

    void absoluteFormTargets()
    {
        QFETCH(QByteArray, target);
        QFETCH(QString, host);
        QFETCH(QString, path);
        HTTPRequestReader reader;
        // The Host header names something else on purpose: targetHost must come from the target
        // and not from the header.
        QCOMPARE(reader.read("GET " + target + " HTTP/1.1\r\nHost: x\r\n\r\n"), State::headRead);
        QCOMPARE(reader.request().targetHost, std::optional<QString>(host));
        QCOMPARE(reader.request().path, path);
        HTTPRequestReader plain;
        plain.read("GET /a HTTP/1.1\r\n\r\n");
        // Empty for an ordinary target, which lets the server tell "no host given" from a host it
        // has to check.
        QCOMPARE(plain.request().targetHost, std::nullopt);
    }

    // Calls the target parser directly, without a request around it. The query column holds the
    // first item's value, or nothing if there are no items.
    void targets_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");

        QTest::newRow("slash decoded before routing") << "/media/ABC%2Fdef" << "/media/ABC/def" << "";
        QTest::newRow("doubled slash kept") << "//api/items" << "//api/items" << "";
        // A plus isn't turned into a space, unlike in HTML form encoding.
        QTest::newRow("plus stays") << "/api/items?q=a+b" << "/api/items" << "a+b";
        QTest::newRow("fragment dropped") << "/watch/X?t=5#top" << "/watch/X" << "5";
        // If decoding fails, the target is kept whole: the question mark and what follows stay in
        // the path, and there are no query items.
        QTest::newRow("stray percent: raw target") << "/a%zz?q=1" << "/a%zz?q=1" << "";
        // The percent sequence itself is well formed, but the byte it gives is half a character.
        QTest::newRow("UTF-8 cut short: raw target") << "/a%C3" << "/a%C3" << "";
        QTest::newRow("not a path: raw target") << "*" << "*" << "";
    }

    void targets()
    {
        QFETCH(QString, target);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QString readPath;
        QMap<QString, QString> items;
        HTTPRequestReader::readTarget(target, readPath, items);
        QCOMPARE(readPath, path);
        QCOMPARE(items.isEmpty() ? QString() : items.first(), query);
    }

    void writing()
    {
        HTTPResponse empty;
        empty.status = 204;
        // Length and connection are the writer's to set, so the caller's values must give way
        // however their names are cased, while Cache-Control passes through.
        empty.headers = {{"content-length", "99"}, {"CONNECTION", "keep-alive"}, {"Cache-Control", "no-store"}};
        const QByteArray wire = empty.encoded();
        // 204 has no phrase in the table, so it gets the default, as 401 does in reasons_data().
        QVERIFY(wire.startsWith("HTTP/1.1 204 OK\r\n"));
        QVERIFY(wire.endsWith("\r\n\r\n"));
        QVERIFY(wire.contains("\r\nContent-Length: 0\r\n"));
        QVERIFY(wire.contains("\r\nConnection: close\r\n"));
        QVERIFY(wire.contains("\r\nX-Content-Type-Options: nosniff\r\n"));
        QVERIFY(wire.contains("\r\nCache-Control: no-store\r\n"));
        // Checks that the caller's two values were replaced, and not written next to the right
        // ones.
        QVERIFY(!wire.contains("99") && !wire.contains("keep-alive"));

        const QByteArray json = HTTPResponse::json({{"ok", true}}, 403).encoded();
        QVERIFY(json.startsWith("HTTP/1.1 403 Forbidden\r\n"));
        QVERIFY(json.contains("Content-Type: application/json\r\n"));
        QVERIFY(json.endsWith("\r\n\r\n{\"ok\":true}"));
        const QByteArray text = HTTPResponse::text("caf\u00e9", 500).encoded();
        // The length counts UTF-8 bytes: "café" has four characters but takes five bytes.
        QVERIFY(text.contains("\r\nContent-Length: 5\r\n"));
        QVERIFY(text.endsWith("\r\n\r\ncaf\xc3\xa9"));
    }

    void reasons_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");
        QTest::newRow("200") << 200 << "OK";
        QTest::newRow("206") << 206 << "Partial Content";
        QTest::newRow("400") << 400 << "Bad Request";
        // Statuses without a phrase fall back to "OK". The number before it is what tells a client
        // the outcome.
        QTest::newRow("401 has no phrase of its own") << 401 << "OK";
        QTest::newRow("403") << 403 << "Forbidden";
        QTest::newRow("404") << 404 << "Not Found";
        QTest::newRow("413") << 413 << "Content Too Large";
        QTest::newRow("416") << 416 << "Range Not Satisfiable";
        QTest::newRow("431") << 431 << "Request Header Fields Too Large";
        QTest::newRow("500") << 500 << "Internal Server Error";
        QTest::newRow("501") << 501 << "Not Implemented";
    }

    void reasons()
    {
        QFETCH(int, status);
        QFETCH(QString, reason);
        QCOMPARE(HTTPResponse::reason(status), reason);
    }
};

QTEST_GUILESS_MAIN(TestHTTPParser)
#include "tst_httpparser.moc"
