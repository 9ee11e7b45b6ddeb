/*
 * Checks the memory, skill and connected-app requests: what is refused before sending, what goes
 * over the wire, and how replies are decoded, shortened and capped. Most tests come in pairs,
 * where the slot ending in _data fills a table and the slot of the same name runs once per row
 * with a new fixture or decoder call. A bad optional field usually costs only that field, while a
 * bad required one drops the entry. Memory requests leave the session alone on a 401, whereas the
 * account list ends it.
 */
#include "CloudFixture.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace vimsel;
using namespace vimsel::test;
using Reply = AccountPeer::Reply;

// Test columns carry their values in QVariant, which has to know these types. The macros must
// stand outside any namespace, which is why the names are fully qualified.
Q_DECLARE_METATYPE(vimsel::CloudMemory)
Q_DECLARE_METATYPE(vimsel::MemoryPut)
Q_DECLARE_METATYPE(vimsel::ConnectedApp)
Q_DECLARE_METATYPE(vimsel::ConnectedAccount)

namespace {

// Malformed text gives an empty object and no failure, so a typo in a row's JSON would test
// missing fields and not the field the row is named after.
QJsonObject parse(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

class TestCloudRequests : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void memoryFetch_data();
    void memoryFetch();
    void memoryPut_data();
    void memoryPut();
    void memorySignedOutAndBadAddress();
    void skillsList();
    void skillSlugs_data();
    void skillSlugs();
    void skillDetail();
    void appDecoding_data();
    void appDecoding();
    void accountDecoding_data();
    void accountDecoding();
    void internetDates_data();
    void internetDates();
    void catalogAndAccountLists();
    void connect_data();
    void connect();
    void connectChecksBeforeSending();
    void disconnect();
    void appSettings();
};

void TestCloudRequests::memoryFetch_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<CloudMemory>("memory");
    QTest::addColumn<QString>("error"); // description; empty on success
    QTest::newRow("200") << 200 << QByteArray(R"({"version":7,"profile":"p","project":"q","thread":"t"})")
                         << CloudMemory{7, "p", "q", "t"} << "";
    // A version of the wrong type reads as 0, while the other fields are still taken over.
    QTest::newRow("version as string") << 200 << QByteArray(R"({"version":"7","profile":"p"})")
                                       << CloudMemory{0, "p", "", ""} << "";
    // Only whole numbers count as a version, so 7.5 becomes 0 and is not cut to 7.
    QTest::newRow("fractional version") << 200 << QByteArray(R"({"version":7.5})") << CloudMemory{} << "";
    // A 200 that can't be parsed gives an empty memory, not an error.
    QTest::newRow("not json") << 200 << QByteArray("nope") << CloudMemory{} << "";
    QTest::newRow("401") << 401 << QByteArray(R"({"error":"x"})") << CloudMemory{}
                         << "Sign in to Vimsel (Settings \u203A Account) to use Vimsel AI.";
    // For a fetch, 409 is an ordinary server error. Only the put gives this status a meaning of
    // its own.
    QTest::newRow("409") << 409 << QByteArray(R"({"error":"conflict"})") << CloudMemory{}
                         << "Vimsel Cloud error 409: conflict";
    // Only 200 counts as success. The body has no error text, so the description ends right after
    // the colon and blank.
    QTest::newRow("201") << 201 << QByteArray(R"({"version":1})") << CloudMemory{} << "Vimsel Cloud error 201: ";
}

void TestCloudRequests::memoryFetch()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(CloudMemory, memory);
    QFETCH(QString, error);
    CloudFixture f;
    f.storeToken();
    f.peer.on("GET", "/v1/memory", Reply::raw(status, body, "application/json"));
    const CloudResult<CloudMemory> fetched = QCoro::waitFor(f.cloud->fetchMemory());
    if (error.isEmpty())
        QCOMPARE(fetched.value(), memory);
    else
        QCOMPARE(fetched.error().description(), error);
    // Memory requests read 401 themselves: the session stays.
    QVERIFY(f.token());
    // The account list ends the session on the same status, so memory calls can't simply be moved
    // to that path.
    QCOMPARE(f.resets, 0);
}

