#pragma once

#include "kit/Latch.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class QScreen;

namespace vimsel {

class AssistantController;
class CompanionCursor;
class SoundCues;
class WelcomeFlow;
struct Settings;

namespace platform {
class Clock;
}

// The welcome's last page: the hand-over, where the cursor flies up under
// the notch and the assistant says where it lives, then the revealed page
// with the starter plan or three things to try. Main thread.
class FinishStep : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the welcome")
    Q_PROPERTY(bool revealed READ revealed NOTIFY changed)
    Q_PROPERTY(bool hasPlan READ hasPlan NOTIFY changed)
    Q_PROPERTY(QVariantList planRows READ planRows NOTIFY changed)
    Q_PROPERTY(QString startSentence READ startSentence NOTIFY changed)
    Q_PROPERTY(QVariantList tryRows READ tryRows NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(bool retryShown READ retryShown NOTIFY changed)

public:
    struct Services {
        platform::Clock* clock = nullptr;
        CompanionCursor* cursor = nullptr;
        SoundCues* cues = nullptr;
        std::function<AssistantController*()> assistant;
        std::function<Settings()> settings;
        // The main screen, for a welcome window on none; none without screens.
        std::function<QScreen*()> screen;
    };

    static inline const QString notchLine =
        QStringLiteral("I live up here, at the top of your screen. When I'm listening, thinking or working on something, "
                       "you'll see it right here.");

    FinishStep(WelcomeFlow& flow, Services services, QObject* parent = nullptr);
    // Ends the hand-over's wait early; the cursor still goes home and the
    // page is still revealed.
    ~FinishStep() override;

    // Runs the hand-over unless the page was revealed before.
    Q_INVOKABLE void handOver();
    Q_INVOKABLE void retryPlan();

    bool revealed() const;
    bool hasPlan() const;
    QVariantList planRows() const;
    QString startSentence() const;
    QVariantList tryRows() const;
    QString note() const;
    bool retryShown() const;

    // Where the cursor lands: 180 × 24 centred under the top panel, in
    // global top-left coordinates. A panel under 20 or over 44 counts as 24.
    static QRectF landing(const QRect& frame, const QRect& available);
    static QString planStartSentence(const std::optional<QString>& helperName, int skillCount);
    // "Writer" → "writer"; "AI researcher" and "A writer" stay.
    static QString roleInSentence(const QString& role);

Q_SIGNALS:
    void changed();

private:
    QPointer<WelcomeFlow> m_flow;
    Services m_services;
    std::shared_ptr<bool> m_cancelled = std::make_shared<bool>(false);
    std::shared_ptr<Latch> m_wake = std::make_shared<Latch>();
};

} // namespace vimsel
