// The Account page over the real account client on a loopback peer: the
// refresh line and its generations, sign-out without a network, and a
// failed deletion offering "Try again".

#include "CloudFixture.h"

#include "settingsui/AccountPageModel.h"
#include "settingsui/RelativeDateWords.h"

#include <QSignalSpy>
#include <QTest>

using namespace vimsel;
using namespace vimsel::test;
using Reply = AccountPeer::Reply;

namespace {

// Owns one page model and the clock it reads. Each test declares it after the CloudFixture, so the
// model is destroyed before the account client it points to. The clock closure captures this, so a
// Page must stay where it was built while its model lives.
struct Page {
    CloudFixture& f;
    QDateTime now = QDateTime(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);
    std::unique_ptr<AccountPageModel> model;

    explicit Page(CloudFixture& fixture) : f(fixture) {}

    // Builds the model on the fixture's client and hands back a reference into the unique_ptr. A
    // second call, or resetting model, leaves earlier references dangling.
    AccountPageModel& open()
    {
        AccountPageModel::Inputs in;
        in.cloud = f.cloud.get();
        // Reads the member at each call, so a test ages the page by moving now forward, without
        // waiting or rebuilding the model.
        in.now = [this] { return now; };
        in.relative = [](const QDateTime& moment, const QDateTime& at) {
            // The locale is fixed so that the English words compared below don't depend on the
            // machine's settings.
            return relativeDateWords(moment, at, QStringLiteral("en_US"));
        };
        model = std::make_unique<AccountPageModel>(std::move(in));
        return *model;
    }
};

// The account's answers: /v1/me and DELETE /v1/me with these statuses.
struct Service {
    int me = 200;
    int remove = 200;
    // Holds back GET and DELETE answers alike.
    int delayMs = 0;
};

// Call before opening the page, so that the token is stored and the peer can answer by the time
// the model starts. The handler keeps a reference to service: setting its fields later changes the
// answers to requests that arrive from then on.
void signIn(CloudFixture& f, Service& service)
{
    f.storeToken();
    f.peer.setHandler([&service](const AccountPeer::Request& request) -> std::optional<Reply> {
        if (request.path != QLatin1String("/v1/me"))
            return std::nullopt;
        // Any status but 200 carries this error text, which aFailedDeletionOffersTryAgain looks
        // for in the page's message.
        if (request.method == "DELETE")
            return Reply::json(service.remove, service.remove == 200
                                                   ? QJsonObject{}
                                                   : QJsonObject{{"error", "Deletion is paused for maintenance."}})
                .withDelay(service.delayMs);
        return Reply::json(service.me, service.me == 200 ? QJsonObject{{"email", "ada@example.com"}}
                                                         : QJsonObject{{"error", "db down"}})
            .withDelay(service.delayMs);
    });
}

} // namespace

// No state is shared between tests: each one that needs the account builds its own fixture, page
// and, where signed in, service.
class TestAccountPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void signedOutRefreshesWithoutARequest();
    void signedInShowsTheAddressAndTheRefresh();
    void theLineAgesOnlyWhenRead();
    void theLatestRefreshDecides_data();
    void theLatestRefreshDecides();
    void aFailedRefreshKeepsTheAccount();
    void signingOutWorksWithoutTheService();
    void aFailedDeletionOffersTryAgain();
    void workEndingAfterThePageIsGoneWritesNothing();
    void browserStatusProblems_data();
    void browserStatusProblems();
    void relativeWords_data();
    void relativeWords();
};

void TestAccountPage::signedOutRefreshesWithoutARequest()
{
    CloudFixture f;
    Page page(f);
    AccountPageModel& model = page.open();
    QVERIFY(!model.signedIn());
    QCOMPARE(model.lede(), QStringLiteral("Sign in for Vimsel's AI, natural voices and background jobs."));
    // Waiting for the line first means the refresh has ended when the peer's empty request list is
    // checked.
    QTRY_COMPARE_WITH_TIMEOUT(model.refreshLine(), QStringLiteral("Updated just now"), 20000);
    QVERIFY(f.peer.requests().isEmpty());
}