void TestCloudRequests::memoryPut_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // A put that worked has one of two outcomes: stored with the new version, or conflict with the
    // server's copy.
    QTest::addColumn<MemoryPut>("outcome");
    QTest::addColumn<QString>("error");
    QTest::newRow("stored") << 200 << QByteArray(R"({"version":12})") << MemoryPut::stored(12) << "";
    // Without a version in the reply the client counts on from the base it sent: the test puts
    // with base 4, so the stored version is 5.
    QTest::newRow("stored, no version") << 200 << QByteArray(R"({})") << MemoryPut::stored(5) << "";
    QTest::newRow("stored, not json") << 200 << QByteArray("ok") << MemoryPut::stored(5) << "";
    // A conflict arrives as a value and not as an error, because the caller needs the remote
    // memory in order to merge.
    QTest::newRow("conflict") << 409
                              << QByteArray(R"({"memory":{"version":9,"profile":"remote","project":"rp","thread":"rt"}})")
                              << MemoryPut::conflict({9, "remote", "rp", "rt"}) << "";
    // The status alone decides that this is a conflict. Without a usable memory object the remote
    // copy is simply empty.
    QTest::newRow("conflict without memory") << 409 << QByteArray(R"({"error":"stale"})")
                                             << MemoryPut::conflict({}) << "";
    QTest::newRow("conflict, memory not an object") << 409 << QByteArray(R"({"memory":"x"})")
                                                    << MemoryPut::conflict({}) << "";
    // The default MemoryPut only fills the column. Rows with an error text never compare it.
    QTest::newRow("201 is an error") << 201 << QByteArray(R"({"version":6})") << MemoryPut{} << "Vimsel Cloud error 201: ";
    QTest::newRow("401") << 401 << QByteArray() << MemoryPut{}
                         << "Sign in to Vimsel (Settings \u203A Account) to use Vimsel AI.";
    QTest::newRow("500") << 500 << QByteArray(R"({"error":"disk"})") << MemoryPut{} << "Vimsel Cloud error 500: disk";
}

void TestCloudRequests::memoryPut()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(MemoryPut, outcome);
    QFETCH(QString, error);
    CloudFixture f;
    f.storeToken();
    f.peer.on("PUT", "/v1/memory", Reply::raw(status, body, "application/json"));
    // The memory carries version 99 but the base is 4. The comparison of the sent body shows that
    // only the separate argument goes out, as base_version, and that the 99 is left behind.
    const CloudResult<MemoryPut> put = QCoro::waitFor(f.cloud->putMemory({99, "me", "work", "chat"}, 4));
    if (error.isEmpty())
        QCOMPARE(put.value(), outcome);
    else
        QCOMPARE(put.error().description(), error);
    // The request is checked for the failing rows as well, since what is sent must not depend on
    // the reply.
    const auto request = f.peer.requests().value(0);
    QCOMPARE(request.method, QByteArray("PUT"));
    QCOMPARE(request.json(), (QJsonObject{{"base_version", 4}, {"profile", "me"}, {"project", "work"}, {"thread", "chat"}}));
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok-123"));
    QVERIFY(f.token());
}

void TestCloudRequests::memorySignedOutAndBadAddress()
{
    CloudFixture f;
    QVERIFY(QCoro::waitFor(f.cloud->fetchMemory()).error().isSignedOut());
    QVERIFY(QCoro::waitFor(f.cloud->putMemory({}, 0)).error().isSignedOut());
    // The token comes first so that the address is the only thing wrong in the next step.
    f.storeToken();
    // A blank is not allowed in a host name, so no valid URL can be built. The error has status 0
    // because no server answered.
    f.base = QStringLiteral("https://exa mple.com");
    QCOMPARE(QCoro::waitFor(f.cloud->fetchMemory()).error(),
             CloudError(CloudFailure::server(0, "Bad Vimsel Cloud address")));
    QCOMPARE(f.peer.requests().size(), 0);
}

