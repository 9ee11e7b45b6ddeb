// The upcoming meetings of a calendar with 2,000 events in the next 16
// hours, read fresh through the desktop's calendar service in a private
// session: CalendarMeetings::upcomingMeetings over a calendar connected
// anew (its first read fetches every event and expands them here) beside
// the same work done bare on a client connected anew: every event fetched
// in one request, each occurrence over the same hours found in this process
// (an event that does not recur off its own times, one that does by
// libecal's own expansion) and read as ours reads it (its uid, title,
// status, address, place, notes), those still to come sorted by start and
// the first 100 taken with their join links. Both must find the same
// meetings. The connections are made before the clock starts; the two are
// timed in turn. Prints both times and their ratio (target <= 1.3).
//
// Measured (load 15 on 15 cores, two runs): ours 99 to 100 ms beside 60 to
// 66 ms. Our calendar's read of the events alone took 67 to 71 ms, as long
// as the bare read; choosing the meetings from them adds about 30 ms, and
// perf puts QDateTime's conversions of local times (toMSecsSinceEpoch,
// precedes) on top of our own code's samples there.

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

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

using namespace vimsel;

namespace {

// The check fills a tenth of them.
const int eventCount = bench::checking() ? 200 : 2000;
constexpr double hours = 16;
constexpr const char* path = "upcoming meetings of 2,000 events";

std::unique_ptr<test::CalendarServiceHome> g_home;
QDateTime g_now;
std::vector<double> g_ours;
std::vector<double> g_theirs;
// How long asking a fresh client for the calendar's revision took, in ms.
std::vector<double> g_revisions;
// How long our calendar's read of the events alone took, in ms.
std::vector<double> g_calendarReads;
qsizetype g_found = 0;
// The join links the bare read found among its 100 meetings.
qsizetype g_links = 0;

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

// A meeting as a read finds it: its start and title.
using Found = std::vector<std::pair<qint64, QString>>;

// An occurrence as the bare read takes it: what ours reads of each.
struct Occurrence {
    qint64 start = 0;
    qint64 end = 0;
    QString uid;
    QString title;
    QString url;
    QString location;
    QString notes;
    bool cancelled = false;
};

struct Expansion {
    std::vector<Occurrence> occurrences;
};

QString textOf(const char* text)
{
    return text ? QString::fromUtf8(text).trimmed() : QString();
}

gboolean keepInstance(ICalComponent* component, ICalTime* start, ICalTime* end, gpointer data, GCancellable*, GError**)
{
    Occurrence occurrence;
    occurrence.start = qint64(i_cal_time_as_timet(start));
    occurrence.end = end ? qint64(i_cal_time_as_timet(end)) : occurrence.start;
    occurrence.uid = textOf(i_cal_component_get_uid(component));
    occurrence.title = textOf(i_cal_component_get_summary(component));
    occurrence.location = textOf(i_cal_component_get_location(component));
    occurrence.notes = textOf(i_cal_component_get_description(component));
    occurrence.cancelled = i_cal_component_get_status(component) == I_CAL_STATUS_CANCELLED;
    if (ICalProperty* url = i_cal_component_get_first_property(component, I_CAL_URL_PROPERTY)) {
        occurrence.url = textOf(i_cal_property_get_url(url));
        g_object_unref(url);
    }
    static_cast<Expansion*>(data)->occurrences.push_back(std::move(occurrence));
    return TRUE;
}

// The first address in a text, as a join link is found.
QString firstLink(const QString& text)
{
    const qsizetype at = text.indexOf(QLatin1String("https://"));
    return at < 0 ? QString() : text.mid(at).section(u' ', 0, 0);
}

ICalTimezone* zoneOf(const gchar* tzid, gpointer client, GCancellable* cancellable, GError** error)
{
    return e_cal_client_tzlookup_cb(tzid, client, cancellable, error);
}

// One bare read: the registry and the built-in calendar connected, then
// only the fetch and the expansion timed; the first 100 meetings.
std::optional<Found> bareRead()
{
    GError* failure = nullptr;
    ESourceRegistry* registry = e_source_registry_new_sync(nullptr, &failure);
    ESource* source = registry ? e_source_registry_ref_builtin_calendar(registry) : nullptr;
    ECalClient* client = source ? E_CAL_CLIENT(e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS,
                                                                         30, nullptr, &failure))
                                : nullptr;
    if (failure)
        g_clear_error(&failure);
    std::optional<Found> found;
    if (client) {
        // Ours asks the calendar's revision before it fetches (to fetch
        // again only once it changed); timed apart.
        QElapsedTimer asked;
        asked.start();
        gchar* revision = nullptr;
        if (e_client_get_backend_property_sync(E_CLIENT(client), CLIENT_BACKEND_PROPERTY_REVISION, &revision, nullptr,
                                               &failure))
            g_revisions.push_back(double(asked.nsecsElapsed()) / 1e6);
        g_free(revision);
        g_clear_error(&failure);
        QElapsedTimer timer;
        timer.start();
        GSList* objects = nullptr;
        if (e_cal_client_get_object_list_sync(client, "#t", &objects, nullptr, &failure)) {
            ICalTimezone* utc = i_cal_timezone_get_utc_timezone();
            ICalTime* from = i_cal_time_new_from_timet_with_zone(time_t(g_now.toSecsSinceEpoch()), FALSE, utc);
            ICalTime* to = i_cal_time_new_from_timet_with_zone(
                time_t(g_now.addSecs(qint64(hours * 3600)).toSecsSinceEpoch()), FALSE, utc);
            Expansion expansion;
            const qint64 begins = g_now.toSecsSinceEpoch();
            const qint64 ends = g_now.addSecs(qint64(hours * 3600)).toSecsSinceEpoch();
            for (GSList* item = objects; item; item = item->next) {
                ICalComponent* component = I_CAL_COMPONENT(item->data);
                // An event that does not recur is one occurrence, read off
                // its times; one that does is expanded by libecal.
                if (i_cal_component_count_properties(component, I_CAL_RRULE_PROPERTY) > 0
                    || i_cal_component_count_properties(component, I_CAL_RDATE_PROPERTY) > 0) {
                    e_cal_recur_generate_instances_sync(component, from, to, &keepInstance, &expansion, &zoneOf,
                                                        client, utc, nullptr, nullptr);
                    continue;
                }
                ICalTime* start = i_cal_component_get_dtstart(component);
                ICalTime* end = i_cal_component_get_dtend(component);
                const qint64 startsAt = start ? qint64(i_cal_time_as_timet_with_zone(start, utc)) : 0;
                const qint64 endsAt = end ? qint64(i_cal_time_as_timet_with_zone(end, utc)) : startsAt;
                if (start && startsAt < ends && endsAt > begins)
                    keepInstance(component, start, end, &expansion, nullptr, nullptr);
                g_clear_object(&start);
                g_clear_object(&end);
            }
            // Those still to come, by start; the first 100 with their links.
            std::vector<Occurrence>& all = expansion.occurrences;
            const auto gone = std::remove_if(all.begin(), all.end(), [begins](const Occurrence& occurrence) {
                return occurrence.cancelled || occurrence.start < begins;
            });
            const qsizetype count = qsizetype(all.size());
            all.erase(gone, all.end());
            std::stable_sort(all.begin(), all.end(),
                             [](const Occurrence& a, const Occurrence& b) { return a.start < b.start; });
            Found meetings;
            QStringList links;
            for (const Occurrence& occurrence : all) {
                if (meetings.size() == std::size_t(CalendarMeetings::mostMeetings))
                    break;
                meetings.emplace_back(occurrence.start, occurrence.title.isEmpty() ? QStringLiteral("Untitled meeting")
                                                                                    : occurrence.title);
                for (const QString* text : {&occurrence.url, &occurrence.location, &occurrence.notes})
                    if (const QString link = firstLink(*text); !link.isEmpty()) {
                        links << link;
                        break;
                    }
            }
            g_theirs.push_back(double(timer.nsecsElapsed()) / 1e9);
            g_found = count;
            g_links = links.size();
            found = std::move(meetings);
            g_object_unref(from);
            g_object_unref(to);
            g_slist_free_full(objects, g_object_unref);
        } else {
            g_clear_error(&failure);
        }
        g_object_unref(client);
    }
    if (source)
        g_object_unref(source);
    if (registry)
        g_object_unref(registry);
    return found;
}

