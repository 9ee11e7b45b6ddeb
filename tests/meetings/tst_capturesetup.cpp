/*
 * Checks how a capture request is turned into a stream configuration and a content filter, without
 * starting a capture. CaptureSetup::contentFilter looks up the requested display or window in the
 * listed content and returns a variant with either the filter and source size or an error.
 * CaptureSetup::configuration then works out the output size, crop, scaling and audio from the
 * request, that filter's scale and the source size. Both are static and work on plain values, so
 * the tests need no fakes.
 */
#include "meetings/CaptureSetup.h"

#include <QTest>

using namespace vimsel;

Q_DECLARE_METATYPE(std::optional<QRectF>)
Q_DECLARE_METATYPE(std::optional<QSize>)

namespace {

platform::DisplayList::Display display(quint32 id, QRect bounds)
{
    platform::DisplayList::Display made;
    made.id = id;
    made.bounds = bounds;
    return made;
}

platform::WindowList::Window window(quint64 id, QRect bounds)
{
    platform::WindowList::Window made;
    made.id = id;
    made.bounds = bounds;
    made.title = QStringLiteral("call");
    return made;
}

} // namespace

class TestCaptureSetup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Without a canvas, the size is the crop or else the source, times the scale, shrunk until the
    // longer side is at most 1920 and then rounded down to even numbers. A canvas replaces all of
    // that.
    void outputSize_data()
    {
        QTest::addColumn<QSizeF>("source");
        QTest::addColumn<double>("scale");
        QTest::addColumn<std::optional<QSize>>("canvas");
        QTest::addColumn<std::optional<QRectF>>("crop");
        QTest::addColumn<QSize>("output");
        const std::optional<QSize> noCanvas;
        const std::optional<QRectF> noCrop;
        QTest::newRow("meeting canvas") << QSizeF(1280, 800) << 2.0 << std::optional(QSize(1920, 1080)) << noCrop
                                        << QSize(1920, 1080);
        QTest::newRow("canvas wins over the crop")
            << QSizeF(1280, 800) << 1.0 << std::optional(QSize(1920, 1080)) << std::optional(QRectF(10, 10, 300, 200))
            << QSize(1920, 1080);
        // 1000 × 700 at scale 2 is 2000 × 1400 pixels, and 1920 / 2000 = 0.96 brings that to 1920
        // × 1344.
        QTest::newRow("window at scale 2") << QSizeF(1000, 700) << 2.0 << noCanvas << noCrop << QSize(1920, 1344);
        // 3024 × 1964 pixels shrink by 1920 / 3024 to a height of about 1246.98. It is cut to
        // 1246, not rounded up to 1247, which would be odd.
        QTest::newRow("display at scale 2") << QSizeF(1512, 982) << 2.0 << noCanvas << noCrop << QSize(1920, 1246);
        // Already within the limit, so nothing is shrunk: 1919.7 drops to the even 1918 and 601 to
        // 600.
        QTest::newRow("odd width rounds down to even") << QSizeF(1919.7, 601) << 1.0 << noCanvas << noCrop
                                                       << QSize(1918, 600);
        QTest::newRow("crop sets the size") << QSizeF(1920, 1080) << 1.0 << noCanvas
                                            << std::optional(QRectF(100, 50, 641, 480)) << QSize(640, 480);
        // The height is the longer side here, so the factor is 1920 / 3000 = 0.64 and the width
        // becomes 640.
        QTest::newRow("tall source bounded by its height") << QSizeF(1000, 3000) << 1.0 << noCanvas << noCrop
                                                           << QSize(640, 1920);
    }

    void outputSize()
    {
        QFETCH(QSizeF, source);
        QFETCH(double, scale);
        QFETCH(std::optional<QSize>, canvas);
        QFETCH(std::optional<QRectF>, crop);
        QFETCH(QSize, output);
        CaptureRequest request;
        request.canvas = canvas;
        request.crop = crop;
        // The expected sizes in the table are worked out for this limit.
        request.maxDimension = 1920;
        request.framesPerSecond = 15;
        ContentFilter filter;
        filter.scale = scale;
        const StreamConfiguration made = CaptureSetup::configuration(request, filter, source, QString());
        QCOMPARE(made.output, output);
        QCOMPARE(made.framesPerSecond, 15);
        QVERIFY(made.showsCursor);
        QVERIFY(made.excludesOwnAudio);
        // The crop always names the part of the source captured.
        QCOMPARE(made.sourceRect, crop);
        // Only a canvas can differ in shape from its source, such as 16:9 against 1280 × 800, so
        // only then must the picture be fitted. Otherwise the output already follows the source or
        // crop.
        QCOMPARE(made.scalesToFit, canvas.has_value());
    }

    void audio()
    {
        CaptureRequest request;
        request.systemAudio = true;
        request.microphone = true;
        StreamConfiguration made = CaptureSetup::configuration(request, {}, QSizeF(800, 600), "alsa_input.usb");
        QVERIFY(made.systemAudio && made.microphone);
        QCOMPARE(made.microphoneID, QStringLiteral("alsa_input.usb"));
        // No device named leaves the choice to the sound server.
        made = CaptureSetup::configuration(request, {}, QSizeF(800, 600), QString());
        QVERIFY(made.microphone && made.microphoneID.isEmpty());
        // With the microphone off, the device name passed in below must be dropped as well, so
        // that no input is named for a stream that does not use one.
        request.microphone = false;
        request.systemAudio = false;
        made = CaptureSetup::configuration(request, {}, QSizeF(800, 600), "alsa_input.usb");
        QVERIFY(!made.systemAudio && !made.microphone && made.microphoneID.isEmpty());
    }

    void displayFilter()
    {
        const CaptureContent content{{display(1, {0, 0, 1920, 1080}), display(2, {1920, 0, 1280, 1024})}, {}};
        auto made = CaptureSetup::contentFilter(CaptureRequest::Display{2}, content);
        // The pointer leads into the variant, so it has to be fetched again each time made is
        // assigned.
        auto* filtered = std::get_if<CaptureSetup::Filtered>(&made);
        QVERIFY(filtered);
        QCOMPARE(filtered->filter.source, CaptureRequest::Source(CaptureRequest::Display{2}));
        QCOMPARE(filtered->size, QSizeF(1280, 1024));
        // Our own panels never show in a display capture.
        QVERIFY(filtered->filter.leavesOutOwnWindows);

        // A display that went away: the first one, silently.
        made = CaptureSetup::contentFilter(CaptureRequest::Display{7}, content);
        filtered = std::get_if<CaptureSetup::Filtered>(&made);
        QVERIFY(filtered);
        QCOMPARE(filtered->filter.source, CaptureRequest::Source(CaptureRequest::Display{1}));
        QCOMPARE(filtered->size, QSizeF(1920, 1080));

        // With no display to fall back on, the result is an error and not an empty filter.
        made = CaptureSetup::contentFilter(CaptureRequest::Display{1}, CaptureContent{});
        const auto* error = std::get_if<CaptureError>(&made);
        QVERIFY(error);
        QCOMPARE(error->description(), QStringLiteral("No display to record."));
    }

    void windowFilter()
    {
        const auto chosen = window(42, {100, 100, 800, 600});
        // The copy keeps id 42 and changes just the bounds, so the lookup has to go by id to find
        // it.
        auto moved = chosen;
        moved.bounds = {0, 0, 1024, 700};
        // The window as listed now, else the one the request carries.
        auto made = CaptureSetup::contentFilter(CaptureRequest::Window{chosen}, CaptureContent{{}, {moved}});
        auto* filtered = std::get_if<CaptureSetup::Filtered>(&made);
        QVERIFY(filtered);
        QCOMPARE(filtered->size, QSizeF(1024, 700));
        // A window capture names its one window, so the flag that a display capture needs stays
        // off.
        QVERIFY(!filtered->filter.leavesOutOwnWindows);
        // Unlike a display, a window missing from the list is neither replaced by another nor an
        // error. The filter keeps the requested window, with the 800 × 600 it had when chosen.
        made = CaptureSetup::contentFilter(CaptureRequest::Window{chosen}, CaptureContent{});
        filtered = std::get_if<CaptureSetup::Filtered>(&made);
        QVERIFY(filtered);
        QCOMPARE(filtered->filter.source, CaptureRequest::Source(CaptureRequest::Window{chosen}));
        QCOMPARE(filtered->size, QSizeF(800, 600));
    }

    void errorTexts()
    {
        // The reason given to failed() is appended to a fixed opening.
        QCOMPARE(CaptureError::failed("nothing was recorded").description(),
                 QStringLiteral("Recording failed: nothing was recorded"));
        QCOMPARE(CaptureError::noDisplay().description(), QStringLiteral("No display to record."));
    }
};

QTEST_GUILESS_MAIN(TestCaptureSetup)
#include "tst_capturesetup.moc"
