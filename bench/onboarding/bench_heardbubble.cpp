// A caption change of the assistant to the next frame of the interview's
// heard bubble (the Talk watch, the bubble's tail of the words, its outline
// and bars), beside a bare Text given the same caption.
//
//   QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software build/bench/bench_heardbubble [runs]
//
// Target: at most 1.5 times the bare Text.

#include "FakeAssistantController.h"
#include "ResultLine.h"
#include "FrameTime.h"
#include "MedianTime.h"
#include "ViewEngine.h"
#include "StoreBenchFolder.h"

#include "onboarding/TalkWatch.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_OnboardingPlugin)

using namespace vimsel;

namespace {

// The bubble as the interview's conversation places it.
const QByteArray heardView = R"(
import QtQuick
import Vimsel.Onboarding
Item {
    id: view
    required property TalkWatch watch
    width: 688
    height: 400
    HeardBubble {
        anchors.right: parent.right
        available: view.width
        words: view.watch.caption
    }
}
)";

const QByteArray bareView = R"(
import QtQuick
Text {
    width: 402
    wrapMode: Text.Wrap
    textFormat: Text.PlainText
    font.pixelSize: 14
}
)";

// Runs `change` in a shown window of `view` and waits for the next frame,
// `runs` times; the median time in milliseconds.
template <typename Change>
double toFrame(QQuickWindow& window, QQuickItem* view, int runs, Change change)
{
    window.resize(688, 400);
    view->setParentItem(window.contentItem());
    window.show();
    bench::nextFrame(window);
    int words = 0;
    return bench::medianMs([&] {
        words = words % 40 + 1;
        QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
        change(bench::sentence(words));
        bench::checkWork(swapped.wait(60000), "a window drew no frame");
    }, runs);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : vimsel::bench::runCount(200);
    QQmlEngine& engine = bench::viewEngine();

    test::FakeAssistantController assistant;
    assistant.setState(AssistantController::State::of(AssistantController::State::Kind::listening));
    TalkWatch watch;
    watch.follow(&assistant);
    QQmlComponent heard(&engine);
    heard.setData(heardView, QUrl(QStringLiteral("qrc:/bench/Heard.qml")));
    std::unique_ptr<QQuickItem> bubble =
        bench::makeView<QQuickItem>(heard, "the bubble", {{QStringLiteral("watch"), QVariant::fromValue(&watch)}});
    if (!bubble)
        return 1;
    QQuickWindow window;
    const double ours = toFrame(window, bubble.get(), runs, [&](const QString& caption) {
        assistant.currentCaption = caption;
        Q_EMIT assistant.captionChanged();
    });

    QQmlComponent text(&engine);
    text.setData(bareView, QUrl(QStringLiteral("qrc:/bench/Bare.qml")));
    std::unique_ptr<QQuickItem> plain = bench::makeView<QQuickItem>(text, "the bare text");
    if (!plain)
        return 1;
    QQuickWindow bareWindow;
    const double bare = toFrame(bareWindow, plain.get(), runs, [&](const QString& caption) {
        plain->setProperty("text", caption);
    });
    std::printf("caption to heard bubble frame %.2f ms, bare Text %.2f ms, ratio %.2f (target <= 1.50)\n", ours, bare,
                ours / bare);
    bench::printResult("caption to heard bubble frame", ours, bare, bench::Target::ratio(1.5));
    return 0;
}
