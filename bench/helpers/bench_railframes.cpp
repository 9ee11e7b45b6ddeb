// The helper rail with eight pinned helpers: the pointer resting on the tab
// to the list's first frame, and a row click to the task card's first
// frame, each beside the same QML (HelperRailView, HelperCardView) in bare
// windows placed by the same models. Target: at most 1.5 times the bare
// windows' time. Runs its own X server and window manager, without a
// compositor (the overlay is then shaped to what it draws).
//
//   QT_QUICK_BACKEND=software build/bench/bench_railframes [runs]

#include "FakeFileTrash.h"
#include "ResultLine.h"
#include "JobsFixture.h"
#include "MedianTime.h"
#include "PrivateDesktop.h"
#include "TempDataFolder.h"
#include "ViewEngine.h"

#include "helpers/HelperFolders.h"
#include "helpers/HelperRail.h"
#include "kit/BrandFonts.h"
#include "kit/overlay/OverlayPresenter.h"
#include "platform/overlay/X11OverlayShaping.h"
#include "platform/pointer/X11PointerWatch.h"
#include "store/Preferences.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <memory>

// Builds one helper store with eight pinned helpers, then drives two rails over it: the program's
// own HelperRail and a BareRail that shows the same views in plain windows. Both offer a model and
// two windows under the same names, so one template, measure, calls hover and select on either and
// times each step until the window swaps a frame. Each rail has to be exposed before it is
// measured. The private desktop and the platform setting come before the application object, and
// the stores and jobs outlive both rails.
Q_IMPORT_QML_PLUGIN(Vimsel_HelpersPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;

namespace {

// The spy is connected before the change runs, and the wait then spins the event loop until a swap
// arrives, which also lets the window's pending show and expose events through. False means that
// five seconds passed without a frame.
bool frameAfter(QWindow* window, const std::function<void()>& change)
{
    QSignalSpy swapped(qobject_cast<QQuickWindow*>(window), &QQuickWindow::frameSwapped);
    change();
    return swapped.wait(5000);
}

// The floor: the same views in plain windows (no overlay shaping, no card
// panel), created once, placed where the model says on each `placed`.
class BareRail {
public:
    // The views are made before the model's signal is connected, because place() dereferences
    // both. A caller has to check loaded() before anything makes the model emit placed.
    BareRail(HelperStore& store, BackgroundJobs& jobs, Preferences& preferences)
        : m_card(HelperCardModel::Hooks{})
    {
        HelperRailModel::Inputs in;
        in.store = &store;
        in.helperJobs = [&jobs](const QUuid& id) { return jobs.helperJobs(id); };
        in.enabled = [&preferences] { return HelperStore::dockEnabled(preferences); };
        // Reads the real pointer position on the private display, which is why main moves the
        // pointer off first.
        in.pointer = [] { return QPointF(QCursor::pos()); };
        in.screens = [] {
            const QScreen* screen = QGuiApplication::primaryScreen();
            return QList<HelperRailModel::Screen>{{screen->geometry(), screen->availableGeometry()}};
        };
        m_model = std::make_unique<HelperRailModel>(std::move(in), m_card);
        // The same kinds of X window as the rail's: the list bypasses the
        // window manager, the card is managed.
        m_railWindow.setFlags(OverlayPresenter::flags(false));
        m_cardWindow.setFlags(OverlayPresenter::flags(true));
        m_railView = view(m_railWindow, QStringLiteral("HelperRailView.qml"), QStringLiteral("rail"), m_model.get());
        m_cardView = view(m_cardWindow, QStringLiteral("HelperCardView.qml"), QStringLiteral("card"), &m_card);
        // The model is the connection's context object, so the connection ends with the model.
        QObject::connect(m_model.get(), &HelperRailModel::placed, m_model.get(), [this] { place(); });
    }

    bool loaded() const { return m_railView && m_cardView; }
    HelperRailModel& model() { return *m_model; }
    QQuickWindow* railWindow() { return &m_railWindow; }
    QQuickWindow* cardWindow() { return &m_cardWindow; }

private:
    // The view's model goes in as an initial property under the given name, so bindings see it
    // from creation. The result is null if the QML does not load. Setting the parent item only
    // puts the view in the window's scene; the returned pointer keeps ownership.
    static std::unique_ptr<QQuickItem> view(QQuickWindow& window, const QString& file, const QString& name,
                                            QObject* model)
    {
        QQmlComponent component(&bench::viewEngine(), QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Helpers/qml/") + file));
        std::unique_ptr<QQuickItem> item =
            bench::makeView<QQuickItem>(component, qPrintable(file), {{name, QVariant::fromValue(model)}});
        if (!item)
            return nullptr;
        window.setColor(Qt::transparent);
        item->setParentItem(window.contentItem());
        return item;
    }

    static void put(QQuickWindow& window, QQuickItem& item, const QRect& frame)
    {
        // Geometry is set before the show, so that the window is first mapped at its final place.
        // The item is sized by hand because nothing ties it to the window's size.
        window.setGeometry(frame);
        item.setSize(frame.size());
        window.show();
    }

    // Shows at most one of the two windows. A missing frame counts as hidden, so the later
    // branches can dereference it.
    void place()
    {
        const std::optional<QRect> frame = m_model->frame();
        if (m_model->mode() == HelperRailModel::Mode::hidden || !frame) {
            m_railWindow.hide();
            m_cardWindow.hide();
        } else if (m_model->mode() == HelperRailModel::Mode::card) {
            m_railWindow.hide();
            // The card's window is narrower than the model's frame by the slack, taken off the
            // right edge; the left, top and height stay.
            put(m_cardWindow, *m_cardView, frame->adjusted(0, 0, -HelperRailModel::slack, 0));
        } else {
            m_cardWindow.hide();
            put(m_railWindow, *m_railView, *frame);
        }
    }

    // The order of these members matters: the model holds on to the card model, so the card model
    // is declared first and destroyed last. The views come after the windows, so each item is gone
    // before the window whose scene it sits in.
    HelperCardModel m_card;
    std::unique_ptr<HelperRailModel> m_model;
    QQuickWindow m_railWindow;
    QQuickWindow m_cardWindow;
    std::unique_ptr<QQuickItem> m_railView;
    std::unique_ptr<QQuickItem> m_cardView;
};

// Medians over the counted runs, in milliseconds.
struct Times {
    double hover = 0;
    double click = 0;
};

// Hover to the list's frame, then a row click to the card's frame, `runs`
// times; the card is closed between runs, untimed.
template <typename Rail>
std::optional<Times> measure(Rail& rail, const QUuid& row, int runs)
{
    std::vector<double> hovers, clicks;
    bool framed = true;
    // With 20 runs this makes 21 passes and keeps 20 samples. A missed frame ends the loop, and
    // the samples so far are dropped with it.
    for (int i = 0; i < runs + 1 && framed; ++i) {
        QElapsedTimer timer;
        timer.start();
        framed = frameAfter(rail.railWindow(), [&] { rail.model().hover(true); });
        const double hover = double(timer.nsecsElapsed()) / 1e6;
        // A frame alone does not prove the step worked, as the window may redraw for another
        // reason, so the model's mode is checked too.
        if (rail.model().mode() != HelperRailModel::Mode::list)
            return std::nullopt;
        timer.restart();
        rail.model().select(std::optional<QUuid>(row));
        // The card's window is asked for only after the selection, since the first selection may
        // be what makes it. The timer was restarted before the selection, so its work is counted.
        framed = framed && frameAfter(rail.cardWindow(), [] {});
        const double click = double(timer.nsecsElapsed()) / 1e6;
        if (rail.model().mode() != HelperRailModel::Mode::card)
            return std::nullopt;
        framed = framed && frameAfter(rail.railWindow(), [&] { rail.model().select(std::optional<QUuid>()); });
        // The first run makes the windows; it is not counted.
        if (i > 0) {
            hovers.push_back(hover);
            clicks.push_back(click);
        }
    }
    if (!framed)
        return std::nullopt;
    return Times{bench::median(hovers), bench::median(clicks)};
}

} // namespace

int main(int argc, char** argv)
{
    bench::PrivateDesktop desktop;
    if (!desktop.start(false))
        return 1;
    // Qt reads this when the application object is built, so it has to be set first.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    // The application object has already taken Qt's own options out of argv. An argument of 0 or
    // one that is no number gives one run.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : vimsel::bench::runCount(20);
    registerInterfaceFonts();
    // The pointer away from the rail, so nothing but the calls opens it.
    desktop.x().run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("300")});

    platform::X11OverlayShaping shaping;
    OverlayPresenter::install(&shaping);
    platform::X11PointerWatch pointer;
    test::TempDataFolder config;
    Preferences preferences(config.file(QStringLiteral("preferences.json")));
    test::TempDataFolder trashFolder;
    test::FakeFileTrash trash(trashFolder.path());
    test::JobsFixture jobs;
    HelperFolders store(jobs.data.path(), trash);
    // Five are added here and the check below wants eight, so the store has to bring three pinned
    // helpers of its own.
    const QList<std::pair<const char*, const char*>> more{
        {"Planner", "calendar"}, {"Mailer", "envelope"}, {"Analyst", "chart"}, {"Librarian", "book"}, {"Guide", "globe"}};
    for (const auto& [name, symbol] : more) {
        Helper helper;
        helper.name = QString::fromLatin1(name);
        helper.role = QStringLiteral("Helps with ") + helper.name.toLower() + QStringLiteral(" work.");
        helper.symbol = QString::fromLatin1(symbol);
        helper.created = QDateTime::currentDateTime();
        helper.pinned = true;
        store.add(helper);
    }
    if (store.pinnedHelpers().size() != 8) {
        std::printf("expected eight pinned helpers, have %lld\n", qlonglong(store.pinnedHelpers().size()));
        return 1;
    }
    // Both rails open this same row, so their cards show the same helper.
    const QUuid row = store.pinnedHelpers().first().id;
    BackgroundJobs& background = jobs.make();

    HelperRail rail({bench::viewEngine(), store, background, preferences, &pointer, &shaping, {}});
    rail.start();
    // The window pointer may still be null while the rail starts, so it is tested on every turn of
    // the wait.
    if (!QTest::qWaitFor([&] { return rail.railWindow() && rail.railWindow()->isExposed(); }, 10000)) {
        std::printf("the rail did not show\n");
        return 1;
    }
    BareRail bare(store, background, preferences);
    if (!bare.loaded())
        return 1;
    // Brings the bare rail to its first placement, which shows its window; the views were checked
    // just above because placing uses them.
    bare.model().refresh();
    if (!QTest::qWaitFor([&] { return bare.railWindow()->isExposed(); }, 10000)) {
        std::printf("the bare window did not show\n");
        return 1;
    }

    // The two are measured one after the other, with the same row and run count, so neither's
    // steps fall inside the other's times.
    const std::optional<Times> ours = measure(rail, row, runs);
    const std::optional<Times> floor = measure(bare, row, runs);
    if (!ours || !floor) {
        std::printf("a list or card frame did not come\n");
        return 1;
    }
    // For example, 12 ms beside 8 ms prints a ratio of 1.50, just within the target.
    std::printf("hover to the list's first frame %.2f ms, bare window %.2f ms, ratio %.2f (target <= 1.50)\n",
                ours->hover, floor->hover, ours->hover / floor->hover);
    bench::printResult("helper rail hover to the list's first frame", ours->hover, floor->hover,
                       bench::Target::ratio(1.5));
    std::printf("row click to the card's first frame %.2f ms, bare window %.2f ms, ratio %.2f (target <= 1.50)\n",
                ours->click, floor->click, ours->click / floor->click);
    bench::printResult("helper rail row click to the card's first frame", ours->click, floor->click,
                       bench::Target::ratio(1.5));
    // The ratio does not change this exit code; 1 is for a failed set-up or a frame that did not
    // come.
    return 0;
}
