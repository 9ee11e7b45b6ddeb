// Day suggestions on a clock the test moves: the check slots, never while
// the user is away, never twice, the morning paper, the request and what
// accepting and declining record.

#include "FakeClock.h"
#include "FakeCloud.h"
#include "FakeSessionState.h"
#include "StoreFixture.h"
#include "results/DaySuggestionText.h"
#include "results/DaySuggestionsService.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <QTest>

#include <memory>

using namespace vimsel;

namespace {

QString reply(const QStringList& titles)
{
    QStringList objects;
    for (const QString& title : titles)
        objects.append(QStringLiteral("{\"title\":\"%1\",\"why\":\"Soon\",\"brief\":\"Do it.\",\"source\":\"job\"}")
                           .arg(title));
    return QStringLiteral("[") + objects.join(u',') + u']';
}

QStringList titles(const QList<DaySuggestion>& suggestions)
{
    QStringList out;
    for (const DaySuggestion& suggestion : suggestions)
        out.append(suggestion.title);
    return out;
}

} // namespace

class TestDaySuggestions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void slots_data();
    void slots();
    void dueSlot_data();
    void dueSlot();
    void aDayOfTicks();
    void neverWhileAway_data();
    void neverWhileAway();
    void wakeUsesTheSlotOnce();
    void morningSlot_data();
    void morningSlot();
    void aFailedRequestStillOffersTheMorningPaper();
    void neverMoreThanThree();
    void nothingRunsWithoutJobs();
    void theRequest();
    void storedStateIsStrict();
    void acceptAndDecline();

private:
    DaySuggestionsService& service();
    // Starts the day at `hour`:`minute` local time on `day`.
    void startAt(QDate day, int hour, int minute);
    QDateTime now() const;
    void setCadence(const QString& cadence, bool morningPaper = true);

    std::unique_ptr<test::StoreFixture> m_fixture;
    Preferences* m_preferences = nullptr;
    std::unique_ptr<Store> m_store;
    test::FakeClock m_clock;
    test::FakeSessionState m_session;
    std::unique_ptr<test::FakeCloud> m_cloud;
    QDateTime m_start;
    double m_startClock = 0;
    bool m_agent = true;
    bool m_quiet = false;
    bool m_jobStarts = true;
    QStringList m_jobs;
    QList<CompletionRequest> m_requests;
    QStringList m_replies;
    QList<QList<DaySuggestion>> m_ready;
    std::unique_ptr<DaySuggestionsService> m_service;
};

void TestDaySuggestions::init()
{
    m_service.reset();
    m_store.reset();
    m_fixture = std::make_unique<test::StoreFixture>();
    m_store = m_fixture->open();
    m_preferences = &m_fixture->preferences;
    m_cloud = std::make_unique<test::FakeCloud>();
    m_cloud->token = QStringLiteral("token");
    m_requests.clear();
    m_replies = {reply({QStringLiteral("Draft the notes")})};
    m_cloud->onComplete.answer([this](const CompletionRequest& request) -> CloudResult<QString> {
        m_requests.append(request);
        if (m_replies.isEmpty())
            return CloudFailure::server(500, QStringLiteral("down"));
        return m_replies.size() > 1 ? m_replies.takeFirst() : m_replies.first();
    });
    m_session.isLocked = false;
    m_session.asleep = false;
    m_session.idle = 5;
    m_agent = true;
    m_quiet = false;
    m_jobStarts = true;
    m_jobs.clear();
    m_ready.clear();
    startAt(QDate(2026, 3, 4), 0, 0);
}

void TestDaySuggestions::cleanup()
{
    m_service.reset();
    m_store.reset();
}

DaySuggestionsService& TestDaySuggestions::service()
{
    if (!m_service) {
        DaySuggestionsService::Services services;
        services.preferences = m_preferences;
        services.store = m_store.get();
        services.cloud = m_cloud.get();
        services.clock = &m_clock;
        services.session = &m_session;
        services.now = [this] { return now(); };
        services.findAgent = [this] { return m_agent ? std::optional<QString>(QStringLiteral("/bin/agent")) : std::nullopt; };
        services.startJob = [this](const QString& title, const QString&) {
            if (m_jobStarts)
                m_jobs.append(title);
            return m_jobStarts;
        };
        services.jobs = [] { return QList<Job>(); };
        services.stayQuiet = [this] { return m_quiet; };
        m_service = std::make_unique<DaySuggestionsService>(services);
        m_service->onReady = [this](const QList<DaySuggestion>& ready) { m_ready.append(ready); };
    }
    return *m_service;
}

