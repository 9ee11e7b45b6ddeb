#include "app/compose/ResultsComposition.h"

#include "results/CompactResultCardLook.h"
#include "results/JobOutcome.h"
#include "results/ResultDeckLook.h"
#include "results/ResultDeckService.h"

namespace vimsel {

namespace {

constexpr double noticeWidth = 400;

} // namespace

ResultsComposition::ResultsComposition(const Needs& needs)
    : m_deck(std::make_unique<ResultDeckService>(
          needs.jobs, needs.preferences,
          ResultDeckService::Hooks{{needs.openJobPage, needs.showSettings, &needs.research}, {}}))
    , m_cards{*m_deck, needs.thumbnails}
{
}

ResultsComposition::~ResultsComposition() = default;

QUrl ResultsComposition::deckView()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Results/qml/ResultDeckView.qml"));
}

ResultsComposition::MakeView ResultsComposition::makeDeckView()
{
    return [this](const QUuid& job, std::function<void()> onOpen, QObject* parent) -> QObject* {
        auto* look = new ResultDeckLook(m_cards, noticeWidth, job, parent);
        look->setOnOpen(std::move(onOpen));
        return look;
    };
}

QUrl ResultsComposition::compactCardView()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Results/qml/JobResultCompactCard.qml"));
}

ResultsComposition::MakeView ResultsComposition::makeCompactCard()
{
    return [this](const QUuid& job, std::function<void()> onOpen, QObject* parent) -> QObject* {
        auto* look = new CompactResultCardLook(m_cards, parent);
        look->onOpen = std::move(onOpen);
        look->setJob(job);
        return look;
    };
}

std::optional<bool> ResultsComposition::outcomeAsks(const QString& summary)
{
    const std::optional<JobOutcome> outcome = JobOutcome::parse(summary);
    if (!outcome)
        return std::nullopt;
    return !outcome->answers.isEmpty();
}

std::optional<JobNotice::Outcome> ResultsComposition::noticeOutcome(const std::optional<QString>& summary)
{
    const std::optional<JobOutcome> outcome = JobOutcome::parse(summary);
    if (!outcome)
        return std::nullopt;
    return JobNotice::Outcome{outcome->outcome, outcome->question};
}

void ResultsComposition::provide(AppServices& s)
{
    s.results.createResultDeck = [deck = m_deck.get()] { deck->start(); };
}

} // namespace vimsel
