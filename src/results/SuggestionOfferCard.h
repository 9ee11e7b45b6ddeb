#pragma once

#include "jobs/api/JobLoad.h"
#include "kit/surface/NotchLife.h"
#include "kit/surface/NotchPresenter.h"
#include "platform/Clock.h"
#include "results/api/SuggestionOffer.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <vector>

namespace vimsel {

class DaySuggestionsService;
class SoundCues;

// The card under the notch that offers the day's suggestions: "Do it"
// starts one as a background job, the row's menu puts it off for today or
// for two weeks. A started row leaves 2 s later; a row that could not start
// says why and can try again. The card leaves by itself after 45 s unless
// the pointer rests on the stack. Main thread.
class SuggestionOfferCard final : public QObject, public SuggestionOffer {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(bool hasItems READ hasItems NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString kindText READ kindText NOTIFY changed)
    Q_PROPERTY(QString counter READ counter NOTIFY changed)
    // One map per row: id, title, why, form ("offer", "started", "problem"),
    // problem, optionsLabel.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(vimsel::NotchLife* life READ life NOTIFY changed)

public:
    static constexpr double lifeSeconds = 45;
    static constexpr double leaveSeconds = 2;
    static constexpr qsizetype most = 3;

    struct Services {
        NotchPresenter* notch = nullptr;
        SoundCues* cues = nullptr;
        DaySuggestionsService* suggestions = nullptr;
        platform::Clock* clock = nullptr;
        // The wall clock.
        std::function<QDateTime()> now;
        // Spoken and shown output is held back (a call, Focus).
        std::function<bool()> stayQuiet;
        // The companion cursor's bubble.
        std::function<void(const QString&)> showBubble;
        // The background jobs running and waiting.
        std::function<JobLoad()> load;
        // A moment's time without its date, in the locale's short style.
        std::function<QString(const QDateTime&)> timeText;
    };

    explicit SuggestionOfferCard(Services services, QObject* parent = nullptr);
    ~SuggestionOfferCard() override;

    static QUrl view();

    // SuggestionOffer
    void show(const QList<DaySuggestion>& suggestions) override;

    // "Do it" and "Try again".
    Q_INVOKABLE void accept(const QString& id);
    // The row menu: "Not now (today)" or "Don't suggest this again (14 days)".
    Q_INVOKABLE void dismiss(const QString& id, bool never);
    // The close button, the stack's clear action, the end of the life.
    Q_INVOKABLE void close();
    void remove(const QUuid& id);

    const QList<DaySuggestion>& items() const { return m_items; }
    const QSet<QUuid>& started() const { return m_started; }
    const QHash<QUuid, QString>& problems() const { return m_problems; }
    bool presented() const { return m_presented; }
    bool hasItems() const { return !m_items.isEmpty(); }
    QString title() const;
    QString kindText() const;
    QString counter() const;
    QVariantList rows() const;
    NotchLife* life() const { return m_life; }

Q_SIGNALS:
    void changed();

private:
    const DaySuggestion* find(const QUuid& id) const;
    void dropLife();
    void takeOffNotch();
    QDateTime now() const;

    Services m_services;
    QList<DaySuggestion> m_items;
    QSet<QUuid> m_started;
    QHash<QUuid, QString> m_problems;
    QPointer<NotchLife> m_life;
    QDateTime m_shownAt;
    qsizetype m_total = 0;
    bool m_presented = false;
    std::vector<std::unique_ptr<platform::Clock::Timer>> m_leaving;
};

} // namespace vimsel
