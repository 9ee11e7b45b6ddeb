#pragma once

#include "onboarding/api/PermissionGuide.h"
#include "platform/Clock.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class QQmlEngine;
class QWindow;

namespace vimsel {

class NotchCardPanel;

// The permission guide: an overlay card (never focused, taking clicks only
// on the card) 30 px from the right edge of the main screen, its bottom at
// mid-height. It names the permission and what is still missing, offers to
// turn the accessibility bus on, polls every 0.8 s and closes 2 s after the
// permission is on, or after 450 polls. Main thread.
class PermissionGuidePanel : public QObject, public PermissionGuide {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the composition root")
    Q_PROPERTY(QString permission READ permission NOTIFY changed)
    Q_PROPERTY(bool on READ on NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString onNote READ onNote CONSTANT)
    Q_PROPERTY(QStringList reasons READ reasons NOTIFY changed)
    Q_PROPERTY(bool offersTurnOn READ offersTurnOn NOTIFY changed)
    Q_PROPERTY(QString restartNote READ restartNote NOTIFY changed)

public:
    static constexpr double pollSeconds = 0.8;
    static constexpr double closeAfterOnSeconds = 2.0;
    static constexpr int lastTick = 450;
    static constexpr int rightGap = 30;

    struct Services {
        platform::Clock* clock = nullptr;
        // None: no window is made (tests of the guide alone).
        QQmlEngine* engine = nullptr;
        // Reads the access answers again; asked at every poll.
        std::function<void()> refresh;
        // What the permission still misses, one sentence each.
        std::function<QStringList(const QString& permission)> reasons;
        // The accessibility bus is off; it is set only by a click on "Turn on".
        std::function<bool()> busOff;
        // Switches the bus on; true when it took.
        std::function<QCoro::Task<bool>()> turnOnBus;
        // The main screen's free area, global pixels.
        std::function<QRect()> screenArea;
    };

    static inline const QString accessibility = QStringLiteral("Accessibility");

    explicit PermissionGuidePanel(Services services, QObject* parent = nullptr);
    ~PermissionGuidePanel() override;

    const Services& services() const { return m_services; }
    void show(const QString& permission, std::function<bool()> isOn) override;
    Q_INVOKABLE void close() override;
    Q_INVOKABLE void turnOn();

    const QString& permission() const { return m_permission; }
    bool on() const { return m_on; }
    bool polling() const { return m_poll != nullptr; }
    int ticks() const { return m_ticks; }
    bool shown() const { return m_shown; }
    QString title() const;
    static QString onNote() { return QStringLiteral("The welcome carries on where you left it."); }
    const QStringList& reasons() const { return m_reasons; }
    bool offersTurnOn() const { return m_offersTurnOn; }
    const QString& restartNote() const { return m_restartNote; }
    QWindow* window() const;

    // The panel's rectangle for a size on a screen's free area: its bottom
    // at the middle near the right edge, wholly inside the area and apart
    // from the `shown` frames where the area has room.
    static QRect place(const QRect& area, QSize size, const QList<QRect>& shown);

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<> switchBusOn(QPointer<PermissionGuidePanel> self, std::function<QCoro::Task<bool>()> turnOnBus);
    void tick();
    void schedule();
    void refresh(bool on);
    void makeWindow();
    // As it opens, or again (its size or text changed).
    void placeWindow(bool opening);

    Services m_services;
    QString m_permission;
    std::function<bool()> m_isOn;
    bool m_on = false;
    bool m_shown = false;
    QStringList m_reasons;
    bool m_offersTurnOn = false;
    QString m_restartNote;
    int m_ticks = 0;
    std::unique_ptr<platform::Clock::Timer> m_poll;
    // The close after "on"; a later show drops it.
    std::unique_ptr<platform::Clock::Timer> m_closing;
    std::unique_ptr<NotchCardPanel> m_window;
};

} // namespace vimsel
