#include "recordings/RecordingsFolder.h"

#include "store/DiagnosticLog.h"
#include "store/FileMove.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <QDir>
#include <QFileInfo>

namespace vimsel {

RecordingsFolder::Outcome RecordingsFolder::change(Store& store, Preferences& preferences,
                                                   const std::optional<QString>& folder)
{
    const QString key = QString::fromLatin1(Recording::recordingsFolderKey);
    const QString chosen = preferences.stringValue(key);
    const QString defaultFolder = QDir::cleanPath(Recording::defaultFolder());
    const QString old = QDir::cleanPath(chosen.isEmpty() ? defaultFolder : chosen);
    const QString target = QDir::cleanPath(folder.value_or(defaultFolder));
    if (old == target)
        return {};

    QDir().mkpath(target);
    const bool oldExists = QFileInfo::exists(old);
    Outcome outcome;
    const QList<Recording> snapshot = store.recordings();
    for (const Recording& recording : snapshot) {
        if (recording.folderPath || recording.isVideoRemoved())
            continue;
        QString source = QDir(old).filePath(recording.fileName);
        const auto pin = [&] {
            store.changeRecording(recording.id, [&old](Recording& stored) { stored.folderPath = old; });
            ++outcome.stayed;
        };
        if (!oldExists) {
            source = QDir(defaultFolder).filePath(recording.fileName);
            if (!QFileInfo(source).isFile()) {
                pin();
                continue;
            }
        }
        if (!QFileInfo(source).isFile())
            continue;
        if (QDir::cleanPath(source) == QDir::cleanPath(QDir(target).filePath(recording.fileName)))
            continue;
        QString name = recording.fileName;
        if (QFileInfo::exists(QDir(target).filePath(name)))
            name = Recording::collisionName(name, recording.id);
        if (FileMove::moveNoReplace(source, QDir(target).filePath(name))) {
            store.changeRecording(recording.id, [&name](Recording& stored) { stored.fileName = name; });
            ++outcome.moved;
        } else {
            pin();
        }
    }
    if (!folder || target == defaultFolder)
        preferences.remove(key);
    else
        preferences.setString(key, target);
    diagnosticLog(QStringLiteral("recordings folder changed: ") + QString::number(outcome.moved)
                  + QStringLiteral(" moved, ") + QString::number(outcome.stayed) + QStringLiteral(" stayed"));
    return outcome;
}

} // namespace vimsel
