/*
 * Turns the store of drawings, a chosen section and a search text into what the Library page
 * displays. Changes of the three pass through update(), which filters the drawings, syncs the
 * cards and only then emits changed, so views that read back on the signal find the count and the
 * cards in step. The card list calls card() through the lambda it was given, when it needs a map.
 * Starring, presenting and the menu actions take an id and look the drawing up in the store again,
 * so an id that has gone does nothing.
 */
#include "library/page/LibraryPageModel.h"

#include "kit/OutsideText.h"
#include "kit/RelativeDateText.h"
#include "library/drawings/SavedDrawings.h"
#include "library/page/TitleMarks.h"
#include "panels/ConversationList.h"
#include "store/DiagnosticLog.h"

#include <QImage>
#include <QVariantMap>

#include <algorithm>
#include <utility>

namespace vimsel {

namespace {

const QString open = QStringLiteral("\u201C");
const QString close = QStringLiteral("\u201D");

QVariantMap entry(const QString& title, const QString& action)
{
    return {{QStringLiteral("title"), title}, {QStringLiteral("action"), action}};
}

// The title cut into {text, marked} runs.
QVariantList titleParts(const QString& title, const QString& query)
{
    QVariantList parts;
    qsizetype at = 0;
    // Empty runs are dropped, so a title that begins with a mark has no blank part before it.
    const auto add = [&parts](const QString& text, bool marked) {
        if (!text.isEmpty())
            parts.append(QVariantMap{{QStringLiteral("text"), text}, {QStringLiteral("marked"), marked}});
    };
    // The marks must come in order and without overlap, since an unmarked run reaches from the end
    // of one mark to the start of the next. A mark at 3 with length 4 cuts "My signup flow" into
    // "My ", "sign" and "up flow", the middle one marked.
    for (const TitleMark& mark : titleMarks(title, query)) {
        add(title.mid(at, mark.start - at), false);
        add(title.mid(mark.start, mark.length), true);
        at = mark.start + mark.length;
    }
    add(title.mid(at), false);
    return parts;
}

} // namespace

LibraryPageModel::LibraryPageModel(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    if (hookFilled(bool(m_services.makeConversations), "library: library page model", "make conversations"))
        m_conversations = m_services.makeConversations();
    if (hookFilled(bool(m_services.makeLessons), "library: library page model", "make lessons")) {
        m_lessons = m_services.makeLessons();
        // The section's number follows the store; the rest is the list's own.
        m_lessonCount = m_lessons->storeCount();
        connect(m_lessons.get(), &LessonsListModel::changed, this, [this] {
            if (std::exchange(m_lessonCount, m_lessons->storeCount()) != m_lessonCount)
                Q_EMIT changed();
        });
    }
    connect(&m_services.drawings, &SavedDrawings::changed, this, &LibraryPageModel::update);
    // Counts from the list made above where there is one, so this has to follow its creation.
    countConversations(true);
    update();
}

LibraryPageModel::~LibraryPageModel() = default;

void LibraryPageModel::setSection(int section)
{
    // Lessons and Conversations are refused without their list, which matches sections() leaving
    // them out; a number outside the range is ignored too.
    if (section < recent || section > talks || (section == lessons && !m_lessons)
        || (section == talks && !m_conversations))
        return;
    // This test and the next compare with the old section, so they must come before m_section is
    // set. Choosing Lessons while already there neither commits a deletion nor calls appear()
    // again.
    if (m_lessons && m_section == lessons && section != lessons)
        m_lessons->commitPendingDeletion();
    if (m_lessons && section == lessons && m_section != lessons)
        m_lessons->appear();
    m_section = section;
    const bool reread = m_conversations && section == talks;
    // Choosing Conversations rereads the list even when it is already open. The reload comes
    // before the count, which is then taken from the list.
    if (reread)
        m_conversations->reload();
    countConversations(reread);
    update();
}

void LibraryPageModel::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    m_query = query;
    // Both lists get the query whichever section is open, so a search carries over when the
    // section changes.
    if (m_conversations)
        m_conversations->setQuery(query);
    if (m_lessons)
        m_lessons->setQuery(query);
    update();
}

void LibraryPageModel::update()
{
    const QList<LibraryItem> shown = shownItems();
    m_shownCount = int(shown.size());
    // Needed even if the same drawings stay: the marked runs of a title depend on the query, so
    // their cards may differ.
    m_cards.sync(shown);
    Q_EMIT changed();
}

void LibraryPageModel::countConversations(bool listJustRead)
{
    // A hosted list that has just read memory is counted in place of a
    // second read.
    if (listJustRead && m_conversations)
        m_conversationCount = m_conversations->count();
    else
        m_conversationCount = m_services.countConversations ? m_services.countConversations() : 0;
}

