#pragma once

#include "results/JobResultCardLook.h"

#include <QObject>
#include <QPointF>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace vimsel {

// The deck as a stack of cards: the front card in full, up to two edges
// peeking out below it, and the drags that page through the cards or put
// the front one away. `extra` is shown first even when the deck leaves it
// out, unless its result was put away.
class ResultDeckLook final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the result deck")
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(QString frontId READ frontId NOTIFY frontChanged)
    Q_PROPERTY(double width READ width CONSTANT)
    Q_PROPERTY(JobResultCardLook* front READ front CONSTANT)
    Q_PROPERTY(int peekDepth READ peekDepth NOTIFY changed)
    Q_PROPERTY(QVariantList peeks READ peeks NOTIFY changed)
    Q_PROPERTY(double bottomPadding READ bottomPadding NOTIFY changed)
    Q_PROPERTY(QPointF cardOffset READ cardOffset NOTIFY dragChanged)
    Q_PROPERTY(double cardOpacity READ cardOpacity NOTIFY dragChanged)

public:
    static constexpr double dragThreshold = 12;
    static constexpr double putAwayBeyond = 70;
    static constexpr double stepBeyond = 60;

    ResultDeckLook(ResultCardLook::Services services, double width, std::optional<QUuid> extra,
                   QObject* parent = nullptr);

    // Runs after the front card's action brought something up.
    void setOnOpen(std::function<void()> onOpen) { m_front.onOpen = std::move(onOpen); }

    QList<Job> cards() const;
    bool empty() const { return m_count == 0; }
    QString frontId() const { return m_count ? m_front.jobId() : QString(); }
    double width() const { return m_width; }
    JobResultCardLook* front() { return &m_front; }
    int peekDepth() const { return std::min(m_count - 1, 2); }
    // The deeper first: { depth, inset, offset, opacity }.
    QVariantList peeks() const;
    double bottomPadding() const { return 9.0 * std::max(peekDepth(), 0); }
    QPointF cardOffset() const;
    double cardOpacity() const;

    Q_INVOKABLE void dragMoved(double dx, double dy);
    // Releases the drag where it last moved.
    Q_INVOKABLE void dragEnded();
    // A swipe over the card.
    Q_INVOKABLE void step(int delta);

Q_SIGNALS:
    void changed();
    // Another job is in front.
    void frontChanged();
    void dragChanged();

private:
    void refresh();

    ResultDeckService& m_deck;
    double m_width;
    std::optional<QUuid> m_extra;
    JobResultCardLook m_front;
    int m_count = 0;
    QPointF m_drag;
};

} // namespace vimsel
