#include "CloudFixture.h"
#include "FakeOnDeviceModel.h"

#include "cloud/AIService.h"
#include "kit/OutsideText.h"
#include "store/JsonCoding.h"

#include <QJsonArray>
#include <QTest>

using namespace vimsel;
using namespace vimsel::test;
using Reply = AccountPeer::Reply;

namespace {

using Availability = platform::OnDeviceModel::Availability;

QDateTime day(int d)
{
    return QDateTime(QDate(2025, 3, d), QTime(10, 0), Qt::UTC);
}

Meeting meeting(const QString& title, int d, const QList<MeetingSegment>& segments = {},
                const std::optional<QString>& summary = std::nullopt)
{
    Meeting m;
    m.id = QUuid::createUuid();
    m.title = title;
    m.date = day(d);
    m.segments = segments;
    m.summary = summary;
    return m;
}

Recording recording(const QString& title, int d, const QList<TranscriptSegment>& segments = {},
                    const std::optional<QUuid>& meetingID = std::nullopt)
{
    Recording r;
    r.id = QUuid::createUuid();
    r.title = title;
    r.date = day(d);
    r.fileName = title + ".mp4";
    r.segments = segments;
    r.meetingID = meetingID;
    return r;
}

QSet<QString> terms(std::initializer_list<const char*> words)
{
    QSet<QString> out;
    for (const char* word : words)
        out.insert(QString::fromUtf8(word));
    return out;
}

// A system prompt and a user message, as the completion request sent them.
struct Sent {
    QString kind;
    QString system;
    QString prompt;
    int maxTokens = 0;
    QJsonObject body;
};

Sent lastCompletion(const AccountPeer& peer)
{
    const QJsonObject body = peer.requestsTo("POST", "/v1/ai/complete").last().json();
    const QJsonArray content = body["messages"][0].toObject()["content"].toArray();
    return {body["kind"].toString(), body["system"].toString(), content.last().toObject()["text"].toString(),
            body["max_tokens"].toInt(), body};
}

} // namespace

class TestAIService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void timestampedLines();
    void statusLabel_data();
    void statusLabel();
    void notesReplies_data();
    void notesReplies();
    void summarize();
    void signedOutMakesNoRequest();
    void failuresPassThrough();
    void askTranscript();
    void catchUp();
    void searchTerms_data();
    void searchTerms();
    void libraryDocuments();
    void libraryChoice();
    void excerpts();
    void askLibrary();
};

void TestAIService::timestampedLines()
{
    QCOMPARE(AIService::timestampedLines({{3.2, 4, "Hello there"}, {3600, 3601, "Later"}}, "You"),
             QStringLiteral("[00:03] You: Hello there\n[1:00:00] You: Later"));
    QCOMPARE(AIService::timestampedLines({}, "You"), QString());
}

void TestAIService::statusLabel_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<Availability>("model");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("label");
    QTest::newRow("offline with a model") << false << Availability::available << true << "On this computer (offline)";
    QTest::newRow("offline without a model") << false << Availability::deviceNotEligible << true << "Vimsel AI";
    QTest::newRow("online with a model") << true << Availability::available << true << "Vimsel AI";
    QTest::newRow("signed out") << true << Availability::modelNotReady << false << "Not signed in to Vimsel";
    QTest::newRow("signed out offline") << false << Availability::notEnabled << false << "Not signed in to Vimsel";
}

void TestAIService::statusLabel()
{
    QFETCH(bool, online);
    QFETCH(Availability, model);
    QFETCH(bool, signedIn);
    QFETCH(QString, label);
    CloudFixture f;
    if (signedIn)
        f.storeToken();
    FakeOnDeviceModel onDevice;
    onDevice.answer = model;
    const AIService ai(*f.cloud, onDevice, [online] { return online; });
    QCOMPARE(ai.statusLabel(), label);
}

