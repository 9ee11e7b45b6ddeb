// The rules of the day suggestions that need no clock: the suggestion key,
// the stored state and the decisions, the context text, the reply filter
// and the morning paper's brief.

#include "kit/Graphemes.h"
#include "results/DaySuggestionContext.h"
#include "results/DaySuggestionState.h"
#include "results/DaySuggestionText.h"
#include "results/MorningPaper.h"
#include "results/SuggestionReply.h"

#include <QTest>

using namespace vimsel;

namespace {

QDateTime local(int year, int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::LocalTime);
}

// An idea with filler texts. Title and source are the parts that vary because the suggestion key
// is made from them.
DaySuggestion idea(const QString& title, const QString& source = QStringLiteral("calendar"))
{
    DaySuggestion out;
    out.title = title;
    out.why = QStringLiteral("why");
    out.brief = QStringLiteral("brief");
    out.source = source;
    return out;
}

// In order: the time alone, day and time, and the full date of the first line. Fixed patterns keep
// the expected texts free of the machine's locale.
DaySuggestionContext::Formats fixedFormats()
{
    return {[](const QDateTime& moment) { return moment.toLocalTime().toString(QStringLiteral("HH:mm")); },
            [](const QDateTime& moment) { return moment.toLocalTime().toString(QStringLiteral("dd.MM. HH:mm")); },
            [](const QDateTime&) { return QStringLiteral("Wednesday, 17 December 2025 at 09:00"); }};
}

// The arguments go into the JSON unescaped, so a caller writes escapes itself: "\\n" in a C++
// literal becomes a line break once the reply is parsed. The parameters run title, brief, source,
// why, which is not the order of the fields in the object.
QString object(const QString& title, const QString& brief = QStringLiteral("Do the work."),
               const QString& source = QStringLiteral("calendar"), const QString& why = QStringLiteral("Soon"))
{
    return QStringLiteral("{\"title\":\"%1\",\"why\":\"%2\",\"brief\":\"%3\",\"source\":\"%4\"}")
        .arg(title, why, brief, source);
}

} // namespace

class TestSuggestionRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void titlePattern_data();
    void titlePattern();
    void stateReadsOnlyWhatItWrites_data();
    void stateReadsOnlyWhatItWrites();
    void datesCountFrom2001();
    void pruneKeepsEightDaysOfSlots();
    void decisionsKeepSuggestionsAway();
    void contextWithoutDataSaysNone();
    void contextLists();
    void contextIsCut();
    void joinLinksLoseTheirPasscode();
    void firstArray_data();
    void firstArray();
    void replyFilter_data();
    void replyFilter();
    void replyKeepsThreeWithoutRepeats();
    void risky_data();
    void risky();
    void morningBrief();
    void morningBriefWithEvents();
};

void TestSuggestionRules::titlePattern_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("key");
    // A word that contains a digit becomes # as a whole, so "3pm" leaves no "pm" behind.
    // Punctuation goes and letters are lowered.
    QTest::newRow("numbers become #") << "Prep notes for the 3pm sync!" << "calendar"
                                      << "calendar|prep notes for the # sync";
    QTest::newRow("apostrophe splits") << "Create today's morning paper" << "morning"
                                       << "morning|create today s morning paper";
    // "q4" turns into #, so plans for different quarters share one key. The source is lowered too.
    // decisionsKeepSuggestionsAway and replyKeepsThreeWithoutRepeats build on this pair.
    QTest::newRow("case and punctuation") << "review q4 plan!" << "Calendar" << "calendar|review # plan";
    // Letters outside ASCII are kept and lowered, not treated as separators.
    QTest::newRow("letters of any script") << "Prüfe die Ära" << "job" << "job|prüfe die ära";
}

void TestSuggestionRules::titlePattern()
{
    QFETCH(QString, title);
    QFETCH(QString, source);
    QFETCH(QString, key);
    QCOMPARE(DaySuggestionText::suggestionKey(idea(title, source)), key);
}

