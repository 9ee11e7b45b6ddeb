#pragma once

#include "panels/StickyCard.h"
#include "panels/api/StickyCards.h"
#include "platform/Clock.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

namespace vimsel {

class SoundCues;

// The one owner of the sticky cards: stickies.json in the data folder, the
// [STICKY] lines of Talk replies, the expiry check, and the panels that
// show the cards. Main thread.
class StickyCardDeck : public QObject, public StickyCards {
    Q_OBJECT
public:
    static constexpr const char* fileName = "stickies.json";
    static constexpr int cardLimit = 6;
    static constexpr double defaultLifetime = 259200; // three days
    static constexpr double expiryInterval = 600;
    static constexpr double retireDelay = 1.8;

    // The cards' windows.
    class Panels {
    public:
        virtual ~Panels() = default;
        virtual void open(const StickyCard& card, int index) = 0;
        // Closes with its animation, then calls `done`.
        virtual void close(const QUuid& id, std::function<void()> done) = 0;
    };

    struct Services {
        QString dataFolder;
        platform::Clock& clock;
        // Default: the current time.
        std::function<QDateTime()> now;
        SoundCues* cues = nullptr;
    };

    explicit StickyCardDeck(Services services, QObject* parent = nullptr);
    ~StickyCardDeck() override;

    void setPanels(Panels* panels) { m_panelHost = panels; }

    // StickyCards
    void load() override;

    bool apply(const QByteArray& payload) override;
    std::optional<QString> contextText() const override;

    void toggle(const QUuid& card, const QUuid& row);
    void toggleCollapsed(const QUuid& card);
    void remove(const QUuid& card);
    // The panel was dragged: its top-left corner, y-up.
    void moved(const QUuid& card, const QPointF& topLeft);
    void removeExpired();

    const QList<StickyCard>& cards() const { return m_cards; }
    bool isCelebrating(const QUuid& card) const { return m_celebrating.contains(card); }
    // A card on the list, else one whose panel is still closing.
    std::optional<StickyCard> card(const QUuid& id) const;
    int indexOf(const QUuid& id) const;
    QString filePath() const;

Q_SIGNALS:
    void changed(const QUuid& card);

private:
    void scheduleExpiry();
    void save();
    void update(const StickyCard& card);
    void retireIfDone(const QUuid& id);
    void show(const StickyCard& card);
    QDateTime now() const;
    void play(int cue, double volume) const;

    Services m_services;
    Panels* m_panelHost = nullptr;
    QList<StickyCard> m_cards;
    QSet<QUuid> m_celebrating;
    QSet<QUuid> m_panels;
    QHash<QUuid, StickyCard> m_leaving;
    std::unique_ptr<platform::Clock::Timer> m_expiryTimer;
    QHash<QUuid, std::shared_ptr<platform::Clock::Timer>> m_retires;
    // The file did not read or decode: it is set aside before the first save.
    bool m_keepAside = false;
};

} // namespace vimsel
