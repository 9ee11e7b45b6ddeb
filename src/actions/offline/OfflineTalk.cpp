#include "actions/offline/OfflineTalk.h"

#include "kit/BootClockTimer.h"
#include "kit/Graphemes.h"
#include "kit/Latch.h"

#include <chrono>
#include <memory>

namespace vimsel {

namespace {

// Where the generating child and the timer child meet: the first outcome wins.
struct Race {
    bool done = false;
    QString text;
    std::exception_ptr error;
    std::shared_ptr<Latch> decided = std::make_shared<Latch>();
    std::stop_source stop;

    void settle(QString value, std::exception_ptr failure)
    {
        if (done)
            return;
        done = true;
        text = std::move(value);
        error = std::move(failure);
        stop.request_stop();
        decided->open();
    }
};

QCoro::Task<> sleepContinuously(double seconds)
{
    co_await sleepOnBootClock(std::chrono::milliseconds(qint64(seconds * 1000)));
}

} // namespace

OfflineTalk::Failure::Failure(Kind kind, QString sentence)
    : m_kind(kind), m_sentence(std::move(sentence)), m_what(description().toStdString())
{
}

QString OfflineTalk::Failure::description() const
{
    if (m_kind == Kind::timedOut)
        return QStringLiteral("The on-device answer timed out.");
    return m_sentence;
}

OfflineTalk::OfflineTalk(platform::OnDeviceModel& model, Sleep sleep)
    : m_model(model), m_sleep(sleep ? std::move(sleep) : Sleep(sleepContinuously))
{
}

std::optional<QString> OfflineTalk::unavailableReason() const
{
    if (m_model.isAvailable())
        return std::nullopt;
    // Every other state of the model has one reason here.
    return QStringLiteral("There is no on-device model on Linux.");
}

void OfflineTalk::prewarm()
{
    if (isUsable())
        m_model.prewarm();
}

QString OfflineTalk::shortened(const QString& prompt)
{
    if (Graphemes::count(prompt) <= retryThreshold)
        return prompt;
    return Graphemes::left(prompt, keptHead) + QStringLiteral("\n…\n") + Graphemes::right(prompt, keptTail);
}

QCoro::Task<QString> OfflineTalk::answer(QString instructions, QString prompt, TextHandler onText,
                                         std::stop_token stop)
{
    if (const std::optional<QString> reason = unavailableReason())
        throw Failure(Failure::Kind::unavailable, *reason);

    auto race = std::make_shared<Race>();
    // The generating child checks both the caller's token and the race's own.
    auto generating = [](OfflineTalk* self, std::shared_ptr<Race> box, QString instructionsText, QString promptText,
                         TextHandler sink, std::stop_token callerStop) -> QCoro::Task<> {
        const std::stop_token raceStop = box->stop.get_token();
        std::stop_source both;
        std::stop_callback fromCaller(callerStop, [&both] { both.request_stop(); });
        std::stop_callback fromRace(raceStop, [&both] { both.request_stop(); });
        try {
            QString text = co_await self->generate(std::move(instructionsText), std::move(promptText),
                                                   std::move(sink), both.get_token());
            box->settle(std::move(text), {});
        } catch (...) {
            box->settle({}, std::current_exception());
        }
    };
    auto timer = [](Sleep sleep, std::shared_ptr<Race> box) -> QCoro::Task<> {
        co_await sleep(timeLimit);
        box->settle({}, std::make_exception_ptr(Failure(Failure::Kind::timedOut)));
    };
    generating(this, race, std::move(instructions), std::move(prompt), std::move(onText), stop);
    timer(m_sleep, race);
    co_await race->decided->wait();
    if (race->error)
        std::rethrow_exception(race->error);
    co_return std::move(race->text);
}

QCoro::Task<QString> OfflineTalk::generate(QString instructions, QString prompt, TextHandler onText,
                                           std::stop_token stop)
{
    bool exceeded = false;
    try {
        co_return co_await generateOnce(instructions, prompt, onText, stop);
    } catch (const platform::OnDeviceModel::ContextWindowExceeded&) {
        exceeded = true;
    }
    if (exceeded)
        co_return co_await generateOnce(instructions, shortened(prompt), onText, stop);
    co_return QString();
}

QCoro::Task<QString> OfflineTalk::generateOnce(const QString& instructions, const QString& prompt,
                                               const TextHandler& onText, std::stop_token stop)
{
    std::unique_ptr<platform::OnDeviceModel::Session> session = m_model.makeSession(instructions, temperature);
    if (!session)
        throw Failure(Failure::Kind::unavailable,
                      unavailableReason().value_or(QStringLiteral("There is no on-device model on Linux.")));
    QString emitted;
    bool cancelled = false;
    bool invalid = false;
    platform::OnDeviceModel::Session::Snapshot take = [&](const QString& content) {
        if (stop.stop_requested()) {
            cancelled = true;
            return false;
        }
        if (!content.startsWith(emitted)) {
            invalid = true;
            return false;
        }
        const QString piece = content.mid(emitted.size());
        emitted = content;
        if (!piece.isEmpty() && onText)
            onText(piece);
        return true;
    };
    co_await session->respond(prompt, take);
    if (cancelled || stop.stop_requested())
        throw Cancelled();
    if (invalid)
        throw Failure(Failure::Kind::unavailable, QStringLiteral("The on-device model returned an invalid stream."));
    co_return emitted;
}

QCoro::Task<TalkAI::Result> OfflineTalk::reply(QString instructions, QString prompt, TextHandler onText)
{
    try {
        co_return co_await answer(std::move(instructions), std::move(prompt), std::move(onText));
    } catch (const Failure& failure) {
        co_return TalkAI::Failure{TalkAI::Failure::Kind::offline, 0, failure.description()};
    } catch (const std::exception& other) {
        co_return TalkAI::Failure{TalkAI::Failure::Kind::offline, 0, QString::fromUtf8(other.what())};
    }
}

} // namespace vimsel
