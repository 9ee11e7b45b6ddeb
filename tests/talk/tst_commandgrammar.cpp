/*
 * Feeds sentences to TalkCommandGrammar and compares the parsed result, one table row per
 * sentence. parse sorts an utterance into a command or a plain question; guideCommand recognises
 * the words used during a guide and may return nothing. Many rows come in pairs, a phrase that
 * counts and a near miss that must not, so loosening a pattern shows up here. The calls take plain
 * text and share no state between rows.
 */
#include "talk/TalkCommandGrammar.h"

#include <QTest>

using namespace vimsel;
using Kind = TalkCommandGrammar::Command::Kind;
using GuideKind = TalkCommandGrammar::GuideCommand::Kind;

// The data table stores its cells as variants, so QtTest has to know the type before it can be
// used as a column.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(GuideKind)

class CommandGrammarTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void commands_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("material");

        QTest::newRow("agent task") << "Agent, open my mail" << Kind::agent << "open my mail" << "" << false;
        // With no task after it, the word itself is kept as the text, so an agent command isn't
        // left empty. The match is on whole words: "agents are useful" stays a question.
        QTest::newRow("agent alone") << "agent" << Kind::agent << "agent" << "" << false;
        QTest::newRow("hey vim sel agent") << "Hey vim sel agent book a table" << Kind::agent << "book a table"
                                           << "" << false;
        QTest::newRow("agents are useful") << "agents are useful" << Kind::question << "" << "" << false;
        // Without a bar the title is made from the task: its first five words, each capitalised,
        // so "find me a cheap flight to Rome" loses its last two. With a bar, the words before it
        // are the title as spoken, the rest is the task, and withScreenMaterial is set.
        QTest::newRow("job") << "Job research three standing desks" << Kind::backgroundJob
                             << "research three standing desks" << "Research Three Standing Desks" << false;
        QTest::newRow("job title of five words") << "background job find me a cheap flight to Rome"
                                                 << Kind::backgroundJob << "find me a cheap flight to Rome"
                                                 << "Find Me A Cheap Flight" << false;
        QTest::newRow("job with bar") << "Job Desk research | compare three standing desks under 500"
                                      << Kind::backgroundJob << "compare three standing desks under 500"
                                      << "Desk research" << true;
        QTest::newRow("job colon is a question") << "Job: research desks" << Kind::question << "" << "" << false;
        // The phrase has to be the whole utterance, apart from closing punctuation; with more
        // words after it, it is a question.
        QTest::newRow("start over") << "Start over." << Kind::freshStart << "" << "" << false;
        QTest::newRow("new conversation") << "new conversation" << Kind::freshStart << "" << "" << false;
        QTest::newRow("start over with the draft") << "start over with the draft" << Kind::question << "" << ""
                                                   << false;
        QTest::newRow("remember that") << "Remember that I prefer metric units" << Kind::remember
                                       << "I prefer metric units" << "" << false;
        QTest::newRow("remembering") << "remembering things" << Kind::question << "" << "" << false;
        QTest::newRow("write a reply") << "Could you write a reply to this message" << Kind::draftReply << ""
                                       << "" << false;
        QTest::newRow("draft an email") << "draft an email" << Kind::draftReply << "" << "" << false;
        QTest::newRow("reply saying") << "reply saying I'm in" << Kind::draftReply << "" << "" << false;
        QTest::newRow("write a poem") << "write a poem" << Kind::question << "" << "" << false;
        // Both words open a command, and the first one wins: "job" becomes part of the agent's
        // task.
        QTest::newRow("agent before job") << "agent job finder" << Kind::agent << "job finder" << "" << false;
    }

    void commands()
    {
        QFETCH(QString, words);
        QFETCH(Kind, kind);
        const auto command = TalkCommandGrammar::parse(words);
        QCOMPARE(command.kind, kind);
        // Text is compared for these three kinds, title and material for background jobs alone.
        // The empty cells in the other rows are placeholders and not expectations.
        if (kind == Kind::agent || kind == Kind::backgroundJob || kind == Kind::remember) {
            QFETCH(QString, text);
            QCOMPARE(command.text, text);
        }
        if (kind == Kind::backgroundJob) {
            QFETCH(QString, title);
            QFETCH(bool, material);
            QCOMPARE(command.title, title);
            QCOMPARE(command.withScreenMaterial, material);
        }
    }

    void guideCommands_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<int>("kind"); // -1: not a guide command

        QTest::newRow("OK.") << "OK." << false << int(GuideKind::continued);
        QTest::newRow("next") << "next" << false << int(GuideKind::continued);
        // Long sentences aren't taken as commands even when they hold the phrase: "do it for me"
        // counts in 23 characters but not in 45. In the same way, a 61-character sentence ending
        // in "totally lost ok" isn't taken as stuck.
        QTest::newRow("do it for me") << "please do it for me now" << false << int(GuideKind::doIt);
        QTest::newRow("do it, 40 characters")
            << "could you please just do it for me right now?" << false << -1;
        QTest::newRow("stuck") << "I'm stuck" << false << int(GuideKind::stuck);
        QTest::newRow("stuck, 60 characters")
            << "i have been looking for a long while and i am totally lost ok" << false << -1;
        QTest::newRow("skip this step") << "Skip this step." << false << int(GuideKind::skipped);
        QTest::newRow("go back") << "go back" << false << int(GuideKind::back);
        // After the guide has finished, stop and saving a lesson still work, but "next" has no
        // step to go to and gives no command.
        QTest::newRow("stop when finished") << "stop" << true << int(GuideKind::stop);
        QTest::newRow("never mind") << "Never mind!" << false << int(GuideKind::stop);
        QTest::newRow("next when finished") << "next" << true << -1;
        QTest::newRow("save when finished") << "save this as a lesson" << true << int(GuideKind::saveLesson);
        QTest::newRow("a question") << "what is this button" << false << -1;
    }

    void guideCommands()
    {
        QFETCH(QString, words);
        QFETCH(bool, finished);
        QFETCH(int, kind);
        const auto command = TalkCommandGrammar::guideCommand(words, finished);
        // An empty result becomes -1, so one int column covers both outcomes.
        QCOMPARE(command ? int(command->kind) : -1, kind);
    }

    void lessonNames_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("name"); // empty: none

        // The name keeps its capitals but loses the closing punctuation.
        QTest::newRow("called") << "Save this as a lesson called Expense Reports." << "Expense Reports";
        QTest::newRow("no name") << "save it as a lesson" << "";
        QTest::newRow("leading punctuation") << "…¿Save that guide as a lesson named Ölçü Birimleri?"
                                             << "Ölçü Birimleri";
        // "İ" lower-cases to two units: later offsets shift in the lower text.
        QTest::newRow("dotted capital I") << "İİ save this as a lesson called İzmir Trip" << "İzmir Trip";
        // The accent is a separate character in the input, five units for "Café", and comes back
        // composed as four. Names that look the same therefore compare equal.
        QTest::newRow("decomposed accents") << QString::fromUtf8("save it as a lesson named Cafe\u0301 Orders")
                                            << QString::fromUtf8("Caf\u00e9 Orders");
    }

    void lessonNames()
    {
        // The name has to be cut from the words as spoken, with offsets that fit them. In the row
        // with two dotted capitals the lower-cased text is two units longer by then, and using its
        // offset unchanged would give "mir Trip".
        QFETCH(QString, words);
        QFETCH(QString, name);
        const auto command = TalkCommandGrammar::guideCommand(words, false);
        // QVERIFY leaves the function when it fails, so the lines after it can read the command. A
        // missing name and an empty one compare the same here.
        QVERIFY(command);
        QCOMPARE(command->kind, GuideKind::saveLesson);
        QCOMPARE(command->lessonName.value_or(QString()), name);
    }
};

QTEST_GUILESS_MAIN(CommandGrammarTest)
#include "tst_commandgrammar.moc"
