// The connect offer under the notch: when it may show, what it says, its
// answers and how long each refusal lasts, connecting, and its card.

#include "FakeConnectedApps.h"
#include "FakeFileTrash.h"
#include "FakeNotchPresenter.h"
#include "results/AppOffer.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

// Pulls in the plugins of the two QML modules when they are linked statically; without them the
// engine in theCardLoads() could not resolve the card's imports.
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_ResultsPlugin)

using namespace vimsel;

namespace {

// Fills in only the slug and the name; the other fields of App keep their defaults.
ConnectedApps::App app(const QString& slug, const QString& name)
{
    ConnectedApps::App out;
    out.slug = slug;
    out.name = name;
    return out;
}

} // namespace

// One object runs all the tests, so init() rebuilds the state before each. The AppOffer under test
// is made on the first call of offer() and reads m_loaded, m_quiet and m_now through callbacks,
// which lets a test change them halfway and see the next call react.
class TestAppOffer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void shortName_data();
    void shortName();
    void whenItMayShow();
    void itSaysWhatJobsCanDo();
    void notTodaySnoozesForADay();
    void dontAskAgainIsForGood();
    void badSnoozesAreIgnored();
    void connectingOpensTheSignIn();
    void aFailedConnectOffersTryAgain();
    void theLayoutFollowsTheButtonText();
    void theCardLoads_data();
    void theCardLoads();

private:
    AppOffer& offer();

    QTemporaryDir m_folder;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<test::FakeFileTrash> m_trash;
    std::unique_ptr<Store> m_store;
    test::FakeNotchPresenter m_notch;
    std::unique_ptr<test::FakeConnectedApps> m_apps;
    bool m_loaded = true;
    bool m_quiet = false;
    // The offer's clock: tests move it forward by hand instead of waiting.
    QDateTime m_now;
    // Declared last so that it is destroyed first, before the objects it holds plain pointers to.
    std::unique_ptr<AppOffer> m_offer;
};

void TestAppOffer::init()
{
    // The old offer and store go before anything they were built on is replaced below; otherwise
    // they would briefly refer to destroyed preferences.
    m_offer.reset();
    m_store.reset();
    // The folder is shared by the whole run, so both files are removed before Preferences and
    // Store open there; a snooze or refusal saved by one test would otherwise silence the offer in
    // the next.
    QFile::remove(m_folder.filePath(QStringLiteral("settings.json")));
    QFile::remove(m_folder.filePath(QStringLiteral("preferences.conf")));
    m_preferences = std::make_unique<Preferences>(m_folder.filePath(QStringLiteral("preferences.conf")));
    m_trash = std::make_unique<test::FakeFileTrash>(m_folder.path());
    m_store = std::make_unique<Store>(m_folder.path(), Store::Services{*m_preferences, *m_trash, false});
    m_notch = test::FakeNotchPresenter();
    m_apps = std::make_unique<test::FakeConnectedApps>();
    // The account's catalog. It leaves out "slack", which whenItMayShow() relies on.
    m_apps->apps = {app(QStringLiteral("googlesheets"), QStringLiteral("Google Sheets")),
                   app(QStringLiteral("notion"), QStringLiteral("Notion"))};
    m_loaded = true;
    m_quiet = false;
    m_now = QDateTime(QDate(2026, 5, 4), QTime(9, 0), Qt::UTC);
}

void TestAppOffer::cleanup()
{
    // The offer holds a plain pointer to the store, so it has to go first.
    m_offer.reset();
    m_store.reset();
}

AppOffer& TestAppOffer::offer()
{
    // Built once per test and then reused, so a card shown by one call is still there for the
    // next. Anything a test wants in place before construction must be set before its first
    // offer() call.
    if (!m_offer) {
        AppOffer::Services services;
        services.notch = &m_notch;
        services.apps = m_apps.get();
        services.store = m_store.get();
        services.preferences = m_preferences.get();
        services.accountLoaded = [this] { return m_loaded; };
        services.stayQuiet = [this] { return m_quiet; };
        services.now = [this] { return m_now; };
        m_offer = std::make_unique<AppOffer>(services);
    }
    return *m_offer;
}

