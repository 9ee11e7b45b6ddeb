/*
 * Holds the folder and note the row shows and starts the move of the recordings. Both choose and
 * useDefault go through apply, which turns the request down while a move runs or a recording is
 * on, and otherwise starts runMove. That coroutine awaits the move, then reads the folder again
 * and writes the outcome note.
 */
#include "settingsui/RecordingsFolderRowModel.h"

#include "store/DiagnosticLog.h"

#include <QDir>

namespace vimsel {

// m_in is declared before m_folder, so it is already filled when its folder hook is called here.
// That hook must be set.
RecordingsFolderRowModel::RecordingsFolderRowModel(Inputs inputs, QObject* parent)
    : QObject(parent)
    , m_in(std::move(inputs))
    , m_folder(m_in.folder())
{
}

QString RecordingsFolderRowModel::homeShortened(const QString& path, const QString& home)
{
    const QString root = QDir::cleanPath(home);
    if (root.isEmpty() || root == QLatin1String("/"))
        return path;
    if (path == root)
        return QStringLiteral("~");
    // The added slash keeps siblings out: with home /home/me, "/home/media/Rec" stays whole while
    // "/home/me/Rec" becomes "~/Rec".
    if (path.startsWith(root + u'/'))
        return u'~' + path.mid(root.size());
    return path;
}

QString RecordingsFolderRowModel::outcomeNote(const Moved& moved)
{
    if (moved.moved == 0 && moved.stayed == 0)
        return QStringLiteral("New recordings will be saved here.");
    // With 1 moved and 2 stayed: "Moved 1 recording; 2 couldn't move and stay where they were."
    QString note = QStringLiteral("Moved %1 recording%2").arg(moved.moved).arg(moved.moved == 1 ? "" : "s");
    if (moved.stayed == 0)
        return note + u'.';
    return note + QStringLiteral("; %1 couldn't move and stay where they were.").arg(moved.stayed);
}

QString RecordingsFolderRowModel::note() const
{
    if (m_moving)
        return QStringLiteral("Moving recordings…");
    if (!m_note.isEmpty())
        return m_note;
    return QStringLiteral("New recordings will be saved here. Existing ones move too.");
}

bool RecordingsFolderRowModel::showsDefaultLink() const
{
    // Both sides are cleaned, so a trailing slash alone doesn't count as another folder.
    return QDir::cleanPath(m_folder) != QDir::cleanPath(m_in.defaultFolder);
}

void RecordingsFolderRowModel::choose(const QUrl& folder)
{
    if (folder.isLocalFile())
        apply(QDir::cleanPath(folder.toLocalFile()));
}

void RecordingsFolderRowModel::useDefault()
{
    apply(std::nullopt);
}

void RecordingsFolderRowModel::showInFileManager()
{
    if (hookFilled(bool(m_in.showFolder), "settingsui: recordings folder row model", "show folder"))
        m_in.showFolder(m_folder);
}

void RecordingsFolderRowModel::apply(std::optional<QString> folder)
{
    if (m_moving || !hookFilled(bool(m_in.move), "settingsui: recordings folder row model", "move"))
        return;
    // The recording hook may be left unset, which counts as not recording.
    if (m_in.recording && m_in.recording()) {
        m_note = QStringLiteral("Finish the current recording first.");
        Q_EMIT changed();
        return;
    }
    // Set before runMove: a QCoro task starts at once and may finish inside the call, and setting
    // the flag afterwards would then leave the row moving for good.
    m_moving = true;
    Q_EMIT changed();
    runMove(this, m_in, std::move(folder));
}

// Static, with its own copy of the inputs, so it can outlive the row; `self` is then null and the
// outcome is dropped.
QCoro::Task<> RecordingsFolderRowModel::runMove(QPointer<RecordingsFolderRowModel> self, Inputs inputs,
                                                std::optional<QString> folder)
{
    const Moved moved = co_await inputs.move(std::move(folder));
    if (!self)
        co_return;
    self->m_moving = false;
    // Asks for the folder in use instead of taking the one requested, so the row shows what the
    // move really led to.
    self->m_folder = inputs.folder();
    self->m_note = outcomeNote(moved);
    Q_EMIT self->changed();
}

} // namespace vimsel
