/*
 * Keeps each open sketch paired with its panel and carries the pair through its life. A start
 * first clears or makes room, then makes the sketch and shows its panel; a close takes the pair
 * out of m_entries at once and parks it in m_closing until the fade ends. Lookups and the
 * reckoning of room read m_entries, oldest first, so a fading sketch no longer takes part. Saves
 * wait for the build, then run as a coroutine that may outlive the sketch or the stage.
 */
#include "sketches/stage/SketchStage.h"

#include "boards/api/BoardManager.h"
#include "kit/FramePacing.h"
#include "kit/overlay/PanelFade.h"
#include "kit/SerialQueue.h"
#include "kit/surface/NotchCardPanel.h"
#include "platform/HeapTrim.h"
#include "platform/OverlayShaping.h"
#include "screen/api/CompanionCursor.h"
#include "sketches/stage/SketchOffscreen.h"
#include "sketches/stage/SketchPanelLayout.h"
#include "store/DiagnosticLog.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

const QUrl panelUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Sketches/qml/SketchPanel.qml"));
constexpr int fadeInMs = 250;
constexpr int fadeOutMs = 180;
constexpr int trimDelayMs = 1000;

} // namespace

// Stays at one address on the heap while the pair moves from m_entries to m_closing, which the raw
// pointers to it rely on. The panel is declared last and so destroyed first, while the sketch its
// scene is bound to still exists.
struct SketchStage::Entry {
    std::unique_ptr<StagedSketch> sketch;
    std::unique_ptr<NotchCardPanel> panel;
};

