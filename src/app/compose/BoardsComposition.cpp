#include "app/compose/BoardsComposition.h"

#include "boards/BoardPanels.h"
#include "boards/PaperTrace.h"
#include "boards/PhotoFinder.h"
#include "boards/ReferencePhotos.h"
#include "cards/WebServiceAddresses.h"
#include "kit/mark/ReduceMotion.h"
#include "notch/CardStack.h"
#include "panels/PlayfulCharacters.h"
#include "screen/Companion.h"
#include "screen/InkStage.h"
#include "store/Preferences.h"
#include "store/Store.h"
#include "voice/VoicePace.h"

#include <QCursor>

namespace vimsel {

BoardsComposition::BoardsComposition(const Needs& needs)
{
    BoardPanels::Services boards;
    boards.engine = &needs.engine;
    boards.shaping = &needs.shaping;
    boards.clock = &platform::Clock::system();
    boards.stack = &needs.stack;
    boards.cursor = &needs.companion;
    boards.cues = &needs.cues;
    boards.pointer = [] { return QCursor::pos(); };
    boards.environment.writing.clock = &platform::Clock::system();
    boards.environment.writing.pace = &VoicePace::shared();
    boards.environment.writing.reduceMotion = [] { return reduceMotion(); };
    PhotoFinder::Options photos;
    photos.site = needs.webServices.wikipedia;
    photos.ssl = needs.webServices.requests.ssl;
    boards.environment.findPhoto = [photos](QString query) { return PhotoFinder::find(std::move(query), photos); };

    // The pen runs round the paper on the ink stage of its display.
    InkStage* stage = &needs.inkStage;
    SoundCues* cues = &needs.cues;
    boards.trace.playfulCharacters = [] { return playfulCharactersEnabled(Preferences::shared()); };
    boards.trace.reduceMotion = [] { return reduceMotion(); };
    boards.trace.drawingFor = [stage](const QRectF& frame) -> std::unique_ptr<TraceDrawing> {
        InkStage::Stage* on = stage->stageAt(frame.center());
        if (!on || !on->root())
            return nullptr;
        return std::make_unique<PaperTrace>(*on->root(), frame.translated(-on->bounds().topLeft()));
    };
    boards.trace.addFrameStep = [stage](std::function<bool(double)> step) { stage->addAnimation({}, std::move(step)); };
    boards.trace.playPen = [cues] {
        if (Store::shared().settings().soundLevel == SoundLevel::all)
            cues->play(SoundCues::Cue::pen, 1);
    };
    boards.refreshClearTray = needs.refreshClearTray;
    m_boards = std::make_unique<BoardPanels>(boards);

    ReferencePhotos::Services reference;
    reference.web = &needs.webLookups;
    reference.site = needs.webServices.wikipedia;
    reference.ssl = needs.webServices.requests.ssl;
    m_referencePhotos = std::make_unique<ReferencePhotos>(reference);
}

BoardsComposition::~BoardsComposition() = default;

void BoardsComposition::provide(AppServices& s)
{
    s.boards.manager = m_boards.get();
}

} // namespace vimsel
