#include "talk/WriteFromTalk.h"

#include "store/DiagnosticLog.h"
#include "talk/TalkTurn.h"

#include <QPointer>

namespace vimsel {

using State = AssistantController::State;

WriteFromTalk::WriteFromTalk(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

QCoro::Task<std::optional<QString>> WriteFromTalk::rewrite(QPointer<WriteFromTalk> self, QString words, ScreenShot shot,
                                                           QString thread, QString draft, QString tone)
{
    if (!self || !hookFilled(bool(self->m_services.retoneDraft), "talk: the draft card", "retone draft"))
        co_return std::nullopt;
    const auto retone = self->m_services.retoneDraft;
    co_return co_await retone(std::move(words), std::move(shot), std::move(thread), std::move(draft), std::move(tone));
}

QString WriteFromTalk::cardTitle(const std::optional<App>& app)
{
    return QStringLiteral("Draft \u00b7 ") + (app && !app->name.isEmpty() ? app->name : QStringLiteral("reply"));
}

QCoro::Task<> WriteFromTalk::write(QString words)
{
    QPointer<WriteFromTalk> self(this);
    Services& s = m_services;
    const auto clear = [&s] {
        if (s.clearDrawing)
            s.clearDrawing();
    };
    if (s.canUseAI && !s.canUseAI()) {
        s.showMessage(QStringLiteral("Sign in to your Vimsel account to write replies."));
        co_return;
    }
    if (!s.writeDraft || !s.insertDraft || !s.showCard || !s.screenshot) {
        s.showMessage(QStringLiteral("Writing replies isn't available yet."));
        co_return;
    }
    const std::optional<App> app = s.targetApp ? s.targetApp() : std::nullopt;
    s.setState(State::of(State::Kind::thinking, QStringLiteral("Reading the conversation…")));
    const QList<TalkScreenshot::Stroke> strokes = s.strokesForQuestion ? s.strokesForQuestion() : QList<TalkScreenshot::Stroke>{};
    std::optional<ScreenShot> shot;
    std::exception_ptr failure;
    try {
        const QRect display = s.screenshot->displayBoundsUnderMouse();
        shot = co_await s.screenshot->capture(display, longestSide, strokes);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!shot) {
        clear();
        s.showMessage(TalkTurn::failureMessage(failure));
        co_return;
    }
    QString thread;
    std::optional<QString> title;
    if (app && s.readWindowText) {
        thread = co_await s.readWindowText(app->pid);
        if (!self)
            co_return;
    }
    if (app && s.focusedWindowTitle) {
        title = co_await s.focusedWindowTitle(app->pid);
        if (!self)
            co_return;
    }
    QString draft;
    try {
        draft = co_await s.writeDraft(words, *shot, thread, app);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    clear();
    if (failure) {
        s.showMessage(TalkTurn::failureMessage(failure));
        co_return;
    }
    if (draft.isEmpty()) {
        s.showMessage(QStringLiteral("I couldn't write that"));
        co_return;
    }
    if (s.noteLastAnswer)
        s.noteLastAnswer(draft);
    diagnosticLog(QStringLiteral("write: draft of %1 characters (thread %2)").arg(draft.size()).arg(thread.size()));
    // A draft that read the conversation's own words is seen before it goes in.
    const bool preview = !thread.isEmpty() || (s.previewDrafts && s.previewDrafts());
    if (!preview) {
        s.insertDraft(draft, app, title);
        co_return;
    }
    s.setState(State::idle());
    Card card{cardTitle(app), draft, shot->displayBounds,
              app && !app->name.isEmpty() ? std::optional(app->name) : std::nullopt, {}, {}};
    card.insert = [self, app, title](QString text) {
        if (self && hookFilled(bool(self->m_services.startInsertingDraft), "talk: the draft card", "start inserting draft"))
            self->m_services.startInsertingDraft(std::move(text), app, title);
    };
    card.retone = [self, words, shot = *shot, thread](QString tone, QString current) {
        return rewrite(self, words, shot, thread, std::move(current), std::move(tone));
    };
    s.showCard(std::move(card));
}

} // namespace vimsel
