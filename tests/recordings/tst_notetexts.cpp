/*
 * Checks the text written for vault notes (file names, headings, front matter and bodies) and the
 * respelling of words before they are spoken. Most tests compare the result with a literal, so a
 * changed blank or line break fails them. The front matter is also passed through python3's YAML
 * reader by readBack(), which shows that another program gets the original values back. The tests
 * share only the fixed date firstOfMarch and can run in any order.
 */
#include "Prerequisite.h"

#include "recordings/VaultNoteText.h"
#include "store/JsonCoding.h"
#include "talk/SpeechQueue.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace vimsel;

namespace {

// Local time on purpose: the expected names and the "2025-03-01T10:30" in meetingNote() then hold
// in whatever zone the test runs.
const QDateTime firstOfMarch(QDate(2025, 3, 1), QTime(10, 30), QTimeZone::systemTimeZone());

// The front matter of a note as python3-yaml reads it, as JSON.
QJsonObject readBack(const QString& note)
{
    QProcess python;
    // Splitting at the "---" lines gives an empty piece, the front matter, then the body, hence
    // index 1. If a value is read as a date, json.dumps raises and the script fails, so such a
    // mistake shows up as an error.
    python.start("python3", {"-c", "import sys, json, yaml\n"
                                   "text = sys.stdin.read()\n"
                                   "print(json.dumps(yaml.safe_load(text.split('---\\n')[1])))\n"});
    python.write(note.toUtf8());
    // The script reads until end of input; without this it would wait until the timeout below.
    python.closeWriteChannel();
    // A timeout, a YAML error or a missing yaml module all come back under the key "error", which
    // the front matter itself doesn't use, so the caller can tell them from a result.
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return {{"error", QString::fromUtf8(python.readAllStandardError())}};
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

} // namespace

class TestNoteTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fileNames_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        // Blanks are not merged: the colon turns into one and the blank after it stays, which
        // leaves two between "plan" and "review".
        QTest::newRow("each unsafe character one blank")
            << "Q3 plan: review/next steps" << "2025-03-01 Q3 plan  review next steps.md";
        QTest::newRow("all of them") << "a\\b/c:d*e?f\"g<h>i|j#k^l[m]n" << "2025-03-01 a b c d e f g h i j k l m n.md";
        QTest::newRow("blanks and tabs trimmed") << " \tStandup\t " << "2025-03-01 Standup.md";
        // The limit of 90 applies to the title alone; the date and ".md" come on top.
        QTest::newRow("cut to 90") << QString(95, 'x') << "2025-03-01 " + QString(90, 'x') + ".md";
        // 85 three-byte letters would make 255 bytes with the date alone.
        QTest::newRow("cut by bytes") << QString(85, QChar(0x4F1A))
                                      << "2025-03-01 " + QString(VaultNoteText::titleBytes / 3, QChar(0x4F1A)) + ".md";
        // 90 characters, an emoji after Devanagari last: kept whole.
        const QString devanagari = QString(84, 'x') + QString::fromUtf8(" नमस्ते 😀");
        // The title has 94 UTF-16 units but counts as 90 characters: 84 letters, a blank, three
        // for the Devanagari word, a blank and the emoji. Counting units or code points would cut
        // off its end.
        QTest::newRow("an emoji after Devanagari at the cut") << devanagari << "2025-03-01 " + devanagari + ".md";
        // Controls vanish without leaving a blank, while "]" becomes one. That is why a single
        // blank stands between "evil" and "0;pwned".
        QTest::newRow("controls and bidi controls go")
            << QString("Board \u202Eevil\u0007\u001B]0;pwned\u0007") << "2025-03-01 Board evil 0;pwned.md";
        QTest::newRow("NUL") << QString("a") + QChar(0) + QString("b") << "2025-03-01 ab.md";
        QTest::newRow("line break") << "one\ntwo" << "2025-03-01 one two.md";
    }

    void fileNames()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(VaultNoteText::fileName(title, firstOfMarch), name);
        // With the distinct suffix and a save's temporary suffix it still fits.
        const QString distinct = VaultNoteText::distinctFileName(name, QUuid::createUuid());
        // 255 bytes is the usual limit for a file name on Linux. The distinct suffix, such as "
        // (3F2A)", and ".XXXXXX" take 7 bytes each, the date with its blank 11 and ".md" 3, which
        // leaves 227 for the title.
        QVERIFY((distinct + ".XXXXXX").toUtf8().size() <= 255);
    }

    // The heading keeps the whole title but no controls.
    void headingWithoutControls()
    {
        // Unlike a file name, the heading keeps "]", since that character is only replaced in
        // names. The line break still has to become a blank, or "next" would fall out of the
        // heading.
        const QString note = VaultNoteText::note("Board \u202Eevil\u001B]0;x\u0007\nnext", {}, "body");
        QVERIFY2(note.contains("\n# Board evil]0;x next\n"), qPrintable(note));
    }

    void distinctNames()
    {
        // The suffix is the first four hex digits of the id, placed before the extension so that
        // the file remains a Markdown file.
        QCOMPARE(VaultNoteText::distinctFileName("2025-03-01 Standup.md", QUuid("3F2A0000-0000-0000-0000-000000000000")),
                 QStringLiteral("2025-03-01 Standup (3F2A).md"));
    }

    // Whatever a name or an app holds, the front matter reads back as written.
    void frontMatterReadsBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "Ann Lee";
        QTest::newRow("double quote") << "Ann \"the PM\" Lee";
        QTest::newRow("backslash") << "C:\\Users\\ann";
        QTest::newRow("line break") << "first\nsecond";
        QTest::newRow("colon and blank") << "Team: Core";
        QTest::newRow("leading dash") << "- not a list";
        QTest::newRow("hash after a blank") << "Room #4";
        QTest::newRow("brackets") << "[Zoom]";
        QTest::newRow("trailing colon") << "Zoom:";
        QTest::newRow("control character") << QString("bell\u0007");
        QTest::newRow("line separator") << QString("a\u2028b");
        // What YAML reads as another type when written plain.
        for (const char* typed : {"~", "null", "+0", "3", "-7", "0x1F", "0o17", "1e3", ".inf", "true", "False", "yes",
                                  "off", "2024-01-01", "12:30", "<<"})
            QTest::newRow(typed) << QString(typed);
        // What YAML refuses to read raw.
        QTest::newRow("U+FFFF") << QString("a") + QChar(0xFFFF);
        QTest::newRow("U+FFFE") << QString(QChar(0xFFFE));
        QTest::newRow("byte order mark") << QString("a\uFEFFb");
    }

    void frontMatterReadsBack()
    {
        QFETCH(QString, text);
        if (QStandardPaths::findExecutable("python3").isEmpty())
            VIMSEL_MISSING_PREREQUISITE("python3 is not installed");
        Meeting meeting;
        meeting.id = QUuid("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
        meeting.date = firstOfMarch;
        meeting.duration = 125;
        meeting.app = text;
        meeting.attendees = QStringList{text, "Bo"};
        // The text is used in three places: as a value of its own, as a list item and inside a
        // path. Each can need quoting for different reasons; brackets, for example, matter at the
        // start of a value but not in the middle of the path.
        const QString note = VaultNoteText::note("T", VaultNoteText::meetingFrontMatter(meeting, "/v/" + text + ".mp4"),
                                                 VaultNoteText::meetingBody(meeting));
        const QJsonObject read = readBack(note);
        QVERIFY2(!read.contains("error"), qPrintable(read["error"].toString() + note));
        // toString() gives an empty string for a JSON number, boolean or null, so "3" or "true"
        // written without quotes fails here although the YAML was valid.
        QCOMPARE(read["app"].toString(), text);
        // "Bo" as the second item shows that the text neither split into several items nor
        // swallowed its neighbour.
        QCOMPARE(read["attendees"].toArray().toVariantList(), QVariantList({text, "Bo"}));
        QCOMPARE(read["video"].toString(), "/v/" + text + ".mp4");
        QCOMPARE(read["library"].toString(), QStringLiteral("vimsel://meetings/E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
        // 125 seconds are two full minutes and the remainder is dropped; in meetingNote() 59
        // seconds give "0m".
        QCOMPARE(read["duration"].toString(), QStringLiteral("2m"));
        QCOMPARE(read["tags"].toArray().toVariantList(), QVariantList({"meeting"}));
    }

    void meetingNote()
    {
        Meeting meeting;
        meeting.id = QUuid("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
        meeting.date = firstOfMarch;
        meeting.duration = 59;
        // The times cover both formats: 3.2 loses its fraction and reads 00:03, while 3725 is 3600
        // + 2 * 60 + 5 and reads 1:02:05, with an hour part.
        meeting.segments = {{"You", 3.2, 4, "Hello"}, {"Ann", 3725, 3726, "Hi"}};
        const QString note =
            VaultNoteText::note("Weekly: sync", VaultNoteText::meetingFrontMatter(meeting, {}), VaultNoteText::meetingBody(meeting));
        // Empty values keep their keys, so a meeting without an app, attendees or video still
        // lists all three. The missing summary is replaced by a fixed line.
        QCOMPARE(note, QStringLiteral("---\n"
                                      "app: \n"
                                      "attendees: []\n"
                                      "date: 2025-03-01T10:30\n"
                                      "duration: 0m\n"
                                      "library: \"vimsel://meetings/E621E1F8-C36C-495A-93FC-0C247A3E6E5F\"\n"
                                      "source: vimsel\n"
                                      "tags: [meeting]\n"
                                      "type: meeting\n"
                                      "video: \n"
                                      "---\n\n"
                                      "# Weekly: sync\n\n"
                                      "_No notes yet._\n\n"
                                      "## Transcript\n\n"
                                      "> [!note]- Full transcript\n"
                                      "> **00:03 You:** Hello\n"
                                      "> **1:02:05 Ann:** Hi\n"));
    }

    void recordingBodies()
    {
        Recording recording;
        recording.summary = QStringLiteral("Notes.");
        // With neither chapters nor segments the body is the bare summary, without empty headings.
        QCOMPARE(VaultNoteText::recordingBody(recording), QStringLiteral("Notes."));
        recording.chapters = QList<Chapter>{{0, "Start"}, {75, "Demo"}};
        recording.segments = QList<TranscriptSegment>{{1, 2, "Hi"}};
        // These segments carry no speaker, so only the time is bold, without the name and colon a
        // meeting's lines have. Chapter times use the same format: 75 seconds give 01:15.
        QCOMPARE(VaultNoteText::recordingBody(recording),
                 QStringLiteral("Notes.\n\n## Chapters\n\n- 00:00 Start\n- 01:15 Demo\n\n## Transcript\n\n"
                                "> [!note]- Full transcript\n> **00:01** Hi"));
        // Compares the order of the keys as well as their names. A recording has no app or
        // attendees, but keeps "video" even when no path is given.
        QCOMPARE(QStringList(VaultNoteText::recordingFrontMatter(recording, {}).keys()),
                 QStringList({"date", "duration", "library", "source", "tags", "type", "video"}));
    }

    // The words the voice says differently, in the queue that speaks them.
    void pronunciation_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("two words") << "Ask Zapier, then Calendly." << "Ask Zay pier, then Calend lee.";
        // Neither word may change: "zapier" differs in case, and in "Zapiers" the name is only
        // part of a longer word.
        QTest::newRow("case and whole words") << "zapier and Zapiers" << "zapier and Zapiers";
        QTest::newRow("SaaS only as written") << "SaaS or SAAS" << "sass or SAAS";
        QTest::newRow("the product's name") << "Vimsel" << "Vim sel";
        // "$1" and "\1" look like references to a matched group, yet must come through as ordinary
        // text.
        QTest::newRow("none of them") << "Nothing to change $1 \\1" << "Nothing to change $1 \\1";
    }

    void pronunciation()
    {
        QFETCH(QString, line);
        QFETCH(QString, spoken);
        QCOMPARE(SpeechQueue::pronounced(line), spoken);
    }
};

QTEST_GUILESS_MAIN(TestNoteTexts)
#include "tst_notetexts.moc"
