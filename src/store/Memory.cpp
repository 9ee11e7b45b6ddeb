#include "store/Memory.h"

#include "kit/Graphemes.h"
#include "kit/TextTrim.h"
#include "store/DataFolder.h"
#include "store/JsonCoding.h"
#include "store/Preferences.h"

#include "store/SafeFileReader.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace vimsel {

namespace {

std::optional<QList<MemoryExchange>> decodeConversation(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    return json::readArray<MemoryExchange>(QJsonValue(document.array()), MemoryExchange::fromJson);
}

QString joinBlocks(const QStringList& blocks)
{
    return blocks.join(QStringLiteral("\n\n"));
}

} // namespace

Memory::Memory(Services services, QObject* parent)
    : QObject(parent)
    , m_dataFolder(std::move(services.directory))
    , m_folder(QDir(m_dataFolder).filePath(QStringLiteral("memory")))
    , m_preferences(services.preferences)
    , m_memoryEnabled(std::move(services.memoryEnabled))
    , m_now(std::move(services.now))
    , m_profile(filePath(QLatin1String(profileFile)), m_dataFolder, MemoryFile::isUtf8)
    , m_project(filePath(QLatin1String(projectFile)), m_dataFolder, MemoryFile::isUtf8)
    , m_conversation(filePath(QLatin1String(conversationFile)), m_dataFolder,
                     [](const QByteArray& bytes) { return decodeConversation(bytes).has_value(); })
    , m_thread(*this, m_folder, m_dataFolder, services.foldAI)
{
    ensurePrivateFolder(m_folder);
    // Every memory file is private from the start, not only once it is read.
    for (const QString& name : QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        SafeFileReader::makePrivate(filePath(name));
}

Memory::~Memory() = default;

QString Memory::filePath(const QString& name) const
{
    return QDir(m_folder).filePath(name);
}

bool Memory::isEnabled() const
{
    return !m_memoryEnabled || m_memoryEnabled();
}

QDateTime Memory::now() const
{
    return m_now ? m_now() : QDateTime::currentDateTimeUtc();
}

QString Memory::readText(const MemoryFile& file) const
{
    const std::optional<QByteArray> bytes = file.read();
    return bytes ? QString::fromUtf8(*bytes) : QString();
}

QString Memory::readProfile() const
{
    return readText(m_profile);
}

QString Memory::readProject() const
{
    return readText(m_project);
}

bool Memory::writeProfile(const QString& text)
{
    const bool written = m_profile.write(text.toUtf8());
    markChanged();
    Q_EMIT notesWritten();
    return written;
}

bool Memory::writeProject(const QString& text)
{
    const bool written = m_project.write(text.toUtf8());
    markChanged();
    Q_EMIT notesWritten();
    return written;
}

QString Memory::noteDate(const QDate& date, const QLocale& locale)
{
    // The long form without the weekday and with short month names.
    static const QRegularExpression weekday(QStringLiteral("\\s*dddd[,\\s]*"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    QString format = locale.dateFormat(QLocale::LongFormat);
    format.remove(weekday);
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return locale.toString(date, format.trimmed());
}

void Memory::addProfileNote(const QString& note)
{
    if (!isEnabled())
        return;
    const QString line = QStringLiteral("- ") + note.trimmed() + QStringLiteral(" (")
        + noteDate(now().toLocalTime().date(), QLocale()) + QLatin1Char(')');
    const QString current = readProfile();
    QString text;
    if (!current.isEmpty())
        text = trimmedLineBreaks(current) + QLatin1Char('\n') + line;
    else
        text = QStringLiteral("# About me\n\n") + line;
    writeProfile(text + QLatin1Char('\n'));
}

QList<MemoryExchange> Memory::loadConversation() const
{
    const std::optional<QByteArray> bytes = m_conversation.read();
    if (!bytes)
        return {};
    return decodeConversation(*bytes).value_or(QList<MemoryExchange>());
}

void Memory::writeConversation(const QList<Exchange>& list)
{
    const QJsonArray array = json::writeArray(list, [](const Exchange& e) { return e.toJson(); });
    m_conversation.write(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

void Memory::record(const QString& question, const QString& answer, const std::optional<QString>& place,
                    const std::optional<QString>& shown, const std::optional<QString>& seen)
{
    if (!isEnabled())
        return;
    QList<Exchange> list = loadConversation();
    list.append(Exchange{now(), question, answer, place, shown, seen});
    if (list.size() > conversationLimit)
        list.remove(0, list.size() - conversationLimit);
    writeConversation(list);
    m_thread.foldIfNeeded();
}

void Memory::deleteExchange(const Exchange& exchange)
{
    // A file that does not read and decode is left exactly as it is.
    const std::optional<QByteArray> bytes = m_conversation.read();
    if (!bytes)
        return;
    std::optional<QList<Exchange>> decoded = decodeConversation(*bytes);
    if (!decoded)
        return;
    QList<Exchange> list = std::move(*decoded);
    list.removeIf([&](const Exchange& e) { return e.date == exchange.date && e.question == exchange.question; });
    writeConversation(list);
}

void Memory::clearConversation()
{
    m_conversation.remove();
    m_thread.reset();
}

QList<MemoryExchange> Memory::recentExchanges() const
{
    QDateTime floor = now().addSecs(-recentSeconds);
    bool ok = false;
    const double freshSince = m_preferences.value(QLatin1String(freshSinceKey)).toDouble(&ok);
    if (ok && std::isfinite(freshSince) && std::fabs(freshSince) < 9.0e12) {
        const QDateTime fresh = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(freshSince * 1000.0)), Qt::UTC);
        floor = std::max(floor, fresh);
    }
    floor = std::max(floor, m_thread.load().through);

    QList<Exchange> recent;
    for (const Exchange& exchange : loadConversation()) {
        if (exchange.date > floor)
            recent.append(exchange);
    }
    return recent;
}

QList<ChatMessage> Memory::chatHistory(int last) const
{
    if (!isEnabled() || last <= 0)
        return {};
    const QList<Exchange> recent = recentExchanges();
    QList<ChatMessage> messages;
    for (const Exchange& exchange : recent.mid(std::max<qsizetype>(0, recent.size() - last))) {
        messages.append({QStringLiteral("user"),
                         exchange.placePrefix() + Graphemes::left(exchange.question, Exchange::textLimit)});
        messages.append({QStringLiteral("assistant"), exchange.answerWithNotes()});
    }
    return messages;
}

std::optional<QString> Memory::profileBlock(qsizetype limit) const
{
    const QString profile = readProfile().trimmed();
    if (profile.isEmpty())
        return std::nullopt;
    return QStringLiteral("What you know about the user (follow their preferences):\n")
        + Graphemes::left(profile, limit);
}

std::optional<QString> Memory::projectBlock() const
{
    const QString project = readProject().trimmed();
    if (project.isEmpty())
        return std::nullopt;
    return QStringLiteral("The user's current project:\n") + Graphemes::left(project, projectLimit);
}

std::optional<QString> Memory::promptSection() const
{
    if (!isEnabled())
        return std::nullopt;
    QStringList blocks;
    for (const std::optional<QString>& block : {profileBlock(talkProfileLimit), projectBlock(), m_thread.summaryBlock()}) {
        if (block)
            blocks.append(*block);
    }
    if (blocks.isEmpty())
        return std::nullopt;
    return joinBlocks(blocks);
}

std::optional<QString> Memory::promptSections() const
{
    if (!isEnabled())
        return std::nullopt;
    QStringList blocks;
    for (const std::optional<QString>& block : {profileBlock(profileLimit), projectBlock(), m_thread.summaryBlock()}) {
        if (block)
            blocks.append(*block);
    }
    const QList<Exchange> recent = recentExchanges();
    if (!recent.isEmpty()) {
        QStringList entries;
        for (const Exchange& exchange : recent.mid(std::max<qsizetype>(0, recent.size() - promptHistory))) {
            entries.append(QStringLiteral("User: ") + exchange.placePrefix()
                           + Graphemes::left(exchange.question, Exchange::textLimit) + QStringLiteral("\nYou: ")
                           + exchange.answerWithNotes());
        }
        blocks.append(QStringLiteral("Recent conversation (oldest first):\n") + entries.join(QLatin1Char('\n')));
    }
    if (blocks.isEmpty())
        return std::nullopt;
    return joinBlocks(blocks);
}

void Memory::markChanged()
{
    if (m_applyingCloud)
        return;
    ++m_changeCount;
    m_preferences.setBool(QLatin1String(dirtyKey), true);
    Q_EMIT changed();
}

} // namespace vimsel
