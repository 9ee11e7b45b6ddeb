#pragma once

#include "store/services/StartableService.h"

#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>

class QScreen;
class QWindow;

namespace vimsel {

class AssistantController;
class NotchLife;

// The stack of card panels under the top centre of the screen.
class NotchStack : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hovered READ hovered NOTIFY hoveredChanged)

public:
    // Cards are ordered by slot, then by arrival.
    enum class Slot { Talk, Countdown, Step, Reply, Chips, Suggestions, Notice, Other };

    using QObject::QObject;

    // Follows the assistant's state.
    virtual void watch(AssistantController& assistant) = 0;
    // True when the panel is one of the cards or is being released.
    virtual bool holds(const QWindow* panel) const = 0;
    // Adds (or updates) a card and lays the stack out under the notch of
    // the screen under the pointer. `clear` runs when the user clears all.
    virtual void present(QWindow* panel, Slot slot, const QString& label,
                         std::function<void()> clear, const QSizeF& size) = 0;
    // Removes a card (dropping its life); harmless for a panel not stacked.
    virtual void dismiss(QWindow* panel) = 0;
    // The size a card panel wants.
    virtual QSizeF fittingSize(const QWindow* panel) const = 0;
    virtual void resize(QWindow* panel, const QSizeF& size) = 0;
    // True while the pointer is over the stack.
    virtual bool hovered() const = 0;
    // Registers a card's countdown under its panel; the stack's 0.25 s
    // ticker runs it. A null life removes the registration.
    virtual void setLife(QWindow* panel, NotchLife* life) = 0;

Q_SIGNALS:
    void hoveredChanged();
};

// The drawn notch for screens without a camera housing.
class VirtualNotch : public StartableService {};

// The drop targets shown while a file is dragged.
class NotchDrop : public StartableService {};

class HomePanel {
public:
    enum class Page { Home, Settings };

    virtual ~HomePanel() = default;
    // Decides itself whether today's morning brief is due.
    virtual void showMorningBrief() = 0;
    virtual void show(bool open, Page page) = 0;
    // Opens on the home page, or closes it when open.
    virtual void toggle() = 0;
};

// The notch rectangle of a screen in global coordinates (y down): the camera
// housing's area when there is one, else a drawn notch 185 points wide
// centred at the top, as high as the top panel (20 to 44 points, else 24).
// Linux screens have no camera housing.
QRectF notchRect(const QScreen& screen);
// The height a screen's top panel takes, 0 when it has none.
double topInset(const QScreen& screen);

} // namespace vimsel
