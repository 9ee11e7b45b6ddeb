#include "recordings/RecordingsFolder.h"

#include "store/DiagnosticLog.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <QDir>
#include <QFileInfo>

namespace vimsel {

RecordingsFolder::Plan RecordingsFolder::plan(const Store& store, const Preferences& preferences,
                                              const std::optional<QString>& folder)
{
    const QString chosen = preferences.stringValue(QString::fromLatin1(Recording::recordingsFolderKey));
    const QString defaultFolder = QDir::cleanPath(Recording::defaultFolder());
    Plan plan;
    plan.old = QDir::cleanPath(chosen.isEmpty() ? defaultFolder : chosen);
    plan.target = QDir::cleanPath(folder.value_or(defaultFolder));
    plan.toDefault = !folder || plan.target == defaultFolder;
    plan.unchanged = plan.old == plan.target;
    if (plan.unchanged)
        return plan;

    const bool oldExists = QFileInfo::exists(plan.old);
    for (const Recording& recording : store.recordings()) {
        // A name that is no single name moves nothing.
        if (recording.folderPath || recording.isVideoRemoved() || !recording.hasFileName())
            continue;
        std::optional<ConfinedPath> source = ConfinedPath::inside(plan.old, recording.fileName);
        if (!oldExists) {
            source = ConfinedPath::inside(defaultFolder, recording.fileName);
            if (!source || !source->isFile()) {
                plan.pinned.append(recording.id);
                continue;
            }
        }
        if (!source || !source->isFile())
            continue;
        std::optional<ConfinedPath> target = ConfinedPath::inside(plan.target, recording.fileName);
        if (!target || QDir::cleanPath(source->path()) == QDir::cleanPath(target->path()))
            continue;
        if (target->exists())
            target = ConfinedPath::inside(plan.target, Recording::collisionName(recording.fileName, recording.id));
        if (target)
            plan.moves.append({recording.id, *source, *target});
    }
    return plan;
}

void RecordingsFolder::moveFiles(Plan& plan)
{
    if (plan.unchanged)
        return;
    QDir().mkpath(plan.target);
    // Both are folders the app kept recordings in.
    Recording::markFolder(plan.target);
    if (QFileInfo(plan.old).isDir())
        Recording::markFolder(plan.old);
    for (Move& move : plan.moves)
        move.done = move.from.moveTo(move.to);
}

RecordingsFolder::Outcome RecordingsFolder::apply(Store& store, Preferences& preferences, const Plan& plan)
{
    if (plan.unchanged)
        return {};
    Outcome outcome;
    const auto pin = [&](const QUuid& id) {
        store.changeRecording(id, [&plan](Recording& stored) { stored.folderPath = plan.old; });
        ++outcome.stayed;
    };
    for (const QUuid& id : plan.pinned)
        pin(id);
    for (const Move& move : plan.moves) {
        if (!move.done) {
            pin(move.recording);
            continue;
        }
        store.changeRecording(move.recording, [&move](Recording& stored) { stored.fileName = move.to.name(); });
        ++outcome.moved;
    }
    // Pinned records keep pointing there: it stays a folder of the library.
    Recording::rememberPastFolder(preferences, plan.old);
    const QString key = QString::fromLatin1(Recording::recordingsFolderKey);
    if (plan.toDefault)
        preferences.remove(key);
    else
        preferences.setString(key, plan.target);
    diagnosticLog(QStringLiteral("recordings folder changed: ") + QString::number(outcome.moved)
                  + QStringLiteral(" moved, ") + QString::number(outcome.stayed) + QStringLiteral(" stayed"));
    return outcome;
}

RecordingsFolder::Outcome RecordingsFolder::change(Store& store, Preferences& preferences,
                                                   const std::optional<QString>& folder)
{
    Plan planned = plan(store, preferences, folder);
    moveFiles(planned);
    return apply(store, preferences, planned);
}

} // namespace vimsel
