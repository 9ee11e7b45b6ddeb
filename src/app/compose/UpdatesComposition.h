#pragma once

#include "app/AppServices.h"
#include "updates/UpdateBundle.h"

#include "store/NetworkOnDemand.h"

#include <functional>
#include <memory>

class QQmlEngine;

namespace vimsel {

class AppUpdaterService;
class NotchPresenter;
class WhatsNew;

// Software updates: the updater (with its engine, driver and window where
// this program runs from a release folder of a build with a feed) and the
// what's-new card under the notch.
class UpdatesComposition {
public:
    struct Needs {
        QQmlEngine& engine;
        NotchPresenter& notch;
        // What the running program is and where its updates come from.
        UpdateBundle bundle;
        std::function<void()> requestQuit;
    };

    explicit UpdatesComposition(const Needs& needs);
    ~UpdatesComposition();

    AppUpdater& updater();

    // updates.*
    void provide(AppServices& services);

private:
    NetworkOnDemand m_network;
    std::unique_ptr<AppUpdaterService> m_updater;
    std::unique_ptr<WhatsNew> m_whatsNew;
};

} // namespace vimsel
