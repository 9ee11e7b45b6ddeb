#pragma once

#include "panels/CaptionBar.h"
#include "panels/DesktopHandOffApps.h"
#include "panels/DraftCard.h"
#include "panels/HandOffScreenshots.h"
#include "panels/HandOffSender.h"
#include "panels/HandOffService.h"
#include "panels/RegionCapture.h"
#include "panels/RegionPicker.h"
#include "panels/StickyCardDeck.h"
#include "panels/StickyPanelHost.h"
#include "store/DictationEnums.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <memory>

class QClipboard;
class QQmlEngine;

namespace vimsel {

class SoundCues;

namespace platform {
class KeyPoster;
class ScreenCapture;
} // namespace platform

// Every free panel of Talk and the hand-off, made once for the process:
// the caption bar, the draft card, the sticky cards and their panels, the
// region pick, and the hand-off with its card.
class PanelSet : public QObject {
    Q_OBJECT
public:
    struct Inputs {
        QQmlEngine& engine;
        platform::KeyPoster& keys;
        platform::FrontApps& front;
        QClipboard& clipboard;
        SoundCues* cues = nullptr;
        QString dataFolder;
        std::function<bool()> reduceMotion;
        // The companion cursor's bubble.
        std::function<void(const QString&)> showBubble;
        std::function<bool()> sendsDefault;
        std::function<void(bool)> storeSendsDefault;
        std::function<TriggerKey()> triggerKey;
        // The session's top-level windows; empty: only the front one is seen.
        std::function<QList<HandOffApps::App>()> windows;
        // The picked region's picture comes from here, without our windows.
        platform::ScreenCapture& screenCapture;
    };

    explicit PanelSet(Inputs inputs, QObject* parent = nullptr);
    ~PanelSet() override;

    CaptionBar& captionBar() { return m_caption; }
    DraftCard& draftCard() { return m_draft; }
    StickyCardDeck& stickyCards() { return m_stickies; }
    HandOffService& handOff() { return m_handOff; }
    RegionPicker& regionPicker() { return m_picker; }

private:
    Inputs m_inputs;
    CaptionBar m_caption;
    DraftCard m_draft;
    StickyCardDeck m_stickies;
    StickyPanelHost m_stickyPanels;
    RegionPicker m_picker;
    DesktopHandOffApps m_apps;
    HandOffScreenshots m_screenshots;
    RegionCapture m_capture;
    HandOffSender m_sender;
    HandOffService m_handOff;
};

} // namespace vimsel