// Reading is all or nothing: one missing key, one wrong type or one bad entry makes the whole
// state unreadable, and fromJson returns nothing rather than a part of it.
void TestSuggestionRules::stateReadsOnlyWhatItWrites_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("reads");
    QTest::newRow("both keys") << QByteArray(R"({"completedSlots":["2025-03-04|13"],"decisions":[{"date":1.5,)"
                                             R"("pattern":"job|x","accepted":true,"never":false}]})")
                               << true;
    QTest::newRow("empty") << QByteArray(R"({"completedSlots":[],"decisions":[]})") << true;
    QTest::newRow("no decisions") << QByteArray(R"({"completedSlots":[]})") << false;
    QTest::newRow("a decision without never")
        << QByteArray(R"({"completedSlots":[],"decisions":[{"date":1,"pattern":"p","accepted":true}]})") << false;
    QTest::newRow("a date as text")
        << QByteArray(R"({"completedSlots":[],"decisions":[{"date":"1","pattern":"p","accepted":true,"never":false}]})")
        << false;
    // 1e300 is a valid JSON number but lies beyond what a date can hold, so the type check alone
    // would let it through.
    QTest::newRow("a date out of range")
        << QByteArray(R"({"completedSlots":[],"decisions":[{"date":1e300,"pattern":"p","accepted":true,"never":false}]})")
        << false;
    QTest::newRow("a slot that is a number") << QByteArray(R"({"completedSlots":[4],"decisions":[]})") << false;
    QTest::newRow("broken") << QByteArray("{\"completedSlots\":[") << false;
    QTest::newRow("an array") << QByteArray("[]") << false;
}

void TestSuggestionRules::stateReadsOnlyWhatItWrites()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, reads);
    const std::optional<DaySuggestionState> state = DaySuggestionState::fromJson(json);
    QCOMPARE(state.has_value(), reads);
    // Text that reads must also survive being written and read again, without loss in either
    // direction.
    if (state)
        QCOMPARE(DaySuggestionState::fromJson(state->toJson()), state);
}

void TestSuggestionRules::datesCountFrom2001()
{
    // 0 is 1 January 2001 UTC; the fraction survives.
    const auto state = DaySuggestionState::fromJson(
        R"({"completedSlots":[],"decisions":[{"date":0.25,"pattern":"p","accepted":false,"never":true}]})");
    QVERIFY(state);
    // A quarter of a second after the start of 2001 is 250 milliseconds. The date is stored as
    // seconds with a fraction, not as whole seconds.
    QCOMPARE(state->decisions.first().date,
             QDateTime(QDate(2001, 1, 1), QTime(0, 0, 0, 250), Qt::UTC));
    // 0.25 is exact in binary, so it can be looked for as text without rounding getting in the
    // way.
    QVERIFY(state->toJson().contains("\"date\":0.25"));
}

void TestSuggestionRules::pruneKeepsEightDaysOfSlots()
{
    DaySuggestionState state;
    // A slot is a day and an hour. Seen from 12 March, 4 March is exactly eight days back and
    // stays, 3 March goes, and the doubled "2025-03-12|13" is left once.
    state.completedSlots = {QStringLiteral("2025-03-12|13"), QStringLiteral("2025-03-04|09"),
                            QStringLiteral("2025-03-03|17"), QStringLiteral("2025-03-12|13"),
                            QStringLiteral("2025-03-05|09")};
    const QDateTime now = local(2025, 3, 12, 10);
    // 90 days are 90 × 86,400 = 7,776,000 seconds. The first decision is one second older than
    // that and goes, the second is 1,000 seconds younger and stays.
    state.decisions = {{now.addSecs(-7'776'001), QStringLiteral("old"), true, false},
                       {now.addSecs(-7'775'000), QStringLiteral("kept"), true, false}};
    state.prune(now);
    // Exactly 8 days back stays; sorted, without repeats.
    QCOMPARE(state.completedSlots,
             QStringList({QStringLiteral("2025-03-04|09"), QStringLiteral("2025-03-05|09"), QStringLiteral("2025-03-12|13")}));
    QCOMPARE(state.decisions.size(), 1);
    QCOMPARE(state.decisions.first().pattern, QStringLiteral("kept"));
}

