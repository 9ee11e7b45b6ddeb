/*
 * Drives the screen-step card and the job notice into each state they can show and checks the QML
 * that results. The first test is data-driven: a row names a state, the test body brings a real
 * request into it, loads the card in a panel and compares texts, visible items and buttons. The
 * second hands a notice a small deck view written to a temporary folder and follows it from load
 * to Escape. Both look items up by object name in the panel's visual tree, so the names in the QML
 * are part of what is tested.
 */
#include "jobs/api/ScreenStepRunner.h"
#include "jobs/JobNotice.h"
#include "jobs/ScreenStepCardLook.h"
#include "jobs/ScreenStepRequest.h"
#include "kit/surface/NotchCardPanel.h"
#include "NotchCardFit.h"

#include "FakeClock.h"

#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// The QML modules are linked in statically; without these imports their plugins are not registered
// and the cards under qrc:/qt/qml fail to load.
Q_IMPORT_QML_PLUGIN(Vimsel_JobsPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;

namespace {

// Stands where the notice expects a voice and discards the words, so the test makes no sound.
class SilentVoice : public NoticeVoice {
public:
    void speak(const QString&) override {}
};

// By the visual tree: a repeater's items are not its QObject children.
QQuickItem* find(QQuickItem* root, const QString& name)
{
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = find(child, name))
            return found;
    }
    return nullptr;
}

QQuickItem* item(const NotchCardPanel& panel, const QString& name)
{
    return find(panel.card(), name);
}

// An item that does not exist counts as not shown, just like a hidden one. The "hidden" lists
// therefore also pass for items the card does not create in that state, and a misspelt name there
// goes unnoticed.
bool shows(const NotchCardPanel& panel, const QString& name)
{
    QQuickItem* found = item(panel, name);
    return found && found->isVisible();
}

QString text(const NotchCardPanel& panel, const QString& name)
{
    QQuickItem* found = item(panel, name);
    return found ? found->property("text").toString() : QString();
}

} // namespace

// Every state of the screen-step card and the notice, drawn offscreen.
class TstJobCards : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void screenStepCard_data();
    void screenStepCard();
    void noticeCard();
};

// Each row's state string selects the branch that screenStepCard() takes. "visible" and "hidden"
// hold object names, while "buttons" holds labels that are looked up as "button:" plus the label,
// so a changed label fails the row.
void TstJobCards::screenStepCard_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("visible");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("no step") << "none" << "" << QStringList() << QStringList{"ask"} << QStringList();
    QTest::newRow("asking") << "asking" << "Just now" << QStringList{"header", "ask", "why", "standingYes"}
                            << QStringList{"failed", "instruction", "note", "settingsProblem"}
                            << QStringList{"Skip", "I'll do it", "Do it for me"};
    QTest::newRow("covered") << "covered" << "Just now" << QStringList{"note"} << QStringList{"standingYes"}
                             << QStringList{"Skip", "I'll do it", "Do it for me"};
    QTest::newRow("working") << "working" << "Vimsel is doing it" << QStringList()
                             << QStringList{"why", "standingYes"} << QStringList{"Skip", "Working…"};
    QTest::newRow("waiting") << "waiting" << "Waiting for you" << QStringList{"instruction"}
                             << QStringList{"why", "standingYes"} << QStringList{"Skip", "Done"};
    QTest::newRow("failed") << "failed" << "Just now" << QStringList{"failed"} << QStringList{"standingYes"}
                            << QStringList{"Skip", "Send Skip again"};
    QTest::newRow("no runner") << "noRunner" << "Just now" << QStringList{"settingsProblem", "openSettings"}
                               << QStringList{"why", "standingYes"} << QStringList{"Skip", "Do it for me", "I'll do it"};
}

