#pragma once

#include "platform/FilePreview.h"

#include <QStringList>

namespace vimsel::test {

// Records the files it was asked to preview.
class FakeFilePreview final : public platform::FilePreview {
public:
    QStringList shown;
    void show(const QString& path, quint64) override { shown.append(path); }
};

} // namespace vimsel::test
