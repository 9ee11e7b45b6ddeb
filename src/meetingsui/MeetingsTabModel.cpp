/*
 * Runs the Meetings tab: it turns stored meetings and a running recording into list rows, a
 * selection and a detail pane. Signals from the store, the recorder and links lead to refresh(),
 * which rebuilds the rows, or to setSelection(). Both end in showPage(), which makes or drops the
 * page models to suit detail(). The selection is the state they share: a new front meeting, a new
 * recording, a followed link, a deletion and the user all move it. A deleted meeting is kept aside
 * for undo() until its time runs out or another deletion replaces it.
 */
#include "meetingsui/MeetingsTabModel.h"

#include "kit/OutsideText.h"
#include "store/DiagnosticLog.h"
#include "kit/TextMeasure.h"
#include "meetings/api/MeetingLinks.h"
#include "meetings/api/MeetingRecorder.h"
#include "meetings/api/MeetingTitles.h"
#include "meetingsui/LiveMeetingModel.h"
#include "meetingsui/MeetingListModel.h"
#include "meetingsui/MeetingPageModel.h"
#include "meetingsui/MeetingRecorderModel.h"
#include "meetingsui/MeetingSearch.h"
#include "meetingsui/MeetingSections.h"
#include "meetingsui/MeetingSettingsModel.h"
#include "platform/LocaleDateFormat.h"
#include "store/Store.h"

#include <QFont>
#include <QLocale>
#include <QPointer>
#include <QTimer>

