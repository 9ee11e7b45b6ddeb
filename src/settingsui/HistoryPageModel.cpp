/*
 * Turns the store's history into the rows of a searchable list cut into days. Store changes, a new
 * query, a larger limit and the two toggles all end in syncRows, which builds the shown rows anew,
 * gives them to m_rows and emits changed. A settings change only emits, since no row depends on
 * the settings. The opened entries are remembered by id, so they stay open when the rows are
 * rebuilt.
 */
#include "settingsui/HistoryPageModel.h"

#include "dictation/KeyCaps.h"
#include "kit/LongText.h"
#include "kit/TextTrim.h"
#include "platform/LocaleDateFormat.h"
#include "store/Store.h"

#include <QHash>
#include <QLocale>

namespace vimsel {

namespace {

// Only for nouns that take a plain "s". Zero counts as plural: "0 results".
QString plural(qsizetype n, const QString& noun)
{
    return n == 1 ? noun : noun + QLatin1Char('s');
}

} // namespace

HistoryPageModel::HistoryPageModel(Inputs inputs, QObject* parent)
    : QObject(parent)
    , m_in(std::move(inputs))
{
    connect(m_in.store, &Store::historyChanged, this, &HistoryPageModel::syncRows);
    connect(m_in.store, &Store::settingsChanged, this, &HistoryPageModel::changed);
    syncRows();
}

void HistoryPageModel::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    m_query = query;
    // A new search starts from the first page again; a limit raised to 1000 by showMore goes back
    // to 500.
    m_limit = page;
    syncRows();
}

QString HistoryPageModel::highlight() const
{
    return trimmedSpaces(m_query);
}

// Searches the final text, the heard text and the app name, so an entry can match on words its
// shown text lacks. The query is used untrimmed, unlike in highlight: a trailing space has to be
// found too. The filter runs anew on each call.
QList<HistoryEntry> HistoryPageModel::matches() const
{
    const QList<HistoryEntry>& history = m_in.store->history();
    if (m_query.isEmpty())
        return history;
    QList<HistoryEntry> kept;
    for (const HistoryEntry& entry : history) {
        if (entry.text.contains(m_query, Qt::CaseInsensitive) || entry.raw.contains(m_query, Qt::CaseInsensitive)
            || entry.appName.contains(m_query, Qt::CaseInsensitive))
            kept << entry;
    }
    return kept;
}

QString HistoryPageModel::resultLine() const
{
    if (m_query.isEmpty())
        return QString();
    // Counts all matches, not just those within the limit.
    const qsizetype n = matches().size();
    return QString::number(n) + QLatin1Char(' ') + plural(n, QStringLiteral("result")) + QStringLiteral(" for “")
           + LongText::preview(m_query) + QStringLiteral("” in text, what was heard and app names");
}

bool HistoryPageModel::empty() const
{
    return m_in.store->history().isEmpty();
}

QStringList HistoryPageModel::triggerKeyCaps() const
{
    return dictationKeyCaps(m_in.store->settings().triggerKey);
}

// Both dates are taken in m_in.zone and compared as calendar days, not as 24 hours. An entry from
// 23:50 reads "Yesterday" twenty minutes later.
QString HistoryPageModel::dayLabel(const QDateTime& date) const
{
    const QDate day = date.toTimeZone(m_in.zone).date();
    const QDate today = m_in.now().toTimeZone(m_in.zone).date();
    if (day == today)
        return QStringLiteral("Today");
    if (day == today.addDays(-1))
        return QStringLiteral("Yesterday");
    return m_in.dates->format(date.toTimeZone(m_in.zone), QStringLiteral("yMMMMd"));
}

