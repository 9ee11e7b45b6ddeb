#pragma once

#include "app/AppServices.h"

#include "store/Connector.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace vimsel {

class ActiveDocument;
class FileManagerView;
class FocusedDocument;
class OfflineTalk;
class PromptBundle;
class TalkReply;
class TalkStream;
class VimselCloud;

namespace platform {
class AccessibilityTree;
class OnDeviceModel;
class TextRecognizer;
class WindowList;
} // namespace platform

// What Talk answers with and reads: the account's Talk service, else this
// computer's language model (Linux has none, so offline turns fail with the
// cloud's error); and the file manager's window and the focused document
// through the accessibility tree, pictures through the screen's text
// recognition.
class ActionsComposition {
public:
    struct Needs {
        platform::AccessibilityTree& accessibility;
        platform::WindowList& windows;
        platform::TextRecognizer& textRecognizer;
        platform::OnDeviceModel& onDeviceModel;
        VimselCloud& cloud;
        PromptBundle& promptBundle;
        // Renews the OAuth sign-ins of a turn's connectors before it is sent.
        std::function<QCoro::Task<>(QList<Connector>)> refreshSignIns;
    };

    explicit ActionsComposition(const Needs& needs);
    ~ActionsComposition();

    ActiveDocument& activeDocument() { return *m_activeDocument; }
    TalkReply& talkReply() { return *m_talkReply; }
    TalkStream& talkStream() { return *m_talkStream; }

    // actions.talkAI, actions.activeDocument, actions.onDeviceModelAvailable
    void provide(AppServices& services);

private:
    std::unique_ptr<FileManagerView> m_fileManagerView;
    std::unique_ptr<FocusedDocument> m_focusedDocument;
    std::unique_ptr<ActiveDocument> m_activeDocument;
    std::unique_ptr<OfflineTalk> m_offlineTalk;
    std::unique_ptr<TalkStream> m_talkStream;
    std::unique_ptr<TalkReply> m_talkReply;
};

} // namespace vimsel