void TestAIService::notesReplies_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QList<Chapter>>("chapters");
    QTest::addColumn<std::optional<QString>>("title");

    QTest::newRow("plain") << R"({"summary":"S","title":"T","chapters":[{"start":12.5,"title":"A"}]})" << true << "S"
                           << QList<Chapter>{{12.5, "A"}} << std::optional<QString>("T");
    QTest::newRow("in a code fence") << "Here you go:\n```json\n{\"summary\":\"S\"}\n```\nThanks" << true << "S"
                                     << QList<Chapter>{} << std::optional<QString>();
    QTest::newRow("chapter starts") << R"({"summary":"S","chapters":[{"start":90,"title":"Int"},{"title":"None"},
        {"start":"5","title":"Text"},{"start":-3,"title":"Negative"},{"start":1},
        {"start":2,"title":7}]})"
                                    << true << "S"
                                    << QList<Chapter>{{90, "Int"}, {0, "None"}, {0, "Text"}, {0, "Negative"}}
                                    << std::optional<QString>();
    QTest::newRow("chapters not all objects") << R"({"summary":"S","chapters":[{"start":1,"title":"A"},3]})" << true
                                              << "S" << QList<Chapter>{} << std::optional<QString>();
    QTest::newRow("title not text") << R"({"summary":"S","title":4})" << true << "S" << QList<Chapter>{}
                                    << std::optional<QString>();
    QTest::newRow("no braces") << "I could not." << false << "" << QList<Chapter>{} << std::optional<QString>();
    QTest::newRow("braces reversed") << "} oops {" << false << "" << QList<Chapter>{} << std::optional<QString>();
    QTest::newRow("no summary") << R"({"title":"T"})" << false << "" << QList<Chapter>{} << std::optional<QString>();
    QTest::newRow("summary not text") << R"({"summary":["a"]})" << false << "" << QList<Chapter>{}
                                      << std::optional<QString>();
    QTest::newRow("not json") << "{summary: S}" << false << "" << QList<Chapter>{} << std::optional<QString>();
}

void TestAIService::notesReplies()
{
    QFETCH(QString, reply);
    QFETCH(bool, readable);
    QFETCH(QString, summary);
    QFETCH(QList<Chapter>, chapters);
    QFETCH(std::optional<QString>, title);
    const AIResult<AIService::Notes> notes = AIService::readNotes(reply);
    QCOMPARE(notes.ok(), readable);
    if (!readable) {
        QCOMPARE(notes.error().kind(), std::optional(AIError::Kind::unreadable));
        QCOMPARE(notes.error().description(), QStringLiteral("The AI reply could not be read. Try again."));
        return;
    }
    QCOMPARE(notes->summary, summary);
    QCOMPARE(notes->chapters, chapters);
    QCOMPARE(notes->title, title);
}

void TestAIService::summarize()
{
    CloudFixture f;
    f.storeToken();
    f.peer.on("POST", "/v1/ai/complete",
              Reply::json(200, QJsonObject{{"text", R"(```{"summary":"Notes","chapters":[{"start":0,"title":"Start"}]}```)"}}));
    FakeOnDeviceModel onDevice;
    AIService ai(*f.cloud, onDevice, [] { return true; });
    const auto notes = QCoro::waitFor(ai.summarizeRecording("[00:00] You: Hello {kind}", "meeting"));
    QCOMPARE(notes->summary, QStringLiteral("Notes"));
    QCOMPARE(notes->chapters, (QList<Chapter>{{0, "Start"}}));

    const Sent sent = lastCompletion(f.peer);
    QCOMPARE(sent.kind, QStringLiteral("notes"));
    QCOMPARE(sent.maxTokens, 16000);
    QCOMPARE(sent.prompt, OutsideText::fenced("document", "[00:00] You: Hello {kind}"));
    QCOMPARE(sent.system, PromptTemplates::builtIn().render("recording.summary", {{"kind", "meeting"}}));
    QVERIFY(sent.system.contains("meeting"));
    QVERIFY(!sent.body.contains("effort"));
    QVERIFY(!sent.body.contains("task_id"));
    QVERIFY(!sent.body.contains("mcp_servers"));
    QCOMPARE(sent.body["messages"][0].toObject()["content"].toArray().size(), 1);
}

void TestAIService::signedOutMakesNoRequest()
{
    CloudFixture f;
    FakeOnDeviceModel onDevice;
    AIService ai(*f.cloud, onDevice, [] { return true; });
    const auto notes = QCoro::waitFor(ai.summarizeRecording("text", "meeting"));
    QCOMPARE(notes.error().kind(), std::optional(AIError::Kind::unavailable));
    QVERIFY(!notes.error().description().isEmpty());
    QCOMPARE(QCoro::waitFor(ai.askTranscript("q", "t", "meeting")).error().kind(),
             std::optional(AIError::Kind::unavailable));
    QCOMPARE(QCoro::waitFor(ai.askLibrary("q", {}, {})).error().kind(), std::optional(AIError::Kind::unavailable));
    QCOMPARE(QCoro::waitFor(ai.catchUp({{"You", 0, 1, "hi"}}, 5, false)).error().kind(),
             std::optional(AIError::Kind::unavailable));
    // Nothing said yet answers at once, signed in or not.
    QCOMPARE(QCoro::waitFor(ai.catchUp({}, 5, false)).value(), QStringLiteral("Nothing has been said yet."));
    QCOMPARE(f.peer.requests().size(), 0);
}

