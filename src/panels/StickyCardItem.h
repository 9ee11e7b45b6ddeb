#pragma once

#include <QObject>
#include <QUuid>
#include <QVariantList>

#include <functional>

namespace vimsel {

class StickyCardDeck;

// What one sticky card's view draws, and its clicks. Main thread.
class StickyCardItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool present READ present NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool collapsed READ collapsed NOTIFY changed)
    Q_PROPERTY(bool celebrating READ celebrating NOTIFY changed)
    Q_PROPERTY(QString lifetimeText READ lifetimeText NOTIFY changed)
    Q_PROPERTY(QString foldHelp READ foldHelp NOTIFY changed)
public:
    StickyCardItem(StickyCardDeck& deck, QUuid id, QObject* parent = nullptr);

    bool present() const;
    QString title() const;
    QString countText() const;
    double progress() const;
    QVariantList rows() const;
    bool collapsed() const;
    bool celebrating() const;
    // "Until <EEE d MMM, HH:mm>" while shown; empty otherwise.
    QString lifetimeText() const;
    QString foldHelp() const;

    Q_INVOKABLE void toggle(const QString& rowID);
    Q_INVOKABLE void fold();
    Q_INVOKABLE void remove();
    // A press on the card's background: the window manager drags it.
    Q_INVOKABLE void startMove();

    void setStartMove(std::function<void()> start) { m_startMove = std::move(start); }

Q_SIGNALS:
    void changed();

private:
    StickyCardDeck& m_deck;
    QUuid m_id;
    std::function<void()> m_startMove;
};

} // namespace vimsel
