/*
 * Backs the page of one meeting: it holds copies of the meeting and its linked recording, derives
 * the texts and flags the page shows, and carries out the page's actions. follow() refreshes the
 * copies whenever the store reports a change, and a single changed signal tells the page to read
 * everything again. Edits are written to the store rather than to the copies. Notes and questions
 * run as coroutines that may outlast the page, so they reach it through a guarded pointer. Hooks
 * in the services, such as copying or opening a link, may be empty and are tested before use.
 */
#include "meetingsui/MeetingPageModel.h"

#include "cloud/AIService.h"
#include "cloud/CloudService.h"
#include "kit/Graphemes.h"
#include "kit/OutsideText.h"
#include "kit/TimestampText.h"
#include "meetings/api/MeetingTitles.h"
#include "meetingsui/MeetingExportDialogs.h"
#include "meetingsui/MeetingMarkdown.h"
#include "meetingsui/MeetingNotes.h"
#include "meetingsui/MeetingNotesWriter.h"
#include "meetingsui/WatchPage.h"
#include "platform/LocaleDateFormat.h"
#include "recordings/api/MeetingNotesExport.h"
#include "store/DiagnosticLog.h"
#include "store/SafeFileReader.h"
#include "store/SafeFileWriter.h"
#include "store/Store.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace vimsel {