void TestCloudRequests::skillsList()
{
    CloudFixture f;
    QVERIFY(QCoro::waitFor(f.cloud->skills()).error().isSignedOut());
    f.storeToken();

    QJsonArray items;
    // The list does not check slugs, so this one is kept although skill() would refuse it. The
    // name is cut from 90 to 80 characters and the summary from 250 to 200.
    items.append(QJsonObject{{"slug", "Any Slug!"}, {"name", QString(90, 'n')}, {"summary", QString(250, 's')}});
    // Slug and name are required, so this entry and the one without a slug are left out. A bad
    // summary, as in the entry between them, only turns into an empty one.
    items.append(QJsonObject{{"slug", "numbered"}, {"name", 3}});
    items.append(QJsonObject{{"slug", "no-summary"}, {"name", "Plain"}, {"summary", 4}});
    items.append(QJsonObject{{"name", "no slug"}});
    for (int i = 0; i < 600; ++i)
        items.append(QJsonObject{{"slug", QStringLiteral("s%1").arg(i)}, {"name", "x"}});
    f.peer.on("GET", "/v1/skills", Reply::json(200, QJsonObject{{"items", items}}));
    f.peer.on("GET", "/v1/skills", Reply::json(200, QJsonObject{{"items", "none"}}));
    // A single element that is not an object voids the whole list, including the good entry before
    // it. That differs from an object with bad fields, which is dropped alone.
    f.peer.on("GET", "/v1/skills", Reply::json(200, QJsonObject{{"items", QJsonArray{QJsonObject{{"slug", "a"}, {"name", "A"}}, 5}}}));

    const auto list = QCoro::waitFor(f.cloud->skills());
    QVERIFY(list);
    // The cap counts entries read, not entries kept. Of the 604 items the first 500 are the four
    // above plus s0 to s495, so dropping two leaves 498.
    QCOMPARE(list->size(), 2 + 496); // 500 looked at, two of the first four left out
    QCOMPARE(list->at(0), (LibrarySkill{"Any Slug!", QString(80, 'n'), QString(200, 's')}));
    QCOMPARE(list->at(1), (LibrarySkill{"no-summary", "Plain", ""}));
    QCOMPARE(list->at(2).slug, QStringLiteral("s0"));
    QCOMPARE(list->last().slug, QStringLiteral("s495"));
    QCOMPARE(f.peer.requests().value(0).header("Content-Type"), QByteArray("application/json"));

    // Both remaining replies hold an unusable "items" value, and both give an empty list and no
    // error.
    QCOMPARE(QCoro::waitFor(f.cloud->skills()).value().size(), 0);
    QCOMPARE(QCoro::waitFor(f.cloud->skills()).value().size(), 0);
}

void TestCloudRequests::skillSlugs_data()
{
    QTest::addColumn<QString>("slug");
    QTest::addColumn<bool>("accepted");
    // Accepted slugs have 1 to 80 characters and use lower-case letters, digits and hyphens.
    QTest::newRow("plain") << "write-better-2" << true;
    QTest::newRow("80") << QString(80, 'a') << true;
    QTest::newRow("81") << QString(81, 'a') << false;
    QTest::newRow("capital") << "Write" << false;
    QTest::newRow("underscore") << "write_better" << false;
    QTest::newRow("space") << "write better" << false;
    // A pattern ending in $ can match before a final line break, so the check must cover the whole
    // string.
    QTest::newRow("line break") << "write\n" << false;
    // The slug becomes part of the path, and these dots would point the request away from
    // /v1/skills/.
    QTest::newRow("path") << "../me" << false;
    QTest::newRow("empty") << "" << false;
}

void TestCloudRequests::skillSlugs()
{
    QFETCH(QString, slug);
    QFETCH(bool, accepted);
    CloudFixture f;
    f.storeToken();
    // The reply is queued for refused slugs too, and the empty request list below shows that it is
    // never asked for.
    f.peer.on("GET", "/v1/skills/" + slug, Reply::json(200, QJsonObject{{"name", "N"}, {"content", "C"}}));
    const auto result = QCoro::waitFor(f.cloud->skill(slug));
    if (accepted) {
        QVERIFY(result);
        QCOMPARE(f.peer.requests().value(0).path, "/v1/skills/" + slug);
    } else {
        // This 400 is made on the client, as no request went out.
        QCOMPARE(result.error(), CloudError(CloudFailure::server(400, "bad skill")));
        QCOMPARE(f.peer.requests().size(), 0);
    }
}

