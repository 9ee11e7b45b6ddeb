#include "cards/SuggestionStripCard.h"

#include "kit/Graphemes.h"
#include "kit/surface/NotchCardPanel.h"
#include "kit/surface/NotchLife.h"
#include "kit/surface/NotchStack.h"
#include "store/DiagnosticLog.h"

#include <algorithm>

namespace vimsel {

SuggestionStripCard::SuggestionStripCard(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services))
{
    if (hookFilled(bool(m_services.stack), "cards: the suggestion strip", "stack"))
        connect(m_services.stack, &NotchStack::hoveredChanged, this, &SuggestionStripCard::timeTextChanged);
}

SuggestionStripCard::~SuggestionStripCard()
{
    if (m_panel && hookFilled(bool(m_services.stack), "cards: the suggestion strip", "stack"))
        m_services.stack->dismiss(m_panel.get());
    delete m_life.data();
}

QWindow* SuggestionStripCard::panel() const
{
    return m_panel.get();
}

void SuggestionStripCard::show(const QStringList& suggestions, const QList<Action>& actions,
                               const QList<Source>& sources)
{
    if (suggestions.isEmpty() && actions.isEmpty() && sources.isEmpty())
        return;
    m_suggestions = suggestions;
    m_actions = actions;
    m_sources = sources;
    const bool asks = std::any_of(actions.cbegin(), actions.cend(),
                                  [](const Action& action) { return action.kind == Action::Kind::ask; });
    m_persistent = asks && m_services.boardOrSketchOpen && m_services.boardOrSketchOpen();
    if (!m_panel && hookFilled(bool(m_services.engine), "cards: the suggestion strip", "engine")) {
        m_panel = std::make_unique<NotchCardPanel>(
            *m_services.engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Cards/qml/SuggestionStripView.qml")),
            QVariantMap{{QStringLiteral("strip"), QVariant::fromValue(this)}});
        QPointer<NotchCardPanel> made(m_panel.get());
        NotchStack* stack = m_services.stack;
        m_panel->setOnResize([made, stack](const QSizeF& size) {
            if (made && stack)
                stack->resize(made, size);
        });
    }
    QPointer<SuggestionStripCard> self(this);
    const auto hideStrip = [self] {
        if (self)
            self->hide();
    };
    NotchLife* previous = m_life.data();
    m_life = new NotchLife(m_persistent ? longLife : shortLife, m_persistent ? longAfterHover : shortAfterHover,
                           hideStrip, this);
    connect(m_life.data(), &NotchLife::remainingChanged, this, &SuggestionStripCard::timeTextChanged);
    if (m_services.stack && m_panel) {
        m_services.stack->present(m_panel.get(), NotchStack::Slot::Chips, QStringLiteral("Follow up"), hideStrip,
                                  m_services.stack->fittingSize(m_panel.get()));
        m_life->setHeld(m_services.stack->hovered());
        m_services.stack->setLife(m_panel.get(), m_life.data());
    }
    // The old life may be ending right now: it goes once control returns.
    if (previous)
        previous->deleteLater();
    Q_EMIT changed();
    Q_EMIT timeTextChanged();
}

void SuggestionStripCard::hide()
{
    m_persistent = false;
    if (NotchLife* life = m_life.data()) {
        m_life = nullptr;
        life->deleteLater();
    }
    if (m_panel && hookFilled(bool(m_services.stack), "cards: the suggestion strip", "stack"))
        m_services.stack->dismiss(m_panel.get());
    Q_EMIT changed();
    Q_EMIT timeTextChanged();
}

bool SuggestionStripCard::isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString SuggestionStripCard::shortHost(const QUrl& url)
{
    return url.host().remove(QStringLiteral("www."));
}

void SuggestionStripCard::perform(const Action& action)
{
    hide();
    switch (action.kind) {
    case Action::Kind::open: {
        const QUrl url(action.value, QUrl::StrictMode);
        if (url.isValid() && isWebAddress(url) && !url.host().isEmpty()
            && hookFilled(bool(m_services.openUrl), "cards: the suggestion strip", "open url"))
            m_services.openUrl(url);
        break;
    }
    case Action::Kind::copy:
        if (hookFilled(bool(m_services.setClipboardText), "cards: the suggestion strip", "set clipboard text"))
            m_services.setClipboardText(action.value);
        if (hookFilled(bool(m_services.showBubble), "cards: the suggestion strip", "show bubble"))
            m_services.showBubble(QStringLiteral("Copied"), false);
        break;
    case Action::Kind::ask:
        if (hookFilled(bool(m_services.askTyped), "cards: the suggestion strip", "ask typed"))
            m_services.askTyped(action.value);
        break;
    }
}

void SuggestionStripCard::ask(const QString& suggestion)
{
    hide();
    if (hookFilled(bool(m_services.askTyped), "cards: the suggestion strip", "ask typed"))
        m_services.askTyped(suggestion);
}

void SuggestionStripCard::open(const Source& source)
{
    hide();
    if (isWebAddress(source.url) && hookFilled(bool(m_services.openUrl), "cards: the suggestion strip", "open url"))
        m_services.openUrl(source.url);
}

void SuggestionStripCard::performAt(int index)
{
    if (index >= 0 && index < m_actions.size())
        perform(m_actions.at(index));
}

void SuggestionStripCard::askAt(int index)
{
    if (index >= 0 && index < m_suggestions.size())
        ask(m_suggestions.at(index));
}

void SuggestionStripCard::openAt(int index)
{
    if (index >= 0 && index < m_sources.size())
        open(m_sources.at(index));
}

QString SuggestionStripCard::timeText() const
{
    if (m_persistent)
        return QStringLiteral("Kept with the board");
    if (m_services.stack && m_services.stack->hovered())
        return QStringLiteral("Held while your pointer is here");
    if (!m_life)
        return {};
    return QStringLiteral("Goes in %1 s").arg(m_life->secondsLeft());
}

QString SuggestionStripCard::actionDetail(const Action& action)
{
    switch (action.kind) {
    case Action::Kind::ask:
        return {};
    case Action::Kind::copy: {
        const QString shown = Graphemes::count(action.value) > copyShown
                                  ? Graphemes::left(action.value, copyShown) + QStringLiteral("…")
                                  : action.value;
        return QStringLiteral(" “") + shown + QStringLiteral("”");
    }
    case Action::Kind::open: {
        const QUrl url(action.value, QUrl::StrictMode);
        const bool hosted = url.isValid() && !url.host().isEmpty();
        return QStringLiteral(" · ") + (hosted ? shortHost(url) : action.value);
    }
    }
    return {};
}

QVariantList SuggestionStripCard::actionRows() const
{
    QVariantList rows;
    for (const Action& action : m_actions)
        rows.append(QVariantMap{{QStringLiteral("label"), action.label},
                                {QStringLiteral("detail"), actionDetail(action)}});
    return rows;
}

QVariantList SuggestionStripCard::sourceRows() const
{
    QVariantList rows;
    for (const Source& source : m_sources) {
        const QString host = shortHost(source.url);
        rows.append(QVariantMap{{QStringLiteral("chip"), host.isEmpty() ? source.title : host},
                                {QStringLiteral("title"), source.title}});
    }
    return rows;
}

} // namespace vimsel
