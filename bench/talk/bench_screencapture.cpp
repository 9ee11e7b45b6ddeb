// Talk's screenshot of a 1920 × 1080 display (capture, our panels left
// out, pointer, scale to 1344 pixels, JPEG at 0.72) beside a bare
// xcb_get_image of the same screen, scaled and written the same way.
// The two take turns, 31 times each. Target: ours within 1.3 times the
// bare one.

#include "MedianTime.h"
#include "ResultLine.h"
#include "XServer.h"

#include "platform/capture/X11ScreenCapture.h"
#include "platform/displays/QtDisplayList.h"
#include "talk/TalkScreenshot.h"

#include <QCoroTask>
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace vimsel;

int main(int argc, char** argv)
{
    test::XServer x;
    if (!x.start(1920, 1080) || !x.startWindowManager()) {
        std::printf("no Xvfb and openbox\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    QByteArray bareJpeg;
    QByteArray ourJpeg;
    const auto bareShot = [&] {
        xcb_get_image_reply_t* reply = xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, 0, 0, 1920, 1080, ~0u), nullptr);
        const QImage image(xcb_get_image_data(reply), 1920, 1080, 1920 * 4, QImage::Format_RGB32);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(72);
        writer.write(image.scaled(1344, 756, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        bareJpeg = jpeg;
        std::free(reply);
    };

    platform::X11ScreenCapture capture;
    platform::QtDisplayList displays;
    TalkScreenshot shots({&capture, &displays, QCoreApplication::applicationPid(), {}, {}});
    const QRect screen(0, 0, 1920, 1080);
    const auto ourShot = [&] {
        auto task = shots.capture(screen, TalkScreenshot::longestSide(screen), {});
        ourJpeg = QCoro::waitFor(task).jpeg;
    };
    // Turn about, so that both see the same load on a busy machine.
    std::vector<double> bareTimes;
    std::vector<double> ourTimes;
    for (int round = 0; round < bench::runCount(31); ++round) {
        bareTimes.push_back(bench::medianMs(bareShot, 1));
        ourTimes.push_back(bench::medianMs(ourShot, 1));
    }
    xcb_disconnect(c);
    const double bare = bench::median(bareTimes);
    const double ours = bench::median(ourTimes);
    std::printf("bare xcb_get_image %.1f ms, Talk screenshot %.1f ms, ratio %.2f (target 1.3 or less)\n", bare, ours,
                ours / bare);
    // Both make a picture of the screen of the same size.
    const QImage ourPicture = QImage::fromData(ourJpeg, "JPEG");
    bench::checkWork("Talk screenshot of a 1920 x 1080 display",
                     !ourPicture.isNull() && ourPicture.size() == QImage::fromData(bareJpeg, "JPEG").size(),
                     "the two made other pictures");
    bench::printResult("Talk screenshot of a 1920 x 1080 display", ours, bare, bench::Target::ratio(1.3));
    return 0;
}
