// Every body read from an MCP server or an authorization server, against a
// peer that streams for ever, sends 2 GiB or drips: the reading stops at its
// cap or its deadline, the client's memory grows by a few MiB at most, and
// the peer sees every connection closed once the call has ended.

#include "FakeClock.h"
#include "HostilePeer.h"
#include "HttpsPeer.h"
#include "Prerequisite.h"
#include "ResidentMemory.h"
#include "connectors/ConnectorTools.h"
#include "connectors/MCPAuthDiscovery.h"
#include "connectors/MCPAuthSession.h"
#include "connectors/MCPAuthTokenManager.h"
#include "connectors/api/MCPAuth.h"
#include "kit/TimeLimit.h"

#include <QCoreApplication>
#include <QTest>

#include <memory>

using namespace vimsel;

namespace {

// How much the client's resident memory may grow while it reads a hostile
// answer: the largest cap (a listing's 4 MiB) and what the network layer
// holds besides, with room for a busy machine; unbounded reading took
// gigabytes. The figures themselves: bench_hostilepeers.
constexpr qint64 growthLimitKiB = 48 * 1024;

// What one client call ended with, as a word for the table.
struct Ended {
    bool done = false;
    QString failure;
};

QString failureWord(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ConnectorTools::Failure& failure) {
        return failure.kind() == ConnectorTools::Failure::Kind::invalidResponse ? QStringLiteral("invalid response")
                                                                                 : QStringLiteral("request failed");
    } catch (const MCPAuth::Failure& failure) {
        return failure.description();
    } catch (const TimeoutError&) {
        return QStringLiteral("timed out");
    } catch (const ConnectorTools::TransportError& failure) {
        return failure.error() == QNetworkReply::TimeoutError ? QStringLiteral("timed out")
                                                               : QStringLiteral("transport");
    } catch (...) {
        return QStringLiteral("unexpected error");
    }
}

} // namespace

class TestHostilePeers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cappedAnswers_data();
    void cappedAnswers();
    void drippingAnswers_data();
    void drippingAnswers();
    void slowListingsLeaveNoSocketOpen();

private:
    // Runs `client` against the peer's `mode` answer; its end lands in `ended`.
    QCoro::Task<> call(QString client, QString mode, std::shared_ptr<Ended> ended);
    Ended run(const QString& client, const QString& mode);

    test::HostilePeer m_peer;
    test::FakeClock m_clock;
    bool m_fakeTime = false;
};

void TestHostilePeers::initTestCase()
{
    if (!m_peer.start())
        VIMSEL_MISSING_PREREQUISITE(qPrintable(m_peer.error()));
    // TLS, the network thread and the JSON reader, set up once before any
    // memory is counted.
    for (const char* client : {"listing", "token", "discovery", "registration"})
        QVERIFY(run(QString::fromLatin1(client), QStringLiteral("missing")).done);
}

QCoro::Task<> TestHostilePeers::call(QString client, QString mode, std::shared_ptr<Ended> ended)
{
    platform::Clock* clock = m_fakeTime ? static_cast<platform::Clock*>(&m_clock) : nullptr;
    // Arguments made before each co_await: GCC 12 destroys temporaries
    // inside a co_await expression twice.
    const QUrl server(m_peer.url(QStringLiteral("mcp/") + mode));
    try {
        if (client == u"listing") {
            ConnectorTools::Services services;
            services.clock = clock;
            services.ssl = test::HttpsPeer::clientConfiguration();
            ConnectorTools tools(services);
            co_await tools.listTools(server, std::nullopt);
        } else if (client == u"token") {
            MCPAuthTokenManager::Services services;
            services.ssl = test::HttpsPeer::clientConfiguration();
            services.clock = clock;
            MCPAuthTokenManager tokens(services);
            const QUrl endpoint(m_peer.url(QStringLiteral("token/") + mode));
            const QList<QPair<QString, QString>> parameters{
                {QStringLiteral("grant_type"), QStringLiteral("refresh_token")}};
            co_await tokens.requestToken(endpoint, parameters);
        } else if (client == u"discovery") {
            MCPAuthSession session(test::HttpsPeer::clientConfiguration(), {}, clock);
            co_await MCPAuthDiscovery::discover(server, session);
        } else {
            MCPAuthSession session(test::HttpsPeer::clientConfiguration(), {}, clock);
            const QUrl endpoint(m_peer.url(QStringLiteral("register/") + mode));
            const QString redirect = QStringLiteral("http://127.0.0.1:1/callback");
            co_await MCPAuthDiscovery::registerClient(endpoint, redirect, session);
        }
    } catch (...) {
        ended->failure = failureWord(std::current_exception());
    }
    ended->done = true;
}