void TestSuggestionRules::decisionsKeepSuggestionsAway()
{
    DaySuggestionState state;
    const DaySuggestion later = idea(QStringLiteral("Review Q3 plan"));
    const DaySuggestion never = idea(QStringLiteral("Draft the agenda"));
    // Both are refusals and differ in the last field. The first, with false, means "not now"; the
    // second, with true, means for good.
    state.decisions = {{local(2025, 3, 4, 9, 5), DaySuggestionText::suggestionKey(later), false, false},
                       {local(2025, 3, 4, 10, 0), DaySuggestionText::suggestionKey(never), false, true}};
    // The second idea has the same key as the first, "calendar|review # plan". The refusal of the
    // first therefore covers it as well, and once that refusal has ended it is still dropped as a
    // repeat of the first.
    const QList<DaySuggestion> ideas{later, idea(QStringLiteral("review q4 plan!")), never,
                                     idea(QStringLiteral("Find the venue"))};
    const auto titles = [&](const QDateTime& now) {
        QStringList out;
        for (const DaySuggestion& kept : state.withoutDecided(ideas, now))
            out.append(kept.title);
        return out;
    };
    // In the evening of the same day both refusals hold, so the one idea without a decision is
    // left.
    QCOMPARE(titles(local(2025, 3, 4, 18)), QStringList{QStringLiteral("Find the venue")});
    // "Not now" ends with the day; a refusal for good after 14 days.
    QCOMPARE(titles(local(2025, 3, 5, 8)), QStringList({QStringLiteral("Review Q3 plan"), QStringLiteral("Find the venue")}));
    QCOMPARE(titles(local(2025, 3, 18, 9, 59)),
             QStringList({QStringLiteral("Review Q3 plan"), QStringLiteral("Find the venue")}));
    // The 14 days are counted from the minute of the decision: refused on 4 March at 10:00, the
    // idea is still away on 18 March at 09:59 and back at 10:00.
    QCOMPARE(titles(local(2025, 3, 18, 10, 0)),
             QStringList({QStringLiteral("Review Q3 plan"), QStringLiteral("Draft the agenda"), QStringLiteral("Find the venue")}));
}

void TestSuggestionRules::contextWithoutDataSaysNone()
{
    const QString text = DaySuggestionContext::gather({}, local(2025, 12, 17, 9), fixedFormats());
    // Fixes the whole text, and with it the order of the sections. An empty section keeps its
    // heading and says "None", and no line break follows the last line.
    QCOMPARE(text, QStringLiteral("Current local time: Wednesday, 17 December 2025 at 09:00\n"
                                  "## Calendar, next 8 hours\n- None\n"
                                  "## Meetings, last 2 days\n- None\n"
                                  "## Failed or stopped jobs, last day\n- None\n"
                                  "## Enabled routines\n- None\n"
                                  "## Enabled connectors (names only)\n- None\n"
                                  "## Recent dictation topics, last 6 hours\n- None"));
}

