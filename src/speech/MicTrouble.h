#pragma once

#include "kit/surface/NotchLife.h"
#include "kit/surface/NotchPresenter.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QPointer>

#include <functional>

namespace vimsel {

// The card that appears when takes keep hearing nothing: two silent takes
// within 180 s show it, at most once every 600 s, naming the microphone
// listened through and offering the settings where another is chosen. It
// goes by itself after 30 s. Main thread; the app makes the one instance.
class MicTrouble : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(QString microphone READ microphone NOTIFY microphoneChanged)
    Q_PROPERTY(QString kind READ kind CONSTANT)
    Q_PROPERTY(QColor kindColor READ kindColor CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message NOTIFY microphoneChanged)
    Q_PROPERTY(QString levelText READ levelText CONSTANT)
    Q_PROPERTY(QString closeLabel READ closeLabel CONSTANT)
    Q_PROPERTY(QString notNowLabel READ notNowLabel CONSTANT)
    Q_PROPERTY(QString chooseLabel READ chooseLabel CONSTANT)
    Q_PROPERTY(vimsel::NotchLife* life READ life NOTIFY lifeChanged)
public:
    struct Services {
        NotchPresenter* notch = nullptr;
        // The chosen input, empty for the default; none: the stored setting.
        std::function<QString()> microphoneUID;
        std::function<void()> showGeneralSettings;   // the settings window on its General page
        std::function<double()> now;                 // seconds on a steady clock
    };

    static constexpr double silenceWindow = 180.0;
    static constexpr double showInterval = 600.0;
    static constexpr double lifeSeconds = 30.0;

    explicit MicTrouble(Services services, QObject* parent = nullptr);

    static QUrl view();

    // After a take that heard nothing.
    Q_INVOKABLE void noteSilentTake();
    // After a take that heard speech.
    void clearSilences() { m_silences.clear(); }
    void show();
    Q_INVOKABLE void close();
    Q_INVOKABLE void chooseMicrophone();

    QString microphone() const { return m_microphone; }
    NotchLife* life() const { return m_life; }
    bool isShown() const { return m_life != nullptr; }

    QString kind() const { return QStringLiteral("Mic trouble"); }
    QColor kindColor() const { return QColor(143, 227, 245); }
    QString title() const { return QStringLiteral("I couldn't hear anything, twice."); }
    QString message() const;
    QString levelText() const { return QStringLiteral("Input level: silent"); }
    QString closeLabel() const { return QStringLiteral("Close"); }
    QString notNowLabel() const { return QStringLiteral("Not now"); }
    QString chooseLabel() const { return QStringLiteral("Choose microphone"); }

    // The device named on the card for a chosen UID.
    static QString microphoneName(const QString& uid);

Q_SIGNALS:
    void microphoneChanged();
    void lifeChanged();

private:
    void setLife(NotchLife* life);

    Services m_services;
    QString m_microphone;
    QPointer<NotchLife> m_life;
    QList<double> m_silences;
    double m_shownAt;
};

} // namespace vimsel
