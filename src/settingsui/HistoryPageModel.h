#pragma once

#include "settingsui/SettingsItemList.h"
#include "store/HistoryEntry.h"

#include <QObject>
#include <QSet>
#include <QTimeZone>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace vimsel {

class Store;

namespace platform {
class LocaleDateFormat;
}

// The History page: the kept dictations, newest first, filtered by the
// query as typed and cut into day groups; the first `limit` matches are
// shown. It reads the store on every change and keeps no copy. Main thread.
class HistoryPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(QString highlight READ highlight NOTIFY changed)
    Q_PROPERTY(QString resultLine READ resultLine NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(QStringList triggerKeyCaps READ triggerKeyCaps NOTIFY changed)
    // The shown entries, each: id, appName, bundleID, command, meta, said,
    // text, raw, rawOpen, and its day group's title and whether it is the
    // group's first and last. A long text or heard text (LongText) is
    // shown as its start until the entry is opened whole (`long`, `whole`),
    // then as its pieces (textPieces, rawPieces).
    Q_PROPERTY(vimsel::SettingsItemList* rows READ rows CONSTANT)
    Q_PROPERTY(QString pagingLine READ pagingLine NOTIFY changed)
    Q_PROPERTY(QString moreButton READ moreButton NOTIFY changed)
    Q_PROPERTY(bool confirmClear READ confirmClear WRITE setConfirmClear NOTIFY changed)
    Q_PROPERTY(QString clearTitle READ clearTitle NOTIFY changed)
    Q_PROPERTY(QString clearButton READ clearButton NOTIFY changed)

public:
    static constexpr int page = 500;

    struct Inputs {
        Store* store = nullptr;
        platform::LocaleDateFormat* dates = nullptr;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
        // The zone whose days group the entries.
        QTimeZone zone = QTimeZone::systemTimeZone();
        // Puts plain text on the clipboard.
        std::function<void(const QString&)> copy;
    };

    explicit HistoryPageModel(Inputs inputs, QObject* parent = nullptr);

    static QUrl view() { return QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/SettingsUi/qml/HistoryPage.qml")); }

    QString query() const { return m_query; }
    void setQuery(const QString& query);
    // The query without spaces and tabs at its ends: what is highlighted.
    QString highlight() const;
    QString resultLine() const;
    bool empty() const;
    QStringList triggerKeyCaps() const;
    SettingsItemList* rows() { return &m_rows; }
    QString pagingLine() const;
    QString moreButton() const;
    bool confirmClear() const { return m_confirmClear; }
    void setConfirmClear(bool shown);
    QString clearTitle() const;
    QString clearButton() const;

    int limit() const { return m_limit; }
    // The matching entries in history order.
    QList<HistoryEntry> matches() const;
    // The day label of a date: "Today", "Yesterday", else its long date.
    QString dayLabel(const QDateTime& date) const;

    Q_INVOKABLE void showMore();
    Q_INVOKABLE void toggleRaw(const QString& id);
    // Shows a long entry whole, or its start again.
    Q_INVOKABLE void toggleWhole(const QString& id);
    Q_INVOKABLE void copy(const QString& id);
    Q_INVOKABLE void remove(const QString& id);
    Q_INVOKABLE void clearAll();

Q_SIGNALS:
    void changed();

private:
    // Brings the rows to the store, query and limit, then tells the view.
    void syncRows();
    const HistoryEntry* find(const QString& id) const;
    QString count(qsizetype n) const;

    Inputs m_in;
    QString m_query;
    int m_limit = page;
    QSet<QUuid> m_showRaw;
    QSet<QUuid> m_showWhole;
    bool m_confirmClear = false;
    SettingsItemList m_rows;
};

} // namespace vimsel
