// The voice switch and the voice grid on a scripted account client: what
// is chosen, what a pick stores and plays, loading by signed-in address,
// the popover's voice area, the speed, and voice names that stay text.

#include "FakeCloud.h"
#include "QuickItems.h"
#include "TempDataFolder.h"

#include "onboarding/AccountViews.h"
#include "onboarding/VoiceChoice.h"
#include "onboarding/VoiceListModel.h"
#include "store/Store.h"
#include "kit/SignalWait.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Drives VoiceChoice, VoiceListModel and two QML views with a cloud whose answers the tests
// script. A model loads its list from that cloud through the event loop, so the tests wait for its
// signals or poll; a pick goes into the shared store's elevenVoiceID and asks AccountViews to stop
// or play a sample. Both the store and AccountViews are shared by the whole process, so init()
// sets the voice and the sample hooks afresh and cleanup() takes the hooks away. The plugin
// imports link the QML modules in statically, which the last test needs to create its views.
Q_IMPORT_QML_PLUGIN(Vimsel_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;
using test::findItem;

namespace {

// A null preview leaves previewURL unset, which is how a voice without a sample is made.
CloudVoice voice(const char* id, const char* name, const char* preview = nullptr, const char* description = "")
{
    CloudVoice made{QString::fromUtf8(id), QString::fromUtf8(name), QString::fromUtf8(description), std::nullopt};
    if (preview)
        made.previewURL = QUrl(QString::fromUtf8(preview));
    return made;
}

// "ava" at the end is the list's default voice. "Cy" has neither preview nor description, for the
// cases where a pick plays nothing and a card has to fill in its own detail.
CloudVoiceList threeVoices()
{
    return {{voice("ava", "Ava", "https://s.test/ava.mp3", "Warm"), voice("bo", "Bo", "https://s.test/bo.mp3"),
             voice("cy", "Cy")},
            QStringLiteral("ava")};
}

CloudAccount account(const char* email, std::optional<QString> provider = QStringLiteral("elevenlabs"))
{
    return CloudAccount{QString::fromUtf8(email), std::move(provider)};
}

} // namespace

// Holds every voice request until the test lets them answer.
class Gate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

// Lets two loads overlap. A call takes its number before it waits, so the answers go by the order
// of the requests and not by the order in which they wake: the first gets answers[0], the second
// answers[1]. A call beyond the list fails as signed out. One opened() releases the calls waiting
// at that moment.
class HeldVoices : public test::FakeCloud {
public:
    QList<CloudResult<CloudVoiceList>> answers;
    int calls = 0;
    Gate gate;

    QCoro::Task<CloudResult<CloudVoiceList>> fetchVoices() override
    {
        const int call = calls++;
        co_await waitForSignal(&gate, &Gate::opened);
        co_return answers.value(call, CloudFailure::signedOut());
    }
};

class TestVoicePickers : public QObject {
    Q_OBJECT

private:
    test::TempDataFolder m_data;
    QQmlEngine m_engine;
    QStringList m_samples;

    // Reads the whole settings, changes one field and writes them back, so the other settings stay
    // as they are.
    static void storeVoice(const QString& id)
    {
        Settings settings = Store::shared().settings();
        settings.elevenVoiceID = id;
        Store::shared().setSettings(settings);
    }
    static QString storedVoice() { return Store::shared().settings().elevenVoiceID; }

private Q_SLOTS:
    void init()
    {
        m_samples.clear();
        AccountViews& views = AccountViews::shared();
        views.stopSample = [this] { m_samples << QStringLiteral("stop"); };
        views.playSample = [this](const QUrl& url) { m_samples << QStringLiteral("play ") + url.fileName(); };
        storeVoice(QString());
    }
    // A fresh AccountViews drops the hooks that hold this object and the pointer to a test's local
    // cloud, neither of which may be used once the test is over.
    void cleanup() { AccountViews::shared() = AccountViews(); }

    void choice_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QString>("name");
        // An empty stored id stands for the list's default, so "ava" is marked although nothing
        // was picked.
        QTest::newRow("default") << "" << QStringList{"ava"} << "Ava";
        QTest::newRow("another") << "bo" << QStringList{"bo"} << "Bo";
        QTest::newRow("the default by its id") << "ava" << QStringList{"ava"} << "Ava";
        // A stored id that the list no longer has marks no card, and the name falls back to
        // "Vimsel" instead of the default voice's.
        QTest::newRow("gone from the list") << "zed" << QStringList{} << "Vimsel";
    }

    void choice()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, chosen);
        QFETCH(QString, name);
        const CloudVoiceList list = threeVoices();
        QStringList marked;
        for (const CloudVoice& each : list.voices) {
            if (VoiceChoice::isChosen(each, list, stored))
                marked << each.id;
        }
        QCOMPARE(marked, chosen);
        QCOMPARE(VoiceChoice::currentName(list, stored), name);
        QCOMPARE(VoiceChoice::currentName(CloudVoiceList{}, stored), QStringLiteral("Vimsel"));
        // The default is stored as an empty string and not as "ava", so the choice goes on
        // following the list's default.
        QCOMPARE(VoiceChoice::storedID(list.voices[0], list), QString());
        QCOMPARE(VoiceChoice::storedID(list.voices[1], list), QStringLiteral("bo"));
        QVERIFY(VoiceChoice::offersNaturalVoices(account("a@b.c")));
        // Of the providers tried here only "elevenlabs" offers the natural voices; another one,
        // none, or no account at all does not.
        QVERIFY(!VoiceChoice::offersNaturalVoices(account("a@b.c", QStringLiteral("openai"))));
        QVERIFY(!VoiceChoice::offersNaturalVoices(account("a@b.c", std::nullopt)));
        QVERIFY(!VoiceChoice::offersNaturalVoices(std::nullopt));
    }

    // Each pick first stops the sample playing; the default stores "".
    void picksStoreAndPlay()
    {
        test::FakeCloud cloud;
        cloud.setAccount(account("ann@example.com"));
        cloud.onFetchVoices.answerWith(threeVoices());
        // Held by pointer so that the test can destroy the grid midway and see what that does to
        // the sample.
        auto grid = std::make_unique<VoiceListModel>(&cloud, &Store::shared());
        QSignalSpy picked(grid.get(), &VoiceListModel::picked);
        // The ids picked below belong to voices that arrive with the load.
        QTRY_VERIFY_WITH_TIMEOUT(!grid->loading(), 20000);
        grid->pick(QStringLiteral("bo"));
        QCOMPARE(storedVoice(), QStringLiteral("bo"));
        grid->pick(QStringLiteral("ava"));
        QCOMPARE(storedVoice(), QString());
        grid->pick(QStringLiteral("cy"));
        // The pick of "cy" is reported like the others although it has no sample to play.
        QCOMPARE(picked.size(), 3);
        // Three picks give three stops but two plays: "bo" and "ava" have a preview, "cy" ends in
        // silence.
        QCOMPARE(m_samples, (QStringList{"stop", "play bo.mp3", "stop", "play ava.mp3", "stop"}));
        QCOMPARE(grid->voices().value(2).toMap().value("chosen").toBool(), true);
        // With no description the card says "Natural", while the plain detail stays empty.
        QCOMPARE(grid->voices().value(2).toMap().value("cardDetail").toString(), QStringLiteral("Natural"));
        QCOMPARE(grid->voices().value(2).toMap().value("detail").toString(), QString());
        // Leaving stops the sample.
        m_samples.clear();
        grid.reset();
        QCOMPARE(m_samples, QStringList{"stop"});
    }

    void gridLoads_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<QList<bool>>("loaded");
        QTest::addColumn<int>("voices");
        // The account below has the "openai" provider, and the grid still fetches: by itself it
        // doesn't go by provider, as the switch does.
        QTest::newRow("voices") << true << true << QList<bool>{true} << 3;
        QTest::newRow("failure") << true << false << QList<bool>{false} << 0;
        QTest::newRow("signed out") << false << true << QList<bool>{false} << 0;
    }

    void gridLoads()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, answers);
        QFETCH(QList<bool>, loaded);
        QFETCH(int, voices);
        test::FakeCloud cloud;
        if (signedIn)
            cloud.setAccount(account("ann@example.com", QStringLiteral("openai")));
        if (answers)
            cloud.onFetchVoices.answerWith(threeVoices());
        VoiceListModel grid(&cloud, &Store::shared());
        QSignalSpy ends(&grid, &VoiceListModel::loaded);
        // True from construction, even when signed out; the end of the load comes later through
        // the event loop, so the spy is in place in time to see it.
        QVERIFY(grid.loading());
        QTRY_COMPARE_WITH_TIMEOUT(ends.size(), 1, 20000);
        QVERIFY(!grid.loading());
        QCOMPARE(ends.value(0).value(0).toBool(), loaded.value(0));
        QCOMPARE(int(grid.voices().size()), voices);
        // Signed out, the load ends without sending a request.
        QCOMPARE(cloud.onFetchVoices.count(), signedIn ? 1 : 0);

        if (!signedIn)
            return;
        // Signing out keeps the cards shown and reports no voices.
        cloud.setAccount(std::nullopt);
        QTRY_COMPARE_WITH_TIMEOUT(ends.size(), 2, 20000);
        QCOMPARE(ends.value(1).value(0).toBool(), false);
        QCOMPARE(int(grid.voices().size()), voices);
    }

    // A load for an address that is no longer signed in writes nothing.
    void newAddressCancelsTheOldLoad()
    {
        HeldVoices cloud;
        cloud.answers = {CloudVoiceList{{voice("old", "Old")}, QString()}, threeVoices()};
        cloud.setAccount(account("ann@example.com"));
        VoiceListModel grid(&cloud, &Store::shared());
        QSignalSpy ends(&grid, &VoiceListModel::loaded);
        // The first load has to be waiting at the gate before the address changes, otherwise there
        // would be nothing to cancel.
        QTRY_COMPARE_WITH_TIMEOUT(cloud.calls, 1, 20000);
        cloud.setAccount(account("bo@example.com"));
        // The second request goes out within the account change itself, without a turn of the
        // event loop.
        QCOMPARE(cloud.calls, 2);
        Q_EMIT cloud.gate.opened();
        // Opening the gate answers both requests, yet a single end is reported and the list is the
        // second answer. The "Old" voice from the first is dropped.
        QTRY_COMPARE_WITH_TIMEOUT(ends.size(), 1, 20000);
        QCOMPARE(grid.list(), threeVoices());
    }

    void switchesVoiceArea_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("provider");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("fetches");
        QTest::newRow("natural voices") << true << "elevenlabs" << true << "voices" << "Ava" << 1;
        // A failed request leaves the area at "loading", so the fetch count is what tells this row
        // from "no provider", where nothing was asked.
        QTest::newRow("request failed") << true << "elevenlabs" << false << "loading" << "Vimsel" << 1;
        QTest::newRow("the other provider") << true << "openai" << true << "openai" << "Vimsel" << 0;
        QTest::newRow("no provider") << true << "" << true << "loading" << "Vimsel" << 0;
        QTest::newRow("signed out") << false << "" << true << "signedOut" << "Vimsel" << 0;
    }

    void switchesVoiceArea()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, provider);
        QFETCH(bool, answers);
        QFETCH(QString, area);
        QFETCH(QString, name);
        QFETCH(int, fetches);
        test::FakeCloud cloud;
        // An empty provider in the table means an account without one, not one whose provider is
        // an empty string.
        if (signedIn)
            cloud.setAccount(account("ann@example.com", provider.isEmpty() ? std::nullopt : std::optional(provider)));
        if (answers)
            cloud.onFetchVoices.answerWith(threeVoices());
        VoiceListModel voices(&cloud, &Store::shared());
        // Set before the event loop runs, because the load that starts there must already know it
        // is for the switch: the "openai" row expects no fetch, where a plain grid makes one.
        voices.setForSwitch(true);
        // Gives the queued load a turn. "loading" may match at once, and the fetches would then be
        // counted before the request was made.
        QTest::qWait(0);
        QTRY_COMPARE_WITH_TIMEOUT(voices.area(), area, 20000);
        QCOMPARE(voices.currentName(), name);
        QCOMPARE(int(cloud.onFetchVoices.count()), fetches);
    }

    void speed()
    {
        test::FakeCloud cloud;
        VoiceListModel voices(&cloud, &Store::shared());
        // German writes a decimal comma, so the texts below also hold that the speed keeps its
        // point in any case.
        QLocale::setDefault(QLocale(QLocale::German));
        // Below the range: 0.2 is raised to 0.7.
        voices.setSpeed(0.2);
        QCOMPARE(voices.speedText(), QStringLiteral("0.7\u00d7"));
        voices.setSpeed(1.34);
        QCOMPARE(voices.speedText(), QStringLiteral("1.3\u00d7"));
        // Rounded to one decimal and the zero kept: 1.04 shows as 1.0, as 1.34 above shows as 1.3.
        voices.setSpeed(1.04);
        QCOMPARE(voices.speedText(), QStringLiteral("1.0\u00d7"));
        QLocale::setDefault(QLocale::c());
    }

    // A voice's name is its own words, tags and all.
    void namesStayText()
    {
        test::FakeCloud cloud;
        cloud.setAccount(account("ann@example.com"));
        cloud.onFetchVoices.answerWith(CloudVoiceList{{voice("x", "<b>x</b>")}, QStringLiteral("x")});
        // The views are created from QML and get no cloud from the test, so it is handed over
        // through the shared AccountViews before they are made.
        AccountViews::shared().cloud = &cloud;
        QQuickWindow window;
        window.resize(400, 300);
        for (const char* type : {"NaturalVoicePicker", "VoiceSwitch"}) {
            QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Onboarding/qml/%1.qml")
                                                        .arg(QLatin1String(type))));
            std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem*>(component.create()));
            QVERIFY2(view, qPrintable(component.errorString()));
            // This sets the visual parent alone; the unique_ptr still owns the view and deletes it
            // at the end of each pass, before the window goes.
            view->setParentItem(window.contentItem());
            view->setSize(QSizeF(380, 190));
            window.show();
            QQuickItem* name = nullptr;
            if (QLatin1String(type) == QLatin1String("VoiceSwitch")) {
                // The label exists before the voices arrive, so its text is polled until the load
                // has filled it in.
                QTRY_COMPARE_WITH_TIMEOUT(findItem(view.get(), QStringLiteral("voiceName"))->property("text").toString(),
                             QStringLiteral("<b>x</b>"), 20000);
                name = findItem(view.get(), QStringLiteral("voiceName"));
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(findItem(view.get(), QStringLiteral("voiceCard_x")), 20000);
                // The card is named after the voice's id, and the label is looked up inside that
                // card.
                name = findItem(findItem(view.get(), QStringLiteral("voiceCard_x")), QStringLiteral("voiceName"));
            }
            QCOMPARE(name->property("text").toString(), QStringLiteral("<b>x</b>"));
            // The text property would read the same if the tags were drawn as bold type; the
            // format is what shows that they aren't.
            QCOMPARE(name->property("textFormat").toInt(), int(Qt::PlainText));
        }
    }
};

QTEST_MAIN(TestVoicePickers)
#include "tst_voicepickers.moc"
