#pragma once

#include "platform/FileLauncher.h"

#include <QStringList>

namespace vimsel::test {

// Records what would have been handed to the desktop.
class FakeFileLauncher final : public platform::FileLauncher {
public:
    void openWithDefault(const QString& path) override { opened.append(path); }
    void showInFolder(const QString& folder, const QString& item) override
    {
        shown.append(item.isEmpty() ? folder : folder + QStringLiteral(" > ") + item);
    }

    QStringList opened;
    QStringList shown;
};

} // namespace vimsel::test
