#pragma once

#include "island/CallPrompt.h"
#include "island/IslandState.h"
#include "island/TalkLook.h"
#include "island/WorkingFace.h"
#include "store/Settings.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace vimsel {

class FlowBarController;

// What the island view draws: the face, the sizes of the open and closed
// island, and each face's texts and rows, recomputed from the published
// state; the view's clicks come back as verbs.
class IslandViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the island controller")
    Q_PROPERTY(bool open READ open NOTIFY changed)
    Q_PROPERTY(QString face READ face NOTIFY changed)
    Q_PROPERTY(double bar READ bar NOTIFY changed)
    Q_PROPERTY(double notch READ notch NOTIFY changed)
    Q_PROPERTY(double shapeWidth READ shapeWidth NOTIFY changed)
    Q_PROPERTY(double shapeHeight READ shapeHeight NOTIFY changed)
    Q_PROPERTY(double radius READ radius NOTIFY changed)
    Q_PROPERTY(double shapeOpacity READ shapeOpacity NOTIFY changed)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY changed)
    Q_PROPERTY(QVariantMap look READ look NOTIFY changed)
    Q_PROPERTY(QVariantList levels READ levels NOTIFY levelsChanged)

public:
    // What the island reads beyond the watched services.
    struct Context {
        std::function<Settings()> settings;
        std::function<bool()> stayQuiet;       // the quiet rule for calls and Focus
        std::function<bool()> captionsAtBottom;
        std::function<bool()> companionCursor;
        std::function<bool()> playfulCharacters;
        std::function<bool()> canRecordWindow; // the video recorder can record a window here
        std::function<std::optional<QString>()> frontOtherApp;
    };

    IslandViewModel(FlowBarController& controller, platform::Clock& clock, Context context, QObject* parent = nullptr);

    bool open() const;
    QString face() const;
    double bar() const;
    double notch() const;
    QSizeF faceSize() const;
    QSizeF shapeSize() const;
    double shapeWidth() const { return shapeSize().width(); }
    double shapeHeight() const { return shapeSize().height(); }
    double radius() const { return open() ? 22 : 12; }
    double shapeOpacity() const;
    bool reduceMotion() const;
    // The current face's map (see islandfaces).
    QVariantMap look() const;
    QVariantList levels() const;
    bool handsFreeTurn() const { return m_handsFreeTurn; }
    // The Talk card's body height for a state, with the assistant's caption
    // and the jobs now.
    double talkCardHeight(const AssistantController::State& state) const;

    // The view's shape has this size now.
    Q_INVOKABLE void drew(double width, double height);
    // A frame reached the screen: the open state is drawn while open.
    void frameShown();
    Q_INVOKABLE void cancelDictation();
    Q_INVOKABLE void finishDictation();
    Q_INVOKABLE void stopTalking();
    Q_INVOKABLE void stopEverything();
    Q_INVOKABLE void answerConfirmation(bool allow);
    Q_INVOKABLE void closeFailed();
    Q_INVOKABLE void retryAgent();
    Q_INVOKABLE void guideAction(int action);
    Q_INVOKABLE void toggleMeetingPause();
    Q_INVOKABLE void stopMeeting();
    Q_INVOKABLE void toggleVideo();
    Q_INVOKABLE void dismissPrompt();
    Q_INVOKABLE void acceptPrompt();

Q_SIGNALS:
    void changed();
    void levelsChanged();

private:
    IslandState state() const;
    Settings settings() const;
    void refresh();
    void redraw();
    QVariantMap makeLook() const;
    void faceMayHaveChanged();
    bool videoOn() const;
    TalkLook::Context talkContext() const;
    QString promptKey() const;

    QPointer<FlowBarController> m_controller;
    platform::Clock& m_clock;
    Context m_context;
    bool m_handsFreeTurn = false;
    std::unique_ptr<WorkingFace> m_working;
    std::optional<IslandState::Face> m_lastFace;
    CallPrompt m_prompt;
    QTimer m_seconds;
    mutable std::optional<QVariantMap> m_look;
};

} // namespace vimsel
