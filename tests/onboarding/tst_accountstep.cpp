// The welcome's sign-in page drawn offscreen on a scripted account client:
// its three faces, the browser sign-in's lines and actions, the code card,
// the slow note on a clock the test moves, the desk cards, and server text
// that must stay plain.

#include "FakeClock.h"
#include "FakeCloud.h"
#include "QuickItems.h"
#include "TempDataFolder.h"

#include "onboarding/AccountStepModel.h"
#include "onboarding/AccountViews.h"
#include "kit/mark/RendersStill.h"
#include "onboarding/CodeSignInModel.h"
#include "onboarding/DeskCardMotion.h"
#include "onboarding/DeskObjectsModel.h"
#include "store/Store.h"

#include <QGuiApplication>
#include <QPolygonF>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// A static QML plugin is linked in only when something refers to it. These two imports do that for
// the modules whose QML types the pages use; without them the types would not be found at run
// time.
Q_IMPORT_QML_PLUGIN(Vimsel_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;
using test::findItem;

namespace {

// Stands in for words from a server. Shown as rich text it would turn into bold type and a live
// link, so the tests compare it character by character.
const QString markup = QStringLiteral("<b>bold</b> <a href=\"https://evil.test\">link</a>");

} // namespace

// Each test gets a fresh cloud, page and window, while the engine, the clock and the shared store
// live on from one test to the next. A test that depends on a setting or a system font therefore
// sets it itself.
class TestAccountStep : public QObject {
    Q_OBJECT

private:
    // Declared first, so it is set up before the other members and goes after them.
    test::TempDataFolder m_data;
    QQmlEngine m_engine;
    std::unique_ptr<test::FakeCloud> m_cloud;
    test::FakeClock m_clock;
    std::unique_ptr<QQuickWindow> m_window;
    // Owns the page even though the window shows it. Declared after the window, so it is destroyed
    // before it.
    std::unique_ptr<QQuickItem> m_page;

    // Loads the named QML file from the resources, puts it in a window of 800 by 560 and shows it.
    // Returns null after logging the QML errors when the page can't be made, so callers wrap it in
    // QVERIFY. State set on the cloud before this call tests what a page finds at its start; state
    // set after it tests how the page follows a change.
    QQuickItem* open(const char* type = "AccountStep")
    {
        QQmlComponent component(
            &m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Onboarding/qml/%1.qml").arg(QLatin1String(type))));
        // The caller owns what create() returns, so it goes straight into the pointer.
        m_page.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!m_page) {
            qWarning() << component.errorString();
            return nullptr;
        }
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(800, 560);
        // The parent item decides only where the page is drawn; ownership stays with m_page.
        m_page->setParentItem(m_window->contentItem());
        m_page->setSize(QSizeF(800, 560));
        m_window->show();
        return m_page.get();
    }
    // Reads the model off the page's own property, so it needs a successful open() first.
    AccountStepModel* model() { return m_page->property("model").value<AccountStepModel*>(); }
    QQuickItem* item(const char* name) { return findItem(m_page.get(), QString::fromLatin1(name)); }
    // An item that was never made counts as not shown. Where it matters that the item doesn't
    // exist at all, the tests check item() instead.
    bool shown(const char* name)
    {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    QString text(const char* name)
    {
        QQuickItem* found = item(name);
        return found ? found->property("text").toString() : QStringLiteral("<none>");
    }
    // Emits the item's clicked signal by name, without a mouse event, so the item's place,
    // visibility and enabled state play no part. A failed QVERIFY here leaves only this helper;
    // the test is marked as failed but runs on.
    void click(const char* name) { QVERIFY(QMetaObject::invokeMethod(item(name), "clicked")); }
    // The code form sits behind a loader: its "item" property holds the form, and the form's
    // "model" property the model. Null while the card is closed, so call it again after reopening
    // the card rather than keeping the pointer.
    CodeSignInModel* form()
    {
        auto* loader = item("codeForm");
        auto* made = loader ? loader->property("item").value<QObject*>() : nullptr;
        return made ? made->property("model").value<CodeSignInModel*>() : nullptr;
    }

private Q_SLOTS:
    // The kit's QML types come through its module's qmldir.
    void initTestCase() { m_engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }
    // Runs before each test, so the cloud and the clock are in the shared views before a page is
    // opened. The new cloud also starts the recorded calls afresh.
    void init()
    {
        m_cloud = std::make_unique<test::FakeCloud>();
        AccountViews::shared().cloud = m_cloud.get();
        AccountViews::shared().clock = &m_clock;
    }
    // Runs after each test, a failed one too. The page goes first, while the window and the cloud
    // it uses still exist; then the shared views drop their pointers, before the next init()
    // replaces the cloud.
    void cleanup()
    {
        m_page.reset();
        m_window.reset();
        AccountViews::shared() = AccountViews();
    }

    // Walks the signed-out page through three states: as first opened, with the code card open,
    // and with a code sent, then closes the card and expects the introduction back.
    void signedOutFace()
    {
        QVERIFY(open());
        QCOMPARE(model()->face(), QStringLiteral("signedOut"));
        QCOMPARE(text("heading"), QStringLiteral("Welcome to Vimsel."));
        QVERIFY(shown("appIcon"));
        QVERIFY(shown("intro"));
        QCOMPARE(text("signIn"), QStringLiteral("Sign in"));
        QVERIFY(item("signIn")->property("primary").toBool());
        QVERIFY(shown("createAccount"));
        QVERIFY(shown("globeLine"));
        QCOMPARE(model()->globeLine(),
                 QStringLiteral("Both buttons open vimsel.test in your browser and bring you straight back here."));
        QVERIFY(shown("useCode"));
        QVERIFY(shown("terms"));
        QCOMPARE(model()->termsPage(), QUrl(QStringLiteral("https://vimsel.test/terms/")));
        QVERIFY(item("termsLink")->isEnabled());
        QVERIFY(!shown("signOut"));
        // The code card and the failure notice are made only when shown.
        QVERIFY(!item("codeCard"));
        QVERIFY(!item("failure"));

        // Opening the code card.
        model()->setUseCode(true);
        QVERIFY(!shown("appIcon"));
        QVERIFY(!shown("globeLine"));
        QVERIFY(!shown("useCode"));
        QCOMPARE(text("signIn"), QStringLiteral("Sign in in the browser"));
        // With the card open the browser button stays but gives up its primary look, and its label
        // now says where it signs in.
        QVERIFY(!item("signIn")->property("primary").toBool());
        QCOMPARE(item("heading")->property("topPadding").toDouble(), 0.0);
        QVERIFY(shown("codeCard"));
        QVERIFY(form());

        // While a code is awaited the introduction goes.
        m_cloud->onStartCodeSignIn.answerWith(std::optional<QString>());
        form()->setEmail(QStringLiteral("ann@example.com"));
        form()->sendCode();
        // The scripted answer doesn't arrive within the call, so the test polls for it.
        QTRY_VERIFY_WITH_TIMEOUT(model()->codeSent(), 20000);
        QVERIFY(!shown("intro"));
        // Hiding the card unloads the form and its model, and the page must forget that a code was
        // sent; otherwise the introduction would stay hidden.
        click("hideCode");
        QVERIFY(!item("codeCard"));
        QVERIFY(!form());
        QVERIFY(!model()->codeSent());
        QVERIFY(shown("intro"));
    }

    void noSiteMeansAPlainTermsLine()
    {
        // With this http address the model offers no terms page, where the default site gives an
        // https one. The link must then be disabled.
        m_cloud->site = QStringLiteral("http://plain.test");
        QVERIFY(open());
        QVERIFY(model()->termsPage().isEmpty());
        QVERIFY(!item("termsLink")->isEnabled());
    }

    // Each row pairs a status text from the cloud with the one line that must show for it. Text
    // matching no known status falls to "otherLine". A failure that gives its reason after
    // "Couldn't finish signing in: " is compact; one that is a whole message is not.
    void browserLines_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("shownItem");
        QTest::addColumn<bool>("compact");
        // A status of a single space still leaves the ordinary hint in place.
        QTest::newRow("hint") << " " << "globeLine" << false;
        QTest::newRow("in browser") << "Finish in your browser. You'll come straight back here." << "inBrowser" << false;
        QTest::newRow("finishing") << "Finishing sign-in\u2026" << "finishing" << false;
        QTest::newRow("loading") << "Signed in. Loading your account\u2026" << "signedInLoading" << false;
        QTest::newRow("other") << "Something else" << "otherLine" << false;
        QTest::newRow("failed with a reason") << "Couldn't finish signing in: That link isn't a Vimsel sign-in link."
                                              << "failure" << true;
        QTest::newRow("failed whole") << "This sign-in link was meant for another Vimsel. Press Sign in again."
                                      << "failure" << false;
    }

    void browserLines()
    {
        QFETCH(QString, status);
        QFETCH(QString, shownItem);
        QFETCH(bool, compact);
        QVERIFY(open());
        m_cloud->setBrowserSignIn(status);
        // Checks all six lines on each row, so a line that fails to give way to another is caught
        // too.
        for (const char* name : {"globeLine", "inBrowser", "finishing", "signedInLoading", "otherLine", "failure"})
            QCOMPARE(shown(name), shownItem == QLatin1String(name));
        // The failure notice exists only while shown, so its property can be read only on the
        // failure rows.
        if (shownItem == "failure")
            QCOMPARE(item("failure")->property("compact").toBool(), compact);
    }

    // The list records each start with true for creating an account and false for signing in.
    // "Open again" and "Try again" repeat the last choice, here true from createAccount; signIn
    // comes last to show that the choice can change back, giving true, true, true, false.
    void browserActions()
    {
        QVERIFY(open());
        click("createAccount");
        m_cloud->setBrowserSignIn(QStringLiteral("Finish in your browser. You'll come straight back here."));
        click("openAgain");
        m_cloud->setBrowserSignIn(QStringLiteral("Couldn't finish signing in: no"));
        click("tryAgain");
        click("signIn");
        QCOMPARE(m_cloud->browserSignInStarts, (QList<bool>{true, true, true, false}));

        m_cloud->setBrowserSignIn(QStringLiteral("Finish in your browser. You'll come straight back here."));
        click("cancel");
        QCOMPARE(m_cloud->browserSignInCancels, 1);
        QVERIFY(shown("globeLine"));
    }

    // Ten seconds of loading without an account bring the slow note; it
    // goes with the loading face.
    void loadingFaceAndTheSlowNote()
    {
        // A token without an account is what puts the page on its loading face.
        m_cloud->setToken(QStringLiteral("tok"));
        QVERIFY(open());
        QCOMPARE(text("heading"), QStringLiteral("You're in."));
        QCOMPARE(text("signedInAs"), QStringLiteral("Signed in"));
        QVERIFY(shown("loadingLine"));
        // The clock moves only when told to: at 9.9 seconds the note is still hidden, and 0.1 more
        // reaches the ten.
        m_clock.advance(9.9);
        QVERIFY(!shown("slowNote"));
        m_clock.advance(0.1);
        QVERIFY(shown("slowNote"));
        click("slowTryAgain");
        QTRY_COMPARE_WITH_TIMEOUT(m_cloud->onRefreshAccount.count(), 1, 20000);
        // Asking for a refresh doesn't clear the note by itself; it stays until the account
        // arrives.
        QVERIFY(model()->slow());

        m_cloud->setAccount(CloudAccount{QStringLiteral("ann@example.com"), std::nullopt});
        QCOMPARE(text("signedInAs"), QStringLiteral("Signed in as ann@example.com"));
        QVERIFY(shown("pressContinue"));
        QVERIFY(!model()->slow());

        click("signOut");
        // Signing out finishes later than the click, so the face is polled.
        QTRY_COMPARE_WITH_TIMEOUT(model()->face(), QStringLiteral("signedOut"), 20000);
        QCOMPARE(m_cloud->signOuts, 1);
        // A later loading phase starts without the note.
        m_cloud->setToken(QStringLiteral("tok"));
        QVERIFY(!shown("slowNote"));
        // Just the new phase's wait is pending. A second one would mean that the earlier loading
        // phase had left its own behind.
        QCOMPARE(m_clock.pendingCount(), size_t(1));
    }

    // Server words show as they are: tags stay text.
    void serverTextStaysPlain()
    {
        m_cloud->setToken(QStringLiteral("tok"));
        QVERIFY(open());
        // The known lead is cut off and the rest becomes the notice's detail, so the detail must
        // equal the markup exactly.
        m_cloud->setBrowserSignIn(QStringLiteral("Signed in, but your account didn't load: ") + markup);
        QVERIFY(shown("failure"));
        QVERIFY(!item("failure")->property("compact").toBool());
        QQuickItem* detail = findItem(item("failure"), QStringLiteral("noticeDetail"));
        QCOMPARE(detail->property("text").toString(), markup);
        // The text property returns the same string however it is drawn, so the format has to be
        // checked as well.
        QCOMPARE(detail->property("textFormat").toInt(), int(Qt::PlainText));
        // With a token present, trying again reloads the account rather than starting another
        // browser sign-in.
        click("tryAgain");
        QTRY_COMPARE_WITH_TIMEOUT(m_cloud->onRefreshAccount.count(), 1, 20000);

        // Back to signed out with no browser status, so that the code form can be tried with a
        // failing answer.
        m_cloud->setToken(std::nullopt);
        m_cloud->setBrowserSignIn(QString());
        m_cloud->onStartCodeSignIn.answerWith(CloudFailure::auth(markup));
        model()->setUseCode(true);
        form()->setEmail(QStringLiteral("ann@example.com"));
        form()->sendCode();
        QTRY_VERIFY_WITH_TIMEOUT(shown("problem"), 20000);
        QQuickItem* lead = findItem(item("problem"), QStringLiteral("noticeLead"));
        QCOMPARE(lead->property("text").toString(), markup);
        QCOMPARE(lead->property("textFormat").toInt(), int(Qt::PlainText));
        QVERIFY(!shown("newCode"));
    }

    // An address handed over for sign-in must open the card and fill the form in both cases:
    // waiting before the page opens, and arriving while the page is open with its card closed. The
    // page takes the address once, leaving none in the cloud.
    void prefillOpensTheCodeCard()
    {
        m_cloud->prefillSignIn(QStringLiteral("ann@example.com"));
        QVERIFY(open());
        QVERIFY(model()->useCode());
        QVERIFY(form());
        QCOMPARE(form()->email(), QStringLiteral("ann@example.com"));
        QVERIFY(!m_cloud->signInPrefill());

        model()->setUseCode(false);
        m_cloud->prefillSignIn(QStringLiteral("bo@example.com"));
        QVERIFY(model()->useCode());
        QCOMPARE(form()->email(), QStringLiteral("bo@example.com"));
    }

    // Both fn choices are named "Right Ctrl" on the card, the same as the right Ctrl key itself.
    void deskCardsNameTheHoldKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("keys");
        QTest::newRow("fn") << int(TriggerKey::fn) << "Right Ctrl";
        QTest::newRow("fn + Ctrl") << int(TriggerKey::fnControl) << "Right Ctrl";
        QTest::newRow("right Alt") << int(TriggerKey::rightOption) << "Right Alt";
        QTest::newRow("right Super") << int(TriggerKey::rightCommand) << "Right Super";
        QTest::newRow("right Ctrl") << int(TriggerKey::rightControl) << "Right Ctrl";
    }

    void deskCardsNameTheHoldKeys()
    {
        QFETCH(int, key);
        QFETCH(QString, keys);
        QVERIFY(open("DeskObjects"));
        // The key changes after the page is open, so the card's text has to follow the store.
        Settings settings = Store::shared().settings();
        settings.triggerKey = TriggerKey(key);
        Store::shared().setSettings(settings);
        const QQuickItem* card = item("deskCard_butter");
        QVERIFY(card);
        QCOMPARE(card->property("text").toString(),
                 QStringLiteral("Hold ") + keys + QStringLiteral(" and speak. Clean text lands where you type."));
        QCOMPARE(card->rotation(), -5.0);
        for (const char* other : {"deskCard_sky", "deskCard_peach", "deskCard_mint"})
            QVERIFY(item(other));
    }

    // Each card's text stays in sight: with the names of the widest keys,
    // in the system font and in a wide one, no later card lies over an
    // earlier card's text. Widening keeps the dictation card to two lines;
    // where that is not enough (the wide font) the cards under it move down
    // and the desk grows.
    void deskCardsKeepTheirTextInSight_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("dictationLines");
        QTest::newRow("Right Ctrl") << int(TriggerKey::fnControl) << QString() << 2;
        QTest::newRow("Right Super") << int(TriggerKey::rightCommand) << QString() << 2;
        QTest::newRow("Right Ctrl in a wide font") << int(TriggerKey::fnControl) << "DejaVu Sans Mono" << 3;
    }

    void deskCardsKeepTheirTextInSight()
    {
        QFETCH(int, key);
        QFETCH(QString, family);
        QFETCH(int, dictationLines);
        // The font belongs to the whole application. The guard puts it back even when a failed
        // check returns early, so later tests don't inherit the wide one.
        const QFont font = QGuiApplication::font();
        const auto restore = qScopeGuard([font] { QGuiApplication::setFont(font); });
        if (!family.isEmpty())
            QGuiApplication::setFont(QFont(family));
        Settings settings = Store::shared().settings();
        settings.triggerKey = TriggerKey(key);
        Store::shared().setSettings(settings);
        QVERIFY(open("DeskObjects"));
        // Maps the four corners one by one, in order around the rectangle, so a tilted card keeps
        // its true outline. An upright bounding box would be larger and report overlaps that
        // aren't there.
        const auto inDesk = [this](QQuickItem* item, const QRectF& rect) {
            QPolygonF polygon;
            for (const QPointF& corner : {rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()})
                polygon << item->mapToItem(m_page.get(), corner);
            return polygon;
        };
        QList<QQuickItem*> cards;
        for (const char* card : {"deskCard_butter", "deskCard_sky", "deskCard_peach", "deskCard_mint"})
            cards << item(card);
        QCOMPARE(cards.first()->property("lineCount").toInt(), dictationLines);
        // Takes the cards in the order listed and compares each with those after it: four cards
        // make 3 + 2 + 1 = 6 pairs. Paper may lie over paper; only an earlier card's text must
        // stay clear.
        for (qsizetype earlier = 0; earlier < cards.size(); ++earlier) {
            QQuickItem* card = cards[earlier];
            // The glyphs, a little inside the text's box.
            const QPolygonF glyphs = inDesk(card, card->property("textBox").toRectF().adjusted(3, 3, -3, -3));
            for (qsizetype later = earlier + 1; later < cards.size(); ++later) {
                QQuickItem* paper = cards[later];
                QVERIFY2(!glyphs.intersects(inDesk(paper, QRectF(0, 0, paper->width(), paper->height()))),
                         qPrintable(card->property("text").toString()));
            }
            // The tilted card's lowest corner counts, so the desk's implicit height must leave
            // room for the rotation too.
            QVERIFY(inDesk(card, QRectF(0, 0, card->width(), card->height())).boundingRect().bottom() <=
                    m_page->implicitHeight());
        }
    }

    // A card takes the pointer as its motion's: under it, it straightens;
    // pressed, it shrinks, and it gives both up when the pointer goes.
    void deskCardsFollowThePointer()
    {
        QVERIFY(open("DeskObjects"));
        // Mouse events are sent through the window, so it has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QQuickItem* card = item("deskCard_mint");
        QVERIFY(card);
        auto* motion = card->property("motion").value<DeskCardMotion*>();
        QVERIFY(motion);
        // In scene coordinates, with the card's tilt and place worked in, as the mouse calls need
        // a point in the window.
        const QPoint middle = card->mapToScene(QPointF(card->width() / 2, card->height() / 2)).toPoint();
        QTest::mouseMove(m_window.get(), middle);
        QTRY_VERIFY_WITH_TIMEOUT(motion->hovered(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(card->rotation(), 0.0, 20000);
        QTest::mousePress(m_window.get(), Qt::LeftButton, {}, middle);
        QVERIFY(motion->pressed());
        QTRY_COMPARE_WITH_TIMEOUT(card->scale(), 0.97, 20000);
        QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, middle);
        QVERIFY(!motion->pressed());
        // Two pixels inside the far corner, away from the card; it must then tilt back to its
        // resting 5 degrees.
        QTest::mouseMove(m_window.get(), QPoint(m_window->width() - 2, m_window->height() - 2));
        QTRY_VERIFY_WITH_TIMEOUT(!motion->hovered(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(card->rotation(), 5.0, 20000);
    }

    // Drives the motion by hand with advance(), with no window or real time, so the values in
    // between can be checked as well.
    void cardMotion()
    {
        DeskCardMotion motion;
        motion.setTilt(-5);
        QCOMPARE(motion.rotation(), -5.0);
        motion.setHovered(true);
        motion.advance(0.1);
        // A spring: part of the way after a tenth of a second, there at rest.
        QVERIFY(motion.rotation() > -5 && motion.rotation() < 0);
        motion.advance(3);
        // The comparison's tolerance is relative, so against 0.0 only an exact zero passes: the
        // spring must land on its target, not just come near it.
        QCOMPARE(motion.rotation(), 0.0);
        QCOMPARE(motion.lift(), 4.0);
        QCOMPARE(motion.shadowOpacity(), 0.28);
        QCOMPARE(motion.scale(), 1.0);
        motion.setPressed(true);
        motion.advance(3);
        QCOMPARE(motion.scale(), 0.97);

        // While pictures render still the pointer changes nothing.
        setRendersStill(true);
        motion.setHovered(false);
        // Switched back before the check, so a failure there can't leave the setting on for later
        // tests.
        setRendersStill(false);
        QVERIFY(motion.hovered());
        // With still rendering off, the same calls count again, and the card returns to its tilt
        // of -5 and its full size.
        motion.setPressed(false);
        motion.setHovered(false);
        motion.advance(3);
        QCOMPARE(motion.rotation(), -5.0);
        QCOMPARE(motion.scale(), 1.0);
    }
};

QTEST_MAIN(TestAccountStep)
#include "tst_accountstep.moc"
