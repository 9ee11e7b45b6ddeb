#include "results/SuggestionOfferCard.h"

#include "kit/OutsideText.h"
#include "results/DaySuggestionsService.h"
#include "store/DiagnosticLog.h"
#include "voice/api/SoundCues.h"

#include <QLocale>
#include <QVariantMap>

#include <algorithm>

namespace vimsel {

namespace {

const QString cantRun = QStringLiteral("jobs can't run until you sign in and the agent is installed.");

} // namespace

SuggestionOfferCard::SuggestionOfferCard(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_shownAt(now())
{
}

SuggestionOfferCard::~SuggestionOfferCard()
{
    if (m_presented && hookFilled(bool(m_services.notch), "results: the suggestion offer", "notch"))
        m_services.notch->dismiss(this);
}

QUrl SuggestionOfferCard::view()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Results/qml/SuggestionOfferCard.qml"));
}

QDateTime SuggestionOfferCard::now() const
{
    return m_services.now ? m_services.now() : QDateTime::currentDateTime();
}

void SuggestionOfferCard::show(const QList<DaySuggestion>& suggestions)
{
    m_items = suggestions.mid(0, most);
    m_total = m_items.size();
    m_started.clear();
    m_problems.clear();
    Q_EMIT changed();
    if (m_items.isEmpty() || (m_services.stayQuiet && m_services.stayQuiet()))
        return;
    m_shownAt = now();
    if (NotchPresenter* notch = m_services.notch) {
        QPointer<SuggestionOfferCard> self(this);
        const QString label = m_items.size() == 1 ? QStringLiteral("An idea")
                                                  : QString::number(m_items.size()) + QStringLiteral(" ideas");
        notch->present(this, view(), NotchPresenter::Slot::Suggestions, label, [self] {
            if (self)
                self->close();
        });
        m_presented = true;
        dropLife();
        m_life = notch->startLife(this, lifeSeconds, [self] {
            if (self)
                self->close();
        });
    }
    Q_EMIT changed();
    if (hookFilled(bool(m_services.cues), "results: the suggestion offer", "cues"))
        m_services.cues->play(SoundCues::Cue::sparkle, 0.6);
}

const DaySuggestion* SuggestionOfferCard::find(const QUuid& id) const
{
    const auto it = std::find_if(m_items.cbegin(), m_items.cend(), [&id](const DaySuggestion& item) { return item.id == id; });
    return it == m_items.cend() ? nullptr : &*it;
}

void SuggestionOfferCard::accept(const QString& text)
{
    const QUuid id(text);
    const DaySuggestion* found = find(id);
    if (!found || m_started.contains(id))
        return;
    const DaySuggestion suggestion = *found;
    m_problems.remove(id);
    DaySuggestionsService* suggestions = m_services.suggestions;
    if (suggestions && suggestions->accept(suggestion)) {
        if (hookFilled(bool(m_services.showBubble), "results: the suggestion offer", "show bubble"))
            m_services.showBubble(QStringLiteral("Started: ") + OutsideText::isolated(suggestion.title));
        m_started.insert(id);
        Q_EMIT changed();
        if (hookFilled(bool(m_services.clock), "results: the suggestion offer", "clock")) {
            QPointer<SuggestionOfferCard> self(this);
            m_leaving.push_back(m_services.clock->after(leaveSeconds, [self, id] {
                if (self)
                    self->remove(id);
            }));
        }
        return;
    }
    const bool canRun = suggestions && suggestions->canRunJobs();
    const JobLoad load = m_services.load ? m_services.load() : JobLoad();
    m_problems.insert(id, !canRun       ? cantRun
                          : load.full() ? load.refusalClause()
                                        : QStringLiteral("try again in a moment."));
    Q_EMIT changed();
}

void SuggestionOfferCard::dismiss(const QString& text, bool never)
{
    const QUuid id(text);
    const DaySuggestion* found = find(id);
    if (!found)
        return;
    if (hookFilled(bool(m_services.suggestions), "results: the suggestion offer", "suggestions"))
        m_services.suggestions->decline(*found, never);
    remove(id);
}

void SuggestionOfferCard::remove(const QUuid& id)
{
    m_items.removeIf([&id](const DaySuggestion& item) { return item.id == id; });
    m_started.remove(id);
    if (m_items.isEmpty())
        takeOffNotch();
    Q_EMIT changed();
}

void SuggestionOfferCard::close()
{
    takeOffNotch();
    Q_EMIT changed();
}

void SuggestionOfferCard::takeOffNotch()
{
    if (m_presented && hookFilled(bool(m_services.notch), "results: the suggestion offer", "notch"))
        m_services.notch->dismiss(this);
    m_presented = false;
    dropLife();
}

void SuggestionOfferCard::dropLife()
{
    if (m_life && hookFilled(bool(m_services.notch), "results: the suggestion offer", "notch"))
        m_services.notch->addLife(this, nullptr);
    if (m_life)
        m_life->deleteLater();
    m_life = nullptr;
}

QString SuggestionOfferCard::title() const
{
    return m_items.size() == 1 ? QStringLiteral("I could do this for you.") : QStringLiteral("I could do these for you.");
}

QString SuggestionOfferCard::kindText() const
{
    const bool morning = !m_items.isEmpty() && std::all_of(m_items.cbegin(), m_items.cend(), [](const DaySuggestion& item) {
        return item.source == QLatin1String("morning");
    });
    const QString when = morning ? QStringLiteral("this morning")
                         : m_services.timeText ? m_services.timeText(m_shownAt)
                                               : QLocale().toString(m_shownAt.toLocalTime().time(), QLocale::ShortFormat);
    return QStringLiteral("Ideas \u00B7 ") + when;
}

QString SuggestionOfferCard::counter() const
{
    if (!m_started.isEmpty() || !m_problems.isEmpty() || m_items.size() < 2)
        return {};
    return QString::number(m_items.size()) + QStringLiteral(" of ") + QString::number(std::max(m_total, m_items.size()));
}

QVariantList SuggestionOfferCard::rows() const
{
    QVariantList out;
    for (const DaySuggestion& item : m_items) {
        const auto problem = m_problems.constFind(item.id);
        const QString form = m_started.contains(item.id) ? QStringLiteral("started")
                             : problem != m_problems.cend() ? QStringLiteral("problem")
                                                            : QStringLiteral("offer");
        out.append(QVariantMap{
            {QStringLiteral("id"), item.id.toString(QUuid::WithoutBraces)},
            {QStringLiteral("title"), OutsideText::isolated(item.title)},
            {QStringLiteral("why"), item.why},
            {QStringLiteral("form"), form},
            {QStringLiteral("problem"),
             problem != m_problems.cend() ? QStringLiteral("Couldn't start: ") + *problem : QString()},
            {QStringLiteral("optionsLabel"), QStringLiteral("More options for ") + OutsideText::isolated(item.title)},
        });
    }
    return out;
}

} // namespace vimsel
