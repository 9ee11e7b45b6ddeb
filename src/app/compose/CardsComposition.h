#pragma once

#include "app/AppServices.h"

#include <functional>
#include <memory>

class QQmlEngine;

namespace vimsel {

class AnswerCard;
class CardStack;
class Companion;
class ResultCardModel;
class SuggestionStripCard;
class WebLookupService;
class WebLookups;
struct WebServiceAddresses;

namespace platform {
class Calendar;
class DefaultApps;
class LocaleDateFormat;
} // namespace platform

// The cards of answers: the answer card, the result card with its web
// lookups and calendar, and the follow-up strip under the notch.
class CardsComposition {
public:
    struct Needs {
        QQmlEngine& engine;
        platform::LocaleDateFormat& dates;
        platform::DefaultApps& defaultApps;
        platform::Calendar& calendar;
        CardStack& stack;
        SoundCues& cues;
        Companion& companion;
        // Where the keyless web services live.
        const WebServiceAddresses& webServices;
        // A board or a sketch is open (the boards are built later).
        std::function<bool()> boardOrSketchOpen;
    };

    explicit CardsComposition(const Needs& needs);
    ~CardsComposition();

    // The web services' own addresses, naming this program and version.
    static WebServiceAddresses identifiedWebServices();

    AnswerCard& answerCard() { return *m_answerCard; }
    ResultCardModel& resultCard() { return *m_resultCard; }
    SuggestionStripCard& suggestionStrip() { return *m_suggestionStrip; }
    WebLookups& webLookups();

    // cards.*
    void provide(AppServices& services);

private:
    std::unique_ptr<AnswerCard> m_answerCard;
    std::unique_ptr<WebLookupService> m_webLookups;
    std::unique_ptr<ResultCardModel> m_resultCard;
    std::unique_ptr<SuggestionStripCard> m_suggestionStrip;
};

} // namespace vimsel
