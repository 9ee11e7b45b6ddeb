#include "store/StoreFile.h"

#include "store/DiagnosticLog.h"
#include "store/StoreBackups.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <atomic>

namespace vimsel {

struct StoreFile::State {
    QString directory;
    QString name;
    QString path;
    std::atomic<bool> unreadable{false};
};

StoreFile::StoreFile(QString directory, QString name)
    : m_state(std::make_shared<State>())
{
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
    QFile file(m_state->path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        markUnreadable();
        return std::nullopt;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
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
    if (m_state->unreadable) {
        if (!StoreBackups(m_state->directory).keepUnreadable(m_state->path)) {
            diagnosticLog(QStringLiteral("store: could not move the unreadable ") + m_state->name
                          + QStringLiteral(" aside; not saved"));
            return false;
        }
        m_state->unreadable = false;
    }
    QSaveFile file(m_state->path);
    const bool written = file.open(QIODevice::WriteOnly)
        && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
        && file.write(bytes) == bytes.size() && file.commit();
    if (!written)
        diagnosticLog(QStringLiteral("store: could not save ") + m_state->name);
    return written;
}

} // namespace vimsel
