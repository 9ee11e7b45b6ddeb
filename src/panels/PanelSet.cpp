#include "panels/PanelSet.h"

#include "panels/CaptionBarWindow.h"
#include "panels/DraftCardWindow.h"
#include "panels/HandOffPanelWindow.h"

#include <QClipboard>
#include <QCoreApplication>

namespace vimsel {

PanelSet::PanelSet(Inputs inputs, QObject* parent)
    : QObject(parent)
    , m_inputs(std::move(inputs))
    , m_caption(platform::Clock::system())
    , m_draft({[this](DraftCard& card) { return std::make_unique<DraftCardWindow>(m_inputs.engine, card); },
               [this](const QString& text) { m_inputs.clipboard.setText(text); }, m_inputs.showBubble})
    , m_stickies({m_inputs.dataFolder, platform::Clock::system(), {}, m_inputs.cues})
    , m_stickyPanels(m_stickies, m_inputs.engine, m_inputs.reduceMotion)
    , m_picker({m_inputs.engine, platform::Clock::system(), m_inputs.reduceMotion})
    , m_apps(m_inputs.front, m_inputs.windows)
    , m_capture(m_inputs.screenCapture, QCoreApplication::applicationPid())
    , m_sender({m_apps, m_inputs.keys, m_inputs.clipboard, platform::Clock::system(), m_screenshots, m_inputs.cues})
    , m_handOff({m_apps,
                 m_sender,
                 [this](std::function<void(std::optional<QRectF>)> done) { m_picker.start(std::move(done)); },
                 [this](QRectF region) { return m_capture.grab(region); },
                 [this](HandOffPanelModel& model) {
                     return std::make_unique<HandOffPanelWindow>(m_inputs.engine, m_handOff, model);
                 },
                 m_inputs.showBubble, m_inputs.sendsDefault, m_inputs.storeSendsDefault, m_inputs.triggerKey})
{
    m_caption.setSurfaceFactory(
        [this] { return std::make_unique<CaptionBarWindow>(m_caption, m_inputs.engine); });
    m_stickies.setPanels(&m_stickyPanels);
}

PanelSet::~PanelSet()
{
    m_stickies.setPanels(nullptr);
}

} // namespace vimsel
