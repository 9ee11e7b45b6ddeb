#include "server/ExtensionBridge.h"

#include "kit/Latch.h"
#include "store/DiagnosticLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace vimsel {

struct ExtensionBridge::Waiter {
    Latch done;
    std::optional<Result> result;
    std::unique_ptr<platform::Clock::Timer> expiry;
};

namespace {

BrowserBridge::Error refused(const QString& reason)
{
    return {BrowserBridge::Failure::refused, reason};
}

bool representable(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Double:
        return std::isfinite(value.toDouble());
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        return std::all_of(array.begin(), array.end(), [](const QJsonValue& v) { return representable(v); });
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        return std::all_of(object.begin(), object.end(), [](const QJsonValue& v) { return representable(v); });
    }
    case QJsonValue::Undefined:
        return false;
    default:
        return true;
    }
}

} // namespace

ExtensionBridge::ExtensionBridge(platform::Clock& clock, std::function<QDateTime()> wallTime, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_wallTime(std::move(wallTime))
{
}

ExtensionBridge::~ExtensionBridge() = default;

double ExtensionBridge::timeout(const QString& op, std::optional<double> seconds)
{
    if (!seconds)
        return op == QLatin1String("download") ? 45 : 20;
    if (std::isnan(*seconds))
        return 0.01;
    return std::clamp(*seconds, 0.01, 86400.0);
}

bool ExtensionBridge::connected() const
{
    return m_lastPoll && m_clock.now() - *m_lastPoll <= connectedSeconds;
}

QCoro::Task<BrowserBridge::Result> ExtensionBridge::run(QString op, QJsonObject args, std::optional<double> seconds)
{
    if (op == QLatin1String("begin"))
        m_stopped = false;
    if (m_stopped)
        co_return Error{Failure::stopped, {}};
    if (!connected())
        co_return Error{Failure::notConnected, {}};
    if (!representable(args))
        co_return refused(QStringLiteral("The browser command contains unsupported values."));

    Command command;
    command.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    command.data = QJsonDocument(QJsonObject{{QStringLiteral("id"), command.id},
                                             {QStringLiteral("op"), op},
                                             {QStringLiteral("args"), args}})
                       .toJson(QJsonDocument::Compact);
    auto waiter = std::make_shared<Waiter>();
    m_results.insert(command.id, waiter);
    hand(command);
    const QPointer<ExtensionBridge> self(this);
    const QString id = command.id;
    waiter->expiry = m_clock.after(timeout(op, seconds), [self, id] {
        if (self)
            self->expireCommand(id);
    });
    co_await waiter->done.wait();
    co_return std::move(*waiter->result);
}

void ExtensionBridge::hand(const Command& command)
{
    if (!m_polls.empty()) {
        Poll poll = std::move(m_polls.front());
        m_polls.erase(m_polls.begin());
        poll.reply(command);
        return;
    }
    m_commands.append(command);
}

void ExtensionBridge::settle(const QString& id, Result result)
{
    const std::shared_ptr<Waiter> waiter = m_results.take(id);
    if (!waiter)
        return;
    waiter->expiry.reset();
    waiter->result = std::move(result);
    waiter->done.open();
}

void ExtensionBridge::expireCommand(const QString& id)
{
    if (!m_results.contains(id))
        return;
    m_commands.removeIf([&](const Command& command) { return command.id == id; });
    settle(id, Error{Failure::timedOut, {}});
}

void ExtensionBridge::nextCommand(quint64 pollID, PollReply reply)
{
    if (!connected())
        diagnosticLog(QStringLiteral("extension: connected (polling)"));
    m_lastPoll = m_clock.now();
    m_lastPollAt = m_wallTime();
    if (!m_commands.isEmpty()) {
        reply(m_commands.takeFirst());
        return;
    }
    const QPointer<ExtensionBridge> self(this);
    Poll poll{pollID, std::move(reply), nullptr};
    poll.expiry = m_clock.after(pollSeconds, [self, pollID] {
        if (self)
            self->expirePoll(pollID);
    });
    m_polls.push_back(std::move(poll));
}

void ExtensionBridge::expirePoll(quint64 pollID)
{
    const auto found = std::find_if(m_polls.begin(), m_polls.end(), [&](const Poll& p) { return p.id == pollID; });
    if (found == m_polls.end())
        return;
    Poll poll = std::move(*found);
    m_polls.erase(found);
    poll.reply(std::nullopt);
}

void ExtensionBridge::pollClosed(quint64 pollID)
{
    std::erase_if(m_polls, [&](const Poll& p) { return p.id == pollID; });
}

void ExtensionBridge::deliveryFailed(const Command& command)
{
    if (!m_results.contains(command.id))
        return;
    if (!m_polls.empty()) {
        hand(command);
        return;
    }
    m_commands.prepend(command);
}

void ExtensionBridge::receiveResult(const QByteArray& body)
{
    if (body.size() > maxResultBytes)
        return;
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonValue id = document.object().value(QLatin1String("id"));
    if (!document.isObject() || !id.isString() || !m_results.contains(id.toString()))
        return;
    const QJsonObject object = document.object();
    const QJsonValue ok = object.value(QLatin1String("ok"));
    if (ok.isBool() && ok.toBool()) {
        const QJsonValue result = object.value(QLatin1String("result"));
        if (result.isObject() || result.isArray())
            settle(id.toString(), result);
        else
            settle(id.toString(), refused(QStringLiteral("The browser extension returned an invalid result.")));
        return;
    }
    const QJsonValue error = object.value(QLatin1String("error"));
    const QString reason = error.isString() ? error.toString().trimmed() : QString();
    settle(id.toString(), refused(reason.isEmpty() ? QStringLiteral("The browser extension refused the action.") : reason));
}

void ExtensionBridge::stopFromBrowser()
{
    m_stopped = true;
    m_commands.clear();
    const QStringList waiting = m_results.keys();
    for (const QString& id : waiting)
        settle(id, Error{Failure::stopped, {}});
    if (std::function<void()> handler = std::exchange(m_stopHandler, {}))
        handler();
}

} // namespace vimsel