void TestCloudRequests::skillDetail()
{
    CloudFixture f;
    f.storeToken();
    QJsonArray apps;
    for (int i = 0; i < 25; ++i)
        apps.append(QStringLiteral("com.example.app%1").arg(i));
    // An overlong entry is shortened to 120 characters and keeps its place. It sits at index 1 so
    // that it falls inside the first 20 entries that are kept.
    apps[1] = QString(150, 'a');
    f.peer.on("GET", "/v1/skills/full",
              Reply::json(200, QJsonObject{{"name", QString(90, 'n')},
                                           {"summary", QString(250, 's')},
                                           {"content", QString(70000, 'c')},
                                           {"apps", apps},
                                           {"sites", "example.com"}}));
    // An empty name is accepted but a missing one is not, as the "unnamed" reply below shows.
    f.peer.on("GET", "/v1/skills/nameless", Reply::json(200, QJsonObject{{"name", ""}, {"content", "Do it."}}));
    f.peer.on("GET", "/v1/skills/empty", Reply::json(200, QJsonObject{{"name", "N"}, {"content", ""}}));
    f.peer.on("GET", "/v1/skills/unnamed", Reply::json(200, QJsonObject{{"content", "C"}}));

    const auto full = QCoro::waitFor(f.cloud->skill("full"));
    QVERIFY(full);
    QCOMPARE(full->name, QString(80, 'n'));
    QCOMPARE(full->summary, QString(200, 's'));
    // The content is cut from 70000 to 60000 characters.
    QCOMPARE(full->instructions.size(), 60000);
    QCOMPARE(full->apps.size(), 20);
    QCOMPARE(full->apps[0], QStringLiteral("com.example.app0"));
    QCOMPARE(full->apps[1], QString(120, 'a'));
    // "sites" came as a string where an array is expected, so it reads as no sites.
    QVERIFY(full->sites.isEmpty());
    // The reply says nothing about uses, enabled or builtIn. These are the values a fetched skill
    // starts with.
    QCOMPARE(full->uses, (QSet<Skill::Use>{Skill::Use::talk, Skill::Use::agent}));
    QVERIFY(full->enabled);
    QVERIFY(!full->builtIn);

    const auto again = QCoro::waitFor(f.cloud->skill("full"));
    // Each fetch makes a new id, so the same library skill fetched twice gives two distinct
    // skills. Use something else to spot duplicates.
    QVERIFY(again->id != full->id);

    const auto nameless = QCoro::waitFor(f.cloud->skill("nameless"));
    // A null QString equals an empty one in Qt, so this holds for either.
    QCOMPARE(nameless->name, QString());
    QCOMPARE(nameless->instructions, QStringLiteral("Do it."));
    QCOMPARE(nameless->summary, QString());
    // Empty content and a missing name lead to the same error, although the server answered 200 in
    // both cases.
    const CloudError empty = CloudFailure::server(500, "empty skill");
    QCOMPARE(QCoro::waitFor(f.cloud->skill("empty")).error(), empty);
    QCOMPARE(QCoro::waitFor(f.cloud->skill("unnamed")).error(), empty);
}

