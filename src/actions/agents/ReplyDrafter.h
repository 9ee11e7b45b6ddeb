#pragma once

#include "cloud/CloudResult.h"
#include "cloud/CompletionRequest.h"
#include "cloud/PromptTemplates.h"
#include "platform/FrontApps.h"
#include "screen/api/ScreenElement.h"
#include "store/HistoryEntry.h"
#include "store/Settings.h"
#include "talk/TalkContext.h"
#include "talk/api/AssistantController.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <optional>

namespace vimsel {

// Writes a reply to the conversation on screen in the user's own voice,
// rewrites it in another tone, and puts it into the reply box of the
// window it was written for. Whenever it cannot insert, the draft goes on
// the clipboard with the reason. Main thread.
class ReplyDrafter : public QObject {
    Q_OBJECT
public:
    using App = platform::FrontApps::App;
    enum class Tone { shorter, friendlier, formal, redo };

    struct Services {
        std::function<Settings()> settings;
        std::function<QList<HistoryEntry>()> history; // newest first
        std::function<QCoro::Task<QString>(int kind)> promptExtras;
        std::function<bool()> canUseAI;
        std::function<QCoro::Task<CloudResult<QString>>(CompletionRequest)> complete;
        std::function<QString(QString id, PromptVariables variables)> render;

        std::function<std::optional<App>()> frontmost;
        std::function<QCoro::Task<bool>(App app)> activate;
        // The focus reads, awaited: the program in front may be slow to answer.
        std::function<QCoro::Task<std::optional<QString>>(qint64 pid)> focusedWindowTitle;
        std::function<QCoro::Task<bool>(qint64 pid)> focusIsTextEntry;
        std::function<QCoro::Task<bool>(qint64 pid)> focusIsSearchField;
        // At most 400 elements on the display under the pointer, 0.5 s.
        std::function<QCoro::Task<QList<ScreenElement>>(qint64 pid)> readElements;
        // True when an accessibility control under the point took the press.
        std::function<QCoro::Task<bool>(QPointF point)> pressControl;
        // A left click with synthetic events.
        std::function<void(QPointF point)> click;
        std::function<void(QString text, bool restoreClipboard)> insert;
        std::function<void(QString text)> putOnClipboard;

        std::function<void(AssistantController::State)> setState;
        std::function<void(double seconds)> scheduleDismiss; // cards not kept
        std::function<QCoro::Task<>(double seconds)> sleep;
    };

    explicit ReplyDrafter(Services services, QObject* parent = nullptr);
    const Services& services() const { return m_services; }

    // Throws DescribedError when not signed in or when the request fails.
    QCoro::Task<QString> writeDraft(QString request, ScreenShot shot, QString thread, Tone tone,
                                    std::optional<QString> previous, std::optional<App> target);
    std::optional<QString> writingVoiceBlock(const std::optional<App>& target) const;
    QCoro::Task<> insertDraft(QString draft, std::optional<App> target, std::optional<QString> title);
    void putDraftOnClipboard(const QString& reason, const QString& draft);

    // The request's message: the thread fenced as information only, what
    // they said, and the rewrite clause when a previous draft is given.
    static QString message(const QString& request, const QString& thread, Tone tone,
                           const std::optional<QString>& previous);
    static QString tonePhrase(Tone tone);
    static bool isReplyControl(const ScreenElement& element);

private:
    void inserted(const QString& draft, const std::optional<App>& target);
    // Inserts into a text entry, refuses a search field, or says there is
    // no reply box.
    QCoro::Task<> insertIntoFocus(QString draft, std::optional<App> target, qint64 pid);

    Services m_services;
};

} // namespace vimsel
