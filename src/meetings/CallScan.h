#pragma once

#include "platform/ProcessList.h"
#include "platform/WindowList.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vimsel {

namespace platform {
class AudioDeviceService;
}

// One look at the running conferencing apps and browsers: whether a call
// is going on, where, under which title, whether the microphone is in use
// and whether a window showed the call. Keeps no state; the reads run off
// the main thread.
class CallScan {
public:
    // A running candidate: its main process and the bundle id it stands for.
    struct App {
        qint64 pid = 0;
        QString bundleID;
        bool operator==(const App&) const = default;
    };

    struct Call {
        QString bundleID;
        QString app;
        QString title;
        bool micInUse = false;
        bool windowVisible = false;
        bool operator==(const Call&) const = default;
    };

    // A call, or none with the apps whose windows could not all be read.
    struct Result {
        std::optional<Call> call;
        QSet<QString> incomplete;
        bool operator==(const Result&) const = default;
    };

    // The candidate apps' main processes (not their helpers), in the
    // processes' order. A candidate is known by its Linux ids.
    static QList<App> runningCallApps(const std::vector<platform::ProcessList::Process>& processes);

    // The rules, over what was read: each app's window titles (from the
    // clients with its process id) and the microphone, asked at most once and
    // only when a rule needs its answer.
    static Result scan(const QList<App>& apps, const platform::WindowList::Clients& clients,
                       const std::function<bool()>& micInUse);

    // Reads the windows and, where a rule needs it, the microphone, then
    // applies the rules; with no app running it reads nothing. Any thread.
    static Result scan(const QList<App>& apps, platform::WindowList& windows, platform::AudioDeviceService& audio);

    // Without a leading "Meet - ", a Teams suffix, or a browser's name at the end.
    static QString cleanTitle(const QString& title);

    // The bundle ids of the candidates, call apps first.
    static const QStringList& candidates();
};

} // namespace vimsel
