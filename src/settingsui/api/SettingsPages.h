#pragma once

#include "kit/surface/SettingsNavigation.h"

#include <QMap>
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

namespace vimsel {

// The settings window's page table: for each page that exists, its QML view
// and the maker of its view-model. The composition root fills it with the
// pages of every area; a page without an entry shows the placeholder.
class SettingsPages {
public:
    struct Page {
        // The view's root item; it gets the made view-model as `model`.
        QUrl view;
        // A new view-model for each visit (empty: the view needs none).
        std::function<std::unique_ptr<QObject>()> makeModel;
    };

    void add(SettingsNavigation::Tab tab, Page page) { m_pages.insert(tab, std::move(page)); }
    const Page* find(SettingsNavigation::Tab tab) const
    {
        const auto it = m_pages.constFind(tab);
        return it == m_pages.constEnd() ? nullptr : &*it;
    }
    bool isEmpty() const { return m_pages.isEmpty(); }

private:
    QMap<SettingsNavigation::Tab, Page> m_pages;
};

} // namespace vimsel
