#pragma once

#include "actions/guides/GuideStepLines.h"
#include "actions/reply/MusicLine.h"
#include "app/AppServices.h"
#include "talk/JobTalk.h"

#include <QPointer>

#include <functional>
#include <memory>

class QQmlEngine;

namespace vimsel {

class AccountTranscriber;
class ActionsComposition;
class BoardsComposition;
class SketchesComposition;
class BrowserFiles;
class CardsComposition;
class ConnectorsComposition;
class HelpersComposition;
class SkillsComposition;
class CloudComposition;
class DesktopAgents;
class GuidesComposition;
class LibraryComposition;
class JobCardsComposition;
class MicTrouble;
class MusicLibrary;
class JobsComposition;
class JobsFromTalk;
class LateTargets;
class MicrophoneCapture;
class NotchComposition;
class PanelsComposition;
class PromptExtras;
class ReplyDispatcher;
class ReplyDrafter;
class ScreenComposition;
class SpeechCapture;
class TalkAssistant;
class TalkTurn;
struct TalkRun;
class TextInserter;
class VoiceComposition;
class WriteFromTalk;

namespace platform {
class AccessibilityTree;
class AudioTags;
class AppLauncher;
class DisplayList;
class FrontApps;
class KeyPoster;
class LocaleDateFormat;
class MusicPlayer;
class OverlayShaping;
class PointerWatch;
class SpeechRecognitionService;
class SpeechSynthesizer;
class WindowList;
} // namespace platform

// Talk: the assistant the delegate makes on first use, with its ears and
// voices, its turn, the dispatcher of its reply lines, its writer, and the
// desktop and browser agents its agent entry starts. Built last: it reaches
// every area below it.
class TalkComposition {
public:
    struct Needs {
        QQmlEngine& engine;
        platform::SpeechRecognitionService& speech;
        platform::SpeechSynthesizer& systemVoice;
        platform::AccessibilityTree& accessibility;
        platform::WindowList& windows;
        platform::DisplayList& displays;
        platform::FrontApps& frontApps;
        platform::LocaleDateFormat& dates;
        platform::KeyPoster& keys;
        platform::PointerWatch& pointer;
        platform::AppLauncher& appLauncher;
        CloudComposition& cloud;
        VoiceComposition& voice;
        ScreenComposition& screen;
        ActionsComposition& actions;
        JobsComposition& jobs;
        JobCardsComposition& jobCards;
        NotchComposition& notch;
        CardsComposition& cards;
        PanelsComposition& panels;
        BoardsComposition& boards;
        GuidesComposition& guides;
        ConnectorsComposition& connectors;
        HelpersComposition& helpers;
        SkillsComposition& skills;
        LibraryComposition& library;
        SketchesComposition& sketches;
        // Waits for the local server: the browser extension's bridge and files.
        BrowserBridge& browserBridge;
        BrowserFiles& browserFiles;
        MicTrouble& micTrouble;
        platform::MusicPlayer& spotify;
        platform::AudioTags& audioTags;
        // The inserter of dictation's controller once it is made, else none.
        std::function<TextInserter*()> inserter;
        // A short notice: the tray's bubble, or the home window without a tray.
        std::function<void(const QString&)> notify;
        // The morning paper's brief for now.
        std::function<QCoro::Task<QString>()> morningPaperBrief;
        // A Talk hold ends the notch tour.
        std::function<void()> stopNotchTour;
        // Where the hooks find what is made after them.
        LateTargets& late;
    };

    explicit TalkComposition(const Needs& needs);
    ~TalkComposition();

    std::unique_ptr<AssistantController> makeAssistant(Store& store);
    // The assistant and its turn once they are made, else none.
    TalkAssistant* assistant() const;
    TalkTurn* turn() const;
    ReplyDispatcher* replyDispatcher() const;
    JobsFromTalk* jobsFromTalk() const;
    WriteFromTalk* writer() const;
    DesktopAgents* agents() const;
    ReplyDrafter* drafter() const;
    // How the dispatcher's play lines play.
    const MusicLine::Services& music() const { return m_music; }

    // talk.*
    void provide(AppServices& services);

private:
    TalkTurn* makeTurn(TalkAssistant& assistant);
    ReplyDispatcher* makeReplyDispatcher(TalkAssistant& assistant, std::function<TalkTurn*()> turn);
    WriteFromTalk* makeWriter(TalkAssistant& assistant, QPointer<TalkTurn> turn);
    JobsFromTalk* makeJobsFromTalk(TalkAssistant& assistant, QPointer<TalkTurn> turn);
    void makeAgents(TalkAssistant& assistant);
    void makeDrafter(TalkAssistant& assistant);
    static JobTalk::Job talkJob(const JobSnapshot& snapshot, const QString& folder);
    // What the guide's step lines need of a Talk turn.
    static GuideStepLines::Turn guideTurn(const TalkRun& run);

    Needs m_needs;
    std::unique_ptr<SpeechCapture> m_talkEars;
    std::unique_ptr<MicrophoneCapture> m_talkRecorder;
    std::unique_ptr<AccountTranscriber> m_talkCloudEars;
    std::unique_ptr<PromptExtras> m_promptExtras;
    std::unique_ptr<DesktopAgents> m_agents;
    std::unique_ptr<ReplyDrafter> m_drafter;
    std::unique_ptr<MusicLibrary> m_musicLibrary;
    MusicLine::Services m_music;
    QPointer<TalkAssistant> m_talkAssistant;
    QPointer<TalkTurn> m_talkTurn;
    QPointer<WriteFromTalk> m_writer;
    QPointer<JobsFromTalk> m_jobsFromTalk;
    QPointer<ReplyDispatcher> m_replyDispatcher;
};

} // namespace vimsel
