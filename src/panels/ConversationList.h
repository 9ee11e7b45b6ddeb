#pragma once

#include "store/MemoryExchange.h"

#include <QDateTime>
#include <QObject>
#include <QTimeZone>
#include <QVariantList>

#include <functional>
#include <optional>

namespace vimsel {

class Memory;

// The Conversations section of the library page: the recorded Talk
// exchanges, newest first, with a search and per entry Ask again, Copy
// answer, Show and Delete. Main thread.
class ConversationList : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rowValues NOTIFY changed)
    Q_PROPERTY(int emptyState READ emptyStateValue NOTIFY changed)
    Q_PROPERTY(QString noMatchText READ noMatchText NOTIFY changed)
    Q_PROPERTY(QStringList talkKeyCaps READ talkKeyCaps NOTIFY changed)
public:
    static constexpr qint64 linkSeconds = 150;

    // A board or 3-D sketch of the library.
    struct Drawing {
        QString id;
        QDateTime created;
        QString question;
        bool sketch = false;
    };

    enum class EmptyState { none, noMatch, noConversations, memoryOff };
    Q_ENUM(EmptyState)

    struct Services {
        Memory& memory;
        std::function<bool()> memoryEnabled;
        // The key caps of the user's Talk shortcut ("Ctrl" "Alt" without one).
        std::function<QStringList()> talkKeyCaps;
        std::function<QList<Drawing>()> drawings;
        std::function<void(const QString& question)> askAgain;
        std::function<void(const QString& text)> copyText;
        std::function<void(const QString& drawingID)> present;
        std::function<void()> openAssistantSettings;
        std::function<QDateTime()> now;
        QTimeZone zone = QTimeZone::systemTimeZone();
    };

    struct Row {
        MemoryExchange exchange;
        QString timeLabel;
        std::optional<Drawing> drawing;
        // "Show board", "Show model", or empty.
        QString showTitle;
    };

    explicit ConversationList(Services services, QObject* parent = nullptr);

    QString query() const { return m_query; }
    void setQuery(const QString& query);

    // Reads conversation.json again, newest first.
    void reload();
    QList<Row> rows() const;
    // How many exchanges the last read of memory found.
    int count() const { return int(m_items.size()); }
    EmptyState emptyState() const;
    QString noMatchText() const;
    QStringList talkKeyCaps() const;

    Q_INVOKABLE void askAgain(int row);
    Q_INVOKABLE void copyAnswer(int row);
    Q_INVOKABLE void show(int row);
    Q_INVOKABLE void remove(int row);
    Q_INVOKABLE void openAssistantSettings();

    static QString timeLabel(const QDateTime& date, const QDateTime& now, const QTimeZone& zone);
    static std::optional<Drawing> linkedDrawing(const MemoryExchange& exchange, const QList<Drawing>& drawings);
    static QList<MemoryExchange> matching(const QList<MemoryExchange>& exchanges, const QString& query);

Q_SIGNALS:
    void changed();

private:
    QVariantList rowValues() const;
    int emptyStateValue() const { return int(emptyState()); }
    QDateTime now() const;
    std::optional<Row> rowAt(int index) const;

    Services m_services;
    QString m_query;
    QList<MemoryExchange> m_items;
};

} // namespace vimsel