void TestDaySuggestions::startAt(QDate day, int hour, int minute)
{
    m_start = QDateTime(day, QTime(hour, minute), Qt::LocalTime);
    m_startClock = m_clock.now();
}

QDateTime TestDaySuggestions::now() const
{
    return m_start.addMSecs(qint64((m_clock.now() - m_startClock) * 1000));
}

void TestDaySuggestions::setCadence(const QString& cadence, bool morningPaper)
{
    Settings settings = m_store->settings();
    settings.suggestionCadence = cadence;
    settings.morningPaper = morningPaper;
    m_store->setSettings(settings);
}

void TestDaySuggestions::slots_data()
{
    QTest::addColumn<QString>("cadence");
    QTest::addColumn<bool>("morningPaper");
    QTest::addColumn<QString>("schedule");
    QTest::newRow("once") << "once" << true << "09@540";
    QTest::newRow("three") << "three" << true << "09@540 13@780 17@1020";
    QTest::newRow("anything else") << "weekly" << true << "09@540 13@780 17@1020";
    QTest::newRow("five with the paper") << "five" << true << "morning@300 09@540 12@720 15@900 18@1080";
    QTest::newRow("five without") << "five" << false << "09@540 12@720 15@900 18@1080";
}

void TestDaySuggestions::slots()
{
    QFETCH(QString, cadence);
    QFETCH(bool, morningPaper);
    QFETCH(QString, schedule);
    QStringList found;
    for (const DaySuggestionsService::Slot& slot : DaySuggestionsService::slots(cadence, morningPaper))
        found.append(slot.name + u'@' + QString::number(slot.minuteOfDay));
    QCOMPARE(found.join(u' '), schedule);
}

void TestDaySuggestions::dueSlot_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<QString>("used");
    QTest::newRow("12:59") << QDate(2026, 3, 4) << 12 << 59 << "2026-03-04|09";
    QTest::newRow("13:00") << QDate(2026, 3, 4) << 13 << 0 << "2026-03-04|13";
    QTest::newRow("08:59") << QDate(2026, 3, 4) << 8 << 59 << "";
    QTest::newRow("00:00") << QDate(2026, 3, 4) << 0 << 0 << "";
    // The clocks go forward at 02:00 that night.
    QTest::newRow("a DST day") << QDate(2026, 3, 29) << 9 << 0 << "2026-03-29|09";
    QTest::newRow("late on a DST day") << QDate(2026, 3, 29) << 23 << 59 << "2026-03-29|17";
}

void TestDaySuggestions::dueSlot()
{
    QFETCH(QDate, day);
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(QString, used);
    startAt(day, hour, minute);
    service().start();
    QCOMPARE(service().state().completedSlots.join(u','), used);
    QCOMPARE(m_requests.size(), used.isEmpty() ? 0 : 1);
    QCOMPARE(m_ready.size(), used.isEmpty() ? 0 : 1);
}

// A whole day of 600 s ticks: away from 09:00 to 13:30, the "09" slot is
// lost and "13" runs at the first tick after the user is back.
void TestDaySuggestions::aDayOfTicks()
{
    startAt(QDate(2026, 3, 4), 0, 0);
    service().start();
    QStringList usedAt;
    for (int tick = 0; tick < 144; ++tick) {
        // The state the next tick finds.
        const QTime time = now().addSecs(600).time();
        m_session.isLocked = time >= QTime(9, 0) && time < QTime(13, 30);
        const qsizetype before = m_requests.size();
        m_clock.advance(600);
        if (m_requests.size() > before)
            usedAt.append(now().time().toString(QStringLiteral("HH:mm")));
    }
    QCOMPARE(usedAt, QStringList({QStringLiteral("13:30"), QStringLiteral("17:00")}));
    QCOMPARE(service().state().completedSlots,
             QStringList({QStringLiteral("2026-03-04|13"), QStringLiteral("2026-03-04|17")}));
}

