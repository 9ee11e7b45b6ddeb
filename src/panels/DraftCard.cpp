#include "panels/DraftCard.h"

#include "kit/KeyNames.h"
#include "kit/OutsideText.h"
#include "store/DiagnosticLog.h"

#include <QPointer>

namespace vimsel {

namespace {

const QString titlePrefix = QStringLiteral("Draft · ");

} // namespace

QString DraftCard::toneTitle(Tone tone)
{
    switch (tone) {
    case Tone::shorter:
        return QStringLiteral("Shorter");
    case Tone::friendlier:
        return QStringLiteral("Friendlier");
    case Tone::formal:
        return QStringLiteral("More formal");
    case Tone::redo:
        return QStringLiteral("Redo");
    }
    return {};
}

DraftCard::DraftCard(Services services, QObject* parent) : QObject(parent), m_services(std::move(services)) {}

DraftCard::~DraftCard() = default;

void DraftCard::show(const QString& draft, const std::optional<QString>& appName, const QRect& display,
                     Insert onInsert, Retone onRetone)
{
    m_draftID = QUuid::createUuid();
    m_text = draft;
    m_title = titlePrefix + (appName ? *appName : QStringLiteral("reply"));
    m_busy = false;
    m_onInsert = std::move(onInsert);
    m_onRetone = std::move(onRetone);
    Q_EMIT changed();
    if (!m_surface && hookFilled(bool(m_services.makeSurface), "panels: the draft card", "make surface"))
        m_surface = m_services.makeSurface(*this);
    if (m_surface)
        m_surface->present(frameFor(display));
}

void DraftCard::close()
{
    m_draftID = QUuid::createUuid();
    m_busy = false;
    Q_EMIT changed();
    if (m_surface)
        m_surface->dismiss();
}

void DraftCard::copy()
{
    if (hookFilled(bool(m_services.copyText), "panels: the draft card", "copy text"))
        m_services.copyText(m_text);
    if (hookFilled(bool(m_services.showBubble), "panels: the draft card", "show bubble"))
        m_services.showBubble(QStringLiteral("Draft copied"));
    close();
}

void DraftCard::insert()
{
    const QString text = m_text;
    close();
    if (hookFilled(bool(m_onInsert), "panels: the draft card", "insert"))
        m_onInsert(text);
}

void DraftCard::retone(Tone tone)
{
    if (m_busy || !m_onRetone)
        return;
    m_busy = true;
    m_tone = tone;
    Q_EMIT changed();
    runRetone(tone, m_text, m_draftID);
}

void DraftCard::retoneAt(int index)
{
    if (index >= 0 && index <= int(Tone::redo))
        retone(Tone(index));
}

QCoro::Task<> DraftCard::runRetone(Tone tone, QString text, QUuid draftID)
{
    QPointer<DraftCard> self(this);
    const Retone retone = m_onRetone;
    const std::optional<QString> result = co_await retone(tone, std::move(text));
    if (!self || self->m_draftID != draftID)
        co_return;
    self->m_busy = false;
    if (result && !result->isEmpty())
        self->m_text = *result;
    Q_EMIT self->changed();
}

void DraftCard::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT changed();
}

std::optional<QString> DraftCard::appName() const
{
    if (!m_title.startsWith(titlePrefix))
        return std::nullopt;
    const QString rest = m_title.mid(titlePrefix.size()).trimmed();
    if (rest.isEmpty() || rest == QLatin1String("reply"))
        return std::nullopt;
    return OutsideText::isolated(rest);
}

QString DraftCard::status() const
{
    if (!m_busy)
        return {};
    if (!m_tone)
        return QStringLiteral("Rewriting");
    if (*m_tone == Tone::redo)
        return QStringLiteral("Writing it again");
    return QStringLiteral("Making it ") + toneTitle(*m_tone).toLower();
}

QString DraftCard::insertTitle() const
{
    const std::optional<QString> name = appName();
    return name ? QStringLiteral("Insert in ") + *name : QStringLiteral("Insert");
}

QString DraftCard::insertKeys()
{
    return chordText(modifierFlag::control, keyName(namedKey::returnKey));
}

QString DraftCard::hint() const
{
    const std::optional<QString> name = appName();
    return QStringLiteral("Edit freely. ") + insertKeys() + QStringLiteral(" puts it in ")
        + (name ? *name + QStringLiteral("'s") : QStringLiteral("the"))
        + QStringLiteral(" reply box. Nothing is sent until you send it.");
}

QStringList DraftCard::toneTitles() const
{
    QStringList titles;
    for (Tone tone : {Tone::shorter, Tone::friendlier, Tone::formal, Tone::redo})
        titles.append(toneTitle(tone));
    return titles;
}

QRect DraftCard::frameFor(const QRect& display)
{
    // Qt's global coordinates already run downwards from the top left.
    const int width = 536;
    const int height = 386;
    return QRect(display.x() + display.width() / 2 - 268, display.y() + 32, width, height);
}

} // namespace vimsel
