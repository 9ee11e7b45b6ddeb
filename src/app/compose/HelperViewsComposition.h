#pragma once

#include "app/AppServices.h"
#include "settingsui/api/SettingsPages.h"

#include <QUuid>

#include <functional>
#include <memory>

class QQmlEngine;

namespace vimsel {

class AssistantController;
class BackgroundJobs;
class DaySuggestionsService;
class HelperRail;
class SuggestionOffer;

namespace platform {
class LocaleDateFormat;
class OverlayShaping;
class PointerWatch;
class SafeFileOpener;
} // namespace platform

// The helpers' views: the rail of pinned helpers with its task card, and
// the Helpers page of the settings window. Built after the jobs and the
// job page, which they show, and the day suggestions.
class HelperViewsComposition {
public:
    struct Needs {
        QQmlEngine& engine;
        QString dataFolder;
        HelperStore& store;
        BackgroundJobs& jobs;
        platform::SafeFileOpener& opener;
        platform::PointerWatch& pointer;
        platform::OverlayShaping& shaping;
        platform::LocaleDateFormat& dates;
        // The assistant when one was made; none starts nothing.
        std::function<AssistantController*()> assistant;
        std::function<void(const QUuid&)> openJobPage;
        std::function<void(SettingsNavigation::Tab)> showSettings;
        // Today's ideas on the Helpers page, built after the rail.
        std::function<DaySuggestionsService*()> ideas;
        std::function<SuggestionOffer*()> offer;
    };

    explicit HelperViewsComposition(const Needs& needs);
    ~HelperViewsComposition();

    HelperRail& rail() { return *m_rail; }
    // The Helpers page of the settings window.
    SettingsPages::Page page() const;

    // helpers.helperDock
    void provide(AppServices& services);

private:
    Needs m_needs;
    std::unique_ptr<HelperRail> m_rail;
};

} // namespace vimsel
