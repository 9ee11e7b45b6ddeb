#pragma once

#include "kit/ScreenSpace.h"
#include "sketches/api/SketchManager.h"
#include "sketches/stage/StagedSketch.h"

#include <QObject>
#include <QPointer>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <vector>

class QQmlEngine;

namespace vimsel {

class BoardManager;
class CompanionCursor;
class NotchCardPanel;
class SerialQueue;
class SketchOffscreen;

namespace platform {
class OverlayShaping;
}

// The open sketches, each in its own floating panel along the top of its
// display: starts them (closing the boards, or the others, or making room),
// closes them, saves them on request and tells Talk what is open. Panels
// are overlays: never focused, on every desktop, taking clicks only on the
// card. At most four. Main thread.
class SketchStage final : public QObject, public SketchManager {
    Q_OBJECT

public:
    struct Services {
        QQmlEngine* engine = nullptr;
        platform::OverlayShaping* shaping = nullptr;
        std::function<ScreenSpace()> screens = &ScreenSpace::current;
        std::function<BoardManager*()> boards;
        CompanionCursor* cursor = nullptr;
        // The sketches' own needs; the queue and panel visibility are filled in here.
        StagedSketch::Services sketch;
        std::function<void()> refreshClearTray;
        // The saved folder, or none when the save failed.
        std::function<void(std::optional<QString>)> announceSave;
        // Saves one sketch into a new folder, off the GUI thread; none when it failed.
        std::function<QCoro::Task<std::optional<QString>>(StagedSketch&)> saveSketch;
        // The panel's Save, once the files are written: stars the sketch's
        // library item and shows the saved folder in the file manager; then
        // says how it went, also when the panel was closed meanwhile.
        std::function<void(const QString& id)> star;
        std::function<void(const QString& folder)> reveal;
        std::function<void(const QString& text)> showBubble;
    };

    static constexpr int maxOpen = 4;
    static constexpr qsizetype contextCharacters = 4000;

    explicit SketchStage(Services services, QObject* parent = nullptr);
    ~SketchStage() override;

    Sketch* start(const QString& id, const QString& title, bool keep, const QRectF& display) override;
    Sketch* sketch(const QString& id) const override;
    bool save(const std::optional<QString>& id) override;

    void close(const QString& id);
    void closeAll();
    int openCount() const { return int(m_entries.size()); }
    // The display of the newest sketch's panel, y-down; none without one.
    std::optional<QRectF> lastSketchDisplay() const;
    // The open sketches' programs for Talk's prompt; empty without any.
    QString contextText() const;
    QStringList openIds() const;
    StagedSketch* staged(const QString& id) const;
    QWindow* panel(const QString& id) const;
    const Services& services() const { return m_services; }
    // Pictures and videos of sketch programs, made off screen.
    SketchOffscreen& offscreen() { return *m_offscreen; }

private:
    struct Entry;

    void closeEntry(std::unique_ptr<Entry> entry);
    void saveFromPanel(StagedSketch& sketch);
    // Saves the sketch and says how it went, as asked or as the panel's Save.
    QCoro::Task<> saveAndTell(QPointer<StagedSketch> sketch, bool fromPanel);
    // A panel's frame, y-up.
    QRectF frameOf(const Entry& entry) const;
    // Cuts the panel's shape to its rounded card.
    void outline(Entry& entry);

    Services m_services;
    std::unique_ptr<SerialQueue> m_buildQueue;
    std::unique_ptr<SketchOffscreen> m_offscreen;
    std::vector<std::unique_ptr<Entry>> m_entries;
    std::vector<std::unique_ptr<Entry>> m_closing;
};

} // namespace vimsel
