// The welcome's last page: the wording of shortcut hints and of the plan,
// where the cursor lands under the top panel, and the hand-over on a fake
// clock, cursor and assistant, including a page left mid-wait.

#include "WelcomeFlowAt.h"
#include "FakeAssistantController.h"
#include "FakeClock.h"
#include "FakeCompanionCursor.h"
#include "FakeSoundCues.h"

#include "kit/Latch.h"
#include "onboarding/FinishStep.h"
#include "onboarding/TriggerHint.h"
#include "store/Settings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using namespace vimsel;

namespace {

// Builds a trigger for the rows below. The meaning of the code depends on the kind: the tap and
// modifier rows pass a key, so 61 reads "Right Alt", while the mouse rows pass a button number.
// Modifiers are a bit mask, and 0 means none.
ShortcutTrigger trigger(ShortcutTrigger::Kind kind, qint64 code, quint64 modifiers = 0)
{
    ShortcutTrigger made;
    made.kind = kind;
    made.code = code;
    made.modifiers = modifiers;
    return made;
}

} // namespace

// The fakes are members, so they outlive the pages and flows that the tests create as locals and
// that reach them through plain pointers. A test sets the flags and settings, drives a page, then
// reads what the fakes recorded.
class TestFinishStep : public QObject {
    Q_OBJECT

private:
    test::FakeClock m_clock;
    test::FakeCompanionCursor m_cursor;
    test::FakeSoundCues m_cues;
    test::FakeAssistantController m_assistant;
    // Both flags are read inside the service lambdas at the moment a page asks, so a test may
    // change them before or after it builds the page.
    bool m_hasAssistant = true;
    bool m_hasScreen = true;
    Settings m_settings;
    test::WelcomeFlowAt m_flows;

    // The caller owns the flow. Tests declare it before the page built on it, so that the page is
    // destroyed first.
    std::unique_ptr<WelcomeFlow> makeFlow() { return m_flows.open(WelcomeStep::finish); }