void TstJobCards::screenStepCard()
{
    QFETCH(QString, state);
    QFETCH(QStringList, visible);
    QFETCH(QStringList, hidden);
    QFETCH(QStringList, buttons);
    QFETCH(QString, status);
    // Completions are kept here without being called, so a step handed to the runner stays
    // unfinished until the test answers it. That is what holds the "working" state still.
    QList<std::function<void(bool, const QString&)>> calls;
    if (state != u"noRunner")
        setScreenStepRunner([&](const QString&, bool, std::function<void(bool, const QString&)> completion) {
            calls.append(std::move(completion));
        });
    else
        setScreenStepRunner({});
    test::FakeClock clock;
    // Refusing the delivery while skip() is called is what produces the failed card with "Send
    // Skip again".
    bool accept = state != u"failed";
    ScreenStepRequest::Hooks hooks;
    hooks.deliver = [&](const QUuid&, const QString&, const QString&) { return accept; };
    // Declaration order matters: the panel goes first on the way out, then the engine, the look
    // and the request, so nothing is destroyed while something declared after it still refers to
    // it.
    ScreenStepRequest request(clock, hooks);
    ScreenStepCardLook look(request);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    NotchCardPanel panel(engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Jobs/qml/ScreenStepCard.qml")),
                         {{QStringLiteral("model"), QVariant::fromValue(&look)}});
    QVERIFY2(panel.error().isEmpty(), qPrintable(panel.error()));
    if (state == u"none") {
        // With no step to show the card shrinks to 1 by 1, so the width, status and header checks
        // further down do not apply to this row.
        QCOMPARE(panel.fittingSize(), QSizeF(1, 1));
        setScreenStepRunner({});
        return;
    }
    // An earlier step is allowed for half an hour and completed, which calls.last() can do because
    // allow() has already reached the runner. The next request still asks, but shows the note in
    // place of the standing yes.
    if (state == u"covered") {
        Job earlier;
        earlier.title = QStringLiteral("Earlier");
        request.request(earlier, QStringLiteral("Click"), QString());
        request.allow(ScreenStepRequest::Scope::halfHour);
        calls.last()(true, QStringLiteral("ok"));
    }
    Job job;
    job.title = QStringLiteral("Taxes");
    request.request(job, state == u"covered" ? QStringLiteral("Click Send") : QStringLiteral("Click Continue"),
                    QStringLiteral("The form needs it"));
    if (state == u"working")
        request.doIt();
    if (state == u"waiting")
        request.userWillDoIt();
    if (state == u"failed")
        request.skip();
    panel.show();
    // Lets queued events run once after the panel is shown, before sizes and texts are read.
    QTest::qWait(0);
    QCOMPARE(panel.fittingSize().width(), 460.0);
    test::verifyPanelFitsItsCard(panel);
    QCOMPARE(text(panel, QStringLiteral("trailing")), status);
    // U+2068 and U+2069 isolate the title, so a right-to-left title cannot reorder the sentence
    // around it.
    QCOMPARE(text(panel, QStringLiteral("header")), QStringLiteral("\u2068Taxes\u2069 needs one step on your screen:"));
    for (const QString& name : visible)
        QVERIFY2(shows(panel, name), qPrintable(name));
    for (const QString& name : hidden)
        QVERIFY2(!shows(panel, name), qPrintable(name));
    for (const QString& label : buttons)
        QVERIFY2(shows(panel, QStringLiteral("button:") + label), qPrintable(label));
    // Skip stays visible while the step is being done but must not be clickable.
    if (state == u"working")
        QVERIFY(!item(panel, QStringLiteral("button:Skip"))->isEnabled());
    // The runner is held outside this function and its lambda refers to the local list of
    // completions, so it is cleared before that list goes.
    setScreenStepRunner({});
}

// The notice shows the deck view it was handed, on a model made for the
// shown job; Escape closes it and lets the model go.
void TstJobCards::noticeCard()
{
    QTemporaryDir dir;
    QFile view(dir.filePath(QStringLiteral("Deck.qml")));
    QVERIFY(view.open(QIODevice::WriteOnly));
    // The view declares a "look" property for the notice's model to arrive in, and its implicit
    // height of 120 is the figure the card's own height is compared with below.
    view.write("import QtQuick\nItem { objectName: \"deckView\"; property QtObject look; implicitHeight: 120 }\n");
    view.close();
    SilentVoice voice;
    QUuid madeFor;
    JobNotice::Hooks hooks;
    hooks.deckView = QUrl::fromLocalFile(view.fileName());
    // The model is parented to the object the notice passes in, which ties its lifetime to the
    // notice's side and not to this test.
    hooks.makeDeckView = [&](const QUuid& job, std::function<void()>, QObject* parent) {
        madeFor = job;
        auto* model = new QObject(parent);
        model->setObjectName(QStringLiteral("deckModel"));
        return model;
    };
    JobNotice notice(voice, hooks);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    NotchCardPanel panel(engine, JobNotice::view(), {{QStringLiteral("model"), QVariant::fromValue(&notice)}}, true);
    QVERIFY2(panel.error().isEmpty(), qPrintable(panel.error()));
    Job job;
    job.id = QUuid::createUuid();
    job.title = QStringLiteral("Morning paper");
    job.status = Job::Status::done;
    notice.show(job, false);
    QCOMPARE(madeFor, job.id);
    QQuickItem* deck = nullptr;
    // The view may not be there at once, so the lookup is repeated for up to 20 seconds; the
    // assignment inside the condition keeps the item that was found.
    QTRY_VERIFY_WITH_TIMEOUT((deck = item(panel, QStringLiteral("deckView"))), 20000);
    QCOMPARE(deck->property("look").value<QObject*>(), notice.deckModel());
    QCOMPARE(panel.card()->implicitHeight(), 120.0);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sending the key straight to the card works without a focused window.
    QCoreApplication::sendEvent(panel.card(), &escape);
    QVERIFY(!notice.isUp());
    // The notice is down at once, while the model is polled for because it may go only when the
    // event loop runs.
    QTRY_VERIFY_WITH_TIMEOUT(!notice.deckModel(), 20000);
}

// The cards are Qt Quick items, so this test needs the application with a GUI, unlike the other
// job tests.
QTEST_MAIN(TstJobCards)
#include "tst_jobcards.moc"
