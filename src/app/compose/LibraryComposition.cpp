/*
 * Builds the library: saved lessons and drawings, their exports, the presenter that shows an item
 * again, and the hit test and input actions a live guide works with. The constructor makes the
 * objects that last; makeGuide and makePage then make a new guide or page at each call, which the
 * caller owns and which borrows those objects. AppServices gets plain pointers to the lessons, the
 * drawings and the presenter. So this composition must outlive the guides, the pages and the users
 * of those pointers.
 */
#include "app/compose/LibraryComposition.h"

#include "actions/agents/AccessibilityCalls.h"
#include "actions/agents/AgentActions.h"
#include "boards/BoardPreview.h"
#include "boards/api/BoardManager.h"
#include "dictation/KeyCaps.h"
#include "library/drawings/SavedDrawings.h"
#include "library/exports/DrawingExport.h"
#include "library/exports/LessonExport.h"
#include "library/guide/HitTest.h"
#include "library/guide/LiveGuide.h"
#include "library/lessons/SavedLessons.h"
#include "library/page/LessonsListModel.h"
#include "library/page/LibraryPageModel.h"
#include "library/presenter/Presenter.h"
#include "panels/ConversationList.h"
#include "platform/AccessibilityTree.h"
#include "platform/Clock.h"
#include "platform/DisplayList.h"
#include "screen/Companion.h"
#include "sketches/stage/SketchOffscreen.h"
#include "sketches/stage/SketchStage.h"
#include "store/Memory.h"
#include "store/Store.h"
#include "talk/ScreenTargets.h"

#include <QCoreApplication>
#include <QDir>
#include <QQuickWindow>
#include <QTimeZone>
#include <QStandardPaths>

