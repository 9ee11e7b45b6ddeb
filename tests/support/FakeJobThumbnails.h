#pragma once

#include "jobpage/api/JobThumbnails.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <utility>

namespace vimsel::test {

// Keeps each request until the test answers it.
class FakeJobThumbnails final : public JobThumbnails {
public:
    QStringList asked;
    QList<std::function<void(const QImage&)>> pending;

    void request(const QString& path, std::function<void(const QImage&)> done) override
    {
        asked.append(path);
        pending.append(std::move(done));
    }
    // Answers request `i` with a picture of `colour`.
    void answer(qsizetype i, QColor colour = Qt::red)
    {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(colour);
        pending.at(i)(image);
    }
};

} // namespace vimsel::test
