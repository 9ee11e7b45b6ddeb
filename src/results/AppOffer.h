#pragma once

#include "connectors/api/ConnectedApps.h"
#include "kit/surface/NotchLife.h"
#include "kit/surface/NotchPresenter.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vimsel {

class Preferences;
class SoundCues;
class Store;

// The card under the notch that offers to connect an app the user works
// in, so that jobs can work in it: connecting opens its sign-in page in the
// browser. Refusals are remembered for a day ("Not today", the close button,
// the end of the 45 s life) or for good ("Don't ask again"). Main thread.
class AppOffer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString connectTitle READ connectTitle NOTIFY changed)
    Q_PROPERTY(QStringList examples READ examples NOTIFY changed)
    Q_PROPERTY(QStringList exampleChips READ exampleChips NOTIFY changed)
    Q_PROPERTY(bool opening READ opening NOTIFY changed)
    Q_PROPERTY(QString failure READ failureText NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QString trailing READ trailing NOTIFY changed)
    Q_PROPERTY(bool answersInOneRow READ answersInOneRow NOTIFY changed)
    Q_PROPERTY(QImage logo READ logo NOTIFY changed)
    Q_PROPERTY(vimsel::NotchLife* life READ life NOTIFY changed)

public:
    static constexpr double lifeSeconds = 45;
    static constexpr double snoozeSeconds = 86400;
    static constexpr double cardWidth = 400;
    static constexpr const char* snoozesKey = "appOfferSnoozes";
    static constexpr const char* explanation = "Then jobs can work in it. Sign-in opens in your browser.";

    struct Services {
        NotchPresenter* notch = nullptr;
        ConnectedApps* apps = nullptr;
        Store* store = nullptr;
        Preferences* preferences = nullptr;
        SoundCues* cues = nullptr;
        // The account is loaded.
        std::function<bool()> accountLoaded;
        // Spoken and shown output is held back (a call, Focus).
        std::function<bool()> stayQuiet;
        // The wall clock of the snoozes.
        std::function<QDateTime()> now;
        // The app's logo picture; none when it cannot be had.
        std::function<QCoro::Task<std::optional<QImage>>(QUrl)> downloadLogo;
    };

    explicit AppOffer(Services services, QObject* parent = nullptr);
    ~AppOffer() override;

    static QUrl view();
    // "Google Calendar" gives "Calendar"; a single word stays whole.
    static QString shortName(const QString& name);
    // Whether the first layout (all three buttons in one row) fits the card.
    static bool answersFitOneRow(const QString& connectTitle);

    bool shouldOffer(const QString& slug) const;
    void show(const ConnectedApps::App& app);
    // "Connect" and "Try again".
    Q_INVOKABLE void connectApp();
    Q_INVOKABLE void notNow();
    Q_INVOKABLE void never();
    // The notch stack's clear-all: the card goes without any memory.
    void clear();

    bool shown() const { return m_app.has_value(); }
    const std::optional<ConnectedApps::App>& app() const { return m_app; }
    QString name() const { return m_app ? m_app->name : QString(); }
    QString title() const;
    QString connectTitle() const;
    QStringList examples() const { return m_examples; }
    // The examples row, in typographic quotes; empty while it is hidden.
    QStringList exampleChips() const;
    bool opening() const { return m_opening; }
    const std::optional<QString>& failure() const { return m_failure; }
    QString failureText() const { return m_failure.value_or(QString()); }
    bool failed() const { return m_failure.has_value(); }
    QString trailing() const;
    bool answersInOneRow() const;
    QImage logo() const { return m_logo; }
    NotchLife* life() const { return m_life; }

    // Slug to the moment the snooze ends; tolerant of a missing or bad value.
    QHash<QString, QDateTime> snoozes() const;

Q_SIGNALS:
    void changed();

private:
    void saveSnoozes(const QHash<QString, QDateTime>& snoozes) const;
    void dropLife();
    void hide();
    QCoro::Task<> loadLogo(QUrl url, QString slug);
    QDateTime now() const;

    Services m_services;
    std::optional<ConnectedApps::App> m_app;
    QStringList m_examples;
    bool m_opening = false;
    std::optional<QString> m_failure;
    QPointer<NotchLife> m_life;
    QImage m_logo;
};

} // namespace vimsel
