#pragma once

#include "store/Connector.h"
#include "talk/TalkContext.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vimsel {

// The blocks about the user's own world that requests carry beside the
// question and the screen: memory, helpers, lessons, sticky cards, skills
// and connected tools. Each source may be missing; a block whose source
// gives nothing is left out, the rest are joined by one blank line.
class PromptExtras {
public:
    // Where a skill applies.
    enum class Use { talk, agent, dictation };

    struct Sources {
        // The memory block of a Talk turn, and the fuller one of other prompts.
        std::function<std::optional<QString>()> memorySection;
        std::function<std::optional<QString>()> memorySections;
        std::function<QString()> helperRoster;  // one line per helper
        std::function<QStringList()> lessonNames;  // in the lesson store's order
        std::function<std::optional<QString>()> stickyCards;  // one line per card
        std::function<QCoro::Task<QString>(Use use, std::optional<QString> appID)> skillGuidance;
        std::function<QString(QList<Connector> enabled)> connectorGuidance;
        std::function<QList<Connector>()> connectors;
    };

    // What a turn saw, as handed on to other assistants.
    struct ScreenMaterial {
        QByteArray jpeg;
        QString text;
    };

    static constexpr int lessonLimit = 30;
    static constexpr int titleLimit = 100;

    explicit PromptExtras(Sources sources);

    // The profile block of a Talk request.
    QCoro::Task<QString> profileBlock(std::optional<QString> targetAppID) const;
    // The extras of the agents and the reply-draft writer; a draft never
    // names connected tools.
    QCoro::Task<QString> promptExtras(Use use, std::optional<QString> targetAppID) const;
    // The connectors a request may use.
    QList<Connector> enabledConnectors() const;

    // The opening of a brief written in the user's own words. The window
    // title is the page's own words: marked as data, stripped of line
    // breaks and of the brackets the reply grammar uses for tags.
    static QString ownWordsPreamble(const QString& question, const std::optional<QString>& front);
    // None without a kept screenshot.
    static std::optional<ScreenMaterial> screenMaterial(const std::optional<ScreenShot>& screen,
                                                        const QList<ScreenElement>& elements,
                                                        const std::optional<QString>& front,
                                                        const QStringList& material);

private:
    QString connectorBlocks(const QList<Connector>& enabled) const;

    Sources m_sources;
};

} // namespace vimsel
