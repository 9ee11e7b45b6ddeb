// The upcoming meetings of a calendar with 2,000 events in the next 16
// hours, read fresh through the desktop's calendar service in a private
// session: CalendarMeetings::upcomingMeetings over a calendar connected
// anew (its first read fetches every event and expands them) beside a bare
// e_cal_client_generate_instances_sync over the same hours on a client
// connected anew, which also asks the service for the events each time.
// The connections are made before the clock starts; the two are timed in
// turn. Prints both times and their ratio (target <= 1.3).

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

// One bare read: the registry and the built-in calendar connected, then
// only generate_instances timed.
bool bareRead()
{
    GError* failure = nullptr;
    ESourceRegistry* registry = e_source_registry_new_sync(nullptr, &failure);
    ESource* source = registry ? e_source_registry_ref_builtin_calendar(registry) : nullptr;
    ECalClient* client = source ? E_CAL_CLIENT(e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS,
                                                                         30, nullptr, &failure))
                                : nullptr;
    if (failure)
        g_error_free(failure);
    if (client) {
        QElapsedTimer timer;
        timer.start();
        qsizetype count = 0;
        e_cal_client_generate_instances_sync(client, time_t(g_now.toSecsSinceEpoch()),
                                             time_t(g_now.addSecs(qint64(hours * 3600)).toSecsSinceEpoch()), nullptr,
                                             &countInstance, &count);
        g_theirs.push_back(double(timer.nsecsElapsed()) / 1e9);
        g_found = count;
        g_object_unref(client);
    }
    if (source)
        g_object_unref(source);
    if (registry)
        g_object_unref(registry);
    return client != nullptr;
}

// One read of ours on a calendar connected anew; false when the calendar
// did not connect or was not read whole.
bool ourRead(Store& store)
{
    platform::EdsCalendar calendar;
    const QDeadlineTimer ready(60000);
    while (!calendar.canRead() && !ready.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    CalendarMeetings meetings(store, calendar, [] { return g_now; });
    QElapsedTimer timer;
    timer.start();
    const QList<UpcomingMeeting> ahead = test::awaitTask(meetings.upcomingMeetings(hours * 3600));
    g_ours.push_back(double(timer.nsecsElapsed()) / 1e9);
    return ahead.size() == CalendarMeetings::mostMeetings;
}

void BM_FreshReadsInTurn(benchmark::State& state)
{
    test::StoreFixture data;
    std::unique_ptr<Store> store = data.open();
    Settings settings = store->settings();
    settings.useCalendar = true;
    store->setSettings(settings);
    // The service loads the calendar on its first client: that is left out.
    if (!bareRead()) {
        state.SkipWithError("the calendar did not connect");
        return;
    }
    g_theirs.clear();
    bool ourFirst = false;
    for (auto _ : state) {
        // Either side first in turn, so neither always finds the service warmer.
        ourFirst = !ourFirst;
        if (ourFirst && !ourRead(*store)) {
            state.SkipWithError("the calendar was not read whole");
            return;
        }
        if (!bareRead()) {
            state.SkipWithError("the calendar did not connect");
            return;
        }
        if (!ourFirst && !ourRead(*store)) {
            state.SkipWithError("the calendar was not read whole");
            return;
        }
    }
}
BENCHMARK(BM_FreshReadsInTurn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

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
    const int status = bench::runRegistered(argc, argv, [] {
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
