/*
 * Leads a hand-off from its trigger to the sender, with the card in between when the user is to
 * check it. A region pick is captured and shown in the card, and the card's send passes a copy of
 * the model's state on. A Talk request goes straight to the sender unless it names a terminal,
 * which opens the card. Both ways share the model and the sender, and outcomes come back as a
 * sentence for the bubble or for the Talk caller.
 */
#include "panels/HandOffService.h"

#include "panels/HandOffApps.h"
#include "panels/HandOffSender.h"
#include "store/DiagnosticLog.h"

#include <QPointer>

namespace vimsel {

HandOffService::HandOffService(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    // showPanel loads the default through setSendsQuietly, which bypasses this hook, so opening
    // the card doesn't write the setting back.
    m_model.setSendsHook([this](bool sends) {
        if (hookFilled(bool(m_services.storeSendsDefault), "panels: the hand-off card", "store sends default"))
            m_services.storeSendsDefault(sends);
    });
}

HandOffService::~HandOffService() = default;

void HandOffService::tell(const QString& text) const
{
    if (hookFilled(bool(m_services.showBubble), "panels: the hand-off card", "show bubble"))
        m_services.showBubble(text);
}

void HandOffService::beginRegionPick()
{
    if (!hookFilled(bool(m_services.pickRegion), "panels: the hand-off card", "pick region"))
        return;
    // The pick can end after this service is gone, so the callback holds a guarded pointer. A
    // cancelled pick ends without a message.
    QPointer<HandOffService> self(this);
    m_services.pickRegion([self](std::optional<QRectF> region) {
        if (self && region)
            self->captureAndShow(*region);
    });
}

// The region is taken by value because the coroutine still needs it after the capture, when the
// caller's copy may be gone.
QCoro::Task<> HandOffService::captureAndShow(QRectF region)
{
    QPointer<HandOffService> self(this);
    std::optional<QImage> picture;
    if (hookFilled(bool(m_services.capture), "panels: the hand-off card", "capture"))
        picture = co_await m_services.capture(region);
    if (!self)
        co_return;
    if (!picture || picture->isNull()) {
        tell(QStringLiteral("Couldn't capture the screen"));
        co_return;
    }
    showPanel(*picture, region);
}

void HandOffService::showPanel(const QImage& image, const QRectF& region)
{
    m_model.reset(image, HandOffTarget::installed(m_services.apps));
    m_model.setSendsQuietly(m_services.sendsDefault && m_services.sendsDefault());
    if (hookFilled(bool(m_services.triggerKey), "panels: the hand-off card", "trigger key"))
        m_model.setTriggerKey(m_services.triggerKey());
    // Made on the first showing and reused after that. m_surface is declared after m_model, so it
    // is destroyed first and can safely refer to the model.
    if (!m_surface && hookFilled(bool(m_services.makeSurface), "panels: the hand-off card", "make surface"))
        m_surface = m_services.makeSurface(m_model);
    if (m_surface)
        m_surface->present(region);
}

void HandOffService::closePanel()
{
    if (m_surface)
        m_surface->dismiss();
}

void HandOffService::sendFromPanel()
{
    if (!m_model.target())
        return;
    std::optional<QImage> picture;
    if (m_model.hasImage())
        picture = m_model.image();
    // Target, words and send choice are copied before the card closes, so later changes to the
    // model don't reach a send already under way.
    const HandOffTarget target = *m_model.target();
    const QString text = m_model.text();
    const bool sends = m_model.sends();
    closePanel();
    sendAndTell(std::move(picture), text, target, sends);
}

QCoro::Task<> HandOffService::sendAndTell(std::optional<QImage> picture, QString text, HandOffTarget target, bool sends)
{
    QPointer<HandOffService> self(this);
    const QString sentence = co_await m_services.sender.send(std::move(picture), std::move(text), std::move(target), sends);
    if (self && !sentence.isEmpty())
        self->tell(sentence);
}

QCoro::Task<std::optional<QString>> HandOffService::handOffFromTalk(QString name, QString text,
                                                                    std::optional<QImage> picture, bool sends)
{
    const QList<HandOffTarget> installed = HandOffTarget::installed(m_services.apps);
    const std::optional<HandOffTarget> target = HandOffTarget::named(name, installed);
    if (!target)
        co_return std::nullopt;
    // The sends argument is not used on this path: the card starts from the saved default and the
    // user decides there.
    if (HandOffTarget::isTerminalName(target->name)) {
        // Nothing is typed into a terminal unseen: the card opens first.
        showPanel(picture.value_or(QImage()), QRectF());
        // Must follow showPanel, whose reset clears the words.
        m_model.setText(text.trimmed());
        // The index is looked up in the model's own list, because showPanel queried the targets
        // anew and their order depends on what is running.
        m_model.choose(int(m_model.targets().indexOf(*target)));
        co_return QStringLiteral("Check it in the hand-off card, then send.");
    }
    co_return co_await m_services.sender.send(std::move(picture), std::move(text), *target, sends);
}

} // namespace vimsel
