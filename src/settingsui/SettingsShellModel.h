#pragma once

#include "settingsui/SettingsSidebarModel.h"
#include "settingsui/api/SettingsPages.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vimsel {

// The settings window's content: the sidebar, and the page of the current
// tab from the page table, made afresh (view and view-model) on every
// visit; a page without an entry shows the placeholder. Main thread.
class SettingsShellModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    Q_PROPERTY(vimsel::SettingsSidebarModel* sidebar READ sidebar CONSTANT)
    Q_PROPERTY(QUrl pageView READ pageView NOTIFY visited)
    Q_PROPERTY(QObject* pageModel READ pageModel NOTIFY visited)
    Q_PROPERTY(bool placeholder READ placeholder NOTIFY visited)
    Q_PROPERTY(QString title READ title NOTIFY visited)
    Q_PROPERTY(QString placeholderText READ placeholderText CONSTANT)
    Q_PROPERTY(int visit READ visit NOTIFY visited)

public:
    static constexpr int sidebarWidth = 200;
    static constexpr int detailMinWidth = 560;
    static constexpr int detailMinHeight = 480;

    struct Inputs {
        SettingsNavigation* navigation = nullptr;
        SettingsPages pages;
        CloudService* cloud = nullptr;
        SetupAccess* access = nullptr;
        // What a tab without an entry shows.
        QUrl placeholder;
    };

    explicit SettingsShellModel(Inputs inputs, QObject* parent = nullptr);
    ~SettingsShellModel() override;

    SettingsSidebarModel* sidebar() { return &m_sidebar; }
    QUrl pageView() const;
    QObject* pageModel() const { return m_model.get(); }
    bool placeholder() const { return !m_page; }
    QString title() const { return SettingsNavigation::title(m_in.navigation->tab()); }
    // What a page not built yet says under its title.
    static QString placeholderText() { return QStringLiteral("This page isn't available yet."); }
    int visit() const { return m_visit; }

Q_SIGNALS:
    // A new visit: the view is made again with the new model.
    void visited();

private:
    void makePage();

    Inputs m_in;
    SettingsSidebarModel m_sidebar;
    const SettingsPages::Page* m_page = nullptr;
    std::unique_ptr<QObject> m_model;
    int m_visit = 0;
};

} // namespace vimsel
