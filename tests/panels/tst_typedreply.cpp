/*
 * Drives a TypedReply with a fake clock, a fake stack and recorded cues, and checks both its
 * accessors and the QML items that show its state. Each test slot builds a new Fixture, so cues,
 * clipboard writes and preferences start over, while the QML engine is shared through the test
 * object. A test calls show() with a nonblank answer before it looks at any item, since the panel
 * does not exist until then.
 */
#include "kit/surface/NotchCardPanel.h"
#include "NotchCardFit.h"
#include "panels/TypedReply.h"
#include "store/Preferences.h"
#include "voice/api/SoundCues.h"

#include "FakeClock.h"
#include "FakeNotchStack.h"
#include "TempDataFolder.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// The plugins are linked in statically; without these imports the engine would not find the
// modules.
Q_IMPORT_QML_PLUGIN(Vimsel_PanelsPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;

namespace {

class RecordingCues : public SoundCues {
public:
    QList<Cue> played;
    void play(Cue cue, double) override { played.append(cue); }
};

// Order matters here: preferences takes its path from folder, and reply holds pointers to the
// members above it. Being last, reply is destroyed first, while they still exist.
struct Fixture {
    test::TempDataFolder folder;
    Preferences preferences{folder.file(QStringLiteral("preferences.conf"))};
    test::FakeClock clock;
    test::FakeNotchStack stack;
    RecordingCues cues;
    QStringList clipboard;
    std::unique_ptr<TypedReply> reply;

    explicit Fixture(QQmlEngine& engine)
    {
        TypedReply::Services s;
        s.stack = &stack;
        s.engine = &engine;
        s.cues = &cues;
        s.preferences = &preferences;
        // The lambda holds this Fixture's address, so the object has to stay where it was built.
        s.setClipboardText = [this](const QString& text) { clipboard.append(text); };
        reply = std::make_unique<TypedReply>(clock, s);
    }

    // Looks an item up by its objectName. The result is null before the panel exists or when no
    // item has that name, and the tests use it unchecked.
    QQuickItem* part(const char* name) const
    {
        auto* panel = static_cast<NotchCardPanel*>(reply->panel());
        return panel ? panel->card()->findChild<QQuickItem*>(QLatin1String(name)) : nullptr;
    }
};

// `count` lines that each fit the answer's width.
QString linesOf(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("Line %1").arg(i + 1);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class TstTypedReply : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { m_engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }
    void blankAnswerChangesNothing();
    void showsTrimmedAnswerOnOneCard();
    void longAnswersScroll_data();
    void longAnswersScroll();
    void copyTwice();
    void readAloudSwitch();

private:
    QQmlEngine m_engine;
};

void TstTypedReply::blankAnswerChangesNothing()
{
    Fixture f(m_engine);
    // Spaces, newlines and tabs alone count as blank: no panel is made and no cue sounds.
    f.reply->show(QStringLiteral("q"), QStringLiteral(" \n\t "));
    QVERIFY(!f.reply->panel());
    QVERIFY(f.cues.played.isEmpty());
    // A real answer goes first so that the blank one after it has something it could wrongly
    // replace. "4" stays, and the stack has still been asked to present once.
    f.reply->show(QStringLiteral("What is 2+2?"), QStringLiteral("4"));
    f.reply->show(QStringLiteral("q"), QStringLiteral("  \n "));
    QCOMPARE(f.reply->answer(), QStringLiteral("4"));
    QCOMPARE(f.stack.presented.size(), 1);
}

void TstTypedReply::showsTrimmedAnswerOnOneCard()
{
    Fixture f(m_engine);
    f.reply->show(QStringLiteral("  Why? "), QStringLiteral("\n\n  Because.\n\n"));
    auto* panel = static_cast<NotchCardPanel*>(f.reply->panel());
    QVERIFY2(panel && panel->error().isEmpty(), panel ? qPrintable(panel->error()) : "no panel");
    QCOMPARE(f.stack.presented.first().slot, NotchStack::Slot::Reply);
    QCOMPARE(f.stack.presented.first().label, QStringLiteral("Reply"));
    QCOMPARE(f.cues.played, QList<SoundCues::Cue>{SoundCues::Cue::receive});
    // The question is shown untrimmed, unlike the answer: the label's own space and the two
    // leading ones make three before "Why?".
    QCOMPARE(f.part("asked")->property("text").toString(), QStringLiteral("You asked ·   Why? "));
    QCOMPARE(f.part("answer")->property("text").toString(), QStringLiteral("Because."));
    QCOMPARE(panel->card()->implicitWidth(), 440.0);
    test::verifyPanelFitsItsCard(*panel);
    f.reply->copy();
    QCOMPARE(f.clipboard, QStringList{"Because."});

    // A second show() keeps the same panel, swaps the text and sounds the cue again.
    f.reply->show(QStringLiteral("Next?"), QStringLiteral("Yes."));
    QCOMPARE(f.reply->panel(), panel);
    QCOMPARE(f.part("answer")->property("text").toString(), QStringLiteral("Yes."));
    QCOMPARE(f.cues.played.count(SoundCues::Cue::receive), 2);
    f.stack.clearAll();
    QVERIFY(!f.stack.holds(panel));
}

void TstTypedReply::longAnswersScroll_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("scrolls");
    QTest::addColumn<QString>("footer");
    // Twelve lines is the highest count that fits. The footer gives the rest: 13 - 12 = 1 and 30 -
    // 12 = 18.
    QTest::newRow("one") << 1 << false << "";
    QTest::newRow("exactly 12") << 12 << false << "";
    QTest::newRow("exactly 13") << 13 << true << "Scroll for 1 more lines";
    QTest::newRow("30") << 30 << true << "Scroll for 18 more lines";
}

void TstTypedReply::longAnswersScroll()
{
    QFETCH(int, count);
    QFETCH(bool, scrolls);
    QFETCH(QString, footer);
    Fixture f(m_engine);
    f.reply->show(QStringLiteral("q"), linesOf(count));
    QCOMPARE(f.reply->lines(), count);
    QCOMPARE(f.reply->scrolls(), scrolls);
    QCOMPARE(f.reply->footer(), footer);
    QCOMPARE(f.part("footer")->isVisible(), scrolls);
    // The visible height stops at 252 for 13 lines as for 30; an answer that fits gets its own
    // height.
    if (scrolls)
        QCOMPARE(f.part("answerScroll")->height(), 252.0);
    else
        QCOMPARE(f.part("answerScroll")->height(), f.part("answer")->implicitHeight());
}

void TstTypedReply::copyTwice()
{
    Fixture f(m_engine);
    f.reply->show(QStringLiteral("q"), QStringLiteral("The answer"));
    f.reply->copy();
    QCOMPARE(f.part("copy")->property("text").toString(), QStringLiteral("Copied"));
    // Counted from the first copy, the second falls at 1. The label still reads "Copied" at 1.99
    // and is back to "Copy" at 2.01, so the steps avoid the exact moment of change.
    f.clock.advance(1);
    f.reply->copy();
    f.clock.advance(0.99);
    QCOMPARE(f.reply->copyLabel(), QStringLiteral("Copied"));
    f.clock.advance(0.02);
    QCOMPARE(f.part("copy")->property("text").toString(), QStringLiteral("Copy"));
    QCOMPARE(f.cues.played.count(SoundCues::Cue::tick), 2);
    QCOMPARE(f.clipboard.size(), 2);
}

void TstTypedReply::readAloudSwitch()
{
    Fixture f(m_engine);
    f.reply->show(QStringLiteral("q"), QStringLiteral("a"));
    QVERIFY(!f.reply->readAloud());
    QCOMPARE(f.part("replyCard")->property("kind").toString(), QStringLiteral("Reply"));
    f.reply->toggleReadAloud();
    // Read from the preferences rather than from reply, which shows that the switch is stored. The
    // open card follows without another show().
    QVERIFY(f.preferences.boolValue(QStringLiteral("readTypedAnswers")));
    QCOMPARE(f.part("replyCard")->property("kind").toString(), QStringLiteral("Reply · reading aloud"));
    QCOMPARE(f.reply->markState(), QStringLiteral("speaking"));
    f.reply->toggleReadAloud();
    QVERIFY(!f.preferences.boolValue(QStringLiteral("readTypedAnswers")));
    QCOMPARE(f.reply->markState(), QStringLiteral("idle"));
}

QTEST_MAIN(TstTypedReply)
#include "tst_typedreply.moc"
