#pragma once

#include "platform/StreamVolumes.h"

#include <QList>
#include <QString>

#include <optional>

namespace vimsel {

// Lowers every other program's sound while the user dictates and puts it
// back when the take ends. The volumes it saved are written to
// "ducking.json" before any is lowered, so a run that ends mid-take leaves
// them for the next launch to put back. Main thread.
class MediaDucker {
public:
    static constexpr const char* fileName = "ducking.json";

    // `folder`: the data folder.
    MediaDucker(platform::StreamVolumes& volumes, QString folder);

    // True while a ducking is in force anywhere in the process.
    static bool isDucked();

    // Lowers each louder stream to `target` (0 to 1); never raises one, and
    // never stacks on a ducking in force.
    void duck(double target);
    // Puts the saved volumes back: on the streams still playing, and for a
    // stream that ended meanwhile, on the volume its program starts with
    // next time.
    void restore();
    // A ducking left behind by an earlier run is put back.
    void restoreLeftover();

private:
    struct Saved {
        quint32 index;
        QString identity;
        QString restoreKey;
        double volume;
    };

    bool writeSaved(const QList<Saved>& saved) const;
    std::optional<QList<Saved>> readSaved() const;
    QString path() const;

    platform::StreamVolumes& m_volumes;
    QString m_folder;
    std::optional<QList<Saved>> m_saved;
};

} // namespace vimsel