namespace vimsel {

namespace {

// Takes the first meeting in stored order, without looking at dates; an empty store gives nullopt.
std::optional<QUuid> frontID(const Store& store)
{
    return store.meetings().isEmpty() ? std::nullopt : std::optional<QUuid>(store.meetings().first().id);
}

} // namespace

// The services argument is moved from, so the initialisers read m_services, which has to be
// declared ahead of them. m_front and m_followed start from the present state, so that only later
// changes count as a new meeting or recording. The first selection is the running recording, else
// the newest meeting, and a link's focus then overrides either.
MeetingsTabModel::MeetingsTabModel(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_deletion(m_services.store, m_services.preferences, m_services.trash)
    , m_list(std::make_unique<MeetingListModel>())
    , m_recorderModel(std::make_unique<MeetingRecorderModel>(MeetingRecorderModel::Services{
          m_services.recorder, m_services.store, m_services.canRecordWindow, m_services.now}))
    , m_settings(m_services.makeSettings ? m_services.makeSettings() : nullptr)
    , m_front(frontID(m_services.store))
    , m_followed(m_services.recorder.isRecording() ? std::optional(m_services.recorder.currentMeetingID())
                                                    : std::nullopt)
    , m_videoBytes(m_services.store.videoBytes())
{
    Store& store = m_services.store;
    connect(&store, &Store::meetingsChanged, this, &MeetingsTabModel::followFront);
    connect(&store, &Store::recordingsChanged, this, &MeetingsTabModel::refresh);
    connect(&m_services.recorder, &MeetingRecorder::recordingChanged, this, &MeetingsTabModel::followRecording);
    // The live row's texts come from the recorder's model, once a second.
    connect(m_recorderModel.get(), &MeetingRecorderModel::ticked, this, &MeetingsTabModel::refresh);
    // Selected first, so that a link's meeting wins over the newest.
    if (m_services.recorder.isRecording())
        m_selection = m_services.recorder.currentMeetingID();
    else if (!store.meetings().isEmpty())
        m_selection = MeetingSearch::sorted(store.meetings()).first().id;
    if (MeetingLinks* links = m_services.links) {
        connect(links, &MeetingLinks::focusChanged, this, &MeetingsTabModel::showLinked);
        showLinked();
    }
    refresh();
}

// Both models were released from their unique_ptr in showPage(), so they are deleted by hand.
MeetingsTabModel::~MeetingsTabModel()
{
    delete m_page;
    delete m_live;
}

MeetingPageModel* MeetingsTabModel::page() const
{
    return m_page;
}

LiveMeetingModel* MeetingsTabModel::live() const
{
    return m_live;
}

// Brings the two page models in line with detail(). Stale models go first and their pointers
// become null, which is what lets the following step make a new one. pageChanged is sent once at
// the end, when both pointers are settled.
void MeetingsTabModel::showPage()
{
    const QString shown = detail();
    // Stays empty without a makePage hook, so the pane may say "meeting" while page() is null.
    const std::optional<QUuid> pageFor =
        shown == QStringLiteral("meeting") && m_services.makePage ? m_selection : std::nullopt;
    const bool liveShown = shown == QStringLiteral("live") && m_services.makeLive;
    bool moved = false;
    if (m_page && (!pageFor || m_page->meetingID() != *pageFor)) {
        // Not deleted at once, because the page may be the sender: its deleteRequested runs
        // deleteMeeting(), which clears the selection and comes back here while the page's signal
        // is still being delivered.
        m_page->deleteLater();
        m_page = nullptr;
        moved = true;
    }
    if (pageFor && !m_page) {
        m_page = m_services.makePage(*pageFor).release();
        connect(m_page, &MeetingPageModel::deleteRequested, this,
                [this](const QUuid& id) { deleteMeeting(id.toString(QUuid::WithoutBraces)); });
        moved = true;
    }
    if (m_live && !liveShown) {
        m_live->deleteLater();
        m_live = nullptr;
        moved = true;
    }
    if (liveShown && !m_live) {
        m_live = m_services.makeLive().release();
        moved = true;
    }
    if (moved)
        Q_EMIT pageChanged();
}

void MeetingsTabModel::setView(const QString& view)
{
    if (view == m_view)
        return;
    m_view = view;
    // The list counts the videos each time it is shown.
    if (m_view != QStringLiteral("settings")) {
        m_videoBytes = m_services.store.videoBytes();
        refresh();
    } else if (m_settings) {
        // The settings page caches its storage text, so it has to be read again on each visit.
        m_settings->refreshStorageSummary();
    }
    Q_EMIT viewChanged();
}

void MeetingsTabModel::setSearch(const QString& search)
{
    if (search == m_search)
        return;
    m_search = search;
    Q_EMIT searchChanged();
    refresh();
}

QString MeetingsTabModel::selectionText() const
{
    return m_selection ? m_selection->toString(QUuid::WithoutBraces) : QString();
}

// The one place that changes the selection after construction. An equal value stops here, so
// callers may set it freely; the rows do not depend on it and are not rebuilt.
void MeetingsTabModel::setSelection(const std::optional<QUuid>& selection)
{
    if (selection == m_selection)
        return;
    m_selection = selection;
    Q_EMIT selectionChanged();
    Q_EMIT detailChanged();
    showPage();
}

bool MeetingsTabModel::listEmpty() const
{
    // A running recording has its own row even when the store holds no meetings.
    return m_services.store.meetings().isEmpty() && !m_services.recorder.isRecording();
}

QList<Meeting> MeetingsTabModel::filtered() const
{
    // filter() keeps the order it is given, and the grouping in refresh() depends on that order.
    return MeetingSearch::filter(MeetingSearch::sorted(m_services.store.meetings()), m_search);
}

QString MeetingsTabModel::noMatchText() const
{
    if (m_search.isEmpty() || !filtered().isEmpty())
        return {};
    return QStringLiteral("No meetings match “") + m_search + QStringLiteral("”.");
}

QString MeetingsTabModel::countText() const
{
    // Counts the whole store, not the search's matches: 0 gives "0 meetings", 1 gives "1 meeting".
    const qsizetype total = m_services.store.meetings().size();
    QString text = QString::number(total) + QStringLiteral(" meeting") + (total == 1 ? QString() : QStringLiteral("s"));
    if (m_videoBytes >= 1)
        text += QStringLiteral(" · ") + MeetingTitles::videoSizeText(m_videoBytes) + QStringLiteral(" of video");
    return text;
}

bool MeetingsTabModel::libraryAvailable() const
{
    return m_services.libraryURL && m_services.libraryURL().has_value();
}

QString MeetingsTabModel::rowDetail(const Meeting& meeting) const
{
    const QString day = m_services.dates.format(meeting.date.toLocalTime(), QStringLiteral("EEEdMMM"));
    return day + QStringLiteral(" · ") + MeetingTitles::shortTime(meeting.date) + QStringLiteral(" · ")
        + MeetingTitles::durationText(meeting.duration);
}

// Rebuilds all rows from the store, the search and the recorder. It also runs on the recorder's
// ticks, so work added here is repeated throughout a recording.
void MeetingsTabModel::refresh()
{
    const Store& store = m_services.store;
    const bool recording = m_services.recorder.isRecording();
    QList<MeetingSections::Section> sections = MeetingSections::group(filtered(), m_services.now(), QLocale());
    // The live row belongs under "This week". If the newest match is older, say from last week, an
    // empty section is put in front to carry it.
    if (recording && !sections.isEmpty() && sections.first().title != QStringLiteral("This week"))
        sections.prepend({QStringLiteral("This week"), {}});
    QList<MeetingListModel::Item> items;
    // Called from two places that exclude each other, under the first heading or in a list without
    // sections, so the live row appears once.
    const auto live = [&] {
        MeetingListModel::Item item;
        item.kind = MeetingListModel::Kind::live;
        item.title = m_recorderModel->title();
        item.detail = m_recorderModel->liveRowText();
        item.id = m_services.recorder.currentMeetingID();
        return item;
    };
    for (qsizetype index = 0; index < sections.size(); ++index) {
        MeetingListModel::Item heading;
        heading.kind = MeetingListModel::Kind::heading;
        heading.title = sections.at(index).title.toUpper();
        heading.first = index == 0;
        items.append(heading);
        if (index == 0 && recording)
            items.append(live());
        for (const Meeting& meeting : sections.at(index).meetings) {
            MeetingListModel::Item row;
            row.kind = MeetingListModel::Kind::meeting;
            row.title = OutsideText::isolated(MeetingTitles::meetingDisplayTitle(meeting));
            row.detail = rowDetail(meeting);
            row.id = meeting.id;
            // Takes the first recording linked to the meeting; a meeting without one shows neither
            // a video nor notes on their way.
            const auto linked = std::find_if(store.recordings().cbegin(), store.recordings().cend(),
                                             [&meeting](const Recording& r) { return r.meetingID == meeting.id; });
            const bool hasRecording = linked != store.recordings().cend();
            row.hasVideo = hasRecording && !linked->isVideoRemoved();
            // Matched by its exact text, so this literal must change together with the status it
            // is compared to.
            const bool notesComing = hasRecording && linked->status == QStringLiteral("Writing notes…");
            row.noNotes = !meeting.summary && !notesComing;
            items.append(row);
        }
    }
    // No meeting matches, so the live row stands alone, without a heading.
    if (sections.isEmpty() && recording)
        items.append(live());
    m_list->setItems(items);
    Q_EMIT contentChanged();
    Q_EMIT detailChanged();
    showPage();
}

// Selects the front meeting when its id changes; edits elsewhere in the store only refresh the
// rows. m_front is updated before the selection, and deleteMeeting() relies on it to see whether
// the front moved.
void MeetingsTabModel::followFront()
{
    const std::optional<QUuid> front = frontID(m_services.store);
    const bool moved = front != m_front;
    m_front = front;
    if (moved && front)
        setSelection(front);
    refresh();
}

void MeetingsTabModel::followRecording()
{
    // A new recording is selected once, under the id it records.
    const MeetingRecorder& recorder = m_services.recorder;
    // m_followed keeps the last id after a recording ends, so repeated signals for the same
    // recording do not pull the selection back from a meeting the user chose meanwhile.
    if (recorder.isRecording() && m_followed != recorder.currentMeetingID()) {
        m_followed = recorder.currentMeetingID();
        setSelection(m_followed);
    }
    refresh();
}

// Needs m_services.links, and is called only where the constructor found it. The search is cleared
// before selecting, since it could hide the linked meeting's row.
void MeetingsTabModel::showLinked()
{
    const std::optional<QUuid> focus = m_services.links->focus();
    if (!focus)
        return;
    setView(QStringLiteral("meetings"));
    setSearch(QString());
    setSelection(focus);
    // The same link may be followed again once this turn is over.
    QTimer::singleShot(0, this, [links = QPointer<MeetingLinks>(m_services.links)] {
        if (links)
            links->clearFocus();
    });
}

std::optional<Meeting> MeetingsTabModel::selectedMeeting() const
{
    if (!m_selection)
        return std::nullopt;
    return m_services.store.meeting(*m_selection);
}

// Names the pane to show; the order of the tests matters. During a recording, no selection also
// means "live". A selected id that is no longer in the store gives "none" if the store is empty,
// else "nothing".
QString MeetingsTabModel::detail() const
{
    const MeetingRecorder& recorder = m_services.recorder;
    if (recorder.isRecording() && (!m_selection || *m_selection == recorder.currentMeetingID()))
        return QStringLiteral("live");
    if (selectedMeeting())
        return QStringLiteral("meeting");
    if (m_services.store.meetings().isEmpty())
        return QStringLiteral("none");
    return QStringLiteral("nothing");
}

QString MeetingsTabModel::selectedTitle() const
{
    if (detail() == QStringLiteral("live"))
        return m_recorderModel->title();
    const std::optional<Meeting> meeting = selectedMeeting();
    return meeting ? OutsideText::isolated(MeetingTitles::meetingDisplayTitle(*meeting)) : QString();
}

QString MeetingsTabModel::undoText() const
{
    if (!m_deleted)
        return {};
    QString text = QStringLiteral("Deleted “") + OutsideText::isolated(MeetingTitles::meetingDisplayTitle(m_deleted->meeting))
        + QStringLiteral("”.");
    if (m_deleted->trashedVideo)
        text += QStringLiteral(" Its video is in the Trash.");
    return text;
}

void MeetingsTabModel::select(const QString& id)
{
    // Text that is no valid id parses to a null QUuid and clears the selection.
    const QUuid uuid(id);
    setSelection(uuid.isNull() ? std::nullopt : std::optional<QUuid>(uuid));
}

// Steps through the meeting rows as listed, so the search applies and headings and the live row
// are skipped.
void MeetingsTabModel::moveSelection(int step)
{
    QList<QUuid> ids;
    for (const MeetingListModel::Item& item : m_list->items()) {
        if (item.kind == MeetingListModel::Kind::meeting)
            ids.append(item.id);
    }
    if (ids.isEmpty() || (step != -1 && step != 1))
        return;
    const qsizetype at = m_selection ? ids.indexOf(*m_selection) : -1;
    // With no selection, or one that is not listed, either step goes to the first row. Otherwise
    // the ends hold: in three rows, a step of 1 from index 2 gives 3, clamped back to 2.
    if (at < 0)
        setSelection(ids.first());
    else
        setSelection(ids.at(std::clamp<qsizetype>(at + step, 0, ids.size() - 1)));
}

void MeetingsTabModel::setDeleted(std::optional<DeletedMeeting> deleted)
{
    m_deleted = std::move(deleted);
    Q_EMIT undoChanged();
}

// Removes a meeting and keeps what undo() needs. A second deletion replaces the first one's
// record, so only the latest can be undone.
void MeetingsTabModel::deleteMeeting(const QString& id)
{
    const std::optional<Meeting> meeting = m_services.store.meeting(QUuid(id));
    if (!meeting)
        return;
    // Noted before the removal, as followFront() may change m_front during it. With A in front and
    // B next, followFront() selects B, the line after the removal clears that, and the comparison
    // selects B again. Deleting any other meeting leaves nothing selected.
    const std::optional<QUuid> front = m_front;
    DeletedMeeting deleted = m_deletion.remove(*meeting);
    setSelection(std::nullopt);
    // The newest-meeting watcher has the last word: deleting the front
    // meeting selects the next one.
    if (m_front != front && m_front)
        setSelection(m_front);
    // The expiry clears only the deletion it was set for, so an earlier one's timer cannot end the
    // undo of a later one.
    const QUuid token = deleted.id;
    setDeleted(std::move(deleted));
    m_undoExpiry = m_services.clock.after(undoSeconds, [this, token] {
        if (m_deleted && m_deleted->id == token)
            setDeleted(std::nullopt);
    });
}

void MeetingsTabModel::undo()
{
    if (!m_deleted)
        return;
    // A copy, so the record stays whole whatever the signals sent during the restore do to
    // m_deleted.
    const DeletedMeeting deleted = *m_deleted;
    m_deletion.restore(deleted);
    // Comes after the restore, so that detail() finds the meeting in the store, and so that this
    // choice outlasts any that followFront() made on the way.
    setSelection(deleted.meeting.id);
    setDeleted(std::nullopt);
}

void MeetingsTabModel::closeUndo()
{
    setDeleted(std::nullopt);
}

void MeetingsTabModel::openLibrary()
{
    // The first hook found missing ends the call. Even with both there, an empty library address
    // opens nothing.
    if (!hookFilled(bool(m_services.libraryURL), "meetings: the meetings tab", "library url")
        || !hookFilled(bool(m_services.openUrl), "meetings: the meetings tab", "open url"))
        return;
    if (const std::optional<QUrl> url = m_services.libraryURL())
        m_services.openUrl(*url);
}

// Adds up the widths of the count, the separator and the "Open Library" label at 12 pixels; an
// exact fit still counts as one line.
bool MeetingsTabModel::storageFitsOneLine(qreal width) const
{
    QFont font;
    font.setPixelSize(12);
    const qreal line = TextMeasure::width(countText(), font) + TextMeasure::width(QStringLiteral(" · "), font)
        + TextMeasure::width(QStringLiteral("Open Library"), font);
    return line <= width;
}

} // namespace vimsel
