// The sign-in refresh before a request: which connectors it renews, once a
// minute at most, and never holding the caller past the 5 s cut.

#include "AwaitTask.h"
#include "FakeClock.h"
#include "connectors/SignInRefresh.h"

#include <QCoroTimer>
#include <QSet>
#include <QTest>

#include <memory>

using namespace vimsel;

namespace {

// Stands for the token manager's renewal: answers at once, or never until
// its caller stops waiting.
struct TokenManager {
    QStringList asked;
    bool silent = false;
    // Raised from the stop callback, so it counts the renewals that were told to stop, not the
    // coroutines that have ended.
    int stopped = 0;

    std::function<QCoro::Task<std::optional<QString>>(QString, std::stop_token)> hook()
    {
        // The coroutine reads the captured pointer through the closure after each suspension, so
        // whoever stores this function has to keep it until its tasks have ended.
        return [this](QString key, std::stop_token stop) -> QCoro::Task<std::optional<QString>> {
            asked.append(key);
            if (silent) {
                auto latch = std::make_shared<bool>(false);
                // If stop was already requested, the callback runs inside this constructor; the
                // latch is then set before the loop tests it and the loop is skipped.
                std::stop_callback<std::function<void()>> onStop(stop, [this, latch] {
                    ++stopped;
                    *latch = true;
                });
                while (!*latch)
                    co_await QCoro::sleepFor(std::chrono::milliseconds(5));
                co_return std::nullopt;
            }
            co_return QStringLiteral("token");
        };
    }
};

// Two calls give the same name and URL, yet the tests count on their item names and keychain keys
// being different.
Connector connector(bool enabled = true)
{
    Connector out;
    out.name = QStringLiteral("Docs");
    out.url = QStringLiteral("https://mcp.example.com/mcp");
    out.enabled = enabled;
    return out;
}

} // namespace

class TestSignInRefresh : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void renewsOnlyEnabledSignedInConnectors();
    void passesAreAMinuteApart();
    void aListWithoutSignInsKeepsTheStamp();
    void aSilentRenewalIsCutAtFiveSeconds();

private:
    SignInRefresh& refresh();
    void pass(const QList<Connector>& connectors) { test::awaitTask(refresh().refreshSignIns(connectors)); }

    test::FakeClock m_clock;
    TokenManager m_tokens;
    QSet<QString> m_items;
    std::unique_ptr<SignInRefresh> m_refresh;
};

// Dropping the service also drops its minute stamp, so each test starts with a first pass. The
// fake clock is not reset and its time carries over, which is why the tests only ever advance it.
void TestSignInRefresh::init()
{
    m_tokens = TokenManager();
    m_items.clear();
    m_refresh.reset();
}

// Built on first use and then kept for the rest of the test: the minute limit can only show when
// later passes reach the same instance.
SignInRefresh& TestSignInRefresh::refresh()
{
    if (!m_refresh) {
        SignInRefresh::Services services;
        services.clock = &m_clock;
        const QSet<QString>* items = &m_items;
        services.hasItem = [items](const QString& item) { return items->contains(item); };
        services.accessToken = m_tokens.hook();
        m_refresh = std::make_unique<SignInRefresh>(services);
    }
    return *m_refresh;
}

void TestSignInRefresh::renewsOnlyEnabledSignedInConnectors()
{
    const Connector signedIn = connector();
    // This one has a stored sign-in like signedIn, so only its enabled flag can keep it out.
    const Connector disabled = connector(false);
    const Connector tokenOnly = connector();
    Connector local = connector();
    local.command = QStringLiteral("/usr/bin/server");
    m_items = {signedIn.oauthItemName(), disabled.oauthItemName()};
    pass({disabled, tokenOnly, signedIn, local});
    QCOMPARE(m_tokens.asked, QStringList{signedIn.keychainKey()});
}

void TestSignInRefresh::passesAreAMinuteApart()
{
    const Connector one = connector();
    const Connector two = connector();
    m_items = {one.oauthItemName(), two.oauthItemName()};
    pass({one, two});
    QCOMPARE(m_tokens.asked, (QStringList{one.keychainKey(), two.keychainKey()}));

    m_clock.advance(30);
    pass({one, two});
    QCOMPARE(m_tokens.asked.size(), 2);

    // 30 + 31 = 61 s after the first pass, so this one may run. It also shows that the refused
    // pass at 30 s left the stamp alone; otherwise only 31 s would have gone by.
    m_clock.advance(31);
    pass({one});
    QCOMPARE(m_tokens.asked.size(), 3);
}

void TestSignInRefresh::aListWithoutSignInsKeepsTheStamp()
{
    const Connector plain = connector();
    const Connector signedIn = connector();
    m_items = {signedIn.oauthItemName()};
    pass({plain});
    pass({});
    QVERIFY(m_tokens.asked.isEmpty());
    pass({signedIn});
    QCOMPARE(m_tokens.asked, QStringList{signedIn.keychainKey()});
}

void TestSignInRefresh::aSilentRenewalIsCutAtFiveSeconds()
{
    const Connector one = connector();
    m_items = {one.oauthItemName()};
    m_tokens.silent = true;
    bool done = false;
    const QList<Connector> list{one};
    // The lambda captures nothing because its closure dies with this statement while the coroutine
    // runs on. The list is copied into the coroutine, but the flag is a reference and must outlive
    // it.
    auto running = [](SignInRefresh& service, QList<Connector> connectors, bool& finished) -> QCoro::Task<> {
        co_await service.refreshSignIns(std::move(connectors));
        finished = true;
    }(refresh(), list, done);
    QTRY_COMPARE_WITH_TIMEOUT(m_tokens.asked.size(), 1, 20000);
    m_clock.advance(4.9);
    // Turns the event loop in real time, so a cut that came too early would have the chance to set
    // the flag.
    QTest::qWait(20);
    QVERIFY(!done);
    // 4.9 + 0.2 = 5.1 s, just past the cut.
    m_clock.advance(0.2);
    QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(m_tokens.stopped, 1, 20000);
}

QTEST_GUILESS_MAIN(TestSignInRefresh)
#include "tst_signinrefresh.moc"