void TestDaySuggestions::neverWhileAway_data()
{
    QTest::addColumn<QString>("away");
    QTest::newRow("locked") << "locked";
    QTest::newRow("asleep") << "asleep";
    QTest::newRow("idle for 2 minutes") << "idle";
    QTest::newRow("quiet") << "quiet";
    QTest::newRow("setting off") << "off";
}

void TestDaySuggestions::neverWhileAway()
{
    QFETCH(QString, away);
    startAt(QDate(2026, 3, 4), 9, 30);
    if (away == QLatin1String("locked"))
        m_session.isLocked = true;
    if (away == QLatin1String("idle"))
        m_session.idle = 120;
    if (away == QLatin1String("quiet"))
        m_quiet = true;
    if (away == QLatin1String("off")) {
        Settings settings = m_store->settings();
        settings.daySuggestions = false;
        m_store->setSettings(settings);
    }
    service().start();
    if (away == QLatin1String("asleep"))
        m_session.sleep();
    m_clock.advance(3 * 600);
    QCOMPARE(m_requests.size(), away == QLatin1String("asleep") ? 1 : 0);
    const QStringList slotsBefore = service().state().completedSlots;

    // Asked for, a sweep runs anyway, without the morning paper or a slot.
    setCadence(QStringLiteral("five"));
    const qsizetype before = m_requests.size();
    QList<DaySuggestion> forced;
    [](DaySuggestionsService& service, QList<DaySuggestion>& out) -> QCoro::Task<> {
        out = co_await service.sweep(true);
    }(service(), forced);
    QCOMPARE(m_requests.size(), before + 1);
    QCOMPARE(titles(forced), QStringList{QStringLiteral("Draft the notes")});
    QCOMPARE(service().state().completedSlots, slotsBefore);
}

void TestDaySuggestions::wakeUsesTheSlotOnce()
{
    startAt(QDate(2026, 3, 4), 8, 0);
    service().start();
    m_session.sleep();
    // Asleep through the morning: no tick uses a slot.
    m_clock.advance(5.5 * 3600);
    QCOMPARE(m_requests.size(), 0);
    m_session.wake();
    m_clock.advance(19);
    QCOMPARE(m_requests.size(), 0);
    m_clock.advance(1);
    QCOMPARE(m_requests.size(), 1);
    QCOMPARE(service().state().completedSlots, QStringList{QStringLiteral("2026-03-04|13")});
    // A second wake in the same slot does nothing.
    m_session.sleep();
    m_session.wake();
    m_clock.advance(600);
    QCOMPARE(m_requests.size(), 1);
}

void TestDaySuggestions::morningSlot_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("07:10") << 7 << 10 << "2026-03-04|morning"
                           << QStringList({"Create today's morning paper", "Draft the notes"});
    QTest::newRow("09:30") << 9 << 30 << "2026-03-04|09" << QStringList{"Draft the notes"};
}

void TestDaySuggestions::morningSlot()
{
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(QString, slot);
    QFETCH(QStringList, offered);
    setCadence(QStringLiteral("five"));
    startAt(QDate(2026, 3, 4), hour, minute);
    service().start();
    QCOMPARE(service().state().completedSlots, QStringList{slot});
    QCOMPARE(m_ready.size(), 1);
    QCOMPARE(titles(m_ready.first()), offered);
}

void TestDaySuggestions::aFailedRequestStillOffersTheMorningPaper()
{
    setCadence(QStringLiteral("five"));
    m_replies.clear();
    startAt(QDate(2026, 3, 4), 6, 0);
    service().start();
    QCOMPARE(titles(service().current()), QStringList{QStringLiteral("Create today's morning paper")});
    // The slot stays used: no retry at the next tick.
    m_clock.advance(600);
    QCOMPARE(m_requests.size(), 1);
    QVERIFY(!service().isSweeping());
}

void TestDaySuggestions::neverMoreThanThree()
{
    setCadence(QStringLiteral("five"));
    m_replies = {reply({"Draft one", "Draft two", "Draft three", "Draft four"})};
    startAt(QDate(2026, 3, 4), 6, 0);
    service().start();
    QCOMPARE(titles(service().current()),
             QStringList({"Create today's morning paper", "Draft one", "Draft two"}));
}