// One read of ours on a calendar connected anew; none when the calendar
// did not connect.
std::optional<Found> ourRead(Store& store)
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
    if (!calendar.canRead())
        return std::nullopt;
    Found found;
    for (const UpcomingMeeting& meeting : ahead)
        found.emplace_back(meeting.start.toSecsSinceEpoch(), meeting.title);
    // Where ours spends it: the calendar's read of the events alone, on a
    // calendar connected anew, timed apart.
    platform::EdsCalendar alone;
    const QDeadlineTimer again(60000);
    while (!alone.canRead() && !again.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QElapsedTimer read;
    read.start();
    test::awaitTask(alone.events(g_now, g_now.addSecs(qint64(hours * 3600))));
    g_calendarReads.push_back(double(read.nsecsElapsed()) / 1e6);
    return found;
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
        std::optional<Found> ours = ourFirst ? ourRead(*store) : std::nullopt;
        const std::optional<Found> theirs = bareRead();
        if (!ourFirst)
            ours = ourRead(*store);
        if (!ours || !theirs) {
            state.SkipWithError("the calendar did not connect");
            return;
        }
        state.PauseTiming();
        bench::checkWork(path, g_found == eventCount && g_links == CalendarMeetings::mostMeetings,
                         "the bare read did not find every event and link");
        bench::checkWork(path, ours->size() == std::size_t(CalendarMeetings::mostMeetings),
                         "ours did not find its 100 meetings");
        bench::checkWork(path, *ours == *theirs, "the two found other meetings");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FreshReadsInTurn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::runCount(9));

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
        std::printf("%lld occurrences in %.0f hours: ours %.1f ms, bare fetch and expansion %.1f ms\n",
                    static_cast<long long>(g_found), hours, ours * 1000, theirs * 1000);
        std::printf("asking the calendar's revision, as ours does first: %.1f ms; our calendar's read of the events "
                    "alone: %.1f ms\n",
                    bench::median(g_revisions), bench::median(g_calendarReads));
        bench::printResult(path, ours * 1000, theirs * 1000, bench::Target::ratio(1.3));
        if (theirs > 0)
            std::printf("ratio ours / bare: %.2f (target <= 1.3)\n", ours / theirs);
    });
    g_home.reset();
    return status;
}