void HistoryPageModel::syncRows()
{
    QList<QVariantMap> rows;
    // Keeps each day's label for this pass, so the date is formatted once per day and not once per
    // entry.
    QHash<QDate, QString> days;
    const QList<HistoryEntry> shown = matches().mid(0, m_limit);
    for (const HistoryEntry& entry : shown) {
        const QDate date = entry.date.toTimeZone(m_in.zone).date();
        auto day = days.find(date);
        if (day == days.end())
            day = days.insert(date, dayLabel(entry.date));
        // A group starts where the label differs from the row before, so entries of one day must
        // be neighbours in the history. For days A, A, B the third row starts a group and marks
        // the second as the last of A.
        const bool first = rows.isEmpty() || rows.last().value(QStringLiteral("day")) != *day;
        if (first && !rows.isEmpty())
            rows.last().insert(QStringLiteral("last"), true);
        const QString time = m_in.dates->format(entry.date.toTimeZone(m_in.zone), QStringLiteral("jmm"));
        const bool whole = m_showWhole.contains(entry.id);
        // An entry without heard text never counts as open, even if its id was toggled.
        const bool rawOpen = m_showRaw.contains(entry.id) && !entry.raw.isEmpty();
        // The previews are filled for every row, while the pieces stay empty unless the entry is
        // long and opened whole. The heard text counts towards `long` only while it is open.
        rows << QVariantMap{
            {"id", entry.id.toString(QUuid::WithoutBraces)},
            {"appName", LongText::preview(entry.appName)},
            {"bundleID", entry.bundleID},
            {"command", entry.mode == DictationMode::command},
            {"meta", time + QStringLiteral(" · ") + vimsel::title(entry.engine)},
            {"said", entry.instruction ? QStringLiteral("You said: “") + LongText::preview(*entry.instruction) + QStringLiteral("”")
                                       : QString()},
            {"text", LongText::preview(entry.text)},
            {"textPieces", whole && LongText::isLong(entry.text) ? LongText::pieces(entry.text) : QStringList()},
            {"raw", LongText::preview(entry.raw)},
            {"rawPieces", whole && LongText::isLong(entry.raw) ? LongText::pieces(entry.raw) : QStringList()},
            {"rawOpen", rawOpen},
            {"long", LongText::isLong(entry.text) || (rawOpen && LongText::isLong(entry.raw))},
            {"whole", whole},
            {"day", *day},
            {"first", first},
            {"last", false},
        };
    }
    // The final group has no following row to close it, so it is closed here, even where the limit
    // cuts through a day.
    if (!rows.isEmpty())
        rows.last().insert(QStringLiteral("last"), true);
    m_rows.sync(rows);
    Q_EMIT changed();
}

QString HistoryPageModel::pagingLine() const
{
    const qsizetype n = matches().size();
    if (n <= m_limit)
        return QString();
    return QStringLiteral("Showing %1 of %2.").arg(m_limit).arg(n);
}

QString HistoryPageModel::moreButton() const
{
    // With 1200 matches and a limit of 500 the button offers 500 more; at a limit of 1000 it
    // offers the remaining 200. Nothing left gives an empty text.
    const qsizetype rest = matches().size() - m_limit;
    return rest > 0 ? QStringLiteral("Show %1 more").arg(std::min<qsizetype>(page, rest)) : QString();
}

void HistoryPageModel::setConfirmClear(bool shown)
{
    if (shown == m_confirmClear)
        return;
    m_confirmClear = shown;
    Q_EMIT changed();
}

QString HistoryPageModel::count(qsizetype n) const
{
    return QLocale().toString(qlonglong(n)) + QLatin1Char(' ') + plural(n, QStringLiteral("dictation"));
}

QString HistoryPageModel::clearTitle() const
{
    return QStringLiteral("Delete all ") + count(m_in.store->history().size()) + QLatin1Char('?');
}

QString HistoryPageModel::clearButton() const
{
    return QStringLiteral("Delete ") + count(m_in.store->history().size());
}

// The limit may pass the number of matches; QList::mid then just returns what there is.
void HistoryPageModel::showMore()
{
    m_limit += page;
    syncRows();
}

// Points into the store's own list, so the result must be used at once and not kept across a
// change of the history. An unknown id gives null.
const HistoryEntry* HistoryPageModel::find(const QString& id) const
{
    const QUuid uuid(id);
    for (const HistoryEntry& entry : m_in.store->history()) {
        if (entry.id == uuid)
            return &entry;
    }
    return nullptr;
}

void HistoryPageModel::toggleRaw(const QString& id)
{
    const QUuid uuid(id);
    // remove returns true if the id was in the set, so this one call both tests and closes; only a
    // closed entry is inserted.
    if (!m_showRaw.remove(uuid))
        m_showRaw.insert(uuid);
    syncRows();
}

void HistoryPageModel::toggleWhole(const QString& id)
{
    const QUuid uuid(id);
    if (!m_showWhole.remove(uuid))
        m_showWhole.insert(uuid);
    syncRows();
}

void HistoryPageModel::copy(const QString& id)
{
    if (const HistoryEntry* entry = find(id); entry && m_in.copy)
        m_in.copy(entry->text);
}

void HistoryPageModel::remove(const QString& id)
{
    m_in.store->deleteHistory({QUuid(id)});
}

void HistoryPageModel::clearAll()
{
    // Closed first, so the question is gone before the history empties and its count drops to
    // zero.
    setConfirmClear(false);
    m_in.store->setHistory({});
    m_in.store->saveHistory();
}

} // namespace vimsel
