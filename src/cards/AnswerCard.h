#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "platform/Clock.h"

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;

namespace vimsel {

class NotchCardPanel;

// The numbered answer list beside the display while the assistant speaks:
// a title, items appended one by one (the newest highlighted for 4 s), the
// oldest folded into an "earlier options" line past eight. It stays until
// it is closed or a new turn starts. Main thread only.
class AnswerCard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the shell")
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString kicker READ kicker NOTIFY changed)
    Q_PROPERTY(QString earlierLine READ earlierLine NOTIFY changed)
    Q_PROPERTY(bool waiting READ waiting NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString footer READ footer CONSTANT)

public:
    struct Item {
        QUuid id;
        QString text;
        std::optional<QUrl> link;
        bool operator==(const Item&) const = default;
    };
    struct Label {
        QString head;
        std::optional<QString> detail;
    };

    static constexpr int maxItems = 8;
    static constexpr double highlightSeconds = 4.0;
    static constexpr double cardWidth = 480;

    // Opens a link in the browser.
    using OpenLink = std::function<void(const QUrl&)>;

    // Clicks (and, without a compositor, the drawing) keep to the card
    // itself, not its transparent margins.
    AnswerCard(QQmlEngine& engine, platform::Clock& clock, OpenLink openLink, QObject* parent = nullptr);
    ~AnswerCard() override;

    // Starts a new card on the display `display` (global coordinates).
    void open(const QString& title, const QRectF& display);
    // Adds an item while the card is on screen.
    void append(const QString& text, const std::optional<QUrl>& link = std::nullopt);
    // Hides the card and empties its lists; the title stays.
    Q_INVOKABLE void close();
    // The Open button of row `index` of `items`.
    Q_INVOKABLE void openLink(int index);

    QString title() const { return m_title; }
    const QList<Item>& items() const { return m_items; }
    const QList<Item>& earlier() const { return m_earlier; }
    std::optional<QUuid> saying() const { return m_saying; }
    QString kicker() const;
    QString earlierLine() const;
    bool waiting() const { return m_items.isEmpty(); }
    QVariantList rows() const;
    QString footer() const;
    bool isShown() const;
    NotchCardPanel* panel() const { return m_panel.get(); }

    static Label splitLabel(const QString& text);
    static QString linkLabel(const QUrl& url);
    // Only web pages open from the card.
    static bool opensLink(const QUrl& url);
    // The panel's frame for a content of size `fit` on `display`: 558 pt
    // left of its right edge, centred, at most 40 pt short of its height.
    static QRectF frame(const QRectF& display, const QSizeF& fit);

Q_SIGNALS:
    void changed();

private:
    void place();
    void position();

    QQmlEngine& m_engine;
    platform::Clock& m_clock;
    OpenLink m_openLink;
    QString m_title;
    QList<Item> m_items;
    QList<Item> m_earlier;
    std::optional<QUuid> m_saying;
    QRectF m_display;
    std::unique_ptr<NotchCardPanel> m_panel;
    std::unique_ptr<platform::Clock::Timer> m_sayingTimer;
};

} // namespace vimsel