void TestCloudRequests::appDecoding_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<ConnectedApp>("app");
    // Fields other than slug and name keep their defaults, so a row expecting app(...) also says
    // that the bad optional field in its JSON had no effect.
    const auto app = [](QString slug, QString name) {
        ConnectedApp a;
        a.slug = std::move(slug);
        a.name = std::move(name);
        return a;
    };
    QTest::newRow("minimal") << QByteArray(R"({"slug":"gmail","name":"Gmail"})") << true << app("gmail", "Gmail");
    // For rows that are not kept, the last column is only a filler and is never compared.
    QTest::newRow("empty name") << QByteArray(R"({"slug":"gmail","name":""})") << false << ConnectedApp{};
    QTest::newRow("name not a string") << QByteArray(R"({"slug":"gmail","name":1})") << false << ConnectedApp{};
    // App slugs follow other rules than skill slugs: an underscore is fine, as in google_docs, but
    // a hyphen is not.
    QTest::newRow("capital in slug") << QByteArray(R"({"slug":"Gmail","name":"G"})") << false << ConnectedApp{};
    QTest::newRow("hyphen in slug") << QByteArray(R"({"slug":"g-mail","name":"G"})") << false << ConnectedApp{};
    // In the raw string \n is a JSON escape, so the decoded slug really ends in a line break.
    QTest::newRow("slug with a line break") << QByteArray(R"({"slug":"gmail\n","name":"G"})") << false << ConnectedApp{};
    QTest::newRow("slug of 65") << "{\"slug\":\"" + QByteArray(65, 'a') + "\",\"name\":\"G\"}" << false << ConnectedApp{};

    // The expected values are those after shortening: name 70 to 60, description 230 to 200,
    // second category 40 to 30, six categories down to the first four, and 12.7 tools down to 12.
    ConnectedApp full = app("google_docs", QString(60, 'N'));
    full.description = QString(200, 'd');
    full.logo = QUrl("https://cdn.example/logo.png");
    full.categories = {"a", QString(30, 'c'), "x", "y"};
    full.managedAuth = true;
    full.tools = 12;
    QTest::newRow("full") << QByteArray(R"({"slug":"google_docs","name":")" + QByteArray(70, 'N') + R"(","description":")"
                                        + QByteArray(230, 'd') + R"(","logo":"https://cdn.example/logo.png",)"
                                        + R"("categories":["a",")" + QByteArray(40, 'c') + R"(","x","y","z","w"],)"
                                        + R"("managed_auth":true,"tools":12.7})")
                          << true << full;
    // A logo is taken only from an https address. Otherwise the app stays and just loses its logo.
    QTest::newRow("http logo") << QByteArray(R"({"slug":"a","name":"A","logo":"http://cdn.example/l.png"})") << true << app("a", "A");
    // One category that is not a string empties the whole list, so "x" goes as well.
    QTest::newRow("categories mixed") << QByteArray(R"({"slug":"a","name":"A","categories":["x",1]})") << true << app("a", "A");
    ConnectedApp none = app("a", "A");
    QTest::newRow("tools negative") << QByteArray(R"({"slug":"a","name":"A","tools":-3})") << true << none;
    // Counts above the limit are clamped to 10000, not refused. 1e300 needs care: converting it to
    // int is undefined in C++, so the limit has to be applied while the value is still a double.
    none.tools = 10000;
    QTest::newRow("tools huge") << QByteArray(R"({"slug":"a","name":"A","tools":25000})") << true << none;
    QTest::newRow("tools enormous") << QByteArray(R"({"slug":"a","name":"A","tools":1e300})") << true << none;
    none.tools = 0;
    // Values of the wrong type are not converted: "5" gives 0 tools and "yes" does not switch on
    // managed_auth.
    QTest::newRow("tools string") << QByteArray(R"({"slug":"a","name":"A","tools":"5","managed_auth":"yes"})") << true << none;
}

void TestCloudRequests::appDecoding()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, kept);
    QFETCH(ConnectedApp, app);
    const std::optional<ConnectedApp> decoded = ConnectedApp::fromJson(parse(json));
    QCOMPARE(decoded.has_value(), kept);
    if (kept)
        QCOMPARE(*decoded, app);
}

