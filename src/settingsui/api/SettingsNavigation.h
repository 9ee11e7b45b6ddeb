#pragma once

#include <QObject>
#include <QString>

namespace vimsel {

// Which page of the settings window shows.
class SettingsNavigation : public QObject {
    Q_OBJECT
    Q_PROPERTY(Tab tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(QString tabName READ tabName NOTIFY tabChanged)

public:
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

    using QObject::QObject;

    Tab tab() const { return m_tab; }
    void setTab(Tab tab)
    {
        if (tab == m_tab)
            return;
        m_tab = tab;
        Q_EMIT tabChanged();
    }
    QString tabName() const;

Q_SIGNALS:
    void tabChanged();

private:
    Tab m_tab = Tab::home;
};

} // namespace vimsel
