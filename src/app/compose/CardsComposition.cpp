#include "app/compose/CardsComposition.h"

#include "app/compose/PlatformComposition.h"
#include "cards/AnswerCard.h"
#include "cards/CalendarAdd.h"
#include "cards/ResultCardModel.h"
#include "cards/SuggestionStripCard.h"
#include "cards/WebLookupService.h"
#include "cards/WebServiceAddresses.h"
#include "notch/CardStack.h"
#include "platform/Calendar.h"
#include "platform/DefaultApps.h"
#include "screen/Companion.h"
#include "talk/TalkAssistant.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

namespace vimsel {

WebServiceAddresses CardsComposition::identifiedWebServices()
{
    WebServiceAddresses services;
    services.identity = "Vimsel/" + QCoreApplication::applicationVersion().toUtf8();
    return services;
}

CardsComposition::CardsComposition(const Needs& needs)
{
    m_answerCard = std::make_unique<AnswerCard>(needs.engine, platform::Clock::system(),
                                                [](const QUrl& url) { PlatformComposition::openUrl(url); });

    m_webLookups = std::make_unique<WebLookupService>(needs.webServices, platform::Clock::system());
    ResultCardModel::Services resultCard;
    resultCard.stack = &needs.stack;
    resultCard.cues = &needs.cues;
    resultCard.lookups = m_webLookups.get();
    resultCard.dates = &needs.dates;
    resultCard.mapsSite = needs.webServices.maps;
    resultCard.openCalendar = [apps = &needs.defaultApps] { apps->launchDefaultFor(QStringLiteral("text/calendar")); };
    resultCard.addCalendarEvent = [calendar = &needs.calendar](QString title, QDateTime start,
                                                               std::optional<QDateTime> end,
                                                               std::optional<QString> location) {
        return addCalendarEvent(*calendar, std::move(title), std::move(start), std::move(end), std::move(location));
    };
    resultCard.openLink = [](const QUrl& url) { PlatformComposition::openUrl(url); };
    m_resultCard = std::make_unique<ResultCardModel>(needs.engine, platform::Clock::system(), std::move(resultCard));

    Companion* companion = &needs.companion;
    SuggestionStripCard::Services strip;
    strip.stack = &needs.stack;
    strip.engine = &needs.engine;
    strip.boardOrSketchOpen = needs.boardOrSketchOpen;
    // An agent task a strip button starts confirms its risky steps.
    strip.askTyped = [](const QString& text) {
        if (TalkAssistant* assistant = TalkAssistant::current())
            assistant->askTyped(text, AssistantController::AskOrigin::suggestionStrip);
    };
    strip.openUrl = [](const QUrl& url) { PlatformComposition::openUrl(url); };
    strip.setClipboardText = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
    strip.showBubble = [companion](const QString& text, bool readingTime) { companion->showBubble(text, readingTime); };
    m_suggestionStrip = std::make_unique<SuggestionStripCard>(strip);
}

CardsComposition::~CardsComposition() = default;

WebLookups& CardsComposition::webLookups()
{
    return *m_webLookups;
}

void CardsComposition::provide(AppServices& s)
{
    s.cards.answerCard = m_answerCard.get();
    s.cards.resultCard = m_resultCard.get();
    s.cards.suggestionStrip = m_suggestionStrip.get();
    s.cards.webLookups = m_webLookups.get();
}

} // namespace vimsel