Ended TestHostilePeers::run(const QString& client, const QString& mode)
{
    auto ended = std::make_shared<Ended>();
    call(client, mode, ended);
    (void)QTest::qWaitFor([&] { return ended->done; }, 60000);
    return *ended;
}

void TestHostilePeers::cappedAnswers_data()
{
    QTest::addColumn<QString>("client");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("failure");
    const QList<std::pair<const char*, const char*>> clients{
        {"listing", "invalid response"},
        {"token", "The authorization server returned an invalid token response."},
        {"discovery", "This MCP server did not advertise an authorization server."},
        {"registration", "The authorization server refused to register Vimsel."},
    };
    for (const char* mode : {"endless-json", "endless-events", "huge", "huge-unsaid"}) {
        for (const auto& [client, failure] : clients)
            QTest::addRow("%s, %s", client, mode)
                << QString::fromLatin1(client) << QString::fromLatin1(mode) << QString::fromLatin1(failure);
    }
}

void TestHostilePeers::cappedAnswers()
{
    QFETCH(QString, client);
    QFETCH(QString, mode);
    QFETCH(QString, failure);
    Ended ended;
    const qint64 growth = test::residentGrowthKiB([&] { ended = run(client, mode); });
    QVERIFY2(ended.done, "the call did not end");
    QCOMPARE(ended.failure, failure);
    QVERIFY2(growth < growthLimitKiB, qPrintable(QStringLiteral("grew by %1 KiB").arg(growth)));
    qInfo("%s: resident memory grew by %lld KiB", QTest::currentDataTag(), static_cast<long long>(growth));
    QVERIFY2(m_peer.waitUntilAllClosed(), "a connection stayed open");
}

void TestHostilePeers::drippingAnswers_data()
{
    QTest::addColumn<QString>("client");
    // The request that drips, and the deadline it has.
    QTest::addColumn<int>("request");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("failure");
    QTest::newRow("listing") << "listing" << 1 << ConnectorTools::listingSeconds << "timed out";
    QTest::newRow("token") << "token" << 1 << MCPAuthTokenManager::exchangeSeconds
                           << "The authorization server did not answer the token request in time.";
    // The probe reads only the head; the first metadata document drips.
    QTest::newRow("discovery") << "discovery" << 2 << MCPAuthSession::resourceSeconds
                               << "This MCP server did not advertise an authorization server.";
    QTest::newRow("registration") << "registration" << 1 << MCPAuthSession::resourceSeconds
                                  << "The authorization server refused to register Vimsel.";
}

// A peer that sends its head and then a byte every so often is never
// silent for long: only the whole-exchange deadline, on the test's clock,
// ends the reading.
void TestHostilePeers::drippingAnswers()
{
    QFETCH(QString, client);
    QFETCH(int, request);
    QFETCH(double, seconds);
    QFETCH(QString, failure);
    m_fakeTime = true;
    const int before = m_peer.requests();
    auto ended = std::make_shared<Ended>();
    call(client, QStringLiteral("drip"), ended);
    QVERIFY2(m_peer.waitForRequests(before + request), "the dripping request never arrived");
    QVERIFY(!ended->done && m_peer.openConnections() > 0);
    // Half a second short of the deadline the call still reads.
    m_clock.advance(seconds - 0.5);
    for (int turn = 0; turn < 10; ++turn)
        QCoreApplication::processEvents();
    QVERIFY(!ended->done);
    m_clock.advance(1);
    QVERIFY2(QTest::qWaitFor([&] { return ended->done; }, 30000), "the deadline did not end the call");
    m_fakeTime = false;
    QCOMPARE(ended->failure, failure);
    QVERIFY2(m_peer.waitUntilAllClosed(), "a connection stayed open past its deadline");
}

// One listing after another against a dripping server, each ended by its
// deadline: none leaves its connection behind.
void TestHostilePeers::slowListingsLeaveNoSocketOpen()
{
    m_fakeTime = true;
    for (int i = 0; i < 5; ++i) {
        const int before = m_peer.requests();
        auto ended = std::make_shared<Ended>();
        call(QStringLiteral("listing"), QStringLiteral("drip"), ended);
        QVERIFY(m_peer.waitForRequests(before + 1));
        m_clock.advance(ConnectorTools::listingSeconds + 1);
        QVERIFY(QTest::qWaitFor([&] { return ended->done; }, 30000));
    }
    m_fakeTime = false;
    QVERIFY2(m_peer.waitUntilAllClosed(), qPrintable(QStringLiteral("%1 still open").arg(m_peer.openConnections())));
}

QTEST_GUILESS_MAIN(TestHostilePeers)
#include "tst_hostilepeers.moc"
