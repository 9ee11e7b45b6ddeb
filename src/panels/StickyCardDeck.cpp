/*
 * Keeps the sticky cards in memory and writes the whole list to stickies.json after a change.
 * Changes come from reply payloads through apply, from clicks and drags, and from timers that
 * sweep expired cards and retire finished ones. Edits to an existing card's rows or fold state go
 * through update, which replaces the card by id, saves and emits changed. A removed card leaves
 * the list at once but stays readable through card until its panel has closed. setPanels has to
 * come before load, because show marks a card as shown even when no host is set.
 */
#include "panels/StickyCardDeck.h"

#include "kit/OutsideText.h"
#include "panels/StickyPayload.h"
#include "store/DiagnosticLog.h"
#include "store/SafeFileReader.h"
#include "store/SafeFileWriter.h"
#include "store/StoreBackups.h"
#include "voice/api/SoundCues.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace vimsel {

namespace {

constexpr qint64 fileCap = 4 * 1024 * 1024;

QString quoted(const QString& title)
{
    return QLatin1Char('"') + title + QLatin1Char('"');
}

} // namespace

StickyCardDeck::StickyCardDeck(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

StickyCardDeck::~StickyCardDeck() = default;

QString StickyCardDeck::filePath() const
{
    return QDir(m_services.dataFolder).filePath(QLatin1String(fileName));
}

QDateTime StickyCardDeck::now() const
{
    return m_services.now ? m_services.now() : QDateTime::currentDateTimeUtc();
}

void StickyCardDeck::play(int cue, double volume) const
{
    if (hookFilled(bool(m_services.cues), "panels: the sticky cards", "cues"))
        m_services.cues->play(SoundCues::Cue(cue), volume);
}

// Sweeps before it opens panels, so a card that expired while the program was not running gets no
// window, and the rest are placed by their index in the swept list.
void StickyCardDeck::load()
{
    const SafeFileReader::Result file = SafeFileReader::read(filePath(), fileCap);
    std::optional<QList<StickyCard>> decoded;
    if (file.isRead())
        decoded = StickyCard::decode(file.bytes);
    // Both failures leave the list empty. Without the flag the next save would replace the user's
    // file with that empty list.
    m_keepAside = file.outcome == SafeFileReader::Outcome::unreadable || (file.isRead() && !decoded);
    if (m_keepAside)
        diagnosticLog(QStringLiteral("sticky: stickies.json did not read; it is kept aside before the next save"));
    m_cards = decoded.value_or(QList<StickyCard>());
    removeExpired();
    for (const StickyCard& card : QList<StickyCard>(m_cards))
        show(card);
    scheduleExpiry();
}

// Each run sweeps and then arms the next one, so a card can stay on the desktop for about one
// expiryInterval past its time.
void StickyCardDeck::scheduleExpiry()
{
    QPointer<StickyCardDeck> self(this);
    m_expiryTimer = m_services.clock.after(expiryInterval, [self] {
        if (!self)
            return;
        self->removeExpired();
        self->scheduleExpiry();
    });
}

void StickyCardDeck::save()
{
    // If the file cannot be moved aside, this save is given up and the flag stays set, so the next
    // save tries again. Until one succeeds, changes live only in memory.
    if (m_keepAside) {
        // What could not be read is moved aside, never written over.
        if (!StoreBackups(m_services.dataFolder).keepUnreadable(filePath()))
            return;
        m_keepAside = false;
    }
    QString error;
    if (!SafeFileWriter::write(filePath(), StickyCard::encode(m_cards), SafeFileWriter::privateMode, &error))
        diagnosticLog(QStringLiteral("stickies: could not save %1 (%2)").arg(QFileInfo(filePath()).fileName(), error));
}

// Merges the payload into the card with the same title, ignoring case, or else adds a new card.
// Returns false and changes nothing when the text does not parse, or when no title matches and
// there are no items, so "done" texts alone cannot create a card.
bool StickyCardDeck::apply(const QByteArray& text)
{
    const std::optional<StickyPayload> payload = StickyPayload::parse(text);
    if (!payload)
        return false;
    const auto found = std::find_if(m_cards.begin(), m_cards.end(), [&](const StickyCard& card) {
        return card.title.compare(payload->title, Qt::CaseInsensitive) == 0;
    });
    if (found != m_cards.end()) {
        // The merge edits a copy that update stores in one go, so a payload with many items causes
        // one save and one signal.
        StickyCard card = *found;
        for (const QString& item : payload->items) {
            const bool known = std::any_of(card.rows.begin(), card.rows.end(), [&](const StickyRow& row) {
                return row.text.compare(item, Qt::CaseInsensitive) == 0;
            });
            // A repeated item neither doubles its row nor clears its tick. Once the card has 12
            // rows, further new items are dropped.
            if (known || card.rows.size() >= StickyCard::rowLimit)
                continue;
            card.rows.append(StickyRow{QUuid::createUuid(), item, false});
        }
        // Runs after the items are added, so one payload can add a row and tick it. A text that
        // equals a row apart from case ticks that row without trying the looser match.
        for (const QString& done : payload->done) {
            auto exact = std::find_if(card.rows.begin(), card.rows.end(), [&](const StickyRow& row) {
                return row.text.compare(done, Qt::CaseInsensitive) == 0;
            });
            if (exact != card.rows.end()) {
                exact->done = true;
                continue;
            }
            StickyRow* loose = nullptr;
            int matches = 0;
            for (StickyRow& row : card.rows) {
                if (StickyPayload::textsMatch(row.text, done)) {
                    loose = &row;
                    ++matches;
                }
            }
            // A loose match counts only when it is the sole one. With the rows "Buy milk today"
            // and "Buy milk for mum", the text "buy milk" fits both, so neither is ticked.
            if (matches == 1)
                loose->done = true;
        }
        // A new lifetime counts from now and replaces the old expiry. Without one the card keeps
        // the expiry it had.
        if (payload->lifetime)
            card.expires = now().addMSecs(qint64(*payload->lifetime * 1000.0));
        update(card);
        diagnosticLog(QStringLiteral("sticky: updated ") + quoted(card.title) + QStringLiteral(" (")
                      + QString::number(card.rows.size()) + QStringLiteral(" items)"));
        return true;
    }

    if (payload->items.isEmpty())
        return false;
    // New cards go to the end of the list, so the one at the front makes room.
    if (m_cards.size() >= cardLimit)
        remove(m_cards.first().id);
    StickyCard card;
    card.id = QUuid::createUuid();
    card.title = payload->title.isEmpty() ? QStringLiteral("To do") : payload->title;
    for (const QString& item : payload->items.mid(0, StickyCard::rowLimit))
        card.rows.append(StickyRow{QUuid::createUuid(), item, false});
    const QDateTime at = now();
    // Drops the milliseconds: 12:00:05.250 is kept as 12:00:05.000. The expiry below is still
    // reckoned from the full time.
    card.created = at.addMSecs(-at.time().msec());
    card.expires = at.addMSecs(qint64(payload->lifetime.value_or(defaultLifetime) * 1000.0));
    // The card has to be on the list before show, which takes the panel's place from indexOf.
    m_cards.append(card);
    save();
    show(card);
    play(int(SoundCues::Cue::sticky), 1.0);
    diagnosticLog(QStringLiteral("sticky: added ") + quoted(card.title) + QStringLiteral(" with ")
                  + QString::number(card.rows.size()) + QStringLiteral(" items"));
    return true;
}

// Gives one line per card, in the form "title: [x] first row; [ ] second row", or nothing at all
// when there are no cards.
std::optional<QString> StickyCardDeck::contextText() const
{
    if (m_cards.isEmpty())
        return std::nullopt;
    QStringList lines;
    for (const StickyCard& card : m_cards) {
        QStringList rows;
        for (const StickyRow& row : card.rows)
            rows.append((row.done ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + OutsideText::line(row.text));
        lines.append(OutsideText::line(card.title) + QStringLiteral(": ") + rows.join(QStringLiteral("; ")));
    }
    return lines.join(QLatin1Char('\n'));
}

void StickyCardDeck::update(const StickyCard& card)
{
    const int index = indexOf(card.id);
    if (index < 0)
        return;
    m_cards[index] = card;
    save();
    // The set makes the celebration start once. Folding the card during the delay comes through
    // here again with all rows done, and must not replay the sound or restart the delay.
    if (card.allDone() && !m_celebrating.contains(card.id)) {
        m_celebrating.insert(card.id);
        play(int(SoundCues::Cue::tada), 0.7);
        diagnosticLog(QStringLiteral("sticky: ") + quoted(card.title) + QStringLiteral(" all done"));
        QPointer<StickyCardDeck> self(this);
        const QUuid id = card.id;
        m_retires.insert(id, m_services.clock.after(retireDelay, [self, id] {
            if (self)
                self->retireIfDone(id);
        }));
    } else if (!card.allDone()) {
        // A row that was unticked or newly added ends the celebration, so finishing the card again
        // starts a fresh one.
        m_celebrating.remove(card.id);
    }
    Q_EMIT changed(card.id);
}

// Looks at the card again after the delay, since a row may have been unticked or added meanwhile.
// A card that is still finished is removed; otherwise the celebration ends and the view is told.
void StickyCardDeck::retireIfDone(const QUuid& id)
{
    m_retires.remove(id);
    const int index = indexOf(id);
    if (index >= 0) {
        const StickyCard& card = m_cards[index];
        const bool finished = card.rows.isEmpty() || card.doneCount() == card.rows.size();
        if (finished) {
            remove(id);
            return;
        }
    }
    m_celebrating.remove(id);
    Q_EMIT changed(id);
}

void StickyCardDeck::remove(const QUuid& id)
{
    const int index = indexOf(id);
    // Keeps a copy for the closing panel, whose view goes on reading title and rows through card.
    if (index >= 0)
        m_leaving.insert(id, m_cards[index]);
    m_cards.removeIf([&](const StickyCard& card) { return card.id == id; });
    QPointer<StickyCardDeck> self(this);
    const auto finishRemoval = [self, id] {
        if (!self)
            return;
        self->m_leaving.remove(id);
        self->m_celebrating.remove(id);
        Q_EMIT self->changed(id);
    };
    // The host calls finishRemoval when its window has closed, which may be at once or after an
    // animation. With no panel to close it runs here, so the copy in m_leaving is dropped either
    // way.
    if (m_panels.remove(id) && m_panelHost)
        m_panelHost->close(id, finishRemoval);
    else
        finishRemoval();
    save();
}

void StickyCardDeck::toggle(const QUuid& cardID, const QUuid& rowID)
{
    const int index = indexOf(cardID);
    if (index < 0)
        return;
    // Only cards still on the list get this far, so a click on a card whose panel is closing does
    // nothing.
    StickyCard card = m_cards[index];
    const auto row = std::find_if(card.rows.begin(), card.rows.end(), [&](const StickyRow& r) { return r.id == rowID; });
    if (row == card.rows.end())
        return;
    row->done = !row->done;
    play(int(row->done ? SoundCues::Cue::tick : SoundCues::Cue::pop), 0.6);
    update(card);
}

void StickyCardDeck::toggleCollapsed(const QUuid& cardID)
{
    const int index = indexOf(cardID);
    if (index < 0)
        return;
    StickyCard card = m_cards[index];
    card.collapsed = !card.collapsed;
    update(card);
}

// Saves without emitting changed: the panel already stands at this corner, and the value is next
// used when a panel is opened.
void StickyCardDeck::moved(const QUuid& cardID, const QPointF& topLeft)
{
    const int index = indexOf(cardID);
    if (index < 0)
        return;
    m_cards[index].origin = topLeft;
    save();
}

void StickyCardDeck::removeExpired()
{
    const QDateTime at = now();
    // Loops over a copy, because remove takes entries out of m_cards. A card without an expiry is
    // kept.
    for (const StickyCard& card : QList<StickyCard>(m_cards)) {
        if (card.expires && *card.expires < at) {
            diagnosticLog(QStringLiteral("sticky: ") + quoted(card.title) + QStringLiteral(" expired"));
            remove(card.id);
        }
    }
}

// Opens at most one panel per id; remove clears the mark.
void StickyCardDeck::show(const StickyCard& card)
{
    if (m_panels.contains(card.id))
        return;
    m_panels.insert(card.id);
    if (m_panelHost)
        m_panelHost->open(card, std::max(indexOf(card.id), 0));
}

std::optional<StickyCard> StickyCardDeck::card(const QUuid& id) const
{
    const int index = indexOf(id);
    if (index >= 0)
        return m_cards[index];
    if (m_leaving.contains(id))
        return m_leaving.value(id);
    return std::nullopt;
}

int StickyCardDeck::indexOf(const QUuid& id) const
{
    for (int i = 0; i < m_cards.size(); ++i) {
        if (m_cards[i].id == id)
            return i;
    }
    return -1;
}

} // namespace vimsel
