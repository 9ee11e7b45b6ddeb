// The setup interview window against the account API on a loopback peer:
// the plan request's body, a failing server, a reply without JSON, typing
// while the plan is made, and closing the window meanwhile.

#include "CloudFixture.h"
#include "QuickItems.h"

#include "onboarding/SetupInterviewWindow.h"

#include <QJsonArray>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Takes the setup interview window from typed answers to a plan or a failure, with the cloud
// client sending its request to a scripted peer. Each test makes a CloudFixture, stores a token,
// scripts the peer's reply and builds the window with make(), which passes the fixture's cloud on
// as callbacks. Replies arrive through the event loop, so a test waits on the page's flags before
// it reads the title, button and boxes.
Q_IMPORT_QML_PLUGIN(Vimsel_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;
using test::findItem;
using Reply = test::AccountPeer::Reply;

class TestSetupInterviewPeer : public QObject {
    Q_OBJECT

private:
    QQmlEngine m_engine;

    // The callbacks keep a bare pointer to the fixture's cloud, so the fixture must outlive the
    // window. The tests declare it first, which makes it the last to be destroyed.
    std::unique_ptr<SetupInterviewWindow> make(test::CloudFixture& f)
    {
        VimselCloud* cloud = f.cloud.get();
        InterviewStep::Services services;
        services.complete = [cloud](CompletionRequest request) { return cloud->complete(std::move(request)); };
        services.canUseAI = [cloud] { return cloud->canUseAI(); };
        return std::make_unique<SetupInterviewWindow>(m_engine, std::move(services));
    }

    static QString text(QQuickItem* root, const char* name)
    {
        QQuickItem* item = findItem(root, QString::fromLatin1(name));
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }

    // The JSON sits behind a few words of prose, so a plan appears only if the object is picked
    // out of the surrounding text.
    static QString planReply(const char* name)
    {
        return QStringLiteral("Here you go: {\"helper\": {\"name\": \"%1\"}, \"tasks\": [\"Ask\"]}")
            .arg(QLatin1String(name));
    }

private Q_SLOTS:
    // The kit's QML types come through its module's qmldir.
    void initTestCase() { m_engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }
    void theBodyAndThePlanOnScreen()
    {
        test::CloudFixture f;
        f.storeToken();
        // Scripted before makePlan(), since the request may reach the peer as soon as events run.
        f.peer.on("POST", QStringLiteral("/v1/ai/complete"),
                  Reply::json(200, QJsonObject{{"text", planReply("Atlas")}}));
        auto window = make(f);
        window->open();
        QQuickWindow* shown = window->window();
        QVERIFY(shown);
        QCOMPARE(shown->title(), QStringLiteral("A little about you"));
        QCOMPARE(shown->size(), QSize(600, 692));
        // Equal minimum and maximum sizes keep the user from resizing the window.
        QCOMPARE(shown->minimumSize(), shown->maximumSize());
        QQuickItem* root = shown->contentItem();
        QCOMPARE(text(root, "interviewTitle"), QStringLiteral("A little about you."));
        QCOMPARE(text(root, "planButton"), QStringLiteral("Make my starter plan"));

        InterviewStep& page = window->page();
        // Questions 0 and 2 are answered and 1 and 3 left empty, so the request can show what
        // happens to gaps.
        page.setAnswer(0, QStringLiteral("maps"));
        page.setAnswer(2, QStringLiteral("time"));
        QCOMPARE(text(root, "answer0"), QStringLiteral("maps"));
        page.makePlan();
        // Read before events run again, so the reply can't have replaced the waiting label yet.
        QCOMPARE(text(root, "planButton"), QStringLiteral("Making your plan…"));
        QTRY_VERIFY_WITH_TIMEOUT(page.hasPlan(), 10000);
        QCOMPARE(text(root, "interviewTitle"), QStringLiteral("Your starter plan."));
        // The name is wrapped in Unicode isolates, so a right-to-left name can't reorder the rest
        // of the label.
        QCOMPARE(text(root, "planButton"), QStringLiteral("Add \u2068Atlas\u2069"));
        QVERIFY(findItem(root, QStringLiteral("planCard"))->isVisible());
        QVERIFY(!findItem(root, QStringLiteral("answer0")));

        const auto sent = f.peer.requestsTo("POST", QStringLiteral("/v1/ai/complete"));
        QCOMPARE(sent.size(), 1);
        const QJsonObject body = sent[0].json();
        QCOMPARE(body["kind"].toString(), QStringLiteral("ask"));
        QCOMPARE(body["max_tokens"].toInt(), 1200);
        QCOMPARE(body["system"].toString(), starterPlanPrompt());
        QVERIFY(!body.contains(QStringLiteral("image")));
        // The user's text is the last content part of the first message. It holds each answered
        // question with its answer on the next line; the two unanswered questions are left out.
        const QString user = body["messages"][0].toObject()["content"].toArray().last().toObject()["text"].toString();
        QCOMPARE(user, QStringLiteral("What are you working on these days?\nmaps\n"
                                      "Where do you get stuck or slowed down?\ntime"));

        // The second opening shows the same window, centred again.
        shown->setPosition(5, 5);
        window->open();
        QCOMPARE(window->window(), shown);
        QVERIFY(shown->position() != QPoint(5, 5));
    }

    void failures_data()
    {
        // One row fails at the HTTP status, the other succeeds there but has no plan in its text.
        // Both must end in the same notice.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reply");
        QTest::newRow("500") << 500 << QString();
        QTest::newRow("no JSON") << 200 << QStringLiteral("Sorry, I can't do that.");
    }

    void failures()
    {
        QFETCH(int, status);
        QFETCH(QString, reply);
        test::CloudFixture f;
        f.storeToken();
        f.peer.on("POST", QStringLiteral("/v1/ai/complete"),
                  status == 200 ? Reply::json(200, QJsonObject{{"text", reply}})
                                : Reply::json(status, QJsonObject{{"error", "down"}}));
        auto window = make(f);
        window->open();
        InterviewStep& page = window->page();
        page.setAnswer(0, QStringLiteral("maps and more"));
        page.makePlan();
        // Waits for planning to end rather than for a plan, because none arrives here.
        QTRY_VERIFY_WITH_TIMEOUT(!page.planning(), 10000);
        QVERIFY(page.failed());
        QVERIFY(!page.hasPlan());
        // A failure must not cost the user their words: the answer is checked in the page's state
        // here and in the box below.
        QCOMPARE(page.answers().first(), QStringLiteral("maps and more"));
        QQuickItem* root = window->window()->contentItem();
        QQuickItem* notice = findItem(root, QStringLiteral("planFailure"));
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->property("lead").toString(), QStringLiteral("I couldn't make a plan just now."));
        QCOMPARE(text(root, "answer0"), QStringLiteral("maps and more"));
    }

    // Typing while the plan is made keeps the boxes open; closing the
    // window meanwhile and opening it later shows the plan that arrived.
    void typingAndClosingWhileThePlanIsMade()
    {
        test::CloudFixture f;
        f.storeToken();
        // The delay holds the reply back long enough to type and close the window while the
        // request is still open.
        f.peer.on("POST", QStringLiteral("/v1/ai/complete"),
                  Reply::json(200, QJsonObject{{"text", planReply("Atlas")}}).withDelay(300));
        auto window = make(f);
        window->open();
        InterviewStep& page = window->page();
        page.setAnswer(0, QStringLiteral("maps"));
        page.makePlan();
        QCOMPARE(page.footNote(), QStringLiteral("The four boxes stay editable. A new plan replaces this one only "
                                                 "when you press the button again."));
        page.setAnswer(1, QStringLiteral("more clients"));
        // Closing only hides the window. The page and its request live on, so the plan can still
        // arrive.
        window->window()->close();
        QVERIFY(!window->window()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(page.hasPlan(), 10000);
        // Typing during the wait keeps the page in editing, so the new plan doesn't take the boxes
        // away.
        QVERIFY(page.editing());
        // madeFrom() holds the answers as they were when makePlan() was called, so the text typed
        // later in box 1 is missing from it.
        QCOMPARE(page.madeFrom(), (QStringList{"maps", "", "", ""}));
        QCOMPARE(page.editLink(), QStringLiteral("Cancel"));
        window->open();
        QQuickItem* root = window->window()->contentItem();
        QCOMPARE(text(root, "interviewTitle"), QStringLiteral("Your starter plan."));
        QCOMPARE(text(root, "answer1"), QStringLiteral("more clients"));
        // While editing, the button offers another plan instead of adding the one that arrived.
        QCOMPARE(text(root, "planButton"), QStringLiteral("Make a new plan"));
    }
};

QTEST_MAIN(TestSetupInterviewPeer)
#include "tst_setupinterviewpeer.moc"