void TestAppOffer::shortName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // A leading maker name is dropped only when something follows it: "Google Calendar" becomes
    // "Calendar", but "Google" alone stays. "Hugging Face" shows that the first of two words is
    // not simply cut off.
    QTest::newRow("maker first") << "Google Calendar" << "Calendar";
    QTest::newRow("two words after the maker") << "Microsoft Outlook Mail" << "Outlook Mail";
    QTest::newRow("one word") << "Notion" << "Notion";
    QTest::newRow("maker alone") << "Google" << "Google";
    QTest::newRow("other two words") << "Hugging Face" << "Hugging Face";
}

void TestAppOffer::shortName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(AppOffer::shortName(name), expected);
}

void TestAppOffer::whenItMayShow()
{
    QVERIFY(offer().shouldOffer(QStringLiteral("googlesheets")));
    QVERIFY(!offer().shouldOffer(QStringLiteral("slack"))); // not in the account's catalog
    // Until the account is loaded, even an app in the catalog is refused.
    m_loaded = false;
    QVERIFY(!offer().shouldOffer(QStringLiteral("googlesheets")));
    m_loaded = true;
    ConnectedApps::Account account;
    account.id = QStringLiteral("acc_1");
    account.slug = QStringLiteral("notion");
    account.status = QStringLiteral("ACTIVE");
    m_apps->connected = {account};
    QVERIFY(!offer().shouldOffer(QStringLiteral("notion")));
    // Only the status changes: the same account blocks the offer while ACTIVE and allows it again
    // once EXPIRED.
    m_apps->connected.first().status = QStringLiteral("EXPIRED");
    QVERIFY(offer().shouldOffer(QStringLiteral("notion")));

    // One card at a time; held back while the app stays quiet.
    offer().show(m_apps->apps.first());
    // Notion was allowed a moment ago, so the Google Sheets card on show is what refuses it.
    QVERIFY(!offer().shouldOffer(QStringLiteral("notion")));
    offer().clear();
    m_quiet = true;
    // Calls show() directly to prove that it checks for quiet itself and does not count on the
    // caller having asked shouldOffer().
    offer().show(m_apps->apps.first());
    QVERIFY(!offer().shown());
    // The one label is from the first show(); the quiet one never reached the notch.
    QCOMPARE(m_notch.labels.size(), 1);
}

void TestAppOffer::itSaysWhatJobsCanDo()
{
    offer().show(m_apps->apps.first());
    QVERIFY(offer().shown());
    // U+2068 and U+2069 isolate the app's name, so a name in a right-to-left script cannot reorder
    // the words around it. The button below uses the short name without them.
    QCOMPARE(m_notch.labels, QStringList{QStringLiteral("Connect \u2068Google Sheets\u2069?")});
    QCOMPARE(m_notch.views, QList<QUrl>{AppOffer::view()});
    QCOMPARE(offer().title(), QStringLiteral("Connect \u2068Google Sheets\u2069?"));
    QCOMPARE(offer().connectTitle(), QStringLiteral("Connect Sheets"));
    QCOMPARE(offer().exampleChips(), (QStringList{QStringLiteral("\u201CAdd this week's numbers\u201D"),
                                                  QStringLiteral("\u201CTotal of the sales sheet?\u201D")}));
    QCOMPARE(offer().trailing(), QStringLiteral("now"));
    QVERIFY(m_notch.life);
    // The notch gets the very life the offer exposes, not a second one that could run out
    // separately.
    QCOMPARE(m_notch.life, offer().life());
}

