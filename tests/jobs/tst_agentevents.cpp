/*
 * Feeds raw bytes to AgentEventStream and checks what becomes of a job. The stream gathers bytes
 * until a line feed, reads each complete line as one JSON event, and passes changes to the job
 * through one callback and failure texts through another. The Stream helper supplies both
 * callbacks and keeps the job, a count of changes and the failures, so a test feeds bytes and then
 * compares these. The tests cover splitting into lines, the effect of each event, which states may
 * still change, and the length limit.
 */
#include "jobs/AgentEventStream.h"

#include <QTest>

using namespace vimsel;

namespace {

// One job that the stream changes, and every failure it reports.
struct Stream {
    Job job;
    int updates = 0;
    QStringList failures;
    // The callbacks capture `this`, so a Stream must stay where it was made and not be copied or
    // moved. It is declared last because the callbacks use the members above.
    AgentEventStream stream{{[this](const QUuid& id, const std::function<void(Job&)>& change) {
                                 // A change sent for another job's id is dropped, so it would show
                                 // up as a missing update.
                                 if (id != job.id)
                                     return;
                                 change(job);
                                 // Counts every change applied, even one that leaves the job as it
                                 // was.
                                 ++updates;
                             },
                             [this](const QString& text) { failures.append(text); }}};

    void feed(const QByteArray& bytes) { stream.receive(job.id, bytes); }
};

using Steps = QList<Job::Step>;

} // namespace

class TstAgentEvents : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lines();
    void events_data();
    void events();
    void statusMovesOnlyWorkingJobs();
    void overlongLines();
};

void TstAgentEvents::lines()
{
    // Three lines count here: the thread start and the two searches. The empty line, the plain
    // text and the JSON array are passed over. The last piece has no line feed, so its 18 bytes
    // stay buffered.
    const QByteArray events = "{\"type\":\"thread.started\",\"thread_id\":\"a\"}\n"
                              "\nplain text\n[1]\n"
                              "{\"type\":\"item.started\",\"item\":{\"type\":\"web_search\",\"query\":\"q\"}}\n"
                              "{\"type\":\"item.started\",\"item\":{\"type\":\"web_search\",\"query\":\"r\"}}\n"
                              "{\"type\":\"thread.st";
    // Split at every byte, and in one piece.
    Stream bytewise;
    for (const char c : events)
        bytewise.feed(QByteArray(1, c));
    Stream whole;
    whole.feed(events);
    for (Stream* s : {&bytewise, &whole}) {
        QCOMPARE(s->updates, 3);
        QCOMPARE(s->job.threadID, QStringLiteral("a"));
        QCOMPARE(s->job.note, QStringLiteral("Searching the web: r"));
        QCOMPARE(s->stream.bufferedBytes(s->job.id), qsizetype(18));
    }
    // Completes the buffered start into a whole thread.started line, which shows that the kept
    // bytes were neither lost nor changed.
    whole.feed("arted\",\"thread_id\":\"b\"}\n");
    QCOMPARE(whole.job.threadID, QStringLiteral("b"));
    QCOMPARE(whole.stream.bufferedBytes(whole.job.id), 0);
    whole.stream.forget(whole.job.id);
}

