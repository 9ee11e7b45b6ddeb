/*
 * Gives a test one Memory wired to parts the test can steer, and helpers to reach the files behind
 * it. The two callbacks handed to Memory read the fixture's members when called, so changing the
 * clock or the switch takes effect without building a new Memory. File names are resolved by
 * Memory itself, so the helpers work on the same files it does.
 */
#pragma once

#include "FakeThreadFoldAI.h"
#include "TempDataFolder.h"

#include "store/JsonCoding.h"
#include "store/Memory.h"
#include "store/Preferences.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <memory>

namespace vimsel::test {

// A Memory over a fresh data folder, its own preferences file, a settable
// clock and switch, and the fake summary AI.
struct MemoryFixture {
    TempDataFolder data;
    QTemporaryDir prefsDir;
    Preferences preferences{prefsDir.filePath(QStringLiteral("preferences.conf"))};
    QDateTime clock = QDateTime(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);
    bool enabled = true;
    FakeThreadFoldAI ai;
    // Declared last so that it is destroyed first, while the AI and the members its callbacks read
    // still exist.
    std::unique_ptr<Memory> memory;

    MemoryFixture()
    {
        // The lambdas capture this, so the fixture must stay at one address while Memory lives.
        memory = std::make_unique<Memory>(Memory::Services{
            data.path(), preferences, [this] { return enabled; }, &ai, [this] { return clock; }});
    }

    QString path(const QString& name) const { return memory->filePath(name); }
    QByteArray read(const QString& name) const
    {
        QFile file(path(name));
        // A missing file and an empty one both read as empty bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
    }
    // Files moved aside into the data folder's backups.
    QStringList keptAside() const
    {
        return QDir(data.file(QStringLiteral("backups"))).entryList(QDir::Files, QDir::Name);
    }

    // Records an exchange dated `at`.
    void recordAt(const QDateTime& at, const QString& question, const QString& answer = QStringLiteral("ok"))
    {
        // The clock stays at this date after the call.
        clock = at;
        memory->record(question, answer, std::nullopt, std::nullopt, std::nullopt);
    }
    // Writes conversation.json directly: one exchange per date.
    void writeConversation(const QList<QDateTime>& dates)
    {
        QJsonArray array;
        for (qsizetype i = 0; i < dates.size(); ++i)
            array.append(MemoryExchange{dates[i], QStringLiteral("q%1").arg(i), QStringLiteral("a%1").arg(i), {}, {}, {}}
                             .toJson());
        write(QLatin1String(Memory::conversationFile), QJsonDocument(array).toJson());
    }
    bool dirty() const { return preferences.boolValue(QLatin1String(Memory::dirtyKey)); }
};

} // namespace vimsel::test