QString LibraryPageModel::sectionLabel(const QString& word, int count)
{
    // A count of 12 gives "Recent · 12", zero the bare word.
    return count > 0 ? word + QStringLiteral(" \u00B7 ") + QString::number(count) : word;
}

QList<std::pair<int, QString>> LibraryPageModel::sections() const
{
    const QList<LibraryItem> items = m_services.drawings.items();
    // The section counts ignore the query, and Recent counts starred drawings too.
    const auto starredCount = std::count_if(items.begin(), items.end(), [](const LibraryItem& i) { return i.saved; });
    QList<std::pair<int, QString>> out{
        {recent, sectionLabel(QStringLiteral("Recent"), int(items.size()))},
        {starred, sectionLabel(QStringLiteral("Starred"), int(starredCount))},
    };
    if (m_lessons)
        out.append({lessons, sectionLabel(QStringLiteral("Lessons"), m_lessonCount)});
    if (m_conversations)
        out.append({talks, sectionLabel(QStringLiteral("Conversations"), m_conversationCount)});
    return out;
}

QVariantList LibraryPageModel::sectionValues() const
{
    QVariantList out;
    for (const auto& [value, title] : sections())
        out.append(QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("title"), title}});
    return out;
}

QString LibraryPageModel::searchLabel() const
{
    if (m_section == lessons)
        return QStringLiteral("Search lessons by name or app");
    return m_section == talks ? QStringLiteral("Search questions and answers") : QStringLiteral("Search the Library");
}

QString LibraryPageModel::content() const
{
    // The sections with their own lists are tested first because m_shownCount can be above zero
    // there as well: shownItems() filters in them as it does in Recent.
    if (m_section == talks)
        return QStringLiteral("conversations");
    if (m_section == lessons)
        return QStringLiteral("lessons");
    if (m_shownCount > 0)
        return QStringLiteral("cards");
    return m_query.isEmpty() ? QStringLiteral("empty") : QStringLiteral("noMatch");
}

QList<LibraryItem> LibraryPageModel::shownItems() const
{
    QList<LibraryItem> out;
    for (const LibraryItem& item : m_services.drawings.items()) {
        if (m_section == starred && !item.saved)
            continue;
        // The query is matched as one run of text in either field, ignoring case: "SIGN" finds
        // "signup", "sign up" does not.
        if (!m_query.isEmpty() && !item.title.contains(m_query, Qt::CaseInsensitive)
            && !item.question.contains(m_query, Qt::CaseInsensitive))
            continue;
        out.append(item);
    }
    return out;
}

QString LibraryPageModel::countLine() const
{
    if (m_query.isEmpty())
        return {};
    const int count = m_shownCount;
    // One drawing alone takes the singular; none reads "0 drawings match".
    if (count == 1)
        return QStringLiteral("1 drawing matches ") + open + m_query + close + QStringLiteral(" in its title or question.");
    return QString::number(count) + QStringLiteral(" drawings match ") + open + m_query + close
        + QStringLiteral(" in their title or question.");
}

QString LibraryPageModel::noMatchLine() const
{
    return QStringLiteral("No drawing matches ") + open + m_query + close + QStringLiteral(" in its title or question.");
}

QString LibraryPageModel::emptyTitle() const
{
    return m_section == starred ? QStringLiteral("Nothing starred yet.") : QStringLiteral("Nothing drawn yet.");
}

QString LibraryPageModel::emptyText() const
{
    if (m_section == starred)
        return QStringLiteral("Star a drawing to keep it for good, or say ") + open + QStringLiteral("save it") + close
            + QStringLiteral(" while a 3D sketch is on screen.");
    const QString kept = QStringLiteral("Boards and 3D sketches Talk draws are kept here, so you can show them "
                                        "again, present them or export them.");
    // Recent holds drawings only: the talks themselves are a section away.
    if (m_conversationCount > 0)
        return kept + QStringLiteral(" Your past conversations are under Conversations.");
    return kept;
}

QVariantList LibraryPageModel::tryItLine() const
{
    if (m_section != recent)
        return {};
    QVariantList parts{QVariantMap{{QStringLiteral("word"), QStringLiteral("Try it: hold")}}};
    // A cap is a part of its own: a shortcut of two caps gives four parts, word, key, key, word.
    const QStringList caps = m_services.talkKeyCaps ? m_services.talkKeyCaps() : QStringList();
    for (const QString& cap : caps)
        parts.append(QVariantMap{{QStringLiteral("key"), cap}});
    parts.append(QVariantMap{
        {QStringLiteral("word"), QStringLiteral("and say ") + open + QStringLiteral("draw how our signup works") + close
                                     + QStringLiteral(".")}});
    return parts;
}

bool LibraryPageModel::showsStarredNote() const
{
    return m_section == starred;
}