void TstAgentEvents::events_data()
{
    QTest::addColumn<QByteArray>("event");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QString>("thread");
    const Steps none;
    // The same text that events() puts into the note beforehand, so a row with `keep` expects the
    // note untouched.
    const QString keep = QStringLiteral("before");
    QTest::newRow("empty thread id") << QByteArray(R"({"type":"thread.started","thread_id":""})") << keep << QString()
                                     << none << QString();
    // The id is cut to its first 80 characters.
    QTest::newRow("100-character thread id")
        << QByteArray(R"({"type":"thread.started","thread_id":")") + QByteArray(100, 't') + "\"}" << keep << QString()
        << none << QString(80, u't');
    // Inside the raw string \n and \t are JSON escapes. The note is the last line that is not
    // blank, with its own spaces kept: "  two  ".
    QTest::newRow("message ending in blank lines")
        << QByteArray(R"({"type":"item.updated","item":{"type":"agent_message","text":"one\n  two  \n \t\n\n"}})")
        << QStringLiteral("  two  ") << QString() << none << QString();
    // The note keeps the spaces of " done " while the summary is trimmed to "done".
    QTest::newRow("completed message is the summary")
        << QByteArray(R"({"type":"item.completed","item":{"type":"agent_message","text":" done \n"}})")
        << QStringLiteral(" done ") << QStringLiteral("done") << none << QString();
    // Item b has the text "yes" where a boolean belongs, so it does not count as completed and is
    // in_progress; c has no flag and is pending. The last item has no text and is left out.
    QTest::newRow("to-do list")
        << QByteArray(R"({"type":"item.updated","item":{"type":"todo_list","items":[{"text":"a","completed":true},{"text":"b","completed":"yes"},{"text":"c"},{"completed":true}]}})")
        << keep << QString()
        << Steps{{"a", "completed"}, {"b", "in_progress"}, {"c", "pending"}} << QString();
    // One entry that is not an object empties the whole list, even though the second entry is well
    // formed.
    QTest::newRow("to-do list of non-objects empties")
        << QByteArray(R"({"type":"item.updated","item":{"type":"todo_list","items":[1,{"text":"a"}]}})") << keep
        << QString() << none << QString();
    QTest::newRow("command on start")
        << QByteArray(R"({"type":"item.started","item":{"type":"command_execution","command":"make"}})")
        << QStringLiteral("Running make") << QString() << none << QString();
    // A command sets the note only when it starts; its completion leaves the note alone, unlike
    // the web search below.
    QTest::newRow("command on completion")
        << QByteArray(R"({"type":"item.completed","item":{"type":"command_execution","command":"make"}})") << keep
        << QString() << none << QString();
    QTest::newRow("search on any item event")
        << QByteArray(R"({"type":"item.completed","item":{"type":"web_search","query":"kettles"}})")
        << QStringLiteral("Searching the web: kettles") << QString() << none << QString();
    QTest::newRow("apps tool starts")
        << QByteArray(R"({"type":"item.started","item":{"type":"mcp_tool_call","server":"vimsel-apps","tool":"send"}})")
        << QStringLiteral("Using \u2068connected apps\u2069: \u2068send\u2069") << QString() << none << QString();
    // The failure note carries no isolate marks, unlike the note for the start.
    QTest::newRow("apps tool fails")
        << QByteArray(R"({"type":"item.completed","item":{"type":"mcp_tool_call","server":"vimsel-apps","tool":"send","status":"failed"}})")
        << QStringLiteral("connected apps: send didn't work") << QString() << none << QString();
    // A missing server shows as "connector" and a missing tool as "?".
    QTest::newRow("unnamed tool")
        << QByteArray(R"({"type":"item.started","item":{"type":"mcp_tool_call"}})")
        << QStringLiteral("Using \u2068connector\u2069: \u2068?\u2069") << QString() << none << QString();
    QTest::newRow("other item kind") << QByteArray(R"({"type":"item.started","item":{"type":"reasoning","text":"x"}})")
                                     << keep << QString() << none << QString();
}

void TstAgentEvents::events()
{
    QFETCH(QByteArray, event);
    QFETCH(QString, note);
    QFETCH(QString, summary);
    QFETCH(Steps, steps);
    QFETCH(QString, thread);
    Stream s;
    s.job.note = QStringLiteral("before");
    // An old step is there from the start, so a row expecting an empty list proves that the list
    // was replaced.
    s.job.steps = {{QStringLiteral("old"), QStringLiteral("pending")}};
    // Steps are compared only for to-do events. In the other rows `none` is merely a filler and
    // says nothing about the steps.
    const bool listEvent = event.contains("todo_list");
    // Without the line feed the event would stay in the buffer and nothing would happen.
    s.feed(event + '\n');
    QCOMPARE(s.job.note, note);
    // A summary that is absent and one that is empty look alike here.
    QCOMPARE(s.job.summary.value_or(QString()), summary);
    if (listEvent)
        QCOMPARE(s.job.steps, steps);
    QCOMPARE(s.job.threadID.value_or(QString()), thread);
    QCOMPARE(s.job.status, Job::Status::working);
}

