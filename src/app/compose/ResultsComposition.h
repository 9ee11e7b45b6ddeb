#pragma once

#include "app/AppServices.h"
#include "jobs/JobNotice.h"
#include "meetings/api/UpcomingMeeting.h"
#include "results/ResultCardLook.h"

#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace vimsel {

class BackgroundJobs;
class CloudService;
class CompanionCursor;
class DaySuggestionsService;
class Memory;
class NotchPresenter;
class Preferences;
class ResultDeckService;
class SoundCues;
class SuggestionOfferCard;
class TalkScreenshot;

namespace platform {
class DesktopNotifications;
class SessionState;
}

// The results of finished jobs: the one result deck, its actions and the
// models of its views, which the job-finished notice and the home panel
// (both below) take with the views' URLs.
class ResultsComposition {
public:
    struct Needs {
        BackgroundJobs& jobs;
        Preferences& preferences;
        SkillResearch& research;
        std::function<void(SettingsNavigation::Tab)> showSettings;
        // A finished job's page window; empty until the job page is built.
        std::function<void(const QUuid& job)> openJobPage;
        // Pictures of job files.
        ResultCardLook::Thumbnails thumbnails;
    };

    // A model of one of the views, for a job, with what runs once the
    // view's action brought something up.
    using MakeView = std::function<QObject*(const QUuid& job, std::function<void()> onOpen, QObject* parent)>;

    explicit ResultsComposition(const Needs& needs);
    ~ResultsComposition();

    ResultDeckService& deck() { return *m_deck; }

    // The deck view of the job-finished notice, the notice's job first.
    static QUrl deckView();
    MakeView makeDeckView();
    // The compact card of the home panel.
    static QUrl compactCardView();
    MakeView makeCompactCard();

    // What the jobs (below) read of a final message's outcome line.
    static std::optional<bool> outcomeAsks(const QString& summary);
    static std::optional<JobNotice::Outcome> noticeOutcome(const std::optional<QString>& summary);

    // results.*
    void provide(AppServices& services);

private:
    std::unique_ptr<ResultDeckService> m_deck;
    ResultCardLook::Services m_cards;
};

// Day suggestions, their offer card under the notch and the routine runner:
// made after the notch and the screen, which show them.
class SuggestionsComposition {
public:
    struct Needs {
        BackgroundJobs& jobs;
        CloudService& cloud;
        Memory& memory;
        NotchPresenter& notch;
        SoundCues& cues;
        CompanionCursor& companion;
        TalkScreenshot& screenshot;
        platform::SessionState& session;
        platform::DesktopNotifications& notifications;
        // Renews connectors' sign-ins before a routine's request.
        std::function<QCoro::Task<>(QList<Connector>)> refreshSignIns;
        // The calendar's meetings ahead, within so many seconds.
        std::function<QCoro::Task<QList<UpcomingMeeting>>(double within)> upcomingMeetings;
    };

    explicit SuggestionsComposition(const Needs& needs);
    ~SuggestionsComposition();

    // What a calendar read gives before the meetings area is made.
    static QCoro::Task<QList<UpcomingMeeting>> noMeetings();

    DaySuggestionsService& suggestions() { return *m_suggestions; }
    SuggestionOfferCard& offer() { return *m_offer; }

    // results.daySuggestions, results.suggestionOffer, results.makeRoutines
    void provide(AppServices& services);

private:
    Needs m_needs;
    std::unique_ptr<DaySuggestionsService> m_suggestions;
    std::unique_ptr<SuggestionOfferCard> m_offer;
};

} // namespace vimsel