void TestCloudRequests::accountDecoding_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<ConnectedAccount>("account");
    // By position these are id, slug, name, alias, display name, status and creation date. The
    // JSON of the first row has no name, so the slug stands in for it.
    ConnectedAccount plain{"ca_1", "gmail", "gmail", std::nullopt, std::nullopt, "", std::nullopt};
    QTest::newRow("name from slug") << QByteArray(R"({"id":"ca_1","slug":"gmail"})") << true << plain;
    // Ids may hold letters of both cases, digits, hyphens and underscores, but no dot.
    QTest::newRow("dot in id") << QByteArray(R"({"id":"ca.1","slug":"gmail"})") << false << ConnectedAccount{};
    QTest::newRow("id of 81") << "{\"id\":\"" + QByteArray(81, 'i') + "\",\"slug\":\"gmail\"}" << false << ConnectedAccount{};
    QTest::newRow("bad slug") << QByteArray(R"({"id":"ca_1","slug":"G"})") << false << ConnectedAccount{};
    // Name, alias and display name are cut from 61, 45 and 130 characters to 60, 40 and 120, and
    // the status is turned into upper case.
    ConnectedAccount full{"Ab-9_z", "gmail", QString(60, 'n'), QString(40, 'a'), QString(120, 'd'), "ACTIVE",
                          QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC)};
    QTest::newRow("full") << "{\"id\":\"Ab-9_z\",\"slug\":\"gmail\",\"name\":\"" + QByteArray(61, 'n') + "\",\"alias\":\""
                                 + QByteArray(45, 'a') + "\",\"display_name\":\"" + QByteArray(130, 'd')
                                 + "\",\"status\":\"active\",\"created_at\":\"2024-05-01T10:00:00Z\"}"
                          << true << full;
    ConnectedAccount emptyAlias = plain;
    // An alias sent as an empty string is present but empty, which is not equal to the nullopt of
    // an account sent without one.
    emptyAlias.alias = QString();
    // The status is both shortened and raised: 25 times x becomes 20 times X.
    emptyAlias.status = QString(20, 'X');
    QTest::newRow("empty alias, long status") << "{\"id\":\"ca_1\",\"slug\":\"gmail\",\"alias\":\"\",\"status\":\"" + QByteArray(25, 'x') + "\"}"
                                              << true << emptyAlias;
}

void TestCloudRequests::accountDecoding()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, kept);
    QFETCH(ConnectedAccount, account);
    const std::optional<ConnectedAccount> decoded = ConnectedAccount::fromJson(parse(json));
    QCOMPARE(decoded.has_value(), kept);
    if (kept)
        QCOMPARE(*decoded, account);
}

void TestCloudRequests::internetDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("date"); // invalid: none
    const QDateTime ten(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
    QTest::newRow("zulu") << "2024-05-01T10:00:00Z" << ten;
    QTest::newRow("fraction") << "2024-05-01T10:00:00.250Z" << ten.addMSecs(250);
    // Precision ends at milliseconds, so .123456 is read as 123 ms.
    QTest::newRow("long fraction") << "2024-05-01T10:00:00.123456Z" << ten.addMSecs(123);
    // QDateTime compares points in time, so 12:00 at +02:00 equals 10:00 UTC.
    QTest::newRow("offset") << "2024-05-01T12:00:00+02:00" << ten;
    // Without a zone the text does not name one point in time, so it is refused and not read as
    // local time.
    QTest::newRow("no time zone") << "2024-05-01T10:00:00" << QDateTime();
    QTest::newRow("date only") << "2024-05-01" << QDateTime();
    // The compact ISO form is refused, and in the next row 31 February is refused too, not carried
    // over into March.
    QTest::newRow("no separators") << "20240501T100000Z" << QDateTime();
    QTest::newRow("impossible day") << "2024-02-31T10:00:00Z" << QDateTime();
}

void TestCloudRequests::internetDates()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, date);
    const std::optional<QDateTime> read = ConnectedAccount::readInternetDate(text);
    // An invalid date in the table means that no date may be read, so its validity doubles as the
    // expected outcome.
    QCOMPARE(read.has_value(), date.isValid());
    if (read)
        QCOMPARE(*read, date);
}