void TestAIService::failuresPassThrough()
{
    CloudFixture f;
    f.storeToken();
    f.peer.on("POST", "/v1/ai/complete", Reply::json(503, QJsonObject{{"error", "provider_down"}}));
    FakeOnDeviceModel onDevice;
    AIService ai(*f.cloud, onDevice, [] { return true; });
    const auto answer = QCoro::waitFor(ai.askTranscript("q", "t", "meeting"));
    QVERIFY(answer.error().cloud());
    QCOMPARE(*answer.error().cloud()->failure(), CloudFailure::server(503, "provider_down"));
    QCOMPARE(answer.error().description(), QStringLiteral("Vimsel's AI is busy right now. Try again in a moment."));
}

void TestAIService::askTranscript()
{
    CloudFixture f;
    f.storeToken();
    f.peer.on("POST", "/v1/ai/complete", Reply::json(200, QJsonObject{{"text", "At 00:03."}}));
    FakeOnDeviceModel onDevice;
    AIService ai(*f.cloud, onDevice, [] { return true; });
    // The transcript is a value: its braces are not placeholders.
    QCOMPARE(QCoro::waitFor(ai.askTranscript("When?", "[00:03] Ann: {kind} it", "meeting")).value(),
             QStringLiteral("At 00:03."));
    const Sent sent = lastCompletion(f.peer);
    QCOMPARE(sent.kind, QStringLiteral("ask"));
    QCOMPARE(sent.prompt, QStringLiteral("When?"));
    QCOMPARE(sent.system, PromptTemplates::builtIn().render("recording.ask", {{"kind", "meeting"},
                                                                              {"transcript", "[00:03] Ann: {kind} it"}}));
    QVERIFY(sent.system.contains("[00:03] Ann: {kind} it"));
    QVERIFY(sent.system.contains("information only"));
}

void TestAIService::catchUp()
{
    CloudFixture f;
    f.storeToken();
    f.peer.on("POST", "/v1/ai/complete", Reply::json(200, QJsonObject{{"text", "You missed the budget."}}));
    FakeOnDeviceModel onDevice;
    AIService ai(*f.cloud, onDevice, [] { return true; });
    const QList<MeetingSegment> segments{{"Ann", 600, 699, "too early"},
                                         {"You", 650, 700, "just in"},
                                         {"Others", 900, 1000, "budget"}};
    QCOMPARE(QCoro::waitFor(ai.catchUp(segments, 5, false)).value(), QStringLiteral("You missed the budget."));
    Sent sent = lastCompletion(f.peer);
    QCOMPARE(sent.kind, QStringLiteral("ask"));
    QCOMPARE(sent.prompt, QStringLiteral("Catch me up."));
    QCOMPARE(sent.system, PromptTemplates::builtIn().render(
                              "meeting.catchup", {{"transcript", "[10:50] You: just in\n[15:00] Others: budget"}}));

    (void)QCoro::waitFor(ai.catchUp(segments, 5, true));
    sent = lastCompletion(f.peer);
    QVERIFY(sent.system.contains("[10:00] Ann: too early\n[10:50] You: just in"));
}

void TestAIService::searchTerms_data()
{
    QTest::addColumn<QString>("question");
    QTest::addColumn<QSet<QString>>("terms");
    QTest::newRow("stop and short words go") << "What did Ann say about the Q3 budget?" << terms({"ann", "budget"});
    QTest::newRow("only stop words") << "What did they say about it?" << terms({"they"});
    QTest::newRow("none left") << "Who said what?" << QSet<QString>();
    QTest::newRow("numbers and accents") << QString::fromUtf8("Zoë's 2025 café plan") << terms({"zoë", "2025", "café", "plan"});
    QTest::newRow("repeats once") << "budget budget BUDGET" << terms({"budget"});
}

void TestAIService::searchTerms()
{
    QFETCH(QString, question);
    QFETCH(QSet<QString>, terms);
    QCOMPARE(AIService::searchTerms(question), terms);
}

void TestAIService::libraryDocuments()
{
    Meeting standup = meeting("Standup", 3, {{"Ann", 5, 6, "Hi"}}, QStringLiteral("Notes A"));
    Meeting review = meeting("Review", 4);
    Recording ofStandup = recording("Standup video", 3, {{1, 2, "ignored"}}, standup.id);
    Recording alone = recording("Demo", 5, {{3661, 3662, "Demo text"}});
    alone.summary = QStringLiteral("Demo notes");
    const QList<AIService::Doc> docs = AIService::documents({standup, review}, {ofStandup, alone});
    QCOMPARE(docs.size(), 3);
    // The meeting's document carries its recording's id as the source.
    QCOMPARE(docs[0].id, ofStandup.id);
    QCOMPARE(docs[0].title, QStringLiteral("Standup"));
    QCOMPARE(docs[0].summary, QStringLiteral("Notes A"));
    QCOMPARE(docs[0].lines, QStringList{"[00:05] Ann: Hi"});
    QCOMPARE(docs[1].id, review.id);
    QCOMPARE(docs[1].summary, QString());
    QCOMPARE(docs[2].id, alone.id);
    QCOMPARE(docs[2].lines, QStringList{"[1:01:01] Demo text"});
    QCOMPARE(docs[2].summary, QStringLiteral("Demo notes"));
}

