#pragma once

#include "boards/BoardEnvironment.h"
#include "boards/BoardItemLook.h"
#include "boards/BoardLayout.h"
#include "boards/BoardMotion.h"
#include "boards/BoardPlacement.h"
#include "boards/WrittenTextLook.h"
#include "boards/api/Board.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QtQml/qqmlregistration.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

class QTransform;

namespace vimsel {

class BoardModel;

// The content of one board panel: taped dotted paper with the title written
// in and the items in rows, revealed one every 0.32 s; or a board of one 3-D
// model, floating on a faint backdrop. Every place and size is computed
// here, in panel coordinates; the QML only draws it.
class BoardViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the board manager")
    Q_PROPERTY(bool modelBoard READ modelBoard NOTIFY laidOut)
    Q_PROPERTY(double scale READ scale CONSTANT)
    Q_PROPERTY(double panelWidth READ panelWidth NOTIFY laidOut)
    Q_PROPERTY(double panelHeight READ panelHeight NOTIFY laidOut)
    Q_PROPERTY(double fit READ fit NOTIFY laidOut)
    Q_PROPERTY(double shownHeight READ shownHeight NOTIFY laidOut)
    Q_PROPERTY(double scroll READ scroll NOTIFY scrolled)
    Q_PROPERTY(QRectF scrollBar READ scrollBar NOTIFY scrolled)
    Q_PROPERTY(QRectF titleChip READ titleChip NOTIFY laidOut)
    Q_PROPERTY(QRectF paper READ paper NOTIFY laidOut)
    Q_PROPERTY(QList<QObject*> items READ items NOTIFY laidOut)
    Q_PROPERTY(WrittenTextLook* title READ title NOTIFY laidOut)
    Q_PROPERTY(QRectF titleRect READ titleRect NOTIFY laidOut)
    Q_PROPERTY(BoardItemLook* titleNote READ titleNote NOTIFY laidOut)
    Q_PROPERTY(QRectF closeRect READ closeRect NOTIFY laidOut)
    Q_PROPERTY(QRectF tapeRect READ tapeRect NOTIFY laidOut)
    Q_PROPERTY(QRectF tapeLabelRect READ tapeLabelRect NOTIFY laidOut)
    Q_PROPERTY(bool tapeHover READ tapeHover NOTIFY hoverChanged)
    Q_PROPERTY(bool hover READ hover NOTIFY hoverChanged)
    Q_PROPERTY(int shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(bool composited READ composited NOTIFY compositedChanged)
    Q_PROPERTY(bool panelDrawn READ panelDrawn NOTIFY panelDrawnChanged)
    Q_PROPERTY(bool liveScenes READ liveScenes NOTIFY panelDrawnChanged)
    Q_PROPERTY(BoardMotion* motion READ motion CONSTANT)

public:
    // What the panel around it does.
    struct Panel {
        std::function<void()> close;
        std::function<QPoint()> position;
        std::function<void(QPoint)> move;
        std::function<QPoint()> pointer;  // global
        // The drawn region changed (size, tape label).
        std::function<void()> reshaped;
    };

    BoardViewModel(BoardModel& model, BoardEnvironment environment, platform::Clock& clock, Panel panel,
                   QObject* parent = nullptr);
    ~BoardViewModel() override;

    bool modelBoard() const { return m_modelBoard; }
    double scale() const;
    double panelWidth() const { return m_panel.width(); }
    double panelHeight() const { return m_panel.height(); }
    QSizeF panelSize() const { return m_panel; }
    // What the panel is drawn at: below 1 when the board is taller than
    // the metrics' greatest height, so that it shows whole, but never so
    // small that its smallest text goes under `legibleText`.
    double fit() const;
    // The panel's height on screen: a board that stays too tall at its
    // smallest scrolls inside it.
    double shownHeight() const;
    // The panel's size on screen.
    QSizeF fittedSize() const { return QSizeF(std::ceil(m_panel.width() * fit()), shownHeight()); }
    // How far the board is scrolled up, in the panel's pixels on screen.
    double scroll() const { return m_scroll; }
    // The scroll bar's thumb in the panel on screen; empty when it fits.
    QRectF scrollBar() const;
    // The model board's title capsule; empty on paper.
    QRectF titleChip() const { return m_titleChip; }
    QRectF paper() const { return m_paper; }
    QList<QObject*> items() const;
    const QList<BoardItemLook*>& itemLooks() const { return m_items; }
    WrittenTextLook* title() const { return m_title; }
    QRectF titleRect() const { return m_titleRect; }
    BoardItemLook* titleNote() const { return m_titleNote; }
    QRectF closeRect() const { return m_closeRect; }
    QRectF tapeRect() const { return m_tapeRect; }
    QRectF tapeLabelRect() const { return m_tapeLabelRect; }
    bool tapeHover() const { return m_tapeHover; }
    bool hover() const { return m_hover; }
    int shown() const { return m_shown; }
    bool composited() const { return m_composited; }
    BoardMotion* motion() const { return m_motion.get(); }
    BoardModel& model() const { return m_model; }

    // The insets of the paper inside the panel: none for a model board.
    using Insets = BoardPlacement::Insets;
    static Insets insets(const Board& board, double scale);

    // Starts (or finishes) the reveal of the items, one every 0.32 s.
    void startReveal();
    void setComposited(bool composited);
    // A new panel comes in three frames: Qt's render loop holds up the GUI
    // thread for the whole first, which holds only the paper's plain
    // ground; the board joins in the second and its models' live 3-D scenes
    // in the third, for whose synchronisations alone the GUI thread waits.
    bool panelDrawn() const { return m_panelDrawn; }
    bool liveScenes() const { return m_liveScenes; }
    void setPanelDrawn(bool drawn);
    void setLiveScenes(bool live);
    // What the panel draws, window-local: the paper, the tape and its label,
    // or a model board's backdrop. Clicks elsewhere pass through.
    QRegion drawnRegion() const;

    Q_INVOKABLE void close();
    // Scrolls by `pixels` on screen (up for positive), within the board.
    Q_INVOKABLE void scrollBy(double pixels);
    Q_INVOKABLE void setHover(bool hover);
    Q_INVOKABLE void setTapeHover(bool hover);
    Q_INVOKABLE void beginDrag();
    Q_INVOKABLE void dragTo();
    // The model board's backdrop, and the tape label, as they fade.
    Q_INVOKABLE double backdropOpacity(double time) const;
    Q_INVOKABLE double tapeLabelOpacity(double time) const;

    static constexpr double revealStep = 0.32;
    // The smallest text a board draws, at a scale of 1, and the least it
    // is ever drawn at on screen.
    static constexpr double smallestText = 11;
    static constexpr double legibleText = 9;

Q_SIGNALS:
    void laidOut();
    void hoverChanged();
    void shownChanged();
    void compositedChanged();
    void panelDrawnChanged();
    void scrolled();

private:
    void rebuild();
    void layout();
    // A model board with nothing to blend its clear backdrop and the
    // pointer away: the panel is cut to what floats on it.
    bool cutToModel() const;
    void floatingMoved();
    // The floating model's parts, title, labels and toolbar.
    void floatingRegion(QRegion& out, const QTransform& fitted) const;
    void revealNext();
    std::unique_ptr<WrittenTextLook> makeTitle(double width) const;

    BoardModel& m_model;
    BoardEnvironment m_environment;
    Panel m_panelHooks;
    std::unique_ptr<BoardMotion> m_motion;
    BoardLayout m_plan;
    bool m_modelBoard = false;
    QList<BoardItemLook*> m_items;
    QList<QString> m_identities;
    WrittenTextLook* m_title = nullptr;
    BoardItemLook* m_titleNote = nullptr;
    QSizeF m_panel;
    QRectF m_paper;
    QRectF m_titleRect;
    QRectF m_titleChip;
    QRectF m_closeRect;
    QRectF m_tapeRect;
    QRectF m_tapeLabelRect;
    bool m_hover = false;
    bool m_tapeHover = false;
    std::optional<double> m_hoverChanged;
    std::optional<double> m_tapeHoverChanged;
    bool m_composited = true;
    bool m_panelDrawn = true;
    bool m_liveScenes = true;
    double m_scroll = 0;
    bool m_revealing = false;
    bool m_revealStarted = false;
    int m_shown = 0;
    std::unique_ptr<platform::Clock::Timer> m_revealTimer;
    std::optional<QPoint> m_dragPointer;
    QPoint m_dragOrigin;
};

} // namespace vimsel
