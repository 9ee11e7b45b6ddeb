#include "dictation/Cleaner.h"

#include "cloud/CleanupOutput.h"
#include "dictation/BasicTidy.h"
#include "dictation/EngineFailure.h"
#include "dictation/Vocabulary.h"
#include "kit/Graphemes.h"
#include "kit/TimeLimit.h"
#include "store/EnumCoding.h"

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(vimselEngine, "vimsel.engine")

namespace vimsel {

namespace {

QString engineName(CleanupEngineKind engine)
{
    return rawValue(engine);
}

QString describe(const std::exception& error)
{
    if (const auto* failure = dynamic_cast<const EngineFailure*>(&error))
        return failure->description();
    if (const auto* timeout = dynamic_cast<const TimeoutError*>(&error))
        return timeout->description();
    return QString::fromUtf8(error.what());
}

} // namespace

Cleaner::Cleaner(std::shared_ptr<LocalModel> local, QPointer<CloudService> cloud, const PromptTemplates& templates,
                 Limits limits)
    : m_local(std::move(local)), m_cloud(std::move(cloud)), m_templates(templates), m_limits(limits)
{
}

QList<CleanupEngineKind> Cleaner::cleanOrder(CleanupEngineKind engine)
{
    switch (engine) {
    case CleanupEngineKind::apple:
        return {CleanupEngineKind::apple, CleanupEngineKind::basic};
    case CleanupEngineKind::vimsel:
        return {CleanupEngineKind::vimsel, CleanupEngineKind::apple, CleanupEngineKind::basic};
    case CleanupEngineKind::basic:
        break;
    }
    return {CleanupEngineKind::basic};
}

QList<CleanupEngineKind> Cleaner::commandOrder(CleanupEngineKind engine)
{
    if (engine == CleanupEngineKind::vimsel)
        return {CleanupEngineKind::vimsel, CleanupEngineKind::apple};
    return {CleanupEngineKind::apple};
}

int Cleaner::answerLimit(const QString& transcript)
{
    const qsizetype words = transcript.split(u' ', Qt::SkipEmptyParts).size();
    return static_cast<int>(std::min<qsizetype>(words * 3 + 40, 2000));
}

bool Cleaner::accepts(const QString& cleaned, const QString& transcript, const CleanupContext& context)
{
    if (context.customInstructions) {
        const qsizetype most = std::max<qsizetype>(400, 4 * Graphemes::count(transcript));
        return !cleaned.isEmpty() && Graphemes::count(cleaned) <= most;
    }
    return cleanupLooksFaithful(cleaned, transcript, context.vocabulary);
}

QCoro::Task<Cleaner::Reply> Cleaner::askLocal(QString system, QString prompt, int maxTokens, double limit)
{
    // The model is held by the work, so that an answer after the limit
    // lands in a live object and is dropped. (GCC 12: no temporaries inside
    // the co_await expressions here.)
    auto work = [model = m_local, system, prompt, maxTokens](std::stop_token stop) -> QCoro::Task<QString> {
        co_return co_await model->respond(system, prompt, maxTokens, stop);
    };
    const std::function<void()> noHandler;
    Reply reply;
    try {
        QString text = co_await raceTimeout(limit, noHandler, work);
        reply.text = std::move(text);
    } catch (const std::exception& error) {
        reply.error = describe(error);
    }
    co_return reply;
}

QCoro::Task<Cleaner::Reply> Cleaner::askCloud(CompletionRequest request, std::optional<double> limit)
{
    QPointer<CloudService> cloud = m_cloud;
    auto work = [cloud, request]() -> QCoro::Task<CloudResult<QString>> {
        if (!cloud)
            co_return CloudFailure::signedOut();
        co_return co_await cloud->complete(request);
    };
    const std::function<void()> noHandler;
    Reply reply;
    try {
        CloudResult<QString> result;
        if (limit)
            result = co_await raceTimeout(*limit, noHandler, work);
        else
            result = co_await work();
        if (result)
            reply.text = result.value();
        else
            reply.error = result.error().description();
    } catch (const std::exception& error) {
        reply.error = describe(error);
    }
    co_return reply;
}

QCoro::Task<CleanupAnswer> Cleaner::clean(QString transcript, CleanupContext context, CleanupEngineKind engine)
{
    const QString system = context.dictationPrompt(m_templates);
    const QString prompt = m_templates.render(QStringLiteral("dictation.prompt"), {{QStringLiteral("text"), transcript}});
    for (const CleanupEngineKind kind : cleanOrder(engine)) {
        Reply reply;
        if (kind == CleanupEngineKind::apple) {
            if (!m_local || !m_local->isAvailable())
                continue;
            reply = co_await askLocal(system, prompt, answerLimit(transcript), m_limits.localClean);
        } else if (kind == CleanupEngineKind::vimsel) {
            CompletionRequest request;
            request.kind = QStringLiteral("cleanup");
            request.system = system;
            request.prompt = prompt;
            request.maxTokens = 4000;
            request.effort = QStringLiteral("low");
            reply = co_await askCloud(request, m_limits.cloudClean);
        } else {
            continue;
        }
        if (!reply.text) {
            qCCritical(vimselEngine).noquote() << engineName(kind) << "cleanup failed:" << reply.error;
            continue;
        }
        const QString cleaned = cleanModelOutput(*reply.text, transcript);
        if (!accepts(cleaned, transcript, context)) {
            // The text is the user's: only its length goes to the log.
            qCInfo(vimselEngine).noquote() << engineName(kind) << "output rejected:" << Graphemes::count(cleaned)
                                           << "characters";
            continue;
        }
        QString text = applyVocabulary(cleaned, context.vocabulary);
        if (context.style == WritingStyle::veryCasual)
            text = dropFinalSinglePeriod(text);
        co_return CleanupAnswer{text, kind};
    }
    co_return CleanupAnswer{basicTidy(transcript, context.style, context.vocabulary), CleanupEngineKind::basic};
}

QCoro::Task<Cleaner::CommandResult> Cleaner::command(QString instruction, std::optional<QString> selection,
                                                     CleanupContext context, CleanupEngineKind engine)
{
    const QString system = context.commandPrompt(selection.has_value(), m_templates);
    const QString prompt = m_templates.commandPrompt(instruction, selection);
    const QString input = selection.value_or(QString());
    QString error = noEngineDescription();
    for (const CleanupEngineKind kind : commandOrder(engine)) {
        Reply reply;
        if (kind == CleanupEngineKind::apple) {
            if (!m_local || !m_local->isAvailable())
                continue;
            reply = co_await askLocal(system, prompt, 2000, m_limits.localCommand);
        } else {
            CompletionRequest request;
            request.kind = QStringLiteral("command");
            request.system = system;
            request.prompt = prompt;
            request.maxTokens = 16000;
            // Bounded by the account client's own request time-out.
            reply = co_await askCloud(request, std::nullopt);
        }
        if (!reply.text) {
            qCCritical(vimselEngine).noquote() << "command via" << engineName(kind) << "failed:" << reply.error;
            error = reply.error;
            continue;
        }
        const QString text = cleanModelOutput(*reply.text, input);
        if (!text.isEmpty())
            co_return CleanupAnswer{text, kind};
    }
    co_return error;
}

} // namespace vimsel
