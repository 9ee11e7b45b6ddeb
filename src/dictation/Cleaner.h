#pragma once

#include "cloud/CleanupContext.h"
#include "cloud/CloudService.h"
#include "cloud/PromptTemplates.h"
#include "dictation/CleanupAnswer.h"
#include "dictation/LocalModel.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace vimsel {

// Seconds each AI attempt may take.
struct CleanerLimits {
    double localClean = 8;
    double cloudClean = 15;
    double localCommand = 15;
};

// Turns a transcript into finished text, and carries out Command Mode, with
// the on-device model, the account's cloud AI or the rules. AI answers are
// held to time limits and output checks; the rules are the floor, so clean
// always ends in text. Main thread; each call stands alone, engines are
// tried one after another.
class Cleaner {
public:
    using Limits = CleanerLimits;

    // The text and engine, or the sentence telling why no engine answered.
    using CommandResult = std::variant<CleanupAnswer, QString>;

    Cleaner(std::shared_ptr<LocalModel> local, QPointer<CloudService> cloud,
            const PromptTemplates& templates = PromptTemplates::builtIn(), Limits limits = {});

    static QString noEngineDescription() { return QStringLiteral("No AI engine is available for Command Mode."); }

    // The engines tried, in order; `basic` stands for the rules.
    static QList<CleanupEngineKind> cleanOrder(CleanupEngineKind engine);
    static QList<CleanupEngineKind> commandOrder(CleanupEngineKind engine);
    // Three tokens a word plus 40, at most 2000.
    static int answerLimit(const QString& transcript);

    const std::shared_ptr<LocalModel>& local() const { return m_local; }

    QCoro::Task<CleanupAnswer> clean(QString transcript, CleanupContext context, CleanupEngineKind engine);
    QCoro::Task<CommandResult> command(QString instruction, std::optional<QString> selection, CleanupContext context,
                                       CleanupEngineKind engine);

private:
    // An engine's answer, or the reason it gave none.
    struct Reply {
        std::optional<QString> text;
        QString error;
    };

    QCoro::Task<Reply> askLocal(QString system, QString prompt, int maxTokens, double limit);
    QCoro::Task<Reply> askCloud(CompletionRequest request, std::optional<double> limit);
    static bool accepts(const QString& cleaned, const QString& transcript, const CleanupContext& context);

    std::shared_ptr<LocalModel> m_local;
    QPointer<CloudService> m_cloud;
    PromptTemplates m_templates;
    Limits m_limits;
};

} // namespace vimsel