    // The pointers and lambdas refer to this object's members, not to copies. The settings lambda
    // returns the current m_settings on each call, which is how keyboardRow() changes a shortcut
    // under a page that already exists.
    FinishStep::Services services()
    {
        FinishStep::Services made;
        made.clock = &m_clock;
        made.cursor = &m_cursor;
        made.cues = &m_cues;
        made.assistant = [this]() -> AssistantController* { return m_hasAssistant ? &m_assistant : nullptr; };
        made.settings = [this] { return m_settings; };
        made.screen = [this] { return m_hasScreen ? QGuiApplication::primaryScreen() : nullptr; };
        return made;
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row. The clock is not reset, so
    // tests must count on how far they advance it and not on its absolute time.
    void init()
    {
        m_cursor = {};
        m_cues.played.clear();
        m_assistant.calls.clear();
        // The value the spoken hand-over needs. The "busy" row of handOverWithoutTheLine() sets 2
        // instead, and then no line is spoken.
        m_assistant.tourShowResult = 1;
        m_assistant.onSpeakWithReveal = nullptr;
        m_hasAssistant = true;
        m_hasScreen = true;
        m_settings = Settings();
    }

    // Each row pairs a trigger with the three parts of its hint: a verb, the key caps in order,
    // and a tail that is empty unless the key is tapped several times.
    void hints_data()
    {
        QTest::addColumn<ShortcutTrigger>("trigger");
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QStringList>("caps");
        QTest::addColumn<QString>("tail");
        using Kind = ShortcutTrigger::Kind;
        QTest::newRow("double tap on Right Alt")
            << trigger(Kind::doubleTap, 61) << "Tap" << QStringList{"Right Alt"} << "twice, quickly";
        QTest::newRow("triple tap on Right Ctrl")
            << trigger(Kind::tripleTap, 62) << "Tap" << QStringList{"Right Ctrl"} << "three times, quickly";
        QTest::newRow("modifier key") << trigger(Kind::modifier, 61) << "Press" << QStringList{"Right Alt"} << "";
        // Mouse codes count from zero and the label counts from one, so code 4 reads "Button 5".
        // Code 2 has a name of its own, in the last row.
        QTest::newRow("mouse code 4") << trigger(Kind::mouse, 4) << "Press" << QStringList{"Button 5"} << "";
        // Bit 18 of the modifiers becomes a "Ctrl" cap, and it stands before the button.
        QTest::newRow("Ctrl and mouse code 4") << trigger(Kind::mouse, 4, 1u << 18) << "Press"
                                               << QStringList{"Ctrl", "Button 5"} << "";
        QTest::newRow("middle button") << trigger(Kind::mouse, 2) << "Press" << QStringList{"Middle button"} << "";
    }
    void hints()
    {
        // This local hides the helper function of the same name for the rest of the test.
        QFETCH(ShortcutTrigger, trigger);
        QFETCH(QString, verb);
        QFETCH(QStringList, caps);
        QFETCH(QString, tail);
        // The extra parentheses keep the commas of the braced value from splitting the macro's
        // arguments.
        QCOMPARE(triggerHint(trigger), (TriggerHint{verb, caps, tail}));
    }

    void startSentences_data()
    {
        QTest::addColumn<std::optional<QString>>("helper");
        QTest::addColumn<int>("skills");
        QTest::addColumn<QString>("sentence");
        // Declared as an optional because Qt Test requires the streamed value to have exactly the
        // type of its column; a plain QString would not match.
        const std::optional<QString> ada = QStringLiteral("Ada");
        // The name is wrapped in U+2068 and U+2069, the Unicode first strong isolate and its end
        // mark, so a name written right to left can't reorder the sentence around it.
        QTest::newRow("helper, two skills")
            << ada << 2
            << "Start adds \u2068Ada\u2069 to your helpers, pinned, and starts researching the two skills. Nothing else changes.";
        QTest::newRow("helper, one skill")
            << ada << 1
            << "Start adds \u2068Ada\u2069 to your helpers, pinned, and starts researching the skill. Nothing else changes.";
        QTest::newRow("helper only") << ada << 0 << "Start adds \u2068Ada\u2069 to your helpers, pinned. Nothing else changes.";
        // The name carries a right-to-left isolate and a bell character. Both are dropped before
        // the wrapping, which leaves the same sentence as for a plain "Ada"; a kept isolate would
        // pair with the closing mark meant for the wrapper.
        QTest::newRow("a name with controls") << std::optional<QString>(QStringLiteral("\u2067A\u0007da")) << 0
                                              << "Start adds \u2068Ada\u2069 to your helpers, pinned. Nothing else changes.";
        QTest::newRow("skills only") << std::optional<QString>() << 2
                                     << "Start begins researching the two skills. Nothing else changes.";
        // With no helper and a count of zero there is nothing to announce, so a different sentence
        // takes over and "Nothing else changes." is left out.
        QTest::newRow("nothing") << std::optional<QString>() << 0 << "Nothing is added until you start.";
    }
    void startSentences()
    {
        QFETCH(std::optional<QString>, helper);
        QFETCH(int, skills);
        QFETCH(QString, sentence);
        QCOMPARE(FinishStep::planStartSentence(helper, skills), sentence);
    }

    // A role is lowered at its first letter to stand inside a sentence, unless its start shows
    // that the capital belongs there.
    void roles_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("inSentence");
        QTest::newRow("capitalised word") << "Writer" << "writer";
        // The second letter is a capital too, so the word is taken as an initialism and kept.
        QTest::newRow("initialism") << "AI researcher" << "AI researcher";
        QTest::newRow("UX") << "UX coach" << "UX coach";
        // A capital followed by a space stays, while the next row shows that a capital standing
        // alone is lowered.
        QTest::newRow("article") << "A writer" << "A writer";
        QTest::newRow("single letter") << "A" << "a";
        QTest::newRow("accented") << QString::fromUtf8("Éclair") << QString::fromUtf8("éclair");
        // Here the accent is a separate combining mark after the E. It must count as part of the
        // first letter; taken as the next character, it would hide the lowercase "c" that follows.
        QTest::newRow("decomposed accent") << QString::fromUtf8("E\u0301clair") << QString::fromUtf8("e\u0301clair");
        QTest::newRow("lower already") << "coach" << "coach";
        QTest::newRow("empty") << "" << "";
    }
    void roles()
    {
        QFETCH(QString, role);
        QFETCH(QString, inSentence);
        QCOMPARE(FinishStep::roleInSentence(role), inSentence);
    }

