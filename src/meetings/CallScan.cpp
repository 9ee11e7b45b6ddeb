/*
 * Boils a process list, the open windows' titles and a microphone check down to at most one
 * ongoing call. runningCallApps() picks the main processes of the candidates, in the form scan()
 * takes. scan() gathers the titles of each app by process id and hands them to callIn(), which
 * holds the rules per app. The first app whose rules report a call ends the search, so with two
 * calls at once the order of the processes decides. One Microphone serves a whole scan, so its
 * apps are judged by the same reading.
 */
#include "meetings/CallScan.h"

#include "platform/AppIds.h"
#include "platform/AudioDeviceService.h"

#include <QHash>
#include <QRegularExpression>

namespace vimsel {

namespace {

const QString zoom = QStringLiteral("us.zoom.xos");
const QString teams2 = QStringLiteral("com.microsoft.teams2");
const QString teams = QStringLiteral("com.microsoft.teams");
const QString faceTime = QStringLiteral("com.apple.FaceTime");
const QString slack = QStringLiteral("com.tinyspeck.slackmacgap");

bool contains(const QString& title, const char* word)
{
    return title.contains(QLatin1String(word), Qt::CaseInsensitive);
}

// The candidate a program's name belongs to; empty for none.
QString candidateOf(const QString& name)
{
    // The first match wins, so where a name fits two ids the order of candidates() decides.
    for (const QString& bundleID : CallScan::candidates()) {
        if (platform::AppIds::matchesPrefix(name, bundleID) && !name.isEmpty())
            return bundleID;
    }
    return {};
}

// The microphone's answer, asked for the first time a rule needs it.
class Microphone {
public:
    explicit Microphone(const std::function<bool()>& inUse) : m_inUse(inUse) {}
    bool operator()()
    {
        if (!m_asked) {
            m_asked = true;
            // Without a function to ask, the microphone counts as not in use.
            m_answer = m_inUse && m_inUse();
        }
        return m_answer;
    }

private:
    // Only a reference: the function has to outlive this object, which holds because scan()
    // creates it on its own stack from a parameter.
    const std::function<bool()>& m_inUse;
    bool m_asked = false;
    bool m_answer = false;
};

// Applies the rules of one app. windowVisible is true where a window title backs the call and
// false where the microphone alone does, in which case a fixed title stands in.
std::optional<CallScan::Call> callIn(const CallScan::App& app, const QStringList& titles, Microphone& mic)
{
    using Call = CallScan::Call;
    const QString& id = app.bundleID;
    if (id == zoom) {
        for (const QString& title : titles) {
            // A matching title is enough for a call, so someone who joined muted is found too; the
            // microphone only fills in micInUse.
            if (contains(title, "Zoom Meeting") || contains(title, "Zoom Webinar"))
                return Call{id, QStringLiteral("Zoom"), title, mic(), true};
        }
        if (mic())
            return Call{id, QStringLiteral("Zoom"), QStringLiteral("Zoom meeting"), true, false};
        return std::nullopt;
    }
    if (id == teams || id == teams2) {
        for (const QString& title : titles) {
            if (contains(title, "meeting") || contains(title, "call"))
                return Call{id, QStringLiteral("Microsoft Teams"), CallScan::cleanTitle(title), mic(), true};
        }
        if (mic())
            return Call{id, QStringLiteral("Microsoft Teams"), QStringLiteral("Teams call"), true, false};
        return std::nullopt;
    }
    // FaceTime titles carry no word to test, so the microphone decides and the first window, if
    // there is one, only lends its title.
    if (id == faceTime) {
        if (!mic())
            return std::nullopt;
        if (!titles.isEmpty())
            return Call{id, QStringLiteral("FaceTime"), titles.first(), true, true};
        return Call{id, QStringLiteral("FaceTime"), QStringLiteral("FaceTime call"), true, false};
    }
    if (id == slack) {
        for (const QString& title : titles) {
            // The title is tested first, so without a huddle window the microphone is not asked.
            if (contains(title, "huddle") && mic())
                return Call{id, QStringLiteral("Slack"), QStringLiteral("Slack huddle"), true, true};
        }
        return std::nullopt;
    }
    // A browser: a Meet tab first, then a Teams one.
    for (const QString& title : titles) {
        // All titles are tried for Meet before any is tried for Teams, so a Meet tab in the second
        // window beats a Teams tab in the first. With neither there is no call, even with the
        // microphone in use: browsers have no rule that rests on it alone.
        if (title.startsWith(QStringLiteral("Meet -")) || title.startsWith(QStringLiteral("Meet \u2013"))
            || contains(title, "Google Meet"))
            return Call{id, QStringLiteral("Google Meet"), CallScan::cleanTitle(title), mic(), true};
    }
    for (const QString& title : titles) {
        if (contains(title, "Microsoft Teams") && (contains(title, "meeting") || contains(title, "call")))
            return Call{id, QStringLiteral("Microsoft Teams"), CallScan::cleanTitle(title), mic(), true};
    }
    return std::nullopt;
}

} // namespace

const QStringList& CallScan::candidates()
{
    static const QStringList ids{
        zoom,
        teams2,
        teams,
        faceTime,
        slack,
        QStringLiteral("com.google.Chrome"),
        QStringLiteral("company.thebrowser.Browser"),
        QStringLiteral("com.apple.Safari"),
        QStringLiteral("com.microsoft.edgemac"),
        QStringLiteral("com.brave.Browser"),
        QStringLiteral("org.mozilla.firefox"),
        QStringLiteral("com.vivaldi.Vivaldi"),
        QStringLiteral("com.operasoftware.Opera"),
    };
    return ids;
}

QList<CallScan::App> CallScan::runningCallApps(const std::vector<platform::ProcessList::Process>& processes)
{
    // Many processes share a program (shells, a browser's helpers): each
    // name is matched once.
    QHash<QString, QString> candidateOfName;
    // Filled for all processes before any is judged, because a helper may be listed ahead of its
    // parent.
    QHash<qint64, QString> candidateOfPid;
    for (const platform::ProcessList::Process& process : processes) {
        auto known = candidateOfName.constFind(process.name);
        // Names that match no candidate are stored too, with an empty id, so they are not tried
        // again either.
        if (known == candidateOfName.constEnd())
            known = candidateOfName.insert(process.name, candidateOf(process.name));
        candidateOfPid.insert(process.pid, *known);
    }
    QList<App> apps;
    for (const platform::ProcessList::Process& process : processes) {
        // With a browser as 100 and its helper as 101, whose parent is 100, both map to the same
        // id and only 100 is kept. A parent missing from the list yields an empty id, which never
        // equals a candidate's, so that process counts as a main one.
        const QString id = candidateOfPid.value(process.pid);
        // A helper process of the same app (a browser's tabs) is not one more app.
        if (id.isEmpty() || candidateOfPid.value(process.parent) == id)
            continue;
        apps.append({process.pid, id});
    }
    return apps;
}

CallScan::Result CallScan::scan(const QList<App>& apps, const platform::WindowList::Clients& clients,
                                const std::function<bool()>& micInUse)
{
    // Created outside the loop so that the answer is shared by all apps.
    Microphone mic(micInUse);
    Result result;
    for (const App& app : apps) {
        QStringList titles;
        for (const platform::WindowList::Client& client : clients.clients) {
            if (client.pid == app.pid)
                titles.append(client.title);
        }
        // Noted before the rules run, so an app without a call stays marked as not fully read.
        // Once a later app does show a call, the set is emptied, since the doubt no longer
        // matters.
        if (!clients.complete)
            result.incomplete.insert(app.bundleID);
        if (std::optional<Call> call = callIn(app, titles, mic)) {
            result.call = std::move(call);
            result.incomplete.clear();
            return result;
        }
    }
    return result;
}

CallScan::Result CallScan::scan(const QList<App>& apps, platform::WindowList& windows,
                                platform::AudioDeviceService& audio)
{
    // Without a call program there is no call, whatever the microphone does.
    if (apps.isEmpty())
        return {};
    // The windows are read before any rule runs, the microphone only from inside one. An audio
    // service that has no answer counts as a microphone not in use.
    return scan(apps, windows.clients(), [&audio] { return audio.defaultSourceInUse().value_or(false); });
}

QString CallScan::cleanTitle(const QString& title)
{
    // "Meet - Weekly sync - Google Chrome" loses its start here and its end to the browser
    // pattern, leaving "Weekly sync". The two suffix patterns remove everything up to the end of
    // the title, so whatever follows the service's or browser's name goes too.
    static const QRegularExpression meet(QStringLiteral("^(Meet\\s*[-\u2013]\\s*)"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression teamsSuffix(QStringLiteral("\\s*\\|\\s*Microsoft Teams.*$"),
                                                QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression browser(
        QStringLiteral("\\s*[-\u2013]\\s*(Google Chrome|Arc|Safari|Microsoft Edge|Brave).*$"),
        QRegularExpression::UseUnicodePropertiesOption);
    QString cleaned = title;
    cleaned.remove(meet);
    cleaned.remove(teamsSuffix);
    cleaned.remove(browser);
    return cleaned;
}

} // namespace vimsel