void TestAppOffer::notTodaySnoozesForADay()
{
    offer().show(m_apps->apps.first());
    offer().notNow();
    QVERIFY(!offer().shown());
    QCOMPARE(m_notch.dismissed, 1);
    // Snoozes are kept in one preference string, a JSON object from slug to the end of the snooze
    // in epoch seconds.
    const QJsonObject saved =
        QJsonDocument::fromJson(m_preferences->stringValue(QString::fromLatin1(AppOffer::snoozesKey)).toUtf8())
            .object();
    QCOMPARE(saved.keys(), QStringList{QStringLiteral("googlesheets")});
    QCOMPARE(qint64(saved.value(QStringLiteral("googlesheets")).toDouble()), m_now.toSecsSinceEpoch() + 86400);
    QVERIFY(!offer().shouldOffer(QStringLiteral("googlesheets")));
    // The end is exclusive: after 86399 seconds the app is still snoozed, and one second later, at
    // exactly 86400, it may be offered.
    m_now = m_now.addSecs(86399);
    QVERIFY(!offer().shouldOffer(QStringLiteral("googlesheets")));
    m_now = m_now.addSecs(1);
    QVERIFY(offer().shouldOffer(QStringLiteral("googlesheets")));

    // The card's own end of life counts as not today; past snoozes go on the next save.
    offer().show(m_apps->apps.at(1));
    // Ends the card from the notch's side, without any answer from the user.
    m_notch.clearAll();
    QVERIFY(!offer().shown());
    offer().show(m_apps->apps.at(1));
    offer().notNow();
    // The googlesheets snooze ended at exactly the current m_now, so this save drops it and only
    // notion remains.
    QCOMPARE(QJsonDocument::fromJson(m_preferences->stringValue(QString::fromLatin1(AppOffer::snoozesKey)).toUtf8())
                 .object()
                 .keys(),
             QStringList{QStringLiteral("notion")});
}

void TestAppOffer::dontAskAgainIsForGood()
{
    offer().show(m_apps->apps.first());
    offer().never();
    // This refusal goes into the store's settings by slug, not among the timed snoozes, so moving
    // the clock a year on does not lift it. Other apps are unaffected.
    QCOMPARE(m_store->settings().declinedAppOffers, QStringList{QStringLiteral("googlesheets")});
    m_now = m_now.addYears(1);
    QVERIFY(!offer().shouldOffer(QStringLiteral("googlesheets")));
    QVERIFY(offer().shouldOffer(QStringLiteral("notion")));
}

void TestAppOffer::badSnoozesAreIgnored()
{
    // One entry is not a number, one is far too large for a time, and one is valid: 1800000000
    // falls in January 2027, after the test's clock. The bad entries are skipped one by one
    // without losing the good one.
    m_preferences->setString(QString::fromLatin1(AppOffer::snoozesKey),
                             QStringLiteral("{\"googlesheets\":\"soon\",\"notion\":1e300,\"slack\":1800000000}"));
    const QHash<QString, QDateTime> snoozes = offer().snoozes();
    QCOMPARE(snoozes.keys(), QStringList{QStringLiteral("slack")});
    QVERIFY(offer().shouldOffer(QStringLiteral("googlesheets")));
    // The offer already exists here, so the empty result also shows that snoozes() reads the
    // preference afresh.
    m_preferences->setString(QString::fromLatin1(AppOffer::snoozesKey), QStringLiteral("not json"));
    QVERIFY(offer().snoozes().isEmpty());
}

void TestAppOffer::connectingOpensTheSignIn()
{
    offer().show(m_apps->apps.first());
    offer().connectApp();
    // The connect finishes asynchronously; the card going away is the sign that it succeeded.
    QTRY_VERIFY_WITH_TIMEOUT(!offer().shown(), 20000);
    QCOMPARE(m_apps->connects.size(), 1);
    QCOMPARE(m_apps->connects.first().slug, QStringLiteral("googlesheets"));
}

void TestAppOffer::aFailedConnectOffersTryAgain()
{
    // Makes the fake refuse to open the sign-in and give the failure text set next.
    m_apps->opens = false;
    m_apps->failure = QStringLiteral("Vimsel Cloud error 503: busy");
    offer().show(m_apps->apps.first());
    offer().connectApp();
    QTRY_VERIFY_WITH_TIMEOUT(offer().failed(), 20000);
    QVERIFY(offer().shown());
    QCOMPARE(offer().failureText(), QStringLiteral("Vimsel Cloud error 503: busy"));
    // The examples and the "now" label give way once the card reports a failure.
    QVERIFY(offer().exampleChips().isEmpty());
    QVERIFY(offer().trailing().isEmpty());
    // The life stopped with the first try: the card waits for an answer.
    QVERIFY(!offer().life());
    m_apps->opens = true;
    offer().connectApp();
    QTRY_VERIFY_WITH_TIMEOUT(!offer().shown(), 20000);
    // The retry from the same card makes a second connect call; the first, failed one is counted
    // as well.
    QCOMPARE(m_apps->connects.size(), 2);
}