SketchStage::SketchStage(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_buildQueue(std::make_unique<SerialQueue>("vimsel.sketch.build"))
{
    // Off-screen sketches share the panels' serial queue, so both kinds of build take turns. The
    // queue is declared before m_offscreen and m_entries and is destroyed after them, as they hold
    // plain pointers to it.
    StagedSketch::Services hidden = m_services.sketch;
    hidden.buildQueue = m_buildQueue.get();
    m_offscreen = std::make_unique<SketchOffscreen>(
        SketchOffscreen::Services{m_services.engine, std::move(hidden), m_services.sketch.clock});
}

// Entries still fading in m_closing were closed on their way there. The wait lets queued builds
// end before the queue and the entries are destroyed.
SketchStage::~SketchStage()
{
    for (auto& entry : m_entries)
        entry->sketch->close();
    // Builds in flight see their sketches closed.
    m_buildQueue->waitUntilIdle();
}

QRectF SketchStage::frameOf(const Entry& entry) const
{
    const ScreenSpace screens = m_services.screens ? m_services.screens() : ScreenSpace();
    return screens.frameOf(entry.panel->position(), entry.panel->size());
}

// Three cases decide what goes first. An open sketch with the same id is replaced alone, whatever
// `keep` says, and the boards stay. Otherwise, without `keep`, all sketches and the boards close.
// With it, the others stay and make room. The stage owns the returned sketch, which lives until
// its fade ends after a close.
Sketch* SketchStage::start(const QString& id, const QString& title, bool keep, const QRectF& display)
{
    const ScreenSpace screens = m_services.screens ? m_services.screens() : ScreenSpace();
    // The frame of the panel the new one replaces, y-up: it takes its origin.
    std::optional<QRectF> replaced;
    const auto same = std::find_if(m_entries.begin(), m_entries.end(),
                                   [&id](const auto& entry) { return entry->sketch->id() == id; });
    if (same != m_entries.end()) {
        replaced = frameOf(**same);
        std::unique_ptr<Entry> old = std::move(*same);
        m_entries.erase(same);
        closeEntry(std::move(old));
    } else if (!keep) {
        if (!m_entries.empty())
            replaced = frameOf(*m_entries.back());
        closeAll();
        if (BoardManager* boards = m_services.boards ? m_services.boards() : nullptr)
            boards->closeAll();
    }
    // Leaves a place for the new one: with four open and maxOpen at 4, the oldest goes and three
    // remain.
    while (int(m_entries.size()) >= maxOpen) {
        std::unique_ptr<Entry> oldest = std::move(m_entries.front());
        m_entries.erase(m_entries.begin());
        closeEntry(std::move(oldest));
    }

    // Room on the display, y-up.
    const QRectF target = screens.toYUp(display);
    // The two lists run in step, and the index makeRoom hands to the callbacks counts in
    // onDisplay. Panels that do not touch the display are left alone.
    QList<Entry*> onDisplay;
    QList<QRectF> frames;
    for (const auto& entry : m_entries) {
        const QRectF frame = frameOf(*entry);
        if (frame.intersects(target)) {
            onDisplay << entry.get();
            frames << frame;
        }
    }
    const QSizeF size = SketchPanelLayout::makeRoom(
        frames, target,
        [this, &onDisplay](int index) {
            // Later indexes count among the panels still left, so the list must shrink here too.
            // The entry is found again by address, since its place in m_entries can differ.
            Entry* gone = onDisplay.takeAt(index);
            const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                         [gone](const auto& entry) { return entry.get() == gone; });
            if (it != m_entries.end()) {
                std::unique_ptr<Entry> entry = std::move(*it);
                m_entries.erase(it);
                closeEntry(std::move(entry));
            }
        },
        [this, &onDisplay, &screens](int index, double minX) {
            NotchCardPanel& panel = *onDisplay[index]->panel;
            const QRectF now = frameOf(*onDisplay[index]);
            panel.setPosition(screens.windowPosition(QPointF(minX, now.y()), now.size()));
        });
    // Measured again, because makeRoom may have closed or moved some.
    QList<QRectF> panels;
    for (const auto& entry : m_entries)
        panels << frameOf(*entry);
    const QPointF origin =
        replaced ? ScreenSpace::originOf(*replaced) : SketchPanelLayout::newPanelOrigin(size, target, panels);
    // Wholly on the screen it belongs to: the one its predecessor was on, else the display.
    QRectF screen = target;
    // The old panel's centre decides, so one that hangs over an edge still has its screen. If no
    // screen holds the centre, the target display stands.
    for (const ScreenFrames& each : screens.allFrames()) {
        if (replaced && each.frame.contains(replaced->center()))
            screen = each.frame;
    }
    const QRectF frame = SketchPanelLayout::fitOnScreen(QRectF(origin, size), screen, panels);

    auto entry = std::make_unique<Entry>();
    StagedSketch::Services needs = m_services.sketch;
    needs.buildQueue = m_buildQueue.get();
    needs.offscreen = m_offscreen.get();
    Entry* raw = entry.get();
    // The sketch is made before its panel, so a question asked in between must get false.
    needs.panelVisible = [raw] { return raw->panel && raw->panel->isVisible(); };
    entry->sketch = std::make_unique<StagedSketch>(id, title, size, needs);
    QPointer<SketchStage> self(this);
    StagedSketch* made = entry->sketch.get();
    connect(made, &StagedSketch::closeRequested, this, [self, made] {
        if (self)
            self->close(made->id());
    });
    connect(made, &StagedSketch::saveRequested, this, [self, made] {
        if (self)
            self->saveFromPanel(*made);
    });
    // Both are off before the panel's QML loads, so its first bindings already see them off; the
    // FramePacing callbacks turn them on.
    made->setPanelDrawn(false);
    made->setSceneShown(false);
    entry->panel = std::make_unique<NotchCardPanel>(
        *m_services.engine, panelUrl, QVariantMap{{QStringLiteral("sketch"), QVariant::fromValue<QObject*>(made)}});
    if (!entry->panel->error().isEmpty())
        diagnosticLog(QStringLiteral("sketch: view failed (") + entry->panel->error().simplified() + u')');
    // The panel comes in over its first frames (see StagedSketch::panelDrawn).
    (new FramePacing(*entry->panel))
        ->comeIn(made, [made] { made->setPanelDrawn(true); }, [made] { made->setSceneShown(true); });
    entry->panel->resize(size.toSize());
    outline(*entry);
    const QPoint topLeft = screens.windowPosition(ScreenSpace::originOf(frame), size);
    entry->panel->setPosition(topLeft);
    // A missing shaping service counts as compositing. Without compositing there is no fade in,
    // just a plain show.
    const bool composited = !m_services.shaping || m_services.shaping->compositing();
    if (composited)
        PanelFade::in(*entry->panel, fadeInMs);
    else
        entry->panel->show();
    if (hookFilled(bool(m_services.shaping), "sketches: sketch stage", "shaping"))
        m_services.shaping->keepOnAllDesktops(entry->panel->winId());
    m_entries.push_back(std::move(entry));
    if (hookFilled(bool(m_services.refreshClearTray), "sketches: sketch stage", "refresh clear tray"))
        m_services.refreshClearTray();
    if (hookFilled(bool(m_services.cursor), "sketches: sketch stage", "cursor"))
        m_services.cursor->fly(QRectF(topLeft, QSizeF(size.width(), 24)), std::nullopt);
    diagnosticLog(QStringLiteral("sketch: started ") + id + (keep ? QStringLiteral(" (keeping the others)") : QString()));
    return made;
}

