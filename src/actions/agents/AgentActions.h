#pragma once

#include "platform/AccessibilityTree.h"
#include "platform/FrontApps.h"
#include "platform/KeyPoster.h"
#include "talk/TalkContext.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointF>
#include <QUrl>

#include <functional>
#include <optional>

namespace vimsel {

// Carries out one step of the desktop agent: clicks, double and right
// clicks, typing, key combinations, scrolls, waits, opening an application
// or a web address; and holds the input primitives other features reuse.
// Points are fractions of the step's screenshot, clamped into its display.
// Only an application that could not be opened fails a step; every other
// outcome the agent judges from the next screenshot. Main thread.
class AgentActions {
public:
    struct Services {
        platform::KeyPoster* keys = nullptr;
        // True when an accessibility control under the point took the press.
        std::function<QCoro::Task<bool>(QPointF point)> pressControl;
        std::function<void(QPointF point, const ScreenShot& shot)> showClickTarget;
        // False when no application of that name could be started.
        std::function<bool(const QString& name)> openApp;
        // False when the address was refused or could not be opened.
        std::function<bool(const QUrl& url)> openURL;
        std::function<QCoro::Task<>(double seconds)> sleep;
    };

    static constexpr double ringPause = 0.45;
    static constexpr double waitPause = 1.5;
    static constexpr double openAppPause = 1.5;
    static constexpr double openURLPause = 2.0;

    explicit AgentActions(Services services);

    // Returns once the action is posted and its own pause has passed;
    // typing stops between characters once `halt` is set. False when the
    // step failed (an application or an address that could not be opened).
    QCoro::Task<bool> perform(QJsonObject action, ScreenShot shot, platform::KeyPoster::Halt halt);

    // The action's point in global points: present only with both "x" and
    // "y" as finite numbers, clamped into the display.
    static std::optional<QPointF> pointOf(const QJsonObject& action, const QRect& displayBounds);
    // The web address "open_url" opens, if any.
    static std::optional<QUrl> webAddress(const QString& text);
    // Whether the control press takes the element under the point: a
    // pressable role, narrower than 600 and lower than 200, whose frame
    // grown by 2 holds the point.
    static bool pressable(const platform::AccessibilityTree::Node& node, QPointF point);
    // Apps whose accessibility trees are slow to read: none given, a known
    // web-view app, or one with an app.asar beside its executable.
    static bool isElectronApp(const std::optional<platform::FrontApps::App>& app);
    static bool hasElectronBundle(const QString& executable);
    // Wheel clicks of a scroll amount: 1 to 10.
    static int scrollClicks(double amount);

    QCoro::Task<bool> postKeyCombo(QString keys);
    void postScroll(const QString& direction, double amount, std::optional<QPointF> point);
    QCoro::Task<> postTypedText(QString text, platform::KeyPoster::Halt halt);

private:
    Services m_services;
};

} // namespace vimsel
