#include "panels/ConversationList.h"

#include "kit/RelativeDateText.h"
#include "kit/KeyNames.h"
#include "store/DiagnosticLog.h"
#include "store/Memory.h"

#include <algorithm>

namespace vimsel {

ConversationList::ConversationList(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    reload();
}

void ConversationList::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT changed();
}

void ConversationList::reload()
{
    m_items = m_services.memory.loadConversation();
    std::reverse(m_items.begin(), m_items.end());
    Q_EMIT changed();
}

QDateTime ConversationList::now() const
{
    return m_services.now ? m_services.now() : QDateTime::currentDateTimeUtc();
}

QList<MemoryExchange> ConversationList::matching(const QList<MemoryExchange>& exchanges, const QString& query)
{
    if (query.isEmpty())
        return exchanges;
    QList<MemoryExchange> found;
    for (const MemoryExchange& exchange : exchanges) {
        if (exchange.question.contains(query, Qt::CaseInsensitive) || exchange.answer.contains(query, Qt::CaseInsensitive))
            found.append(exchange);
    }
    return found;
}

QList<ConversationList::Row> ConversationList::rows() const
{
    const QList<Drawing> drawings = m_services.drawings ? m_services.drawings() : QList<Drawing>();
    const QDateTime at = now();
    QList<Row> rows;
    for (const MemoryExchange& exchange : matching(m_items, m_query)) {
        Row row{exchange, timeLabel(exchange.date, at, m_services.zone), linkedDrawing(exchange, drawings), {}};
        if (row.drawing)
            row.showTitle = row.drawing->sketch ? QStringLiteral("Show model") : QStringLiteral("Show board");
        rows.append(row);
    }
    return rows;
}

ConversationList::EmptyState ConversationList::emptyState() const
{
    if (!matching(m_items, m_query).isEmpty())
        return EmptyState::none;
    if (!m_query.isEmpty())
        return EmptyState::noMatch;
    const bool on = !m_services.memoryEnabled || m_services.memoryEnabled();
    return on ? EmptyState::noConversations : EmptyState::memoryOff;
}

QString ConversationList::noMatchText() const
{
    return QStringLiteral("No question or answer matches “") + m_query + QStringLiteral("”.");
}

QStringList ConversationList::talkKeyCaps() const
{
    const QStringList caps = m_services.talkKeyCaps ? m_services.talkKeyCaps() : QStringList();
    return caps.isEmpty() ? QStringList{modifierName(modifierFlag::control), modifierName(modifierFlag::option)} : caps;
}

QVariantList ConversationList::rowValues() const
{
    QVariantList values;
    for (const Row& row : rows()) {
        values.append(QVariantMap{{"question", QStringLiteral("“") + row.exchange.question + QStringLiteral("”")},
                                  {"answer", row.exchange.answer},
                                  {"timeLabel", row.timeLabel},
                                  {"showTitle", row.showTitle},
                                  {"sketch", row.drawing && row.drawing->sketch},
                                  {"drawingID", row.drawing ? row.drawing->id : QString()}});
    }
    return values;
}

std::optional<ConversationList::Row> ConversationList::rowAt(int index) const
{
    const QList<Row> all = rows();
    if (index < 0 || index >= all.size())
        return std::nullopt;
    return all[index];
}

void ConversationList::askAgain(int index)
{
    if (const std::optional<Row> row = rowAt(index); row && m_services.askAgain)
        m_services.askAgain(row->exchange.question);
}

void ConversationList::copyAnswer(int index)
{
    if (const std::optional<Row> row = rowAt(index); row && m_services.copyText)
        m_services.copyText(row->exchange.answer);
}

void ConversationList::show(int index)
{
    if (const std::optional<Row> row = rowAt(index); row && row->drawing && m_services.present)
        m_services.present(row->drawing->id);
}

void ConversationList::remove(int index)
{
    const std::optional<Row> row = rowAt(index);
    if (!row)
        return;
    m_services.memory.deleteExchange(row->exchange);
    reload();
}

void ConversationList::openAssistantSettings()
{
    if (hookFilled(bool(m_services.openAssistantSettings), "panels: the conversation list", "open assistant settings"))
        m_services.openAssistantSettings();
}

QString ConversationList::timeLabel(const QDateTime& date, const QDateTime& now, const QTimeZone& zone)
{
    const qint64 seconds = date.secsTo(now);
    if (seconds < 60)
        return QStringLiteral("Just now");
    if (seconds < 3600) {
        const qint64 minutes = seconds / 60;
        return minutes == 1 ? QStringLiteral("1 minute ago") : QString::number(minutes) + QStringLiteral(" minutes ago");
    }
    if (date.toTimeZone(zone).date() == now.toTimeZone(zone).date()) {
        const qint64 hours = seconds / 3600;
        return hours == 1 ? QStringLiteral("1 hour ago") : QString::number(hours) + QStringLiteral(" hours ago");
    }
    return relativeDateText(date, now, zone);
}

std::optional<ConversationList::Drawing> ConversationList::linkedDrawing(const MemoryExchange& exchange,
                                                                        const QList<Drawing>& drawings)
{
    for (const Drawing& drawing : drawings) {
        const qint64 apart = std::abs(drawing.created.msecsTo(exchange.date));
        if (apart < linkSeconds * 1000 && (drawing.question == exchange.question || drawing.question.isEmpty()))
            return drawing;
    }
    return std::nullopt;
}

} // namespace vimsel
