#pragma once

#include "platform/ScreenCapture.h"

#include <QList>

namespace vimsel::test {

// Answers every capture with a picture of the asked size filled with
// `fill` (0xAARRGGBB), or with `error` when set; records the requests.
class FakeScreenCapture final : public platform::ScreenCapture {
public:
    quint32 fill = 0xff336699;
    QString error;
    QList<Request> requests;

    QCoro::Task<Result> capture(Request request) override
    {
        requests.append(request);
        if (!error.isEmpty())
            co_return Result{std::nullopt, error};
        platform::ScreenImage image;
        image.size = request.size;
        image.pixels.resize(qsizetype(request.size.width()) * request.size.height() * 4);
        auto* pixel = reinterpret_cast<quint32*>(image.pixels.data());
        std::fill(pixel, pixel + qsizetype(request.size.width()) * request.size.height(), fill);
        co_return Result{image, {}};
    }
};

} // namespace vimsel::test
