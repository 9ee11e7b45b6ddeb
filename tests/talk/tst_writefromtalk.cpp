#include "FakeDisplayList.h"
#include "FakeScreenCapture.h"

#include "speech/DescribedError.h"
#include "talk/WriteFromTalk.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QTest>

using namespace vimsel;
using State = AssistantController::State;

namespace {

struct Bench {
    test::FakeScreenCapture capture;
    test::FakeDisplayList displays;
    TalkScreenshot shots{{&capture, &displays, 1, {}, {}}};
    std::optional<ScreenTargets::App> app = ScreenTargets::App{3, 40, QStringLiteral("thunderbird"), QStringLiteral("Mail")};
    bool signedIn = true;
    bool preview = false;
    QString thread;
    QString draft = QStringLiteral("Sounds good, see you at 3.");
    bool draftFails = false;
    QStringList messages;
    QStringList inserted;
    QList<WriteFromTalk::Card> cards;
    QStringList startedInserting;  // text|app|title
    QStringList retoned;           // words|thread|draft|tone
    int clears = 0;
    State state;
    std::unique_ptr<WriteFromTalk> writer;

    Bench()
    {
        WriteFromTalk::Services s;
        s.canUseAI = [this] { return signedIn; };
        s.targetApp = [this] { return app; };
        s.setState = [this](State next) { state = next; };
        s.showMessage = [this](QString text) { messages << text; };
        s.clearDrawing = [this] { ++clears; };
        s.screenshot = &shots;
        s.readWindowText = [this](qint64) -> QCoro::Task<QString> { co_return QString(thread); };
        s.focusedWindowTitle = [](qint64) -> QCoro::Task<std::optional<QString>> {
            co_return std::optional<QString>(QStringLiteral("Inbox"));
        };
        s.writeDraft = [this](QString, ScreenShot, QString, std::optional<WriteFromTalk::App>) -> QCoro::Task<QString> {
            if (draftFails)
                throw DescribedError(QStringLiteral("The AI service is busy."));
            co_return QString(draft);  // a copy: the promise moves from what it is given
        };
        s.insertDraft = [this](QString text, std::optional<ScreenTargets::App>, std::optional<QString>) { inserted << text; };
        s.showCard = [this](WriteFromTalk::Card card) { cards << card; };
        s.startInsertingDraft = [this](QString text, std::optional<ScreenTargets::App> target,
                                       std::optional<QString> title) {
            startedInserting << text + u'|' + (target ? target->name : QString()) + u'|' + title.value_or(QString());
        };
        s.retoneDraft = [this](QString words, ScreenShot shot, QString conversation, QString current,
                               QString tone) -> QCoro::Task<std::optional<QString>> {
            retoned << words + u'|' + conversation + u'|' + current + u'|' + tone
                    + (shot.jpeg.isEmpty() ? QStringLiteral("|no shot") : QString());
            co_return QStringLiteral("Yes, 3 works.");
        };
        s.previewDrafts = [this] { return preview; };
        writer = std::make_unique<WriteFromTalk>(s);
    }

    void write()
    {
        auto task = writer->write(QStringLiteral("say yes"));
        QCoro::waitFor(task);
    }
};

} // namespace

class WriteFromTalkTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void insertsOrShowsTheCard_data()
    {
        QTest::addColumn<bool>("preview");
        QTest::addColumn<QString>("thread");
        QTest::addColumn<bool>("card");
        QTest::newRow("no preview, nothing read") << false << QString() << false;
        QTest::newRow("preview") << true << QString() << true;
        QTest::newRow("read the window, no preview") << false << QStringLiteral("Are you free at 3?") << true;
    }

    void insertsOrShowsTheCard()
    {
        QFETCH(bool, preview);
        QFETCH(QString, thread);
        QFETCH(bool, card);
        Bench bench;
        bench.preview = preview;
        bench.thread = thread;
        bench.write();
        QCOMPARE(bench.cards.size(), card ? 1 : 0);
        QCOMPARE(bench.inserted.size(), card ? 0 : 1);
        QCOMPARE(bench.clears, 1);
        QCOMPARE(bench.capture.requests.size(), 1);
        QCOMPARE(bench.capture.requests[0].size, QSize(1512, 982));
        if (card) {
            QCOMPARE(bench.cards[0].title, QStringLiteral("Draft \u00b7 Mail"));
            QCOMPARE(bench.cards[0].text, bench.draft);
            QCOMPARE(bench.state, State::idle());
        }
    }

    // The card inserts its current text into the window the draft was for,
    // and rewrites it from the same words, screenshot and conversation.
    void theCardsActionsKeepTheConversation()
    {
        Bench bench;
        bench.thread = QStringLiteral("Are you free at 3?");
        bench.write();
        QCOMPARE(bench.cards.size(), 1);
        const WriteFromTalk::Card card = bench.cards[0];
        QCOMPARE(card.appName, std::optional<QString>(QStringLiteral("Mail")));
        QCOMPARE(card.display, QRect(0, 0, 1512, 982));
        card.insert(QStringLiteral("Edited."));
        QCOMPARE(bench.startedInserting, QStringList{QStringLiteral("Edited.|Mail|Inbox")});
        auto retone = card.retone(QStringLiteral("Shorter"), QStringLiteral("Edited."));
        QCOMPARE(QCoro::waitFor(retone), std::optional<QString>(QStringLiteral("Yes, 3 works.")));
        QCOMPARE(bench.retoned, QStringList{QStringLiteral("say yes|Are you free at 3?|Edited.|Shorter")});
        // Once write mode is gone the actions do nothing.
        bench.writer.reset();
        card.insert(QStringLiteral("Late."));
        auto late = card.retone(QStringLiteral("Shorter"), QStringLiteral("Late."));
        QCOMPARE(QCoro::waitFor(late), std::optional<QString>());
        QCOMPARE(bench.startedInserting.size(), 1);
    }

    void failures()
    {
        Bench signedOut;
        signedOut.signedIn = false;
        signedOut.write();
        QCOMPARE(signedOut.messages.size(), 1);
        QVERIFY(signedOut.capture.requests.isEmpty());

        Bench noScreen;
        noScreen.capture.error = QStringLiteral("The screen could not be read.");
        noScreen.write();
        QCOMPARE(noScreen.messages, QStringList{QStringLiteral("The screen could not be read.")});
        QCOMPARE(noScreen.clears, 1);

        Bench empty;
        empty.draft.clear();
        empty.write();
        QCOMPARE(empty.messages, QStringList{QStringLiteral("I couldn't write that")});

        Bench busy;
        busy.draftFails = true;
        busy.write();
        QCOMPARE(busy.messages, QStringList{QStringLiteral("The AI service is busy.")});
        QVERIFY(busy.inserted.isEmpty());
    }

    void cardTitles()
    {
        QCOMPARE(WriteFromTalk::cardTitle(std::nullopt), QStringLiteral("Draft \u00b7 reply"));
        QCOMPARE(WriteFromTalk::cardTitle(ScreenTargets::App{1, 2, "x", ""}), QStringLiteral("Draft \u00b7 reply"));
    }
};

QTEST_MAIN(WriteFromTalkTest)
#include "tst_writefromtalk.moc"