bool LibraryPageModel::undoShown() const
{
    // The section only hides the offer: back in Recent or Starred it shows again as long as the
    // store still reports a last deletion.
    return (m_section == recent || m_section == starred) && m_services.drawings.lastDeleted().has_value();
}

QString LibraryPageModel::undoText() const
{
    const std::optional<LibraryItem> deleted = m_services.drawings.lastDeleted();
    return deleted ? QStringLiteral("Deleted ") + open + OutsideText::isolated(deleted->title) + close : QString();
}

QVariantList LibraryPageModel::menu(const LibraryItem& item)
{
    // A board gets four entries and a sketch five, divider included. Both kinds share the actions
    // "copy" and "delete", which act() carries out alike for them; only the words differ.
    QVariantList out{entry(QStringLiteral("Export picture"), QStringLiteral("exportPicture"))};
    if (item.isSketch())
        out.append(entry(QStringLiteral("Export video"), QStringLiteral("exportVideo")));
    out.append(entry(item.isSketch() ? QStringLiteral("Copy program") : QStringLiteral("Copy board data"),
                     QStringLiteral("copy")));
    out.append(QVariantMap{});
    out.append(entry(item.isSketch() ? QStringLiteral("Delete sketch") : QStringLiteral("Delete board"),
                     QStringLiteral("delete")));
    return out;
}

QString LibraryPageModel::starHelp(bool starred)
{
    return starred ? QStringLiteral("Unstar: it rolls off after the newest 60")
                   : QStringLiteral("Star it to keep it for good");
}

QVariantMap LibraryPageModel::card(const LibraryItem& item) const
{
    // The date text and the marked title are fixed when the map is made, and stay so until the
    // list makes the card afresh.
    QVariantMap out{
        {QStringLiteral("id"), item.id},
        {QStringLiteral("sketch"), item.isSketch()},
        {QStringLiteral("badge"), item.isSketch() ? QStringLiteral("3D sketch") : QStringLiteral("Board")},
        {QStringLiteral("title"), item.title},
        {QStringLiteral("titleParts"), titleParts(item.title, m_query)},
        {QStringLiteral("date"), relativeDateText(item.created)},
        {QStringLiteral("question"), item.question.isEmpty() ? QString() : open + item.question + close},
        {QStringLiteral("starred"), item.saved},
        {QStringLiteral("starHelp"), starHelp(item.saved)},
        {QStringLiteral("starLabel"),
         (item.saved ? QStringLiteral("Unstar ") : QStringLiteral("Star ")) + OutsideText::isolated(item.title)},
        {QStringLiteral("moreLabel"), QStringLiteral("More for ") + OutsideText::isolated(item.title)},
        {QStringLiteral("menu"), menu(item)},
    };
    const std::optional<QImage> picture = m_services.drawings.thumbnail(item.id);
    out.insert(QStringLiteral("hasPicture"), picture.has_value());
    // The key is present even without a picture and then holds a null QImage. LibraryCardList
    // compares pictures under this very name, so the two must change together.
    out.insert(QStringLiteral("picture"), picture.value_or(QImage()));
    return out;
}

// Returns a copy, so a caller keeps the whole drawing even if the store changes during its action.
std::optional<LibraryItem> LibraryPageModel::item(const QString& id) const
{
    for (const LibraryItem& item : m_services.drawings.items()) {
        if (item.id == id)
            return item;
    }
    return std::nullopt;
}

QImage LibraryPageModel::picture(const QString& id) const
{
    return m_services.drawings.thumbnail(id).value_or(QImage());
}

void LibraryPageModel::toggleStar(const QString& id)
{
    if (const std::optional<LibraryItem> found = item(id))
        m_services.drawings.toggleStar(*found);
}

void LibraryPageModel::present(const QString& id, bool fullScreen)
{
    const std::optional<LibraryItem> found = item(id);
    // The service is looked at only once the drawing is found, so a stale id ends before it.
    if (found && hookFilled(bool(m_services.present), "library: library page model", "present"))
        m_services.present(*found, fullScreen);
}

void LibraryPageModel::act(const QString& id, const QString& action)
{
    const std::optional<LibraryItem> found = item(id);
    if (!found)
        return;
    // The second argument is true for video only. An action that matches no branch does nothing,
    // as does "copy" without a copyText service.
    if (action == QLatin1String("exportPicture") || action == QLatin1String("exportVideo"))
        m_services.drawings.exportItem(*found, action == QLatin1String("exportVideo"));
    else if (action == QLatin1String("copy")
             && hookFilled(bool(m_services.copyText), "library: library page model", "copy text"))
        m_services.copyText(found->payload);
    else if (action == QLatin1String("delete"))
        m_services.drawings.deleteItem(found->id);
}

void LibraryPageModel::undo()
{
    // Follows undoShown(), so a call from Lessons or Conversations leaves the deletion as it is.
    if (undoShown())
        m_services.drawings.undoDelete();
}

} // namespace vimsel
