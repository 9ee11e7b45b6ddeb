/*
 * Reads and replaces one JSON file and remembers between calls whether its content failed to load.
 * A failed read, or a caller that could not decode the value, sets a mark, and the next write
 * moves the old file aside before it saves. The mark and the last write's outcome sit in a state
 * shared by copies of the object.
 */
#include "store/StoreFile.h"

#include "platform/LogText.h"
#include "store/DiagnosticLog.h"
#include "store/SafeFileReader.h"
#include "store/SafeFileWriter.h"
#include "store/StoreBackups.h"
#include "store/StoreWriter.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>

namespace vimsel {

// The strings and the limit are set in the constructor and only read afterwards. The two flags
// change later and may be used from several threads through copies, so they are atomic.
struct StoreFile::State {
    QString directory;
    QString name;
    QString path;
    qint64 byteLimit = 0;
    std::atomic<bool> unreadable{false};
    std::atomic<bool> writeFailed{false};
};

StoreFile::StoreFile(QString directory, QString name, qint64 byteLimit)
    : m_state(std::make_shared<State>())
{
    m_state->byteLimit = byteLimit;
    // Built before the moves below, which empty the two arguments.
    m_state->path = QDir(directory).filePath(name);
    m_state->directory = std::move(directory);
    m_state->name = std::move(name);
}

const QString& StoreFile::name() const
{
    return m_state->name;
}

const QString& StoreFile::path() const
{
    return m_state->path;
}

std::optional<QJsonValue> StoreFile::readJson() const
{
    const SafeFileReader::Result file = SafeFileReader::read(m_state->path, m_state->byteLimit, true);
    // A missing file gets no mark: there is nothing to keep, so the first save can go straight
    // ahead.
    if (file.outcome == SafeFileReader::Outcome::missing)
        return std::nullopt;
    if (!file.isRead()) {
        diagnosticLog(QStringLiteral("store: ") + platform::LogText::escaped(m_state->name)
                      + QStringLiteral(" is unreadable (") + file.reason + QLatin1Char(')'));
        markUnreadable();
        return std::nullopt;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.bytes, &error);
    if (error.error != QJsonParseError::NoError || document.isNull()) {
        markUnreadable();
        return std::nullopt;
    }
    if (document.isArray())
        return QJsonValue(document.array());
    return QJsonValue(document.object());
}

void StoreFile::markUnreadable() const
{
    m_state->unreadable = true;
}

bool StoreFile::isMarkedUnreadable() const
{
    return m_state->unreadable;
}

bool StoreFile::write(const QByteArray& bytes) const
{
    // A write of this file still queued on the store's writer goes first.
    StoreWriter::settle(m_state->path);
    // Set ahead of the work so that an early return already counts as a failure; only a finished
    // write clears it.
    m_state->writeFailed = true;
    if (m_state->unreadable) {
        // When the move fails the mark stays and nothing is written, so the old content remains in
        // place and the next write tries the move again.
        if (!StoreBackups(m_state->directory).keepUnreadable(m_state->path)) {
            diagnosticLog(QStringLiteral("store: could not move the unreadable ")
                          + platform::LogText::escaped(m_state->name) + QStringLiteral(" aside; not saved"));
            return false;
        }
        m_state->unreadable = false;
    }
    if (SafeFileWriter::write(m_state->path, bytes)) {
        m_state->writeFailed = false;
        return true;
    }
    diagnosticLog(QStringLiteral("store: could not save ") + platform::LogText::escaped(m_state->name));
    return false;
}

bool StoreFile::lastWriteFailed() const
{
    return m_state->writeFailed;
}

} // namespace vimsel
