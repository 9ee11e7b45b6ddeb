#pragma once

#include "platform/AppLauncher.h"

#include <QStringList>

namespace vimsel::test {

// Records the entries it was asked to start.
class FakeAppLauncher final : public platform::AppLauncher {
public:
    bool launch(const QString& desktopFile) override
    {
        launched << desktopFile;
        return starts;
    }

    QStringList launched;
    bool starts = true;
};

} // namespace vimsel::test