void TstAgentEvents::statusMovesOnlyWorkingJobs()
{
    Stream s;
    // A reconnect notice comes as an error event but is neither a change nor a failure.
    s.feed("{\"type\":\"error\",\"message\":\"Reconnecting... 2/5\"}\n");
    QCOMPARE(s.updates, 0);
    QVERIFY(s.failures.isEmpty());
    // The job gets a sentence the user can act on, while the failure callback receives the raw
    // message.
    s.feed("{\"type\":\"turn.failed\",\"error\":{\"message\":\"unexpected status 401\"}}\n");
    QCOMPARE(s.job.status, Job::Status::failed);
    QCOMPARE(s.job.summary, QStringLiteral("Sign in again to run jobs."));
    QCOMPARE(s.failures, QStringList{QStringLiteral("unexpected status 401")});

    Stream stopped;
    stopped.job.status = Job::Status::stopped;
    // A stopped job keeps its status and gets no summary. The error is still reported, and as it
    // carries no message a fixed text takes its place.
    stopped.feed("{\"type\":\"turn.completed\"}\n{\"type\":\"error\"}\n");
    QCOMPARE(stopped.job.status, Job::Status::stopped);
    QVERIFY(!stopped.job.summary);
    QCOMPARE(stopped.failures, QStringList{QStringLiteral("The job's AI stopped.")});

    Stream working;
    working.feed("{\"type\":\"error\",\"message\":\"status: 429\"}\n");
    QCOMPARE(working.job.summary,
             QStringLiteral("Vimsel was busy with another request. Start the job again in a moment."));
    Stream done;
    // The first end counts: a turn.failed after completion does not turn a done job into a failed
    // one.
    done.feed("{\"type\":\"turn.completed\"}\n{\"type\":\"turn.failed\"}\n");
    QCOMPARE(done.job.status, Job::Status::done);
}

void TstAgentEvents::overlongLines()
{
    const QByteArray search = R"({"type":"item.started","item":{"type":"web_search","query":"ok"}})";
    Stream s;
    // Over the limit in pieces, without a line feed for a long while.
    const QByteArray piece(1024 * 1024, 'x');
    for (int i = 0; i < 9; ++i)
        s.feed(piece);
    // The buffer stays within the limit although 9 MiB have come in without a line feed.
    QVERIFY(s.stream.bufferedBytes(s.job.id) <= AgentEventStream::lineLimit);
    // "tail" and its line feed end the overlong line, which is dropped whole. Reading starts again
    // with the next line, so exactly one update follows.
    s.feed("tail\n" + search + '\n');
    QCOMPARE(s.updates, 1);
    QCOMPARE(s.job.note, QStringLiteral("Searching the web: ok"));

    // Exactly at the limit a line still counts, one byte more it does not.
    for (const qsizetype extra : {qsizetype(0), qsizetype(1)}) {
        Stream t;
        QByteArray line = R"({"type":"item.started","item":{"type":"web_search","query":")";
        const QByteArray end = "\"}}";
        // The filler brings the line to lineLimit + extra bytes, counting what stands before and
        // after it but not the line feed.
        line += QByteArray(AgentEventStream::lineLimit + extra - line.size() - end.size(), 'q') + end;
        // Fed in two parts, so the limit has to hold for the joined line and not for a single
        // call.
        t.feed(line.left(1000));
        t.feed(line.mid(1000) + '\n');
        QCOMPARE(t.updates, extra == 0 ? 1 : 0);
    }
}

QTEST_GUILESS_MAIN(TstAgentEvents)
#include "tst_agentevents.moc"