void TestAIService::libraryChoice()
{
    QList<AIService::Doc> docs;
    for (int d = 1; d <= 8; ++d)
        docs.append({QUuid::createUuid(), QStringLiteral("Doc %1").arg(d), day(d), QString(), {}});
    docs[1].summary = "budget budget budget";        // 3
    docs[2].lines = {"the budget", "budgetbudget"};  // 3
    docs[5].title = "Budget review";                 // 1
    auto titles = [](const QList<AIService::Doc>& chosen) {
        QStringList out;
        for (const AIService::Doc& doc : chosen)
            out.append(doc.title);
        return out;
    };
    // By score, ties newest first; unmatched documents dropped.
    QCOMPARE(titles(AIService::chooseDocuments(docs, terms({"budget"}))),
             (QStringList{"Doc 3", "Doc 2", "Budget review"}));
    // Nothing matches: the four newest.
    QCOMPARE(titles(AIService::chooseDocuments(docs, terms({"zebra"}))),
             (QStringList{"Doc 8", "Doc 7", "Budget review", "Doc 5"}));
    // No terms: the six newest, whatever they hold.
    QCOMPARE(titles(AIService::chooseDocuments(docs, {})),
             (QStringList{"Doc 8", "Doc 7", "Budget review", "Doc 5", "Doc 4", "Doc 3"}));
    QVERIFY(AIService::chooseDocuments({}, terms({"budget"})).isEmpty());
    // Occurrences do not overlap.
    docs = {{QUuid::createUuid(), "aaaa", day(1), {}, {}}, {QUuid::createUuid(), "aa aa aa", day(2), {}, {}}};
    QCOMPARE(titles(AIService::chooseDocuments(docs, terms({"aaa"}))), QStringList{"aaaa"});
}

void TestAIService::excerpts()
{
    QStringList lines;
    for (int i = 0; i < 50; ++i)
        lines.append(QStringLiteral("line %1").arg(i));
    lines[10] = "we talked BUDGET";
    lines[49] = "budget again";
    QCOMPARE(AIService::excerpts(lines, terms({"budget"})),
             QStringList({"line 8", "line 9", "we talked BUDGET", "line 11", "line 12", "line 47", "line 48",
                          "budget again"})
                 .join('\n'));
    QCOMPARE(AIService::excerpts(lines, terms({"zebra"})), lines.mid(0, 40).join('\n'));
    QCOMPARE(AIService::excerpts(lines, {}), lines.mid(0, 40).join('\n'));
    const QStringList longLines(40, QString(500, 'x'));
    QCOMPARE(AIService::excerpts(longLines, {}).size(), 7000);
}

void TestAIService::askLibrary()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    CloudFixture f;
    f.storeToken();
    f.peer.on("POST", "/v1/ai/complete", Reply::json(200, QJsonObject{{"text", "In the standup."}}));
    FakeOnDeviceModel onDevice;
    AIService ai(*f.cloud, onDevice, [] { return true; });
    Meeting standup = meeting("Standup", 3, {{"Ann", 5, 6, "The budget is late"}}, QStringLiteral("Budget notes"));
    Meeting other = meeting("Lunch", 4, {{"Bob", 1, 2, "Pizza"}});
    const auto answer = QCoro::waitFor(ai.askLibrary("What about the budget?", {standup, other}, {}));
    QCOMPARE(answer->text, QStringLiteral("In the standup."));
    QCOMPARE(answer->sources, (QList<AIService::Source>{{standup.id, "Standup"}}));
    const Sent sent = lastCompletion(f.peer);
    QCOMPARE(sent.kind, QStringLiteral("ask"));
    QCOMPARE(sent.prompt, QStringLiteral("What about the budget?"));
    const QString material = "### Standup (" + AIService::abbreviatedDate(day(3))
        + ")\nNotes:\nBudget notes\nTranscript excerpts:\n[00:05] Ann: The budget is late";
    QCOMPARE(sent.system, PromptTemplates::builtIn().render("library.ask", {{"material", material}}));
    QVERIFY(AIService::abbreviatedDate(day(3)).startsWith("Mar 3"));

    // An empty library still asks, with empty material and no sources.
    const auto empty = QCoro::waitFor(ai.askLibrary("Anything?", {}, {}));
    QVERIFY(empty->sources.isEmpty());
    QCOMPARE(lastCompletion(f.peer).system, PromptTemplates::builtIn().render("library.ask", {{"material", ""}}));
}

QTEST_GUILESS_MAIN(TestAIService)
#include "tst_aiservice.moc"
