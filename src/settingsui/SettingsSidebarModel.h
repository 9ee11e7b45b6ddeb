#pragma once

#include "kit/surface/SettingsNavigation.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace vimsel {

class CloudService;
class SetupAccess;

// The settings window's sidebar: the search text and its results, the row
// under the pointer, the Setup row's badge and the account card. It lives
// as long as the window. Pages are named by their raw value ("home",
// "permissions", …). Main thread.
class SettingsSidebarModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(int maximumQueryLength READ maximumQueryLength CONSTANT)
    Q_PROPERTY(QVariantList results READ results NOTIFY resultsChanged)
    Q_PROPERTY(QString nothing READ nothing NOTIFY resultsChanged)
    Q_PROPERTY(bool clearable READ clearable NOTIFY queryChanged)
    Q_PROPERTY(QString selected READ selected NOTIFY resultsChanged)
    Q_PROPERTY(QString hovered READ hovered NOTIFY hoveredChanged)
    Q_PROPERTY(int needsYou READ needsYou NOTIFY needsYouChanged)
    Q_PROPERTY(QString badgeLabel READ badgeLabel NOTIFY needsYouChanged)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY accountChanged)
    Q_PROPERTY(QString avatarLetter READ avatarLetter NOTIFY accountChanged)
    Q_PROPERTY(QString accountLine READ accountLine NOTIFY accountChanged)
    Q_PROPERTY(QString accountDetail READ accountDetail NOTIFY accountChanged)

public:
    // The longest query in UTF-16 units: no setting's words are longer,
    // and a paste of any size stays a line.
    static constexpr int queryLimit = 100;

    SettingsSidebarModel(SettingsNavigation& navigation, CloudService* cloud, SetupAccess* access,
                         QObject* parent = nullptr);

    QString query() const { return m_query; }
    // The query cut to `queryLimit`.
    void setQuery(const QString& query);
    int maximumQueryLength() const { return queryLimit; }
    // Groups as {"label", "pages": [{"tab", "title", "symbol"}]}.
    QVariantList results() const;
    // The empty result's line; empty while something is found.
    QString nothing() const;
    bool clearable() const { return !m_query.isEmpty(); }
    QString selected() const { return SettingsNavigation::rawValue(m_navigation.tab()); }
    QString hovered() const;
    int needsYou() const { return m_needsYou; }
    // "2 permissions need you".
    QString badgeLabel() const;
    bool signedIn() const;
    QString avatarLetter() const;
    QString accountLine() const;
    QString accountDetail() const;

    // A row or the account card ("account") was clicked.
    Q_INVOKABLE void pick(const QString& tab);
    // Return in the search field: the first result, if any.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void clear() { setQuery(QString()); }
    // The pointer entered or left a row (or the card).
    Q_INVOKABLE void enter(const QString& tab);
    Q_INVOKABLE void leave(const QString& tab);
    // At the desktop's notice: counts again, storing the count only on change.
    Q_INVOKABLE void tick();

Q_SIGNALS:
    void queryChanged();
    void resultsChanged();
    void hoveredChanged();
    void needsYouChanged();
    void accountChanged();

private:
    void recount();

    SettingsNavigation& m_navigation;
    QPointer<CloudService> m_cloud;
    SetupAccess* m_access;
    QString m_query;
    std::optional<SettingsNavigation::Tab> m_hovered;
    int m_needsYou = 0;
    std::unique_ptr<QObject> m_watch;
};

} // namespace vimsel
