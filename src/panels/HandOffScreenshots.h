#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>

#include <optional>

namespace vimsel {

// The PNG files coding agents get by path: "Vimsel Hand-off" in the
// user's cache folder (0700), each file 0600, pruned after a day.
class HandOffScreenshots {
public:
    static constexpr qint64 keptSeconds = 86400;

    // $XDG_CACHE_HOME/Vimsel Hand-off (~/.cache when unset).
    static QString defaultFolder();

    explicit HandOffScreenshots(QString folder = defaultFolder());

    const QString& folder() const { return m_folder; }

    // "screen-<seconds>.png", else "-2", "-3"… before ".png", created
    // exclusively; none when the folder or the file cannot be made.
    std::optional<QString> save(const QImage& picture, const QDateTime& now = QDateTime::currentDateTimeUtc()) const;
    // Deletes files older than a day; a file whose date does not read stays.
    void prune(const QDateTime& now) const;

private:
    QString m_folder;
};

} // namespace vimsel