    // The landing is 180 by 24, centred on the frame: 1920 / 2 - 90 = 870. Its top lies 12 below
    // the panel, whose height is the gap between the tops of the frame and the available area.
    void landings_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRectF>("landing");
        // With no panel a height of 24 is assumed, which gives 24 + 12 = 36, the same as for a
        // real 24 px panel.
        QTest::newRow("no panel") << QRect(0, 0, 1920, 1080) << QRect(0, 0, 1920, 1080) << QRectF(870, 36, 180, 24);
        QTest::newRow("24 px panel") << QRect(0, 0, 1920, 1080) << QRect(0, 24, 1920, 1056)
                                     << QRectF(870, 36, 180, 24);
        // A taller panel pushes the landing down: 32 + 12 = 44.
        QTest::newRow("32 px panel") << QRect(0, 0, 1920, 1080) << QRect(0, 32, 1920, 1048)
                                     << QRectF(870, 44, 180, 24);
        // A gap of 50 is not followed down: the result is 36 again, as with no panel.
        QTest::newRow("50 px panel") << QRect(0, 0, 1920, 1080) << QRect(0, 50, 1920, 1030)
                                     << QRectF(870, 36, 180, 24);
        // Negative origins must be carried through. The centre is -1280 + 640 - 90 = -730, and the
        // panel of 28 gives -200 + 28 + 12 = -160.
        QTest::newRow("second screen, left and above")
            << QRect(-1280, -200, 1280, 1024) << QRect(-1280, -172, 1280, 996) << QRectF(-730, -160, 180, 24);
    }
    void landings()
    {
        QFETCH(QRect, frame);
        QFETCH(QRect, available);
        QFETCH(QRectF, landing);
        QCOMPARE(FinishStep::landing(frame, available), landing);
    }

    // The third row of tryRows() depends on whether a shortcut for typing a question exists.
    // Without one it is a single sentence that points to Settings.
    void keyboardRow()
    {
        auto flow = makeFlow();
        FinishStep page(*flow, services());
        m_settings.customShortcuts.clear();
        QVariantList rows = page.tryRows();
        QCOMPARE(rows.size(), 3);
        QVariantList parts = rows[2].toMap()[QStringLiteral("parts")].toList();
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts[0].toMap()[QStringLiteral("text")].toString(),
                 QString::fromUtf8("Add a key to type a question in Settings › Shortcuts."));

        // The same page is asked again after the settings change, so the rows have to be worked
        // out on each call and not kept from construction.
        Shortcut typing;
        typing.action = ShortcutAction::typePrompt;
        typing.trigger = trigger(ShortcutTrigger::Kind::doubleTap, 61);
        m_settings.customShortcuts = {typing};
        parts = page.tryRows()[2].toMap()[QStringLiteral("parts")].toList();
        QStringList texts;
        for (const QVariant& part : parts)
            texts << part.toMap()[QStringLiteral("text")].toString();
        QCOMPARE(texts, (QStringList{"Double tap", "Right Alt", "to type a question."}));
        // Only a part flagged as a cap is a key; here that is the middle one, between two pieces
        // of plain text.
        QVERIFY(parts[1].toMap()[QStringLiteral("cap")].toBool());
    }

    void handOverSaysTheNotchLine()
    {
        auto flow = makeFlow();
        FinishStep page(*flow, services());
        QStringList said;
        m_assistant.onSpeakWithReveal = [&](QString line, std::function<void(int)>) { said << line; };
        // Both the cursor and the user's setting start as off. The hand-over has to switch the
        // cursor on for its flight and afterwards put back what the setting says.
        m_cursor.isEnabled = false;
        m_settings.companionCursor = false;
        page.handOver();
        QCOMPARE(m_cursor.flights.size(), 1);
        QVERIFY(m_cursor.isEnabled);
        QCOMPARE(m_cues.played, QList<SoundCues::Cue>{SoundCues::Cue::sparkle});
        // The flight, the cue and the enabling happen within handOver() itself, but the line must
        // wait until the clock has moved.
        QVERIFY(said.isEmpty());

        m_clock.advance(0.8);
        // This runs the event loop in real time for up to 20 seconds while the fake clock stands
        // still, so the 0.8 seconds above must be enough to set off the rest.
        QTRY_VERIFY_WITH_TIMEOUT(flow->finishRevealed(), 20000);
        QCOMPARE(said, QStringList{FinishStep::notchLine});
        QCOMPARE(m_assistant.calls,
                 (QStringList{"tourText " + FinishStep::notchLine, QStringLiteral("clearTourText 1")}));
        QCOMPARE(m_cursor.homeTrips, 1);
        QVERIFY(!m_cursor.isEnabled); // the user's setting again
        QVERIFY(flow->completed().contains(WelcomeStep::finish));

        page.handOver(); // a second visit: no second hand-over
        QCOMPARE(m_cursor.flights.size(), 1);
    }

    // With no assistant the show result is never asked for; its value only fills the column.
    void handOverWithoutTheLine_data()
    {
        QTest::addColumn<bool>("assistant");
        QTest::addColumn<int>("showResult");
        QTest::newRow("no assistant") << false << 1;
        QTest::newRow("busy") << true << 2;
    }
    void handOverWithoutTheLine()
    {
        QFETCH(bool, assistant);
        QFETCH(int, showResult);
        m_hasAssistant = assistant;
        m_assistant.tourShowResult = showResult;
        bool spoke = false;
        m_assistant.onSpeakWithReveal = [&](QString, std::function<void(int)>) { spoke = true; };
        auto flow = makeFlow();
        FinishStep page(*flow, services());
        page.handOver();
        m_clock.advance(0.8);
        // The end must not depend on the line: the page is still revealed, the cursor still goes
        // home and the step is still completed.
        QTRY_VERIFY_WITH_TIMEOUT(flow->finishRevealed(), 20000);
        QVERIFY(!spoke);
        QVERIFY(!m_assistant.calls.contains(QStringLiteral("clearTourText 0")));
        QVERIFY(!m_assistant.calls.contains(QStringLiteral("clearTourText 1")));
        QCOMPARE(m_cursor.homeTrips, 1);
        QVERIFY(flow->completed().contains(WelcomeStep::finish));
    }

    void pageGoneMidWait()
    {
        auto flow = makeFlow();
        auto page = std::make_unique<FinishStep>(*flow, services());
        page->handOver();
        // The page is destroyed before the clock has moved at all. The flow must still reach its
        // end, without the assistant being called and without any help from the clock.
        page.reset();
        QTRY_VERIFY_WITH_TIMEOUT(flow->finishRevealed(), 20000);
        QVERIFY(m_assistant.calls.isEmpty());
        QCOMPARE(m_cursor.homeTrips, 1);
        QVERIFY(flow->completed().contains(WelcomeStep::finish));
        m_clock.advance(1); // the cancelled timer fires nothing
    }

    // The page left and shown again within the wait: the first hand-over
    // goes on to its end and no second one starts.
    void pageShownAgainMidWait()
    {
        auto flow = makeFlow();
        auto page = std::make_unique<FinishStep>(*flow, services());
        page->handOver();
        page.reset();
        // A new page object on the same flow, so the running hand-over has to be recognised
        // without the first page.
        FinishStep again(*flow, services());
        again.handOver();
        QTRY_VERIFY_WITH_TIMEOUT(flow->finishRevealed(), 20000);
        m_clock.advance(1);
        QCOMPARE(m_cursor.flights.size(), 1);
        QCOMPARE(m_cursor.homeTrips, 1);
        QCOMPARE(m_cues.played.size(), 1);
    }

    // Without a screen there is nowhere to land. The page is revealed before handOver() returns,
    // hence the plain check with no waiting, and the step is not marked as completed.
    void noScreen()
    {
        m_hasScreen = false;
        auto flow = makeFlow();
        FinishStep page(*flow, services());
        page.handOver();
        QVERIFY(flow->finishRevealed());
        QVERIFY(m_cursor.flights.isEmpty());
        QVERIFY(!flow->completed().contains(WelcomeStep::finish));
    }
};

// A GUI application is needed because the services ask QGuiApplication for the primary screen.
QTEST_MAIN(TestFinishStep)
#include "tst_finishstep.moc"
