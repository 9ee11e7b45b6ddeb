#pragma once

#include "talk/ScreenTargets.h"
#include "talk/TalkScreenshot.h"
#include "talk/api/AssistantController.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace vimsel {

// Write mode: what the user said becomes a reply for the conversation on
// screen, written from a screenshot and the conversation window's text,
// then inserted or first shown on the draft card. A draft that read the
// window's text (outside words) always goes to the card first.
class WriteFromTalk : public QObject {
    Q_OBJECT
public:
    using App = ScreenTargets::App;

    // The card's tone action: the draft rewritten, none when that failed.
    using Retone = std::function<QCoro::Task<std::optional<QString>>(QString tone, QString draft)>;

    struct Card {
        QString title;   // "Draft · Mail", "Draft · reply"
        QString text;
        QRect display;   // the captured display
        std::optional<QString> appName;
        std::function<void(QString draft)> insert;  // the card's current text
        Retone retone;
    };

    struct Services {
        std::function<bool()> canUseAI;
        std::function<std::optional<App>()> targetApp;
        std::function<void(AssistantController::State)> setState;
        std::function<void(QString)> showMessage;  // with the error cue
        std::function<QList<TalkScreenshot::Stroke>()> strokesForQuestion;
        std::function<void()> clearDrawing;
        TalkScreenshot* screenshot = nullptr;
        // The conversation's text (12,000 characters, repeats dropped, 0.6 s).
        std::function<QCoro::Task<QString>(qint64 pid)> readWindowText;
        // Awaited: the program in front may be slow to answer.
        std::function<QCoro::Task<std::optional<QString>>(qint64 pid)> focusedWindowTitle;
        // Throws on failure.
        std::function<QCoro::Task<QString>(QString words, ScreenShot shot, QString thread, std::optional<App> app)>
            writeDraft;
        std::function<void(QString draft, std::optional<App> app, std::optional<QString> title)> insertDraft;
        // The card's actions: inserting its text later, and a rewrite in
        // another tone from the same words, screenshot and conversation.
        std::function<void(QString draft, std::optional<App> app, std::optional<QString> title)> startInsertingDraft;
        std::function<QCoro::Task<std::optional<QString>>(QString words, ScreenShot shot, QString thread, QString draft,
                                                          QString tone)>
            retoneDraft;
        std::function<void(Card card)> showCard;
        std::function<void(QString)> noteLastAnswer;
        std::function<bool()> previewDrafts;
    };

    static constexpr int longestSide = 1568;

    explicit WriteFromTalk(Services services, QObject* parent = nullptr);

    QCoro::Task<> write(QString words);
    const Services& services() const { return m_services; }

    static QString cardTitle(const std::optional<App>& app);

private:
    static QCoro::Task<std::optional<QString>> rewrite(QPointer<WriteFromTalk> self, QString words, ScreenShot shot,
                                                       QString thread, QString draft, QString tone);

    Services m_services;
};

} // namespace vimsel