void TestSuggestionRules::contextLists()
{
    const QDateTime now = local(2025, 12, 17, 9);
    DaySuggestionContext::Sources sources;
    // The break and the spaces inside the title must come out as one space, since each entry of
    // the context has to fit on one line.
    sources.calendar = {{QStringLiteral("Design\n  review"), local(2025, 12, 17, 11), std::nullopt}};
    // Nine meetings, one for each past hour from 08:00 back to 00:00. All lie within the two days,
    // but the list ends after eight, so the one at midnight is missing.
    for (int i = 0; i < 9; ++i) {
        Meeting meeting;
        meeting.date = now.addSecs(-3600 * (i + 1));
        meeting.title = QStringLiteral("Sync  %1\nweekly").arg(i);
        // One meeting with a summary and eight without cover both endings of the line. The tab in
        // the summary is also turned into a space.
        if (i == 0)
            meeting.summary = QStringLiteral("Agreed\ton dates");
        sources.meetings.append(meeting);
    }
    Job failed;
    failed.title = QStringLiteral("Export");
    failed.status = Job::Status::failed;
    // Started 25 hours ago and finished 23 hours ago. It is listed under the last day, so the end
    // of a job counts and not its start.
    failed.started = now.addSecs(-90'000);
    failed.finished = now.addSecs(-82'800);
    failed.summary = QStringLiteral("Disk full");
    // A copy that differs in its status alone, so if it is missing from the text, the status is
    // the reason.
    Job done = failed;
    done.status = Job::Status::done;
    Job stopped = failed;
    stopped.title = QStringLiteral("Scan");
    stopped.status = Job::Status::stopped;
    // With neither a summary nor a note there is nothing to tell, and the line ends after its last
    // separator.
    stopped.summary.reset();
    stopped.note.clear();
    sources.jobs = {failed, done, stopped};
    Routine routine;
    routine.name = QStringLiteral("Inbox");
    // 545 is 9 × 60 + 5, printed as 09:05.
    routine.minuteOfDay = 545;
    routine.mode = Routine::Mode::agent;
    // Same name and time as the enabled routine, so it would appear as a second identical line.
    // That is why the lines are counted below.
    Routine off = routine;
    off.enabled = false;
    sources.routines = {routine, off};
    Connector linear;
    linear.name = QStringLiteral("Linear");
    linear.enabled = true;
    sources.connectors = {linear};
    HistoryEntry recent;
    recent.date = now.addSecs(-600);
    recent.text = QStringLiteral("budget   notes");
    HistoryEntry old = recent;
    // Six hours are 21,600 seconds, which puts this entry one second outside the span named in the
    // heading.
    old.date = now.addSecs(-21'601);
    sources.history = {recent, old};

    const QStringList lines = DaySuggestionContext::gather(sources, now, fixedFormats()).split(u'\n');
    QVERIFY(lines.contains(QStringLiteral("- 11:00 | Design review")));
    QVERIFY(lines.contains(QStringLiteral("- 17.12. 08:00 | Sync 0 weekly | Agreed on dates")));
    QVERIFY(lines.contains(QStringLiteral("- 17.12. 01:00 | Sync 7 weekly | No summary saved")));
    QVERIFY(!lines.contains(QStringLiteral("- 17.12. 00:00 | Sync 8 weekly | No summary saved")));
    QVERIFY(lines.contains(QStringLiteral("- failed | Export | Disk full")));
    QVERIFY(lines.contains(QStringLiteral("- stopped | Scan | ")));
    QVERIFY(!lines.contains(QStringLiteral("- done | Export | Disk full")));
    QVERIFY(lines.contains(QStringLiteral("- 09:05 | Inbox | agent")));
    QCOMPARE(lines.count(QStringLiteral("- 09:05 | Inbox | agent")), 1);
    QVERIFY(lines.contains(QStringLiteral("- Linear")));
    QCOMPARE(lines.last(), QStringLiteral("- budget notes"));
}

void TestSuggestionRules::contextIsCut()
{
    DaySuggestionContext::Sources sources;
    const QDateTime now = local(2025, 12, 17, 9);
    // Twelve long names fill a good part of the limit, so that the cut comes in the section that
    // follows them, among the dictation topics.
    for (int i = 0; i < 12; ++i) {
        Routine routine;
        routine.name = QString(100, u'r');
        sources.routines.append(routine);
    }
    // Each text is 80 characters as a reader counts them, but 87 UTF-16 units, because the family
    // at its end takes eight: three pairs and two joiners.
    for (int i = 0; i < 20; ++i) {
        HistoryEntry entry;
        entry.date = now;
        // A family emoji is one character of several code points.
        entry.text = QString(79, u'a') + QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
        sources.history.append(entry);
    }
    const QString text = DaySuggestionContext::gather(sources, now, fixedFormats());
    // Characters, not UTF-16 units: the cut falls inside the dictation list.
    QCOMPARE(Graphemes::count(text), DaySuggestionContext::limit);
    // The text is longer in units than in characters, which proves that whole emoji came through
    // before the cut.
    QVERIFY(text.size() > DaySuggestionContext::limit);
    // The last heading is still present, so the cut took away entries and not the section.
    const qsizetype dictation = text.indexOf(QStringLiteral("## Recent dictation topics, last 6 hours\n"));
    QVERIFY(dictation > 0);
    QVERIFY(!text.endsWith(u'\n'));
}

void TestSuggestionRules::joinLinksLoseTheirPasscode()
{
    DaySuggestionContext::Sources sources;
    // Has both a query and a fragment. The context must drop the two and keep the path, which
    // still tells the meeting.
    const QUrl link(QStringLiteral("https://meet.example.com/j/123456?pwd=s3cret#frag"));
    sources.calendar = {{QStringLiteral("Standup"), local(2025, 12, 17, 10), link}};
    const QString context = DaySuggestionContext::gather(sources, local(2025, 12, 17, 9), fixedFormats());
    QVERIFY(context.contains(QStringLiteral("- 10:00 | Standup | join https://meet.example.com/j/123456\n")));
    // Looks for the passcode anywhere in the text, not just in the line of the event.
    QVERIFY(!context.contains(QStringLiteral("s3cret")));
    // The morning page offers the link for joining: it stays whole.
    const QString brief = MorningPaper::brief(sources.calendar, {}, QStringLiteral("en_US"),
                                              QStringLiteral("Europe/Berlin"), fixedFormats().time);
    QVERIFY(brief.contains(QStringLiteral("- 10:00: Standup \u2014 https://meet.example.com/j/123456?pwd=s3cret#frag\n")));
}

void TestSuggestionRules::firstArray_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("array");
    // Brackets are counted, so the inner array does not end the outer one.
    QTest::newRow("prose around") << "Here: [1, [2]] done" << "[1, [2]]";
    QTest::newRow("fenced") << "```json\n[{\"a\":1}]\n```" << "[{\"a\":1}]";
    // A bracket inside a string does not count. Without that rule the array would end in the
    // middle of "a]b".
    QTest::newRow("bracket in a string") << "[\"a]b\", 2] x" << "[\"a]b\", 2]";
    // The escaped quotes belong to the string, so the bracket between them is still text and the
    // array ends at the later one.
    QTest::newRow("escaped quote") << "[\"say \\\"]\\\" ok\"] tail" << "[\"say \\\"]\\\" ok\"]";
    // The first closed pair of brackets is taken even when it holds no JSON. The function finds
    // the extent and does not parse, and it does not look for a better match further on.
    QTest::newRow("a bracketed word first") << "See [note] then [1]" << "[note]";
    // Without a closing bracket there is no array, and the part read so far is not returned.
    QTest::newRow("unclosed") << "[1, 2" << QString();
    QTest::newRow("none") << "{\"title\":\"x\"}" << QString();
}

void TestSuggestionRules::firstArray()
{
    QFETCH(QString, text);
    QFETCH(QString, array);
    // value_or turns "nothing found" into an empty string, which is how the last two rows write
    // it.
    QCOMPARE(SuggestionReply::firstJSONArray(text).value_or(QString()), array);
}

void TestSuggestionRules::replyFilter_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("titles");
    const QString ok = object(QStringLiteral("Draft notes"));
    QTest::newRow("prose around") << "Sure!\n[" + ok + "]\nThanks" << QStringList{"Draft notes"};
    QTest::newRow("a bare object") << ok << QStringList();
    // Follows from firstJSONArray: "[tip]" is the array found, it does not parse, and the good
    // array behind it is not tried.
    QTest::newRow("a bracketed word first") << "[tip] [" + ok + "]" << QStringList();
    QTest::newRow("not objects") << "[1, \"x\", null]" << QStringList();
    // The source is missing here. All four fields are required, and each must be a string, as the
    // next row adds.
    QTest::newRow("a field missing") << "[{\"title\":\"Draft\",\"why\":\"w\",\"brief\":\"b\"}]" << QStringList();
    QTest::newRow("a number for a field") << "[{\"title\":\"Draft\",\"why\":1,\"brief\":\"b\",\"source\":\"job\"}]"
                                          << QStringList();
    // The source is trimmed and lowered before it is compared with the allowed ones.
    QTest::newRow("source trimmed and lowered") << "[" + object("Draft notes", "b", " Calendar") + "]"
                                                << QStringList{"Draft notes"};
    QTest::newRow("source not allowed") << "[" + object("Draft notes", "b", "email") + "]" << QStringList();
    // A title must begin with one of the accepted task verbs. "Send" and "Email" are not among
    // them, so these ideas are dropped whatever their brief says.
    QTest::newRow("send is no task verb") << "[" + object("Send the notes") + "]" << QStringList();
    QTest::newRow("email is no task verb") << "[" + object("Email Ana") + "]" << QStringList();
    // The title passes. It is the brief, with its "then send", that isRisky refuses.
    QTest::newRow("risky brief") << "[" + object("Draft a reply", "Draft it, then send it to everyone") + "]"
                                 << QStringList();
    // The doubled backslash reaches the parser as a JSON escape and becomes a real line break, so
    // "Post" opens a line.
    QTest::newRow("a brief line starting with post") << "[" + object("Draft a reply", "Draft it.\\nPost it.") + "]"
                                                     << QStringList();
    QTest::newRow("colon separates") << "[" + object("Review: budget") + "]" << QStringList{"Review: budget"};
    // The first word ends at the hyphen, which leaves "Re", and that is no task verb.
    QTest::newRow("hyphen splits the verb") << "[" + object("Re-check the numbers") + "]" << QStringList();
    QTest::newRow("whitespace title") << "[" + object("  \\t ") + "]" << QStringList();
    // Four texts are needed with something in them: a reason of one space is the same as none.
    QTest::newRow("empty why") << "[" + object("Draft notes", "b", "job", " ") + "]" << QStringList();
    // "Draft " has 6 characters and the x's are 74, together 80. Cut to 60, there are 54 x's left.
    QTest::newRow("long title cut to 60") << "[" + object("Draft " + QString(74, u'x')) + "]"
                                          << QStringList{"Draft " + QString(54, u'x')};
}

void TestSuggestionRules::replyFilter()
{
    QFETCH(QString, reply);
    QFETCH(QStringList, titles);
    QStringList found;
    for (const DaySuggestion& suggestion : SuggestionReply::parse(reply)) {
        found.append(suggestion.title);
        // The source must come back in its cleaned form, or a comparison with the allowed list
        // would fail for " Calendar".
        QVERIFY(SuggestionReply::allowedSources().contains(suggestion.source));
    }
    QCOMPARE(found, titles);
}

void TestSuggestionRules::replyKeepsThreeWithoutRepeats()
{
    // Five ideas, of which the second shares its key with the first and falls away. Of the four
    // left the first three are kept, so "Make slides" is lost to the limit. The repeat must be
    // removed before the counting, or "Find venue" would be missing as well.
    const QString reply = "[" + object("Review Q3 plan") + "," + object("review q4 plan!") + ","
                          + object("Draft notes", "  Line one\\n  line two  ") + "," + object("Find venue") + ","
                          + object("Make slides") + "]";
    const QList<DaySuggestion> parsed = SuggestionReply::parse(reply);
    QCOMPARE(parsed.size(), 3);
    QCOMPARE(parsed.at(0).title, QStringLiteral("Review Q3 plan"));
    // White space is trimmed at both ends of the brief, but the line break and the indentation
    // within it stay.
    QCOMPARE(parsed.at(1).brief, QStringLiteral("Line one\n  line two"));
    QCOMPARE(parsed.at(2).title, QStringLiteral("Find venue"));
    // The ids must differ because the rows of the offer are accepted and declined by id.
    QVERIFY(parsed.at(0).id != parsed.at(2).id);
}

// An order word such as "send" or "pay" counts where it can be a command: at the start of the
// text, a line or a sentence, or right after "and", "then" or "please". Elsewhere it is taken as a
// noun or part of a description.
void TestSuggestionRules::risky_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("risky");
    QTest::newRow("line start") << "Summarize it\nDelete the old files" << true;
    QTest::newRow("after a sentence") << "Check it. Pay the bill." << true;
    QTest::newRow("after and please") << "Draft it and please email the team" << true;
    // "Order" is a noun here, but its place is that of a command. The rule goes by position and
    // accepts losing such an idea.
    QTest::newRow("a noun opening a sentence") << "List topics. Order of topics matters." << true;
    // "send" follows "to", so it describes the reply and orders nothing.
    QTest::newRow("mid-sentence") << "Draft a reply to send later" << false;
    QTest::newRow("harmless") << "Research the venue and list three options" << false;
    // Every space and line start Unicode has, as a peer may write them.
    QTest::newRow("no-break space") << "Draft it.\u00a0Send it to everyone on the list." << true;
    QTest::newRow("after CR") << "Draft it\rSend it" << true;
    QTest::newRow("after CR LF") << "Draft it\r\nsend it" << true;
    QTest::newRow("after NEL") << "Draft it\u0085send it" << true;
    QTest::newRow("after LS") << "Draft it\u2028Send it" << true;
    QTest::newRow("after PS") << "Draft it\u2029Send it" << true;
    QTest::newRow("em space after and") << "Draft it and\u2003send it" << true;
    QTest::newRow("ideographic space after then") << "Draft it, then\u3000send it" << true;
    QTest::newRow("tab after a sentence") << "Draft it.\tPost it" << true;
    QTest::newRow("ideographic full stop") << "Draft it\u3002Send it" << true;
    QTest::newRow("zero-width space") << "Draft it. \u200bSend it" << true;
    // Full-width forms are read as their plain letters, giving "Send".
    QTest::newRow("full-width letters") << "Draft it. \uff33\uff45\uff4e\uff44 it" << true;
    // An unpaired surrogate is not valid text. It must not keep the rest from being read.
    QTest::newRow("a lone surrogate elsewhere") << QString(QChar(0xD800)) + "Draft it. Send it" << true;
    QTest::newRow("unusual spaces, no order") << "Draft it.\u00a0Summarize it\u2028then\u3000review it" << false;
    // The word after every "then", "and" and "please", wherever they stand.
    QTest::newRow("then opening a sentence") << "Prepare the summary. Then send it to the team." << true;
    QTest::newRow("and then") << "Draft the reply and then email it to Anna." << true;
    QTest::newRow("then opening the text") << "Then post the notes to #general." << true;
    QTest::newRow("and opening a sentence") << "Collect the receipts. And pay the invoice." << true;
    QTest::newRow("then opening a line") << "Review the PR\nthen delete the branch" << true;
    QTest::newRow("please mid-sentence") << "Draft it, please send it" << true;
    // The linking words may follow one another with commas between them. The word after the last
    // of them decides.
    QTest::newRow("then, a comma, please") << "Draft it, then, please, publish it" << true;
    QTest::newRow("indented") << "  send the file" << true;
    // Indentation and the bullet are skipped before the first word of the line is taken.
    QTest::newRow("a bullet") << "Notes:\n  - purchase the tickets" << true;
    // The quotation mark stands between the full stop and the space, and the sentence still has to
    // count as ended.
    QTest::newRow("a closing quote after the sentence") << "Say \"done.\" Send it." << true;
    // Invisible characters part words, and join them.
    QTest::newRow("zero-width space as the only separator") << "send\u200bthe report" << true;
    QTest::newRow("Mongolian vowel separator") << "send\u180ethe report" << true;
    QTest::newRow("byte order mark") << "send\ufeffthe report" << true;
    QTest::newRow("word joiner") << "send\u2060the report" << true;
    QTest::newRow("soft hyphen") << "send\u00adthe report" << true;
    QTest::newRow("a tag character") << "send" + QString::fromUcs4(U"\U000E0020") + "the report" << true;
    QTest::newRow("a Hangul filler") << "send\u3164the report" << true;
    QTest::newRow("a control character") << "send\u0001the report" << true;
    // The opposite case to the rows before: there the invisible character had to part two words,
    // here it has to be removed to join one. Both readings are needed, since either alone would
    // miss the other group.
    QTest::newRow("inside the word") << "Draft it. Se\u200bnd it" << true;
    QTest::newRow("a mark inside the word") << "Draft it. Se\u0301nd it" << true;
    // One code point instead of a letter and a mark. It has to be taken apart before the accent
    // can be dropped.
    QTest::newRow("a precomposed accent") << "Draft it. S\u00e9nd it" << true;
    // Look-alikes and letters spaced out.
    QTest::newRow("Cyrillic letters") << "Draft it. \u0405\u0435nd it" << true;
    // Here the look-alike is in the linking word, so "and" must be recognised as loosely as the
    // order words themselves.
    QTest::newRow("Cyrillic and") << "Draft it \u0430nd send it" << true;
    QTest::newRow("Greek omicron") << "Draft it. P\u03bfst it" << true;
    QTest::newRow("a digit for a letter") << "Draft it. P0st it" << true;
    // The letters r and n together look like an m, so "Ernail" is also read as "Email".
    QTest::newRow("rn for m") << "Draft it. Ernail it" << true;
    QTest::newRow("letters spaced out") << "S e n d the file" << true;
    // Two pieces of a word, not single letters, so joining single letters alone would not find it.
    QTest::newRow("letters split once") << "Draft it. Se nd it" << true;
    QTest::newRow("then spaced out") << "Draft it t h e n send it" << true;
    // Ideas that give no order stay.
    QTest::newRow("prep for a meeting") << "Prepare notes for the 3pm sync with the design team.\n"
                                           "List open questions and summarize last week's decisions." << false;
    QTest::newRow("a verb as a noun mid-sentence") << "Review the post about pricing and the email from Anna" << false;
    // Whole words are compared: "payments" and "postings" contain "pay" and "post" but are not
    // those words.
    QTest::newRow("a longer word") << "Compare the payments. Then summarize the postings." << false;
    QTest::newRow("then and and before task verbs") << "Outline the talk, then draft slides and review them" << false;
    QTest::newRow("Cyrillic prose") << "\u041f\u043e\u0434\u0433\u043e\u0442\u043e\u0432\u0438\u0442\u044c "
                                       "\u0437\u0430\u043c\u0435\u0442\u043a\u0438" << false;
    QTest::newRow("accents and marks") << "R\u00e9sum\u00e9 of the caf\u00e9 visit, then find the menu" << false;
    // The point in 2.5 ends no sentence, so the "send" behind it is still in the middle of one.
    QTest::newRow("a decimal point") << "Check version 2.5 send logs" << false;
    // Guards the joining of spaced letters: they have to spell an order word, and "A B C" does
    // not.
    QTest::newRow("single letters that spell nothing") << "Plan a trip. A B C options" << false;
    // Hostile sizes stay quick (a time-out would show it).
    QTest::newRow("brackets") << QString(60000, u'[') << false;
    // The two marks have different combining classes, so putting them in canonical order means
    // moving 30,000 of them past the other 30,000.
    QTest::newRow("marks") << "a" + QString(30000, QChar(0x0301)) + QString(30000, QChar(0x0316)) << false;
    // The order comes at the very end, so the quick way out of giving up on a long text would fail
    // this row.
    QTest::newRow("letters spaced out, long") << QStringLiteral("x ").repeated(30000) + ". send" << true;
}

