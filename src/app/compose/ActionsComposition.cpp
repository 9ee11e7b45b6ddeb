#include "app/compose/ActionsComposition.h"

#include "actions/documents/AccessibleFileManagerView.h"
#include "actions/documents/AccessibleFocusedDocument.h"
#include "actions/documents/ActiveDocument.h"
#include "actions/documents/PictureRecognizer.h"
#include "actions/offline/OfflineTalk.h"
#include "cloud/PromptBundle.h"
#include "cloud/PromptTemplates.h"
#include "cloud/VimselCloud.h"
#include "kit/Connectivity.h"
#include "store/DiagnosticLog.h"
#include "talk/TalkReply.h"
#include "talk/TalkStream.h"

namespace vimsel {

ActionsComposition::ActionsComposition(const Needs& needs)
{
    m_fileManagerView = std::make_unique<AccessibleFileManagerView>(needs.accessibility, needs.windows);
    m_focusedDocument = std::make_unique<AccessibleFocusedDocument>(needs.accessibility, needs.windows);
    m_activeDocument = std::make_unique<ActiveDocument>(ActiveDocument::Services{
        m_fileManagerView.get(), m_focusedDocument.get(), pictureRecognizer(needs.textRecognizer, 20.0)});

    m_offlineTalk = std::make_unique<OfflineTalk>(needs.onDeviceModel);
    PromptBundle* prompts = &needs.promptBundle;
    TalkStream::Services stream;
    stream.cloud = &needs.cloud;
    stream.refreshOAuth = needs.refreshSignIns;
    stream.systemPrompt = [prompts](const QString& profile) { return prompts->talkSystemPrompt(profile); };
    m_talkStream = std::make_unique<TalkStream>(stream);

    VimselCloud* cloud = &needs.cloud;
    TalkReply::Services reply;
    reply.online = [] { return Connectivity::isOnline(); };
    reply.canUseAI = [cloud] { return cloud->canUseAI(); };
    reply.onDeviceUsable = [this] { return m_offlineTalk->isUsable(); };
    reply.answerOffline = [this](QString instructions, QString prompt, TalkReply::TextHandler onText) {
        return m_offlineTalk->reply(std::move(instructions), std::move(prompt), std::move(onText));
    };
    reply.prewarm = [this] { m_offlineTalk->prewarm(); };
    reply.stream = [this](TalkAI::Turn turn, QList<Connector> connectors, bool deeper, bool fast,
                          std::function<void()> onSearch, TalkReply::TextHandler onText) {
        return m_talkStream->stream(std::move(turn), std::move(connectors), deeper, fast, std::move(onSearch),
                                    std::move(onText));
    };
    reply.offlineInstructions = [] { return PromptTemplates::builtIn().render(QStringLiteral("assistant.talk.offline")); };
    reply.log = [](const QString& line) { diagnosticLog(line); };
    m_talkReply = std::make_unique<TalkReply>(reply);
}

ActionsComposition::~ActionsComposition() = default;

void ActionsComposition::provide(AppServices& s)
{
    s.actions.talkAI = m_talkReply.get();
    s.actions.activeDocument = m_activeDocument.get();
    s.actions.onDeviceModelAvailable = [this] { return m_offlineTalk->isUsable(); };
}

} // namespace vimsel