// Adds one row at a time: the top 24 rows and their mirrors at the bottom are shortened on both
// sides by the corner's inset, and one rectangle fills the middle. With r = 24, row 0 is inset by
// 24 - 0 = 24, row 12 by 24 - 21 = 3 and row 23 by 24 - 24 = 0. The region fits the size read
// here, so the panel must be resized first.
void SketchStage::outline(Entry& entry)
{
    // The card, its rounded corners cut out: what the panel draws at most.
    const QRect card(QPoint(), entry.panel->size());
    QRegion region;
    const int r = 24;
    for (int y = 0; y < r; ++y) {
        const int inset = r - int(std::round(std::sqrt(double(r * r - (r - y) * (r - y)))));
        region += QRect(inset, y, card.width() - 2 * inset, 1);
        region += QRect(inset, card.height() - 1 - y, card.width() - 2 * inset, 1);
    }
    region += QRect(0, r, card.width(), card.height() - 2 * r);
    entry.panel->presenter().setOutline(region);
}

Sketch* SketchStage::sketch(const QString& id) const
{
    return staged(id);
}

StagedSketch* SketchStage::staged(const QString& id) const
{
    for (const auto& entry : m_entries) {
        if (entry->sketch->id() == id)
            return entry->sketch.get();
    }
    return nullptr;
}

QWindow* SketchStage::panel(const QString& id) const
{
    for (const auto& entry : m_entries) {
        if (entry->sketch->id() == id)
            return entry->panel.get();
    }
    return nullptr;
}

QStringList SketchStage::openIds() const
{
    QStringList ids;
    for (const auto& entry : m_entries)
        ids << entry->sketch->id();
    return ids;
}

// True means that a save was set going, not that it worked; announceSave tells that later. Without
// an id the newest sketch is taken, but an id that is not open fails instead of falling back to
// it. If the sketch closes before it is built, whenBuilt drops the callback and nothing is
// announced.
bool SketchStage::save(const std::optional<QString>& id)
{
    StagedSketch* chosen = id ? staged(*id) : (m_entries.empty() ? nullptr : m_entries.back()->sketch.get());
    if (!chosen)
        return false;
    QPointer<SketchStage> self(this);
    QPointer<StagedSketch> target(chosen);
    chosen->whenBuilt([self, target] {
        if (self && target)
            self->saveAndTell(target, false);
    });
    return true;
}

void SketchStage::saveFromPanel(StagedSketch& sketch)
{
    QPointer<SketchStage> self(this);
    QPointer<StagedSketch> target(&sketch);
    // Once its library item exists.
    sketch.whenBuilt([self, target] {
        if (self && target)
            self->saveAndTell(target, true);
    });
}