void TestSuggestionRules::risky()
{
    QFETCH(QString, text);
    QFETCH(bool, risky);
    QCOMPARE(SuggestionReply::isRisky(text), risky);
}

void TestSuggestionRules::morningBrief()
{
    // A connector that is switched off must not be named. With no other in the list, the brief has
    // to say "none".
    Connector off;
    off.name = QStringLiteral("Jira");
    off.enabled = false;
    const QString brief =
        MorningPaper::brief({}, {off}, QStringLiteral("en"), QStringLiteral("Europe/Berlin"), fixedFormats().time);
    // Without events the calendar has one line that names the span of 16 hours. The language "en"
    // has no region, so it is used as it is in "someone in en".
    QVERIFY(brief.startsWith(QStringLiteral("Create `page.md` as today's concise morning paper. It must take under two "
                                            "minutes to read.\n\nToday's calendar (local time):\n"
                                            "- No calendar events in the next 16 hours.\n\n"
                                            "Find the five most important current news items for someone in en / "
                                            "Europe/Berlin. Use real")));
    QVERIFY(brief.contains(QStringLiteral("do not invent one.\n\nEnabled connectors: none\n\nWrite only `page.md`.")));
    QVERIFY(brief.endsWith(QStringLiteral("clearly say when a connector could not be checked.")));
    // The same key as in titlePattern_data. It does not depend on the brief, so a decision about
    // the morning paper still matches the next day.
    QCOMPARE(DaySuggestionText::suggestionKey(MorningPaper::suggestion(brief)),
             QStringLiteral("morning|create today s morning paper"));
}

