#include "cloud/MemorySync.h"

#include "cloud/CloudService.h"
#include "kit/Graphemes.h"
#include "kit/TextTrim.h"
#include "store/DiagnosticLog.h"
#include "store/JsonCoding.h"
#include "store/Memory.h"
#include "store/Preferences.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QUuid>

namespace vimsel {

namespace {

// Keeps the sync's own writes from counting as user changes.
class ApplyingCloud {
public:
    explicit ApplyingCloud(Memory& memory) : m_memory(memory) { m_memory.setApplyingCloud(true); }
    ~ApplyingCloud() { m_memory.setApplyingCloud(false); }
    ApplyingCloud(const ApplyingCloud&) = delete;
    ApplyingCloud& operator=(const ApplyingCloud&) = delete;

private:
    Memory& m_memory;
};

} // namespace

MemorySync::MemorySync(Services services, QObject* parent)
    : QObject(parent)
    , m_memory(services.memory)
    , m_cloud(services.cloud)
{
    m_pushTimer.setSingleShot(true);
    m_pushTimer.setInterval(services.pushDelay);
    connect(&m_pushTimer, &QTimer::timeout, this, [this] { pushToCloud(); });
    connect(&m_memory, &Memory::changed, this, &MemorySync::memoryChanged);
}

MemorySync::~MemorySync() = default;

void MemorySync::memoryChanged()
{
    // Marked by Memory; pushed after the next sign-in when signed out.
    if (!m_cloud.storedToken())
        return;
    m_pushTimer.start();
}

void MemorySync::cancelPush()
{
    m_pushTimer.stop();
}

bool MemorySync::canSync() const
{
    return m_cloud.storedToken() && m_memory.isEnabled();
}

bool MemorySync::isDirty() const
{
    return m_memory.preferences().boolValue(QLatin1String(Memory::dirtyKey));
}

qint64 MemorySync::storedVersion() const
{
    bool ok = false;
    const qint64 version = m_memory.preferences().value(QLatin1String(versionKey)).toLongLong(&ok);
    return ok ? version : 0;
}

CloudMemory MemorySync::syncSnapshot() const
{
    return CloudMemory{storedVersion(), Graphemes::left(m_memory.readProfile(), profileLimit),
                       Graphemes::left(m_memory.readProject(), projectLimit),
                       Graphemes::left(m_memory.thread().exportText(), threadLimit)};
}

bool MemorySync::hasContent(const CloudMemory& memory)
{
    return !(memory.profile + memory.project + memory.thread).trimmed().isEmpty();
}

void MemorySync::apply(const CloudMemory& content)
{
    ApplyingCloud applying(m_memory);
    if (m_memory.readProfile() != content.profile)
        m_memory.writeProfile(content.profile);
    if (m_memory.readProject() != content.project)
        m_memory.writeProject(content.project);
    m_memory.thread().importText(content.thread);
}

void MemorySync::pushStored(qint64 version, qint64 changeCount)
{
    m_memory.preferences().setValue(QLatin1String(versionKey), version);
    if (m_memory.changeCount() == changeCount)
        m_memory.preferences().setBool(QLatin1String(Memory::dirtyKey), false);
}

QCoro::Task<> MemorySync::pushToCloud()
{
    if (!canSync() || !isDirty())
        co_return;
    QPointer<MemorySync> self(this);
    const CloudMemory snapshot = syncSnapshot();
    const qint64 changeCount = m_memory.changeCount();

    const CloudResult<MemoryPut> first = co_await m_cloud.putMemory(snapshot, snapshot.version);
    if (!self)
        co_return;
    if (!first) {
        diagnosticLog(QStringLiteral("memory: push failed: ") + first.error().description());
        co_return;
    }
    if (first->outcome == MemoryPut::Outcome::Stored) {
        pushStored(first->version, changeCount);
        co_return;
    }

    const CloudMemory remote = first->memory;
    const CloudMemory merged = merge(syncSnapshot(), remote);
    apply(merged);
    const CloudResult<MemoryPut> second = co_await m_cloud.putMemory(merged, remote.version);
    if (!self)
        co_return;
    if (!second) {
        diagnosticLog(QStringLiteral("memory: push failed: ") + second.error().description());
        co_return;
    }
    // A second conflict leaves the memory marked for the next push.
    if (second->outcome == MemoryPut::Outcome::Stored)
        pushStored(second->version, changeCount);
}

QCoro::Task<> MemorySync::pullFromCloud()
{
    if (!canSync() || m_pulling)
        co_return;
    const QString email = m_cloud.accountEmail();
    if (email.isEmpty())
        co_return;
    QPointer<MemorySync> self(this);
    m_pulling = true;
    claimOwner(email);

    const CloudResult<CloudMemory> fetched = co_await m_cloud.fetchMemory();
    if (!self)
        co_return;
    if (!fetched) {
        diagnosticLog(QStringLiteral("memory: pull failed: ") + fetched.error().description());
        m_pulling = false;
        co_return;
    }
    const CloudMemory& remote = fetched.value();
    if (storedVersion() < remote.version) {
        apply(isDirty() ? merge(syncSnapshot(), remote) : remote);
        m_memory.preferences().setValue(QLatin1String(versionKey), remote.version);
    } else if (remote.version == 0 && hasContent(syncSnapshot())) {
        m_memory.preferences().setBool(QLatin1String(Memory::dirtyKey), true);
    }
    if (isDirty()) {
        co_await pushToCloud();
        if (!self)
            co_return;
    }
    m_pulling = false;
}

void MemorySync::claimOwner(const QString& email)
{
    Preferences& preferences = m_memory.preferences();
    const QString owner = preferences.stringValue(QLatin1String(ownerKey));
    if (owner.isEmpty()) {
        preferences.setString(QLatin1String(ownerKey), email);
        preferences.setBool(QLatin1String(Memory::dirtyKey), hasContent(syncSnapshot()));
        return;
    }
    if (owner == email)
        return;

    ApplyingCloud applying(m_memory);
    const QString name = QString::number(m_memory.now().toSecsSinceEpoch()) + QLatin1Char('-')
        + json::uuidText(QUuid::createUuid()).left(4);
    const QString archive = QDir(m_memory.filePath(QLatin1String(Memory::archiveFolder))).filePath(name);
    QDir().mkpath(archive);
    for (const char* file : {Memory::profileFile, Memory::projectFile, TalkThread::fileName, Memory::conversationFile}) {
        const QString path = m_memory.filePath(QLatin1String(file));
        if (!QFile::exists(path))
            continue;
        QFile::rename(path, QDir(archive).filePath(QLatin1String(file)));
        if (QFile::exists(path))
            QFile::remove(path);
    }
    m_memory.thread().reset();
    preferences.setValue(QLatin1String(versionKey), 0);
    preferences.setBool(QLatin1String(Memory::dirtyKey), false);
    preferences.setString(QLatin1String(ownerKey), email);
    diagnosticLog(QStringLiteral("memory: set aside another account's memory before syncing this one"));
}

CloudMemory MemorySync::merge(const CloudMemory& local, const CloudMemory& remote)
{
    const auto lines = [](const QString& text) {
        QStringList out;
        for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            out.append(trimmedSpaces(line));
        return out;
    };
    const QStringList known = lines(remote.profile);
    QStringList added;
    for (const QString& line : lines(local.profile)) {
        if (line.startsWith(QLatin1Char('-')) && !known.contains(line))
            added.append(line);
    }
    QString profile = added.isEmpty()
        ? remote.profile
        : trimmedLineBreaks(remote.profile) + QLatin1Char('\n') + added.join(QLatin1Char('\n')) + QLatin1Char('\n');
    if (profile.trimmed().isEmpty())
        profile = local.profile;

    const QString project = local.project.trimmed().isEmpty() ? remote.project : local.project;
    return CloudMemory{remote.version, profile, project, mergeThread(local.thread, remote.thread)};
}

QString MemorySync::mergeThread(const QString& local, const QString& remote)
{
    const std::optional<QDateTime> localDate = TalkThread::throughDate(local);
    const std::optional<QDateTime> remoteDate = TalkThread::throughDate(remote);
    if (localDate && remoteDate)
        return *localDate >= *remoteDate ? local : remote;
    if (localDate)
        return local;
    if (remoteDate)
        return remote;
    return local.isEmpty() ? remote : local;
}

} // namespace vimsel