void TestAccountPage::signedInShowsTheAddressAndTheRefresh()
{
    CloudFixture f;
    Service service;
    signIn(f, service);
    Page page(f);
    AccountPageModel& model = page.open();
    // Read before the event loop has run since open(), so no answer can have been handled yet and
    // the line is still empty.
    QCOMPARE(model.refreshLine(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(model.signedIn(), 20000);
    QCOMPARE(model.lede(), QStringLiteral("Signed in as ada@example.com."));
    QTRY_COMPARE_WITH_TIMEOUT(model.refreshLine(), QStringLiteral("Updated just now"), 20000);
    // Exactly one request: opening the page while signed in must not ask for the account twice.
    QCOMPARE(f.peer.requestsTo("GET", QStringLiteral("/v1/me")).size(), 1);
}

void TestAccountPage::theLineAgesOnlyWhenRead()
{
    CloudFixture f;
    Service service;
    signIn(f, service);
    Page page(f);
    AccountPageModel& model = page.open();
    QTRY_COMPARE_WITH_TIMEOUT(model.refreshLine(), QStringLiteral("Updated just now"), 20000);
    // Attached after the opening refresh, so the signals of that refresh are not counted.
    QSignalSpy changes(&model, &AccountPageModel::changed);
    page.now = page.now.addSecs(59);
    QCOMPARE(model.refreshLine(), QStringLiteral("Updated just now"));
    // 59 s still reads as just now; this one more second makes 60 and turns it into 1 minute. The
    // day added next makes 86,460 s, read as yesterday.
    page.now = page.now.addSecs(1);
    QCOMPARE(model.refreshLine(), QStringLiteral("Updated 1 minute ago"));
    page.now = page.now.addDays(1);
    QCOMPARE(model.refreshLine(), QStringLiteral("Updated yesterday"));
    // The wording changed three times with no signal: the age is worked out when refreshLine() is
    // called.
    QCOMPARE(changes.size(), 0);
}

// In each row the two statuses disagree and the expected line belongs to the second, so a late
// first answer that won would show.
void TestAccountPage::theLatestRefreshDecides_data()
{
    QTest::addColumn<int>("firstStatus");
    QTest::addColumn<int>("secondStatus");
    QTest::addColumn<QString>("line");
    QTest::newRow("slow failure, then success") << 500 << 200 << QStringLiteral("Updated just now");
    QTest::newRow("slow success, then failure") << 200 << 500
                                                << QStringLiteral("Couldn't refresh. Try again in a moment.");
}

void TestAccountPage::theLatestRefreshDecides()
{
    QFETCH(int, firstStatus);
    QFETCH(int, secondStatus);
    QFETCH(QString, line);
    CloudFixture f;
    Service service;
    signIn(f, service);
    Page page(f);
    AccountPageModel& model = page.open();
    QTRY_VERIFY_WITH_TIMEOUT(model.signedIn(), 20000);
    // The opening refresh must be over before the handler is replaced, or its request could be
    // counted as the first of the two.
    QTRY_COMPARE_WITH_TIMEOUT(model.refreshLine(), QStringLiteral("Updated just now"), 20000);

    // The first answer comes only after the second has arrived.
    int asked = 0;
    bool secondAnswered = false;
    f.peer.setHandler([&](const AccountPeer::Request& request) -> std::optional<Reply> {
        if (request.path != QLatin1String("/v1/me"))
            return std::nullopt;
        ++asked;
        // Held for 600 ms, while the second request is answered without delay, so the answers
        // arrive in reverse order.
        if (asked == 1)
            return Reply::json(firstStatus, QJsonObject{{"email", "ada@example.com"}}).withDelay(600);
        secondAnswered = true;
        return Reply::json(secondStatus, QJsonObject{{"email", "ada@example.com"}});
    });
    QSignalSpy changes(&model, &AccountPageModel::changed);
    model.refresh();
    // The first request must have reached the peer before the second refresh starts; otherwise the
    // count could give them each other's answers.
    QTRY_COMPARE_WITH_TIMEOUT(asked, 1, 20000);
    model.refresh();
    QTRY_VERIFY_WITH_TIMEOUT(secondAnswered, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(model.refreshLine(), line, 20000);
    // The first answer lands as well, and changes nothing.
    QTest::qWait(900);
    // The 900 ms wait outlasts the 600 ms delay, so the overtaken answer has had time to arrive.
    QCOMPARE(model.refreshLine(), line);
    QVERIFY(model.signedIn());
}

void TestAccountPage::aFailedRefreshKeepsTheAccount()
{
    CloudFixture f;
    Service service;
    signIn(f, service);
    Page page(f);
    AccountPageModel& model = page.open();
    QTRY_COMPARE_WITH_TIMEOUT(model.refreshLine(), QStringLiteral("Updated just now"), 20000);
    service.me = 500;
    model.refresh();
    QTRY_COMPARE_WITH_TIMEOUT(model.refreshLine(), QStringLiteral("Couldn't refresh. Try again in a moment."), 20000);
    QCOMPARE(model.lede(), QStringLiteral("Signed in as ada@example.com."));
    // A later good refresh puts the time back.
    service.me = 200;
    // Five minutes on, a time kept from the first refresh would read as 5 minutes ago; "just now"
    // shows that the new refresh set it.
    page.now = page.now.addSecs(300);
    model.refresh();
    QTRY_COMPARE_WITH_TIMEOUT(model.refreshLine(), QStringLiteral("Updated just now"), 20000);
}

void TestAccountPage::signingOutWorksWithoutTheService()
{
    CloudFixture f;
    Service service;
    signIn(f, service);
    Page page(f);
    AccountPageModel& model = page.open();
    QTRY_VERIFY_WITH_TIMEOUT(model.signedIn(), 20000);
    // Changed only after sign-in has finished, because that needs the peer's answer.
    f.base = CloudFixture::deadBase();
    model.signOut();
    QTRY_VERIFY_WITH_TIMEOUT(!model.signedIn(), 20000);
    // The stored token must go too, not just the page's signed-in state.
    QCOMPARE(f.token(), std::nullopt);
    QCOMPARE(model.lede(), QStringLiteral("Sign in for Vimsel's AI, natural voices and background jobs."));
}

void TestAccountPage::aFailedDeletionOffersTryAgain()
{
    CloudFixture f;
    Service service;
    signIn(f, service);
    service.remove = 500;
    Page page(f);
    AccountPageModel& model = page.open();
    QTRY_VERIFY_WITH_TIMEOUT(model.signedIn(), 20000);
    QCOMPARE(model.deleteButton(), QStringLiteral("Delete account…"));
    QCOMPARE(model.deleteDetail(), QStringLiteral("Removes the account and everything Vimsel Cloud keeps for it."));
    model.setConfirmDelete(true);
    model.deleteAccount();
    // Checked with no wait: deleteAccount() closes the confirmation itself, before any answer
    // comes.
    QVERIFY(!model.confirmDelete());
    QTRY_VERIFY_WITH_TIMEOUT(!model.deleteError().isEmpty(), 20000);
    QVERIFY2(model.deleteError().contains(QLatin1String("Deletion is paused")), qPrintable(model.deleteError()));
    QCOMPARE(model.deleteDetail(), model.deleteError());
    QCOMPARE(model.deleteButton(), QStringLiteral("Try again"));
    QVERIFY(model.signedIn());
    // A refused deletion leaves the token in place, and the account stays signed in.
    QVERIFY(f.token().has_value());

    // Trying again and succeeding signs out; nothing here is removed.
    service.remove = 200;
    // The retry goes ahead without setting confirmDelete again.
    model.deleteAccount();
    QTRY_VERIFY_WITH_TIMEOUT(!model.signedIn(), 20000);
    QCOMPARE(f.token(), std::nullopt);
}

void TestAccountPage::workEndingAfterThePageIsGoneWritesNothing()
{
    CloudFixture f;
    Service service;
    signIn(f, service);
    service.remove = 500;
    // Long enough that both answers are still pending when the model is destroyed below.
    service.delayMs = 300;
    Page page(f);
    page.open().deleteAccount();
    page.model.reset();
    // Both answers arrive with the page gone; the client still takes its own.
    QTRY_VERIFY_WITH_TIMEOUT(f.cloud->hasAccount(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(f.peer.requestsTo("DELETE", QStringLiteral("/v1/me")).size(), 1, 20000);
    // The peer lists a request before its delayed answer goes out, so this waits past the 300 ms.
    // Nothing is compared afterwards: the test fails if a late answer touches the destroyed model
    // and crashes.
    QTest::qWait(400);
}

// Three messages report a failed sign-in and one only tells the user what to do next; just the
// failures count as problems.
void TestAccountPage::browserStatusProblems_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("problem");
    QTest::newRow("couldn't") << QStringLiteral(
        "Couldn't start a secure sign-in on this computer. Try again, or sign in with a code below.")
                              << true;
    QTest::newRow("didn't load") << QStringLiteral("The sign-in page didn't load.") << true;
    QTest::newRow("foreign link") << QStringLiteral(
        "This sign-in link was meant for another Vimsel. Press Sign in again.") << true;
    QTest::newRow("finish") << QStringLiteral("Finish in your browser. You'll come straight back here.") << false;
}

void TestAccountPage::browserStatusProblems()
{
    QFETCH(QString, status);
    QFETCH(bool, problem);
    QCOMPARE(AccountPageModel::isProblem(status), problem);
}

// The odd seconds show that ages round down: 330 s gives 5 minutes, 10,859 s gives 3 hours, and 15
// days gives 2 weeks.
void TestAccountPage::relativeWords_data()
{
    QTest::addColumn<qint64>("secondsAgo");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("words");
    QTest::newRow("five minutes") << qint64(5 * 60 + 30) << QStringLiteral("en_US") << QStringLiteral("5 minutes ago");
    QTest::newRow("three hours") << qint64(3 * 3600 + 59) << QStringLiteral("en_US") << QStringLiteral("3 hours ago");
    QTest::newRow("a day") << qint64(86400 + 10) << QStringLiteral("en_US") << QStringLiteral("yesterday");
    QTest::newRow("a day, German") << qint64(86400) << QStringLiteral("de_DE") << QStringLiteral("gestern");
    QTest::newRow("two weeks") << qint64(15 * 86400) << QStringLiteral("en_US") << QStringLiteral("2 weeks ago");
}

void TestAccountPage::relativeWords()
{
    QFETCH(qint64, secondsAgo);
    QFETCH(QString, locale);
    QFETCH(QString, words);
    const QDateTime now(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);
    QCOMPARE(relativeDateWords(now.addSecs(-secondsAgo), now, locale), words);
}

// Runs on a QCoreApplication, so these model tests need no display.
QTEST_GUILESS_MAIN(TestAccountPage)
#include "tst_accountpage.moc"