// The id is copied before the wait, because the sketch may be gone when the star needs it.
// Afterwards the stage is reached through `self`, once that is known to be alive. Without a sketch
// or a saveSketch function the folder stays empty, which is told as a failure.
QCoro::Task<> SketchStage::saveAndTell(QPointer<StagedSketch> sketch, bool fromPanel)
{
    QPointer<SketchStage> self(this);
    const QString id = sketch ? sketch->id() : QString();
    std::optional<QString> folder;
    if (m_services.saveSketch && sketch) {
        QCoro::Task<std::optional<QString>> saving = m_services.saveSketch(*sketch);
        folder = co_await std::move(saving);
    }
    if (!self)
        co_return;
    const Services& services = self->m_services;
    if (!fromPanel) {
        if (services.announceSave)
            services.announceSave(folder);
        co_return;
    }
    // The star only once the files are written; a panel closed meanwhile
    // still hears how it went.
    if (folder) {
        if (services.star)
            services.star(id);
        if (sketch)
            sketch->setSaved();
        if (services.reveal)
            services.reveal(*folder);
    }
    if (services.showBubble)
        services.showBubble(folder ? QStringLiteral("Saved to Vimsel Sketches.") : QStringLiteral("Couldn't save the sketch."));
}

// An unknown id, or one whose panel is already fading, does nothing. The tray is refreshed after
// the entry has left the list, so openCount is right by then.
void SketchStage::close(const QString& id)
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&id](const auto& entry) { return entry->sketch->id() == id; });
    if (found == m_entries.end())
        return;
    std::unique_ptr<Entry> entry = std::move(*found);
    m_entries.erase(found);
    closeEntry(std::move(entry));
    if (hookFilled(bool(m_services.refreshClearTray), "sketches: sketch stage", "refresh clear tray"))
        m_services.refreshClearTray();
}

// The list is emptied before the first closeEntry, so code called back meanwhile finds no open
// sketch and cannot change the list being walked.
void SketchStage::closeAll()
{
    std::vector<std::unique_ptr<Entry>> all = std::move(m_entries);
    m_entries.clear();
    for (auto& entry : all)
        closeEntry(std::move(entry));
    if (hookFilled(bool(m_services.refreshClearTray), "sketches: sketch stage", "refresh clear tray"))
        m_services.refreshClearTray();
}

// Expects an entry already taken out of m_entries. Closing the sketch stops its program and its
// builds, but the object lives on in m_closing, because the panel still shows it during the fade.
void SketchStage::closeEntry(std::unique_ptr<Entry> entry)
{
    entry->sketch->close();
    Entry* raw = entry.get();
    m_closing.push_back(std::move(entry));
    // The panel goes once its fade is over; what its scene held then goes
    // back to the system, once the objects deleted later are gone too.
    QPointer<SketchStage> self(this);
    PanelFade::away(*raw->panel, !m_services.shaping || m_services.shaping->compositing(), fadeOutMs,
                    [drop = PanelFade::dropLater(this, &SketchStage::m_closing, raw), self] {
                        drop();
                        QTimer::singleShot(trimDelayMs, self, [] { platform::trimHeap(); });
                    });
}

// Compared y-down, as a window's geometry is. The panel's centre picks the screen, and if none
// holds it the answer is none.
std::optional<QRectF> SketchStage::lastSketchDisplay() const
{
    if (m_entries.empty())
        return std::nullopt;
    const QRectF frame = m_entries.back()->panel->geometry();
    const ScreenSpace screens = m_services.screens ? m_services.screens() : ScreenSpace();
    for (qsizetype i = 0; i < screens.count(); ++i) {
        const QRectF screen = screens.toYDown(screens.frames(i).frame);
        if (screen.contains(frame.center()))
            return screen;
    }
    return std::nullopt;
}

// Oldest first, with each program cut to contextCharacters: a source of 10000 characters gives its
// first 4000. A sketch without a runtime gives its heading alone.
QString SketchStage::contextText() const
{
    QStringList entries;
    for (const auto& entry : m_entries) {
        const StagedSketch& sketch = *entry->sketch;
        const QString program = sketch.runtime() ? sketch.runtime()->receivedSource() : QString();
        entries << sketch.id() + QStringLiteral(" (") + sketch.title() + QStringLiteral("):\n")
                + program.left(contextCharacters);
    }
    return entries.join(QStringLiteral("\n\n"));
}

} // namespace vimsel