namespace vimsel {

namespace {

// An open board's panel as it draws itself; none when it is not on screen.
QCoro::Task<std::optional<QImage>> panelPicture(QWindow* panel)
{
    // The cast gives null for a null panel too, so a board without an open panel ends here like
    // one that is not exposed. The coroutine has no suspension between this check and the grab in
    // which the panel could close.
    auto* window = qobject_cast<QQuickWindow*>(panel);
    if (!window || !window->isExposed())
        co_return std::nullopt;
    QImage picture = window->grabWindow();
    // A failed grab gives a null image; it becomes none, so callers have a single case to test.
    if (picture.isNull())
        co_return std::nullopt;
    co_return picture;
}

QString downloadsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

// The open panel of a presented sketch; none for other kinds.
QWindow* sketchPanel(SketchStage& stage, const QString& kind, const QString& id)
{
    return kind == QLatin1String(LibraryItem::sketch) ? stage.panel(id) : nullptr;
}

} // namespace

// Lessons are kept in lessons.json and drawings in the folder "library", both under the data
// folder. The lessons come before their export, which points to them. The hooks hold raw pointers
// to the objects in needs, so those must outlive everything built here.
LibraryComposition::LibraryComposition(const Needs& needs) : m_needs(needs)
{
    platform::Clock& clock = platform::Clock::system();
    Companion* companion = &needs.companion;
    platform::DisplayList* displays = &needs.displays;
    // Worked out at each call, since the pointer and the displays can change. The export, the
    // drawings and the presenter share it and so agree on the display.
    const auto pointerDisplay = [displays] {
        return QRectF(ScreenTargets::displayAt(displays->pointer(), displays->displays()));
    };
    m_lessons = std::make_unique<SavedLessons>(QDir(needs.dataFolder).filePath(QStringLiteral("lessons.json")));
    m_lessonExport = std::make_unique<LessonExport>(
        LessonExport::Services{m_lessons.get(), &needs.dates, QLocale::system().territory()});

    BoardManager* boards = &needs.boards;
    QQmlEngine* engine = &needs.engine;
    // One function serves both the saved drawings and their export, so a board's preview is drawn
    // the same way in each.
    const auto boardPreview = [engine](QString json, QRectF display) {
        return BoardPreview::preview(*engine, json, display);
    };
    SketchStage* sketches = &needs.sketches;
    DrawingExport::Services exports;
    exports.downloadsFolder = downloadsFolder;
    exports.files = &needs.fileLauncher;
    exports.showBubble = [companion](QString text) { companion->showBubble(text, false); };
    exports.displayUnderPointer = pointerDisplay;
    exports.boardPreview = boardPreview;
    exports.sketchVideo = [sketches](QString title, QString program, QString path, double seconds) {
        return sketches->offscreen().exportTurntableVideo(std::move(title), std::move(program), std::move(path),
                                                          seconds);
    };
    SavedDrawings::Services drawings;
    drawings.clock = &clock;
    drawings.now = [] { return QDateTime::currentDateTimeUtc(); };
    drawings.displayUnderPointer = pointerDisplay;
    drawings.boards = boards;
    // Needs the board's panel on screen and gives none otherwise, unlike boardPreview, which draws
    // from the board's JSON.
    drawings.grabBoardPanel = [boards](QString id) { return panelPicture(boards->panel(id)); };
    drawings.boardPreview = boardPreview;
    // The drawings take over the exporter; no other pointer to it is kept here.
    m_drawings = std::make_unique<SavedDrawings>(QDir(needs.dataFolder).filePath(QStringLiteral("library")), drawings,
                                                 std::make_unique<DrawingExport>(exports));

    Presenter::Services presenter;
    presenter.engine = &needs.engine;
    presenter.pointer = &needs.pointer;
    presenter.shaping = &needs.shaping;
    presenter.clock = &clock;
    presenter.displayUnderPointer = pointerDisplay;
    presenter.boards = boards;
    presenter.sketches = sketches;
    // The kind decides where the id is looked up: a board among the boards, a sketch on the stage.
    // For another kind the answer is null.
    presenter.panel = [boards, sketches](QString kind, QString id) -> QWindow* {
        if (kind == QLatin1String(LibraryItem::board))
            return boards->panel(id);
        return sketchPanel(*sketches, kind, id);
    };
    presenter.closeBoard = [boards](QString id) { boards->close(id); };
    presenter.closeSketch = [sketches](QString id) { sketches->close(id); };
    // Only a StagedSketch has this switch, so another sort of sketch passes unchanged. With it
    // off, a sketch that is presented from the library is not recorded there again.
    presenter.keepOutOfLibrary = [](Sketch& sketch) {
        if (auto* staged = qobject_cast<StagedSketch*>(&sketch))
            staged->setRecordsToLibrary(false);
    };
    m_presenter = std::make_unique<Presenter>(presenter);

    m_hits = std::make_unique<HitTest>(
        HitTest::Services{&needs.accessibility, &needs.windows, QCoreApplication::applicationPid()});
    // Only the keys are set and the other services keep their defaults. makeGuide uses these
    // actions for key combos, scrolling and typed text; check what a further action needs before
    // calling it from there.
    AgentActions::Services input;
    input.keys = &needs.keys;
    m_input = std::make_unique<AgentActions>(input);
}

LibraryComposition::~LibraryComposition() = default;

// Each guide gets its own services struct, but the hit test, the input actions and the lessons
// behind it are shared by all guides made here. An empty total, app or lesson is passed on as it
// is.
std::unique_ptr<GuideSession> LibraryComposition::makeGuide(QString task, std::optional<int> total,
                                                            std::optional<platform::FrontApps::App> app,
                                                            std::optional<Lesson> lesson)
{
    platform::AccessibilityTree* tree = &m_needs.accessibility;
    AgentActions* input = m_input.get();
    HitTest* hits = m_hits.get();
    GuideServices s;
    s.clock = &platform::Clock::system();
    s.pointer = &m_needs.pointer;
    s.apps = &m_needs.frontApps;
    s.windows = &m_needs.windows;
    s.hitAt = [hits](QPointF point) { return hits->at(point); };
    s.keys = &m_needs.keys;
    // A press goes through the accessibility tree, while key combos, scrolling and text go through
    // m_input.
    s.pressControl = [tree](QPointF point) { return AccessibilityCalls::pressControl(tree, point); };
    s.postKeyCombo = [input](QString keys) { return input->postKeyCombo(keys); };
    s.postScroll = [input](QString direction, int lines, std::optional<QPointF> point) {
        input->postScroll(direction, lines, point);
    };
    s.postTypedText = [input](QString text) { return input->postTypedText(std::move(text), {}); };
    s.lessons = m_lessons.get();
    s.ownPid = QCoreApplication::applicationPid();
    s.now = [] { return QDateTime::currentDateTimeUtc(); };
    return std::make_unique<LiveGuide>(std::move(task), total, std::move(lesson), std::move(app), std::move(s));
}

// The conversation and lesson lists are handed over as factories: they are built when the page
// asks, and each call gives a new list. Both factories capture this and read m_needs at that time,
// so a page must not be used after the composition is gone.
std::unique_ptr<LibraryPageModel> LibraryComposition::makePage()
{
    SavedDrawings* drawings = m_drawings.get();
    Presenter* presenter = m_presenter.get();
    Memory* memory = &m_needs.memory;
    const auto keyCaps = [] { return talkKeyCaps(Store::shared().settings()); };
    const auto makeConversations = [this, drawings, presenter, memory, keyCaps] {
        return std::make_unique<ConversationList>(ConversationList::Services{
            .memory = *memory,
            .memoryEnabled = [] { return Store::shared().settings().memoryEnabled; },
            .talkKeyCaps = keyCaps,
            .drawings =
                [drawings] {
                    QList<ConversationList::Drawing> out;
                    // Copies just the four values the list takes from an item, so the list does
                    // not depend on the library's own item type.
                    for (const LibraryItem& item : drawings->items())
                        out.append({item.id, item.created, item.question, item.isSketch()});
                    return out;
                },
            .askAgain = m_needs.askAgain,
            .copyText = m_needs.copyText,
            .present =
                [drawings, presenter](const QString& id) {
                    // The id is looked up among the items of the moment, so one that has since
                    // left the library presents nothing.
                    for (const LibraryItem& item : drawings->items()) {
                        if (item.id == id)
                            presenter->present(item, false);
                    }
                },
            .openAssistantSettings = m_needs.openAssistantSettings,
            .now = [] { return QDateTime::currentDateTime(); },
            .zone = QTimeZone::systemTimeZone(),
        });
    };
    // Designated initialisers must stand in the order in which the struct declares its members, so
    // a new service goes at its declared place.
    return std::make_unique<LibraryPageModel>(LibraryPageModel::Services{
        .drawings = *drawings,
        .present = [presenter](const LibraryItem& item, bool fullScreen) { presenter->present(item, fullScreen); },
        .copyText = m_needs.copyText,
        .talkKeyCaps = keyCaps,
        .countConversations = [memory] { return int(memory->loadConversation().size()); },
        .makeConversations = makeConversations,
        .makeLessons =
            [this, companion = &m_needs.companion] {
                // The exporter belongs to the composition and is shared by the lists made here, so
                // a list must not render after the composition is gone.
                LessonExport* exporter = m_lessonExport.get();
                return std::make_unique<LessonsListModel>(LessonsListModel::Services{
                    .lessons = *m_lessons,
                    .clock = platform::Clock::system(),
                    .replay = m_needs.replayLesson,
                    .render = [exporter](const Lesson& lesson) { return exporter->document(lesson); },
                    .sheet = {.downloadsFolder = downloadsFolder,
                              .files = &m_needs.fileLauncher,
                              .showBubble = [companion](const QString& text) { companion->showBubble(text, false); }},
                });
            },
    });
}

void LibraryComposition::provide(AppServices& s)
{
    // Ownership stays here; these pointers are valid only while the composition lives.
    s.library.lessons = m_lessons.get();
    s.library.library = m_drawings.get();
    s.library.presenter = m_presenter.get();
}

} // namespace vimsel