void TestAppOffer::theLayoutFollowsTheButtonText()
{
    QVERIFY(AppOffer::answersFitOneRow(QStringLiteral("Connect X")));
    // Forty wide letters overflow the row in any ordinary font, so the result does not hang on
    // exact text metrics.
    QVERIFY(!AppOffer::answersFitOneRow(QStringLiteral("Connect ") + QString(40, u'W')));
}

// The card drawn in a window: whichever layout the name gives, every answer
// lies inside the card, and the card's pixels are there.
void TestAppOffer::theCardLoads_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("short") << "Box";
    QTest::newRow("two rows") << "Google Calendar";
}

void TestAppOffer::theCardLoads()
{
    QFETCH(QString, name);
    // The name under test replaces the whole catalog, under a slug that belongs to no real app.
    m_apps->apps = {app(QStringLiteral("custom"), name)};
    offer().show(m_apps->apps.first());
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, AppOffer::view());
    QVERIFY2(component.status() == QQmlComponent::Ready, qPrintable(component.errorString()));
    // The model is given as an initial property, so the card's bindings find it on their first
    // evaluation. The card is owned here and, declared after the engine, is destroyed before it.
    std::unique_ptr<QObject> card(component.createWithInitialProperties({{"model", QVariant::fromValue(&offer())}}));
    QVERIFY2(card, qPrintable(component.errorString()));
    auto* item = qobject_cast<QQuickItem*>(card.get());
    QVERIFY(item);
    QCOMPARE(item->implicitWidth(), AppOffer::cardWidth);

    QQuickWindow window;
    // Leaves a 20 pixel margin on each side of the card, so the corner pixel compared at the end
    // is plain window background.
    window.resize(int(AppOffer::cardWidth) + 40, int(item->implicitHeight()) + 40);
    item->setParentItem(window.contentItem());
    item->setPosition({20, 20});
    item->setSize({item->implicitWidth(), item->implicitHeight()});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage shot = window.grabWindow();
    QVERIFY(!shot.isNull());
    int buttons = 0;
    // neverInRow and neverBelow are two places for one answer, and only the one that suits the
    // layout is visible. That is why four names are looked up but three buttons counted.
    for (const char* each : {"neverInRow", "notToday", "connect", "neverBelow"}) {
        auto* button = item->findChild<QQuickItem*>(QLatin1String(each));
        QVERIFY2(button, each);
        if (!button->isVisible())
            continue;
        ++buttons;
        // Buttons sit inside nested layouts, so their boxes are mapped to the card's coordinates
        // before being held against its width.
        const QRectF box = button->mapRectToItem(item, QRectF(0, 0, button->width(), button->height()));
        QVERIFY2(box.left() >= 0 && box.right() <= item->width(),
                 qPrintable(QStringLiteral("%1 at %2..%3").arg(QLatin1String(each)).arg(box.left()).arg(box.right())));
        // A button narrower than its implicit width would squeeze its text; half a pixel is
        // allowed for rounding.
        QVERIFY2(box.width() >= button->implicitWidth() - 0.5, each);
    }
    QCOMPARE(buttons, 3);
    // The expected layout comes from answersFitOneRow(), not from the row's name, so the test
    // holds whichever way the machine's fonts turn out. What matters is that the card and the C++
    // side agree.
    QCOMPARE(item->findChild<QQuickItem*>(QStringLiteral("neverInRow"))->isVisible(),
             AppOffer::answersFitOneRow(offer().connectTitle()));
    // The card is drawn: its middle is not the window's empty background.
    QVERIFY(shot.pixelColor(shot.width() / 2, shot.height() / 2) != shot.pixelColor(2, 2));
}

// The card test needs a window and fonts, so this main creates a GUI application.
QTEST_MAIN(TestAppOffer)
#include "tst_appoffer.moc"
