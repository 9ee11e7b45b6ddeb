#pragma once

#include "app/AppServices.h"

#include <functional>
#include <memory>

class QQmlEngine;

namespace vimsel {

class BoardPanels;
class CardStack;
class Companion;
class InkStage;
class ReferencePhotos;
class WebLookups;
struct WebServiceAddresses;

namespace platform {
class OverlayShaping;
}

// The boards: the panels that [BOARD:] replies open beside the notch cards,
// brought in with the pen on the ink stage, their photos from the
// encyclopedia; and the reference photos of 3-D requests.
class BoardsComposition {
public:
    struct Needs {
        QQmlEngine& engine;
        platform::OverlayShaping& shaping;
        CardStack& stack;
        SoundCues& cues;
        Companion& companion;
        InkStage& inkStage;
        WebLookups& webLookups;
        const WebServiceAddresses& webServices;
        std::function<void()> refreshClearTray;
    };

    explicit BoardsComposition(const Needs& needs);
    ~BoardsComposition();

    BoardPanels& boards() { return *m_boards; }
    ReferencePhotos& referencePhotos() { return *m_referencePhotos; }

    // boards.*
    void provide(AppServices& services);

private:
    std::unique_ptr<BoardPanels> m_boards;
    std::unique_ptr<ReferencePhotos> m_referencePhotos;
};

} // namespace vimsel
