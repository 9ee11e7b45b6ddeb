// The upcoming meetings of a calendar with 2,000 events in the next 16
// hours, read through the desktop's calendar service in a private session:
// CalendarMeetings::upcomingMeetings beside a bare
// e_cal_client_generate_instances_sync over the same hours. Prints both
// times and their ratio (target <= 1.3).

#include "AwaitTask.h"
#include "ResultLine.h"
#include "BenchMain.h"
#include "CalendarEvents.h"
#include "CalendarServiceHome.h"
#include "MedianTime.h"
#include "StoreFixture.h"

#include "meetings/calendar/CalendarMeetings.h"
#include "platform/calendar/EdsCalendar.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <cstdio>
#include <memory>

using namespace vimsel;

namespace {

constexpr int eventCount = 2000;
constexpr double hours = 16;

std::unique_ptr<test::CalendarServiceHome> g_home;
QDateTime g_now;
std::vector<double> g_ours;
std::vector<double> g_theirs;
qsizetype g_found = 0;

bool fill()
{
    g_now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() / 60 * 60 + 60);
    QList<QByteArray> events;
    const qint64 step = qint64(hours * 3600) / eventCount;
    for (int i = 0; i < eventCount; ++i)
        events.append(test::vevent("event-" + QByteArray::number(i), g_now.addSecs(i * step),
                                   "SUMMARY:Meeting " + QByteArray::number(i)
                                       + "\r\nLOCATION:https://acme.zoom.us/j/" + QByteArray::number(i) + "\r\n"));
    QString error;
    if (!test::fillBuiltinCalendar(events, error)) {
        std::fprintf(stderr, "could not fill the calendar: %s\n", qPrintable(error));
        return false;
    }
    return true;
}

gboolean countInstance(ICalComponent*, ICalTime*, ICalTime*, gpointer count, GCancellable*, GError**)
{
    ++*static_cast<qsizetype*>(count);
    return TRUE;
}

void BM_BareGenerateInstances(benchmark::State& state)
{
    GError* failure = nullptr;
    ESourceRegistry* registry = e_source_registry_new_sync(nullptr, &failure);
    ESource* source = registry ? e_source_registry_ref_builtin_calendar(registry) : nullptr;
    ECalClient* client = source ? E_CAL_CLIENT(e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS,
                                                                         30, nullptr, &failure))
                                : nullptr;
    if (!client) {
        state.SkipWithError("the calendar did not connect");
        return;
    }
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        qsizetype count = 0;
        e_cal_client_generate_instances_sync(client, time_t(g_now.toSecsSinceEpoch()),
                                             time_t(g_now.addSecs(qint64(hours * 3600)).toSecsSinceEpoch()), nullptr,
                                             &countInstance, &count);
        g_theirs.push_back(double(timer.nsecsElapsed()) / 1e9);
        g_found = count;
    }
    g_object_unref(client);
    g_object_unref(source);
    g_object_unref(registry);
}
BENCHMARK(BM_BareGenerateInstances)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_UpcomingMeetings(benchmark::State& state)
{
    platform::EdsCalendar calendar;
    const QDeadlineTimer ready(60000);
    while (!calendar.canRead() && !ready.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    test::StoreFixture data;
    std::unique_ptr<Store> store = data.open();
    Settings settings = store->settings();
    settings.useCalendar = true;
    store->setSettings(settings);
    CalendarMeetings meetings(*store, calendar, [] { return g_now; });
    // The first read fetches the events, and may be left out at the limit.
    const QDeadlineTimer fetched(60000);
    while (test::awaitTask(meetings.upcomingMeetings(hours * 3600)).size() != CalendarMeetings::mostMeetings
           && !fetched.hasExpired()) {
    }
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QList<UpcomingMeeting> ahead = test::awaitTask(meetings.upcomingMeetings(hours * 3600));
        g_ours.push_back(double(timer.nsecsElapsed()) / 1e9);
        if (ahead.size() != CalendarMeetings::mostMeetings) {
            state.SkipWithError("the calendar was not read whole");
            return;
        }
    }
}
BENCHMARK(BM_UpcomingMeetings)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    g_home = std::make_unique<test::CalendarServiceHome>();
    if (!g_home->missing().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(g_home->missing()));
        return 1;
    }
    if (!fill())
        return 1;
    const int status = bench::runBenchmarks(argc, argv, [] {
        const double ours = bench::median(g_ours);
        const double theirs = bench::median(g_theirs);
        std::printf("%lld occurrences in %.0f hours: ours %.1f ms, bare generate_instances %.1f ms\n",
                    static_cast<long long>(g_found), hours, ours * 1000, theirs * 1000);
        bench::printResult("upcoming meetings of 2,000 events", ours * 1000, theirs * 1000, bench::Target::ratio(1.3));
        if (theirs > 0)
            std::printf("ratio ours / bare: %.2f (target <= 1.3)\n", ours / theirs);
    });
    g_home.reset();
    return status;
}
