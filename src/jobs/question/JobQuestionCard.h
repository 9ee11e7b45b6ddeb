#pragma once

#include "jobs/JobQuestion.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QWindow;

namespace vimsel {

struct Job;
class NoticeVoice;
class NotchCardPanel;
class NotchStack;
class SoundCues;

// The one card under the notch on which jobs ask their questions: one at a
// time, the questions of other jobs queued behind it. A question draws
// attention (cue, rim, bubble, then read aloud) and opens a 75 s voice
// window while the heard-words slot is free. Main thread only.
class JobQuestionCard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the shell")
    Q_PROPERTY(bool hasItem READ hasItem NOTIFY changed)
    Q_PROPERTY(QString kindText READ kindText NOTIFY changed)
    Q_PROPERTY(QString trailing READ trailing NOTIFY changed)
    Q_PROPERTY(QString asksLine READ asksLine NOTIFY changed)
    Q_PROPERTY(QString ask READ ask NOTIFY changed)
    Q_PROPERTY(QString why READ why NOTIFY changed)
    Q_PROPERTY(QStringList choices READ choices NOTIFY changed)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY changed)
    Q_PROPERTY(QString typed READ typed WRITE setTyped NOTIFY changed)
    Q_PROPERTY(bool listening READ listening NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(int waiting READ waiting NOTIFY changed)
    Q_PROPERTY(QString sendLabel READ sendLabel NOTIFY changed)
    Q_PROPERTY(bool canSend READ canSend NOTIFY changed)
    Q_PROPERTY(QString status READ statusName NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString countdown READ countdown NOTIFY changed)
    Q_PROPERTY(QStringList caps READ caps NOTIFY changed)

public:
    static constexpr int queueLimit = 30;
    static constexpr qsizetype titleLimit = 120;
    static constexpr double voiceSeconds = 75;
    static constexpr double readAloudDelay = 0.9;
    static inline const QString failureText
        = QStringLiteral("Couldn't carry the job on just now. Your answer is kept; try again in a moment.");
    static inline const QString closedText = QStringLiteral("The voice window has closed. Return sends.");

    struct Item {
        QUuid id;
        QUuid jobID;
        QString jobTitle;
        JobQuestion question;
        int number = 1;
        bool operator==(const Item&) const = default;
    };

    // The one line under the reply row, first match wins.
    enum class Status { none, failure, voiceHint, closedNote };

    struct Services {
        NotchStack* stack = nullptr;
        // Made on first use; none in tests that only check the model.
        QQmlEngine* engine = nullptr;
        // The job manager's answer: true when it took the answer.
        std::function<bool(const QUuid& job, const QString& text)> answer;
        // The process-wide heard-words slot.
        std::function<void(QString)>* heardHook = nullptr;
        std::function<void(const QString& text, bool readingTime)> showBubble;
        SoundCues* cues = nullptr;
        std::function<void(int times)> traceRim;
        NoticeVoice* voice = nullptr;
        std::function<bool()> speakAnswers;
        // True when there is no assistant or it is idle.
        std::function<bool()> assistantIdle;
        std::function<bool()> stayQuiet;
        std::function<QStringList()> talkKeyCaps;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
        std::function<void(const QString&)> log;
    };

    JobQuestionCard(platform::Clock& clock, Services services, QObject* parent = nullptr);
    ~JobQuestionCard() override;

    void show(const Job& job, const JobQuestion& question);
    void close(const QUuid& jobID);
    Q_INVOKABLE void submit(const QString& text);
    Q_INVOKABLE void sendTyped();
    Q_INVOKABLE void skip();

    const std::optional<Item>& current() const { return m_current; }
    const QList<Item>& queued() const { return m_queued; }
    bool holds(const QUuid& jobID) const;
    QWindow* panel() const;

    bool hasItem() const { return m_current.has_value(); }
    QString kindText() const;
    QString trailing() const;
    QString asksLine() const;
    QString ask() const;
    QString why() const;
    QStringList choices() const;
    QString placeholder() const;
    QString typed() const { return m_typed; }
    void setTyped(const QString& text);
    bool listening() const { return m_listening; }
    bool failed() const { return m_failed; }
    int waiting() const { return int(m_queued.size()); }
    QString sendLabel() const;
    bool canSend() const;
    Status status() const;
    // "failure", "voiceHint", "closedNote" or empty, for the view.
    QString statusName() const;
    QString statusText() const;
    // "<n> s" while the voice window is open, else empty.
    QString countdown() const;
    QStringList caps() const;
    std::optional<double> voiceUntil() const { return m_voiceUntil; }

    // Blanks and tabs only count as empty in the answer field.
    static bool blankField(const QString& text);

Q_SIGNALS:
    void changed();

private:
    void present(const Item& item);
    void answer(const Item& item, const QString& text);
    void advance();
    void openVoiceWindow();
    void closeVoiceWindow();
    void showPanel();
    void speak(const Item& item);
    void tickCountdown();

    platform::Clock& m_clock;
    Services m_services;
    std::optional<Item> m_current;
    QString m_typed;
    bool m_listening = false;
    bool m_failed = false;
    std::optional<double> m_voiceUntil;
    QList<Item> m_queued;
    std::unique_ptr<NotchCardPanel> m_panel;
    std::unique_ptr<platform::Clock::Timer> m_voice;
    std::unique_ptr<platform::Clock::Timer> m_window;
    std::unique_ptr<platform::Clock::Timer> m_second;
};

} // namespace vimsel