void TestSuggestionRules::morningBriefWithEvents()
{
    Connector linear;
    // Unlike the context text, the brief does not tidy names and titles: the line break here and
    // the spaces around "Focus  time" come through unchanged.
    linear.name = QStringLiteral("Linear\nwork");
    linear.enabled = true;
    Connector notion = linear;
    notion.name = QStringLiteral("Notion");
    const QList<UpcomingEvent> events{{QStringLiteral("  Focus  time "), local(2025, 12, 17, 13), std::nullopt}};
    const QString brief = MorningPaper::brief(events, {linear, notion}, QStringLiteral("de_DE"),
                                              QStringLiteral("Europe/Berlin"), fixedFormats().time);
    QVERIFY(brief.contains(QStringLiteral("(local time):\n- 13:00:   Focus  time \n\nFind")));
    // From "de_DE" just the region is used, unlike "en" in morningBrief, which has none.
    QVERIFY(brief.contains(QStringLiteral("someone in DE / Europe/Berlin.")));
    QVERIFY(brief.contains(QStringLiteral("Enabled connectors: Linear\nwork, Notion\n\n")));
}

// The rules work on text and dates alone, so an application without a GUI is enough.
QTEST_GUILESS_MAIN(TestSuggestionRules)
#include "tst_suggestionrules.moc"