namespace {

// isWritingNotes() compares a recording's status with this text, so the code that sets the status
// must use exactly the same words, ellipsis included.
const QString writingStatus = QStringLiteral("Writing notes…");
constexpr qint64 thumbnailCap = 8 * 1024 * 1024;

// Spaces and tabs at both ends.
QString trimBlanks(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (from < to && blank(text.at(from)))
        ++from;
    while (to > from && blank(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

} // namespace

MeetingPageModel::MeetingPageModel(Services services, QUuid meetingID, QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_writingSince(m_services.now())
{
    // The id has to be in place before follow() runs, which finds both the meeting and its
    // recording by it.
    m_meeting.id = meetingID;
    connect(&m_services.store, &Store::meetingsChanged, this, &MeetingPageModel::follow);
    connect(&m_services.store, &Store::recordingsChanged, this, &MeetingPageModel::follow);
    connect(&m_services.store, &Store::settingsChanged, this, &MeetingPageModel::changed);
    connect(&m_services.cloud, &CloudService::accountChanged, this, &MeetingPageModel::changed);
    follow();
}

MeetingPageModel::~MeetingPageModel() = default;

void MeetingPageModel::follow()
{
    const Store& store = m_services.store;
    // If the meeting is no longer in the store, the last copy stays, so the page still has
    // something to show and m_meeting keeps its id.
    if (std::optional<Meeting> stored = store.meeting(m_meeting.id))
        m_meeting = std::move(*stored);
    m_transcript.setSegments(m_meeting.segments);
    std::optional<Recording> recording;
    for (const Recording& r : store.recordings()) {
        if (r.meetingID == m_meeting.id) {
            recording = r;
            break;
        }
    }
    // Tells whether the files need reading again: a recording appeared or went, another took its
    // place, or its video was removed. The part after "||" is reached when both are set or both
    // are empty, so reading m_recording there is sound. Other store changes, such as a new title,
    // cause no disk access.
    const bool moved = !recording != !m_recording
        || (recording && (recording->id != m_recording->id || recording->videoRemoved != m_recording->videoRemoved));
    // Comes after the comparison, which needs the old recording, and before readFiles(), which
    // works from the new one.
    m_recording = std::move(recording);
    if (moved)
        readFiles();
    Q_EMIT changed();
}

void MeetingPageModel::readFiles()
{
    // Cleared first, so each early return or failed read below leaves no picture or size from the
    // recording shown before.
    m_thumbnail.clear();
    m_videoBytes.reset();
    if (!m_recording || m_recording->isVideoRemoved())
        return;
    const QString path = Recording::thumbnailPath(m_services.store.directory(), m_recording->id);
    const SafeFileReader::Result read = SafeFileReader::read(path, thumbnailCap);
    // The bytes are decoded just to see that they are a picture; the page gets the file's URL and
    // loads it itself. A file that is missing, unreadable or not an image leaves the URL empty.
    if (read.isRead() && !QImage::fromData(read.bytes).isNull())
        m_thumbnail = QUrl::fromLocalFile(path);
    const std::optional<ConfinedPath> video = m_recording->file(m_services.preferences);
    // An unknown place, an unknown size and an empty file all end as 0, which leaves m_videoBytes
    // unset; videoDetail() then says "Video" in place of a size.
    const qint64 bytes = (video ? video->fileSize() : std::nullopt).value_or(0);
    if (bytes > 0)
        m_videoBytes = bytes;
}

QString MeetingPageModel::meetingDateLine(const Meeting& meeting, platform::LocaleDateFormat& dates)
{
    QStringList parts{dates.format(meeting.date.toLocalTime(), QStringLiteral("EEEdMMMy")),
                      MeetingTitles::shortTime(meeting.date), MeetingTitles::durationText(meeting.duration)};
    if (meeting.app)
        parts.append(OutsideText::isolated(*meeting.app));
    return parts.join(QStringLiteral(" · "));
}

// Always puts "You" first and drops it from the stored names so it does not appear twice: " Ann ",
// "You", "" and "Ben" give "You, Ann and Ben". With no other name there is no line. Names past
// maxAttendees are left out without a sign.
std::optional<QString> MeetingPageModel::attendeesLine(const Meeting& meeting)
{
    QStringList names;
    for (const QString& attendee : meeting.attendees.value_or(QStringList())) {
        const QString name = trimBlanks(attendee);
        if (!name.isEmpty() && name != QStringLiteral("You"))
            names.append(OutsideText::isolated(name));
    }
    if (names.isEmpty())
        return std::nullopt;
    QStringList all{QStringLiteral("You")};
    all.append(names.mid(0, maxAttendees));
    // The list holds "You" and at least one name here, so after the last is taken something
    // remains to stand before "and". With Ann alone the result is "You and Ann".
    const QString last = all.takeLast();
    return all.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

double MeetingPageModel::writingProgress(double elapsed)
{
    if (!(elapsed > 0))
        return 0;
    return std::min(elapsed / 60, 0.92);
}

double MeetingPageModel::writingProgress() const
{
    return writingProgress(m_writingSince.msecsTo(m_services.now()) / 1000.0);
}

// Like the other setters, returns early on an equal value, so a two-way binding that writes the
// value back does not set off another round of changes.
void MeetingPageModel::setTab(const QString& tab)
{
    if (tab == m_tab)
        return;
    m_tab = tab;
    Q_EMIT changed();
}

void MeetingPageModel::setDraft(const QString& draft)
{
    if (draft == m_draft)
        return;
    m_draft = draft;
    Q_EMIT changed();
}

void MeetingPageModel::setQuestion(const QString& question)
{
    if (question == m_question)
        return;
    m_question = question;
    Q_EMIT changed();
}

// True for a write begun on this page or for one the recording's status reports, so notes started
// elsewhere show here too.
bool MeetingPageModel::isWritingNotes() const
{
    return m_writing || (m_recording && m_recording->status == writingStatus);
}

bool MeetingPageModel::canUseAI() const
{
    return m_services.cloud.canUseAI();
}

// Needs a question with more than spaces and tabs, a transcript to ask about, and no question
// still waiting for its answer.
bool MeetingPageModel::canAsk() const
{
    return !m_asking && !trimBlanks(m_question).isEmpty() && hasSegments();
}

QString MeetingPageModel::title() const
{
    return OutsideText::isolated(MeetingTitles::meetingDisplayTitle(m_meeting));
}

QString MeetingPageModel::dateLine() const
{
    return meetingDateLine(m_meeting, m_services.dates);
}

QString MeetingPageModel::attendeesLine() const
{
    return attendeesLine(m_meeting).value_or(QString());
}

// Recovery is known from the end of the title alone, so a rename that drops the suffix also ends
// the notice.
bool MeetingPageModel::recovered() const
{
    return m_meeting.title.endsWith(QStringLiteral("(recovered)"));
}

QString MeetingPageModel::recoveredText() const
{
    // The closing time is the start plus the recorded duration. The clamp keeps the product within
    // a qint64: at most 1e12 seconds, or 1e15 milliseconds, and a negative duration counts as 0.
    const QDateTime closed = m_meeting.date.addMSecs(qint64(std::clamp(m_meeting.duration, 0.0, 1e12) * 1000));
    return QStringLiteral("Vimsel closed at ") + MeetingTitles::shortTime(closed)
        + QStringLiteral(" during this meeting. The transcript up to then is here.");
}

QString MeetingPageModel::videoTitle() const
{
    if (videoRemoved())
        return QStringLiteral("Video removed to save space.");
    return QStringLiteral("Video of the ") + MeetingTitles::videoWindowName(m_meeting.app);
}

QString MeetingPageModel::videoDetail() const
{
    if (videoRemoved())
        return QStringLiteral("Notes, chapters and the transcript are kept.");
    const QString size = m_videoBytes ? MeetingTitles::videoSizeText(*m_videoBytes) : QStringLiteral("Video");
    return size + QStringLiteral(" · never your desktop");
}

// Gives the page a state word: "saved", "vault" or empty. The note is looked for on disk, so a
// stored path whose file is gone does not count as saved. A note that is there wins over a missing
// vault; the vault is reported just when export is turned on.
QString MeetingPageModel::obsidian() const
{
    if (m_meeting.notePath && QFileInfo(*m_meeting.notePath).isFile())
        return QStringLiteral("saved");
    MeetingNotesExport* vault = m_services.notesExport;
    if (m_services.store.settings().obsidianExport && vault && !vault->obsidianVaultExists())
        return QStringLiteral("vault");
    return {};
}

QString MeetingPageModel::notePlace() const
{
    if (!m_meeting.notePath || !hookFilled(bool(m_services.notesExport), "meetings: the meeting page", "notes export"))
        return {};
    return m_services.notesExport->obsidianNoteLocation(*m_meeting.notePath);
}

QString MeetingPageModel::vaultWarning() const
{
    return QStringLiteral("Not saved to Obsidian. The vault folder ") + m_services.store.settings().obsidianVaultPath
        + QStringLiteral(" wasn't found, so no note was written.");
}

QString MeetingPageModel::notesFooter() const
{
    return canUseAI() ? QStringLiteral("Written by ") + aiLabel() : QStringLiteral("Written from the transcript");
}

QString MeetingPageModel::writeNotesText() const
{
    return hasSegments() ? QStringLiteral("Vimsel can write a summary, the decisions and the action items from the "
                                          "transcript, and give the meeting a better name.")
                         : QStringLiteral("Nothing was said in this meeting, so there is nothing to write notes from.");
}

bool MeetingPageModel::canPlay() const
{
    return m_recording && !m_recording->isVideoRemoved();
}

QVariantList MeetingPageModel::chapters() const
{
    // The recording's chapters win, and the meeting's own serve when there is no recording or it
    // has no list. This matches MeetingNotesWriter, which puts them on the linked recording if one
    // exists. A list that is present but empty still counts as the recording's.
    const std::optional<QList<Chapter>> chapters =
        m_recording && m_recording->chapters ? m_recording->chapters : m_meeting.chapters;
    QVariantList list;
    const bool playable = canPlay();
    for (const Chapter& chapter : chapters.value_or(QList<Chapter>()).mid(0, maxChapters)) {
        const QString time = timestampText(WatchPage::clamped(chapter.start));
        // The label shows the clamped time, while "start" passes on the stored number as it is.
        list.append(QVariantMap{{QStringLiteral("time"), time},
                                {QStringLiteral("title"), OutsideText::isolated(chapter.title)},
                                {QStringLiteral("start"), chapter.start},
                                {QStringLiteral("playable"), playable},
                                {QStringLiteral("help"), playable ? QStringLiteral("Play from ") + time : QString()}});
    }
    return list;
}

QString MeetingPageModel::chaptersEmptyText() const
{
    return isWritingNotes() ? QStringLiteral("Chapters arrive with the notes.")
                            : QStringLiteral("No chapters yet. Write notes to make them.");
}

// Reads the same first time from the answer as playFromAnswer(), so the button's label and the
// place it opens agree. Empty when the answer names no time or there is no video to play.
QString MeetingPageModel::playFromText() const
{
    if (!m_answer || !canPlay())
        return {};
    const std::optional<double> time = MeetingNotes::firstTime(*m_answer);
    return time ? QStringLiteral("Play from ") + timestampText(WatchPage::clamped(*time)) : QString();
}

void MeetingPageModel::toggleRename()
{
    // Refilled on opening and closing alike, so a draft abandoned earlier does not come back. The
    // title is cleaned here exactly as in commitRename(), which relies on that to notice an
    // unchanged name.
    m_draft = OutsideText::withoutControls(MeetingTitles::meetingDisplayTitle(m_meeting));
    m_renaming = !m_renaming;
    Q_EMIT changed();
}

void MeetingPageModel::cancelRename()
{
    m_renaming = false;
    Q_EMIT changed();
}

// Closes the editor first, whatever comes of the name. The new title then goes to the meeting, to
// the linked recording and, if one was written, to the Obsidian note, in that order, and the
// message tells how the last step went.
void MeetingPageModel::commitRename()
{
    m_renaming = false;
    Q_EMIT changed();
    const QString name = m_draft.trimmed();
    // An untouched draft must not be saved: the display title may differ from the stored one, and
    // saving it would turn a made-up name into a chosen one.
    if (name.isEmpty() || name == OutsideText::withoutControls(MeetingTitles::meetingDisplayTitle(m_meeting)))
        return;
    Store& store = m_services.store;
    // Takes a fresh copy, so the update changes the title and puts back nothing old. A meeting
    // deleted meanwhile ends the rename here.
    std::optional<Meeting> stored = store.meeting(m_meeting.id);
    if (!stored)
        return;
    stored->title = Graphemes::left(name, maxTitle);
    store.updateMeeting(*stored);
    if (m_recording) {
        QList<Recording> recordings = store.recordings();
        for (Recording& recording : recordings) {
            if (recording.id == m_recording->id) {
                recording.title = stored->title;
                store.setRecordings(recordings);
                store.saveRecordings();
                // Leaves the loop at once after saving: setRecordings() may bring on follow(),
                // which replaces the m_recording the loop compares with.
                break;
            }
        }
    }
    QString message = QStringLiteral("Renamed.");
    m_noteRenameFailed = false;
    if (stored->notePath && store.settings().obsidianExport
        && hookFilled(bool(m_services.notesExport), "meetings: the meeting page", "notes export")) {
        // Exports after the title is stored, because the call passes just the id. A failure here
        // does not undo the rename; it changes the message and sets the flag.
        const std::optional<QString> failure = m_services.notesExport->exportMeetingToObsidian(stored->id);
        m_noteRenameFailed = failure.has_value();
        message = failure ? QStringLiteral("Renamed. The Obsidian note couldn't be renamed: ") + *failure + u'.'
                          : QStringLiteral("Renamed. The Obsidian note is renamed too.");
    }
    m_renamed = message;
    // The message clears itself after renamedSeconds, with a second change signal so the page
    // takes it away.
    m_renamedExpiries.push_back(m_services.clock.after(renamedSeconds, [this] {
        m_renamed.reset();
        Q_EMIT changed();
    }));
    Q_EMIT changed();
}

void MeetingPageModel::writeNotes()
{
    if (m_writing)
        return;
    // Set before the coroutine starts, so a second press returns at the guard above; runWrite()
    // clears it. The start time is renewed with it, or writingProgress() would count from the
    // page's opening.
    m_writing = true;
    m_writingSince = m_services.now();
    m_problem.clear();
    Q_EMIT changed();
    // The id and transcript are handed over as values, so the write goes on with them even if the
    // page moves on or closes.
    runWrite(this, m_services.writer, m_meeting.id, m_meeting.transcriptText());
}

// Works through self and not through this, since the page may be destroyed during the wait. The id
// and material live in the coroutine's own frame, but the writer is held by reference and must
// outlive the call.
QCoro::Task<> MeetingPageModel::runWrite(QPointer<MeetingPageModel> self, MeetingNotesWriter& writer, QUuid id,
                                         QString material)
{
    const std::optional<QString> problem = co_await writer.write(id, std::move(material));
    // Must stay directly after the wait, before any member is touched. The notes are stored by the
    // writer either way; just the page's own state is skipped.
    if (!self)
        co_return;
    self->m_writing = false;
    self->m_problem = problem.value_or(QString());
    Q_EMIT self->changed();
}

void MeetingPageModel::ask()
{
    const QString question = m_question.trimmed();
    if (question.isEmpty() || m_asking)
        return;
    m_asking = true;
    // The old answer goes away as the new question is sent, so playFromText() cannot offer a time
    // from it in the meantime.
    m_answer.reset();
    Q_EMIT changed();
    runAsk(this, m_services.ai, Graphemes::left(question, maxQuestion), m_meeting.transcriptText());
}

QCoro::Task<> MeetingPageModel::runAsk(QPointer<MeetingPageModel> self, AIService& ai, QString question,
                                       QString transcript)
{
    const AIResult<QString> answer =
        co_await ai.askTranscript(std::move(question), std::move(transcript), QStringLiteral("meeting"));
    if (!self)
        co_return;
    // A failure's description takes the place of the answer, so the page needs one spot for both.
    self->m_answer = answer ? answer.value() : answer.error().description();
    self->m_asking = false;
    Q_EMIT self->changed();
}

// Opens the recording's watch page in the browser, at a time or, with none given, without one. The
// server's address is asked for at each opening, as the server may have started or stopped since
// the last.
void MeetingPageModel::openWatch(std::optional<double> at)
{
    if (!m_recording || !hookFilled(bool(m_services.openUrl), "meetings: the meeting page", "open url"))
        return;
    const std::optional<QUrl> base = m_services.libraryURL ? m_services.libraryURL() : std::nullopt;
    const QString note
        = base ? QString() : QStringLiteral("The library server is not running, so the video can't open.");
    // Compared first, so the page hears of it when the note appears and again when a later success
    // clears it, but not on each opening.
    if (note != m_watchNote) {
        m_watchNote = note;
        Q_EMIT changed();
    }
    if (!base) {
        diagnosticLog(QStringLiteral("meetings: the watch page needs the local server, which is not running"));
        return;
    }
    m_services.openUrl(WatchPage::url(*base, m_recording->id, at));
}

void MeetingPageModel::play(double from)
{
    if (canPlay())
        openWatch(from);
}

void MeetingPageModel::playFromAnswer()
{
    if (!m_answer || !canPlay())
        return;
    if (const std::optional<double> time = MeetingNotes::firstTime(*m_answer))
        openWatch(*time);
}

void MeetingPageModel::watch()
{
    if (canPlay())
        openWatch(std::nullopt);
}

void MeetingPageModel::copyTranscript()
{
    if (hookFilled(bool(m_services.copy), "meetings: the meeting page", "copy"))
        m_services.copy(MeetingMarkdown::transcript(m_meeting.segments));
}

void MeetingPageModel::copyNotes()
{
    // An unset hook and a meeting without a summary both end quietly; otherwise the clipboard
    // would get a heading with nothing under it.
    if (m_services.copy && hasSummary())
        m_services.copy(MeetingMarkdown::meetingNotes(m_meeting));
}

void MeetingPageModel::exportMarkdown()
{
    const QString name = MeetingMarkdown::fileName(m_meeting);
    MeetingExportDialogs::Save save;
    save.title = QStringLiteral("Export ") + title() + QStringLiteral(" as Markdown.");
    // The name is put on the button when it has at most 40 graphemes, ".md" included: "Weekly
    // sync.md" has 14 and gives "Save Weekly sync.md". A longer one leaves plain "Save", so the
    // button stays narrow.
    save.prompt = Graphemes::count(name) <= 40 ? QStringLiteral("Save ") + name : QStringLiteral("Save");
    save.name = name;
    save.folder = m_services.documents;
    const std::optional<QString> path = m_services.dialogs.chooseFile(save);
    // No path means the dialog was cancelled, which is not a failure and brings no warning.
    if (!path)
        return;
    QString reason;
    // 0644 lets the owner write and others read, the usual mode for a document. The reason is
    // filled for the two messages below: the log gets the full path, the warning just the file's
    // name.
    if (SafeFileWriter::write(*path, MeetingMarkdown::document(m_meeting).toUtf8(), 0644, &reason))
        return;
    diagnosticLog(QStringLiteral("meetings: exporting to ") + *path + QStringLiteral(" failed: ") + reason);
    m_services.dialogs.warn(QStringLiteral("The meeting could not be exported."),
                            QStringLiteral("Vimsel could not write ") + QFileInfo(*path).fileName()
                                + QStringLiteral(": ") + reason);
}

void MeetingPageModel::openNote()
{
    if (m_meeting.notePath && hookFilled(bool(m_services.notesExport), "meetings: the meeting page", "notes export"))
        m_services.notesExport->openObsidianNote(*m_meeting.notePath);
}

void MeetingPageModel::chooseVault()
{
    if (hookFilled(bool(m_services.notesExport), "meetings: the meeting page", "notes export"))
        m_services.notesExport->chooseObsidianVault();
    // Emitted even if no folder was picked; obsidian() and vaultWarning() work out their values
    // when read, so the page has to ask again.
    Q_EMIT changed();
}

void MeetingPageModel::removeVideo()
{
    if (m_recording)
        m_services.store.removeVideo(m_recording->id);
}

void MeetingPageModel::deleteMeeting()
{
    // Deletes nothing itself: whoever is connected to the signal does the work, and can keep what
    // an undo needs.
    Q_EMIT deleteRequested(m_meeting.id);
}

void MeetingPageModel::signIn()
{
    if (hookFilled(bool(m_services.showAccount), "meetings: the meeting page", "show account"))
        m_services.showAccount();
}

void MeetingPageModel::openLink(const QString& link)
{
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (m_services.openUrl && url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        m_services.openUrl(url);
}

} // namespace vimsel
