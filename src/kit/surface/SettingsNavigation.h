#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace vimsel {

// Which page of the settings window shows, and the fixed facts of every
// page: its title, symbol, sidebar group and search words. One per process;
// it is not saved, so every launch starts at home. Main thread.
class SettingsNavigation : public QObject {
    Q_OBJECT
    Q_PROPERTY(Tab tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(QString tabName READ tabName NOTIFY tabChanged)

public:
    // The pages in their declaration order; the raw value is the case name.
    enum class Tab {
        home,
        library,
        helpers,
        account,
        meetings,
        general,
        assistant,
        shortcuts,
        skills,
        routines,
        connectors,
        style,
        modes,
        dictionary,
        snippets,
        history,
        permissions,
    };
    Q_ENUM(Tab)

    // A sidebar group: an optional heading and its pages in order.
    struct Group {
        QString label; // empty: no heading
        QList<Tab> tabs;
        bool operator==(const Group&) const = default;
    };

    using QObject::QObject;

    Tab tab() const { return m_tab; }
    void setTab(Tab tab)
    {
        if (tab == m_tab)
            return;
        m_tab = tab;
        Q_EMIT tabChanged();
    }
    QString tabName() const { return rawValue(m_tab); }

    // Every page, in declaration order.
    static QList<Tab> allTabs();
    // "permissions" for the Setup page: what code and stored links use.
    static QString rawValue(Tab tab);
    // Exactly one of the 17 raw values (letter case counts); "Setup" is none.
    static std::optional<Tab> fromRawValue(const QString& raw);
    // "Home", … "Setup" for the permissions page.
    static QString title(Tab tab);
    // The symbol's name ("house", "checkmark.shield", …).
    static QString symbol(Tab tab);
    // One line of lower-case search words; none for the account page.
    static QString keywords(Tab tab);
    // The sidebar's five groups in order; the account page is in none.
    static const QList<Group>& groups();

Q_SIGNALS:
    void tabChanged();

private:
    Tab m_tab = Tab::home;
};

} // namespace vimsel
