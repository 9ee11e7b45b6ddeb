#pragma once

#include "onboarding/HeardWordsSlot.h"
#include "platform/Clock.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace vimsel {

class AssistantController;
class CompanionCursor;
class SoundCues;
struct StoppableRun;

// The drive step's demo: a Talk question asked on the page is not answered
// but plays a scripted run in the page's practice list, where the orb types
// three rows and ticks them off between two spoken lines. Nothing outside
// the welcome window moves. One per welcome flow, so the rows survive
// leaving the step. Main thread.
class DriveDemo : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the welcome flow")
    Q_PROPERTY(QStringList rows READ rows NOTIFY changed)
    Q_PROPERTY(QVariantList ticked READ tickedList NOTIFY changed)
    // The row the orb is on; -1 for none.
    Q_PROPERTY(int pointer READ pointer NOTIFY changed)
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(bool finished READ finished NOTIFY changed)
    Q_PROPERTY(QString headLine READ headLine NOTIFY changed)
    Q_PROPERTY(QStringList practiceRows READ practiceRows CONSTANT)

public:
    struct Services {
        platform::Clock* clock = nullptr;
        SoundCues* cues = nullptr;
        CompanionCursor* cursor = nullptr;
        std::function<AssistantController*()> assistant;
        // The assistant's one slot for the words of a Talk hold.
        HeardWordsSlot heard;
    };

    static inline const QString startLine = QStringLiteral("Sure. Watch the list.");
    static inline const QString bubbleLine = QStringLiteral("I can do that in any app. Just ask me to.");
    static inline const QString closingLine = QStringLiteral("And I can do that in any app. Just ask me to.");
    // How often a page that found the slot taken looks again.
    static constexpr double slotRetrySeconds = 0.5;

    // `onDone` runs when a run reaches its end.
    DriveDemo(Services services, std::function<void()> onDone, QObject* parent = nullptr);
    ~DriveDemo() override;

    // The page came into view: a finished demo counts the step done again;
    // otherwise the next heard question starts a run.
    Q_INVOKABLE void appeared();
    // "Run it again": nothing while a run is in progress.
    Q_INVOKABLE void restart();
    // Takes the heard-words slot for the next question, once it is free.
    void listen();
    void run();
    // Ends a run where it is (the rows stay half typed) and gives the slot back.
    void stop();

    QStringList rows() const { return m_rows; }
    const QSet<int>& ticked() const { return m_ticked; }
    QVariantList tickedList() const;
    int pointer() const { return m_pointer; }
    bool running() const { return m_running; }
    bool finished() const { return m_finished; }
    std::optional<QString> heard() const { return m_heard; }
    QString headLine() const;
    static QStringList practiceRows();

    // Trimmed of spaces and punctuation at both ends and cut to 80
    // characters; none when nothing is left.
    static std::optional<QString> cleanHeard(const QString& text);

Q_SIGNALS:
    void changed();

private:
    void heardWords(const QString& text);
    static QCoro::Task<> play(QPointer<DriveDemo> demo, std::shared_ptr<StoppableRun> run);

    Services m_services;
    std::function<void()> m_onDone;
    QStringList m_rows;
    QSet<int> m_ticked;
    int m_pointer = -1;
    bool m_running = false;
    bool m_finished = false;
    std::optional<QString> m_heard;
    std::shared_ptr<StoppableRun> m_run;
    std::unique_ptr<platform::Clock::Timer> m_retry;
};

} // namespace vimsel