void TestCloudRequests::catalogAndAccountLists()
{
    CloudFixture f;
    f.storeToken();
    QJsonArray apps;
    // The bad entry comes first to show that it uses up a place. Of 701 apps 600 are read, which
    // leaves 599 and ends at app_598.
    apps.append(QJsonObject{{"slug", "Bad"}, {"name", "x"}});
    for (int i = 0; i < 700; ++i)
        apps.append(QJsonObject{{"slug", QStringLiteral("app_%1").arg(i)}, {"name", "A"}});
    QJsonArray accounts;
    // All 1100 accounts are well formed, so the cap of 1000 shows directly and the last one kept
    // is ca_999.
    for (int i = 0; i < 1100; ++i)
        accounts.append(QJsonObject{{"id", QStringLiteral("ca_%1").arg(i)}, {"slug", "gmail"}});
    f.peer.on("GET", "/v1/apps/catalog", Reply::json(200, QJsonObject{{"apps", apps}}));
    // An object where the array belongs gives an empty catalog and no error.
    f.peer.on("GET", "/v1/apps/catalog", Reply::json(200, QJsonObject{{"apps", QJsonObject{}}}));
    f.peer.on("GET", "/v1/apps/accounts", Reply::json(200, QJsonObject{{"accounts", accounts}}));
    f.peer.on("GET", "/v1/apps/accounts", Reply::json(401, QJsonObject{}));

    const auto catalog = QCoro::waitFor(f.cloud->appsCatalog());
    QCOMPARE(catalog->size(), 599);
    QCOMPARE(catalog->first().slug, QStringLiteral("app_0"));
    QCOMPARE(catalog->last().slug, QStringLiteral("app_598"));
    QCOMPARE(QCoro::waitFor(f.cloud->appsCatalog())->size(), 0);

    const auto list = QCoro::waitFor(f.cloud->fetchAppAccounts());
    QCOMPARE(list->size(), 1000);
    QCOMPARE(list->last().id, QStringLiteral("ca_999"));
    // These go through the common send step: a 401 signs out.
    QVERIFY(QCoro::waitFor(f.cloud->fetchAppAccounts()).error().isSignedOut());
    QVERIFY(!f.token());
    QCOMPARE(f.resets, 1);
}