void TestDaySuggestions::nothingRunsWithoutJobs()
{
    startAt(QDate(2026, 3, 4), 10, 0);
    m_agent = false;
    service().start();
    m_cloud->token.reset();
    m_agent = true;
    m_clock.advance(600);
    QList<DaySuggestion> forced{DaySuggestion()};
    [](DaySuggestionsService& service, QList<DaySuggestion>& out) -> QCoro::Task<> {
        out = co_await service.sweep(true);
    }(service(), forced);
    QVERIFY(forced.isEmpty());
    QVERIFY(m_requests.isEmpty());
    QVERIFY(m_ready.isEmpty());
    QVERIFY(service().state().completedSlots.isEmpty());
}

void TestDaySuggestions::theRequest()
{
    startAt(QDate(2026, 3, 4), 10, 0);
    service().start();
    QCOMPARE(m_requests.size(), 1);
    const CompletionRequest& request = m_requests.first();
    QCOMPARE(request.kind, QStringLiteral("suggest"));
    QCOMPARE(request.maxTokens, 900);
    QVERIFY(!request.image && !request.effort && !request.taskID && request.connectors.isEmpty());
    QVERIFY(request.system.startsWith(QStringLiteral("You choose timely, useful work for a background agent on the "
                                                     "user's computer. Return only a JSON array")));
    QVERIFY(request.system.contains(QStringLiteral("or morning.\n\nOnly suggest work")));
    QVERIFY(request.prompt.startsWith(QStringLiteral("Current local time: ")));
}

void TestDaySuggestions::storedStateIsStrict()
{
    const QString key = QString::fromLatin1(DaySuggestionsService::stateKey);
    const QString broken = QStringLiteral("{\"completedSlots\":[]}");
    m_preferences->setString(key, broken);
    startAt(QDate(2026, 3, 4), 8, 0);
    service();
    // Loading writes nothing, also for an unreadable value.
    QCOMPARE(m_preferences->stringValue(key), broken);
    m_service.reset();

    // Old slots are pruned on load but written only at the next save.
    const QString stored = QStringLiteral("{\"completedSlots\":[\"2026-02-01|09\"],\"decisions\":[]}");
    m_preferences->setString(key, stored);
    QVERIFY(service().state().completedSlots.isEmpty());
    QCOMPARE(m_preferences->stringValue(key), stored);
    service().start();
    QCOMPARE(m_preferences->stringValue(key), stored);
    m_clock.advance(3600);
    QCOMPARE(m_preferences->stringValue(key), QStringLiteral("{\"completedSlots\":[\"2026-03-04|09\"],\"decisions\":[]}"));
}

void TestDaySuggestions::acceptAndDecline()
{
    DaySuggestion idea;
    idea.title = QStringLiteral("Draft the notes");
    idea.brief = QStringLiteral("Do it.");
    idea.source = QStringLiteral("job");
    // Not on offer: still starts and is recorded.
    QVERIFY(service().accept(idea));
    QCOMPARE(m_jobs, QStringList{idea.title});
    QCOMPARE(service().state().decisions.size(), 1);
    QVERIFY(service().state().decisions.first().accepted);

    m_jobStarts = false;
    QVERIFY(!service().accept(idea));
    m_jobStarts = true;
    m_agent = false;
    QVERIFY(!service().accept(idea));
    QCOMPARE(service().state().decisions.size(), 1);
    m_agent = true;

    startAt(QDate(2026, 3, 4), 10, 0);
    m_replies = {reply({"Find the venue", "Make slides"})};
    service().start();
    QCOMPARE(service().current().size(), 2);
    service().decline(service().current().first(), true);
    QCOMPARE(titles(service().current()), QStringList{QStringLiteral("Make slides")});
    const DaySuggestionState::Decision last = service().state().decisions.last();
    QVERIFY(!last.accepted && last.never);
    QCOMPARE(last.pattern, QStringLiteral("job|find the venue"));
    // Written through.
    const auto stored = DaySuggestionState::fromJson(
        m_preferences->stringValue(QString::fromLatin1(DaySuggestionsService::stateKey)).toUtf8());
    QVERIFY(stored);
    QCOMPARE(stored->decisions.size(), 2);
}

QTEST_GUILESS_MAIN(TestDaySuggestions)
#include "tst_daysuggestions.moc"