void TestCloudRequests::connect_data()
{
    // The dash marks a missing argument, because the empty string is itself a case to test.
    QTest::addColumn<QString>("alias"); // "-" for none
    QTest::addColumn<QString>("replacing");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QJsonObject>("sent");
    QTest::addColumn<QString>("link"); // empty: fails
    QTest::addColumn<QString>("accountID");
    const QByteArray ok = R"({"url":"https://connect.example/start?x=1","account_id":"ca_new"})";
    QTest::newRow("plain") << "-" << "-" << ok << QJsonObject{{"slug", "gmail"}}
                           << "https://connect.example/start?x=1" << "ca_new";
    // The alias is cut from 50 to 40 characters before it is sent, and a well-formed account id
    // goes out as "replace".
    QTest::newRow("long alias") << QString(50, 'w') << "ca_old" << ok
                                << QJsonObject{{"slug", "gmail"}, {"alias", QString(40, 'w')}, {"replace", "ca_old"}}
                                << "https://connect.example/start?x=1" << "ca_new";
    // An empty alias and an id with a blank are left out of the request without an error, so the
    // sent body equals that of the plain row.
    QTest::newRow("empty alias, bad replace") << "" << "ca old" << ok << QJsonObject{{"slug", "gmail"}}
                                              << "https://connect.example/start?x=1" << "ca_new";
    // An account id of 81 characters is discarded, but the link still works, so the call succeeds
    // without an id.
    QTest::newRow("long account id") << "-" << "-"
                                     << QByteArray(R"({"url":"https://c.example/","account_id":")") + QByteArray(81, 'a') + "\"}"
                                     << QJsonObject{{"slug", "gmail"}} << "https://c.example/" << "";
    QTest::newRow("http link") << "-" << "-" << QByteArray(R"({"url":"http://c.example/"})") << QJsonObject{{"slug", "gmail"}} << "" << "";
    // This parses as a URL with the https scheme but has an empty host. Checking the scheme alone
    // would let it through.
    QTest::newRow("no host") << "-" << "-" << QByteArray(R"({"url":"https:/path"})") << QJsonObject{{"slug", "gmail"}} << "" << "";
    QTest::newRow("no url") << "-" << "-" << QByteArray(R"({})") << QJsonObject{{"slug", "gmail"}} << "" << "";
}

void TestCloudRequests::connect()
{
    QFETCH(QString, alias);
    QFETCH(QString, replacing);
    QFETCH(QByteArray, reply);
    QFETCH(QJsonObject, sent);
    QFETCH(QString, link);
    QFETCH(QString, accountID);
    CloudFixture f;
    f.storeToken();
    f.peer.on("POST", "/v1/apps/connect", Reply::raw(200, reply, "application/json"));
    const auto optionalOf = [](const QString& s) { return s == "-" ? std::nullopt : std::optional(s); };
    const auto result = QCoro::waitFor(f.cloud->connectApp("gmail", optionalOf(alias), optionalOf(replacing)));
    // The body is compared before the result, so rows with an unusable link check it as well.
    QCOMPARE(f.peer.requests().value(0).json(), sent);
    if (link.isEmpty()) {
        QCOMPARE(result.error(), CloudError(CloudFailure::server(0, "Vimsel Cloud didn't return a sign-in link")));
        // The result holds an error here, so the row must end before the lines below read its
        // value.
        return;
    }
    QCOMPARE(result->signInLink, QUrl(link));
    QCOMPARE(result->accountID, accountID.isEmpty() ? std::nullopt : std::optional(accountID));
}

void TestCloudRequests::connectChecksBeforeSending()
{
    CloudFixture f;
    f.storeToken();
    QCOMPARE(QCoro::waitFor(f.cloud->connectApp("g-mail", std::nullopt, std::nullopt)).error(),
             CloudError(CloudFailure::server(0, "Unknown app")));
    // Ids passed in by the caller keep to the same limit as decoded ones, where 81 characters are
    // too many as well.
    QCOMPARE(QCoro::waitFor(f.cloud->disconnectApp(QString(81, 'a'))).error(),
             CloudError(CloudFailure::server(0, "Bad account id")));
    // The id ends up in the path of a DELETE, so "../me" would lead out of the accounts path to
    // another resource.
    QCOMPARE(QCoro::waitFor(f.cloud->disconnectApp("../me")).error(),
             CloudError(CloudFailure::server(0, "Bad account id")));
    QCOMPARE(f.peer.requests().size(), 0);
}

void TestCloudRequests::disconnect()
{
    CloudFixture f;
    f.storeToken();
    // A 204 with no body counts as success here, so this call must not insist on 200 or on JSON.
    f.peer.on("DELETE", "/v1/apps/accounts/ca_7", Reply::raw(204, QByteArray()));
    QVERIFY(QCoro::waitFor(f.cloud->disconnectApp("ca_7")));
    QCOMPARE(f.peer.requests().value(0).header("Content-Type"), QByteArray("application/json"));
}

void TestCloudRequests::appSettings()
{
    CloudFixture f;
    f.storeToken();
    f.peer.on("POST", "/v1/apps/settings", Reply::json(200, QJsonObject{}));
    f.peer.on("POST", "/v1/apps/settings", Reply::json(200, QJsonObject{}));
    // The first two replies say nothing about "writes", and the third contradicts the value that
    // will be sent.
    f.peer.on("POST", "/v1/apps/settings", Reply::json(200, QJsonObject{{"writes", false}}));
    f.peer.on("GET", "/v1/me", Reply::json(200, QJsonObject{{"email", "a@b.c"}}));

    // No account loaded: only the request is made.
    QVERIFY(QCoro::waitFor(f.cloud->saveAppSettings(true)));
    QVERIFY(!f.cloud->account());
    QCOMPARE(f.peer.requests().value(0).json(), (QJsonObject{{"writes", true}}));

    QVERIFY(QCoro::waitFor(f.cloud->refreshAccount()));
    // Connected after the refresh, so the count below covers only the signal that comes from
    // saving.
    QSignalSpy changed(f.cloud.get(), &CloudService::accountChanged);
    QVERIFY(QCoro::waitFor(f.cloud->saveAppSettings(true)));
    // The reply was an empty object, so the value just sent is taken over into the loaded account.
    QVERIFY(f.cloud->account()->appsWrites);
    QCOMPARE(changed.size(), 1);
    QVERIFY(QCoro::waitFor(f.cloud->saveAppSettings(true)));
    QVERIFY(!f.cloud->account()->appsWrites); // the server's answer wins
}

// Each of the three test sources has a main of its own, so each is built as a separate program.
QTEST_GUILESS_MAIN(TestCloudRequests)
#include "tst_cloudrequests.moc"
