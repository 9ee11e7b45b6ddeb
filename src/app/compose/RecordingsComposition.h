#pragma once

#include "app/AppServices.h"

#include <QUrl>

#include <functional>
#include <memory>

namespace vimsel {

class AIService;
class Cleaner;
class FileTranscriptionModel;
class CaptureRecovery;
class FileTranscriber;
class VaultNotes;
class VimselCloud;

namespace platform {
class DefaultApps;
class FileLauncher;
class MediaFiles;
class OnDeviceModel;
class SafeFileOpener;
class SpeechRecognitionService;
} // namespace platform

// Recordings: the AI notes over transcripts, file transcription on this
// computer, the recording pipeline, the notes-vault export and the launch
// recovery of interrupted captures.
class RecordingsComposition {
public:
    struct Needs {
        VimselCloud& cloud;
        const platform::OnDeviceModel& onDeviceModel;
        platform::SpeechRecognitionService& speech;
        platform::MediaFiles& media;
        platform::DefaultApps& defaultApps;
        platform::FileLauncher& fileLauncher;
        std::function<void(const QUrl&)> openUrl;
        // Dictation's clean-up engines, for the file window's clean-up.
        std::function<Cleaner*()> cleaner;
    };

    explicit RecordingsComposition(const Needs& needs);
    ~RecordingsComposition();

    AIService& ai() { return *m_ai; }
    FileTranscriber& transcriber() { return *m_transcriber; }
    VaultNotes& notes() { return *m_notes; }
    // The file transcription window's state, made on first use and kept.
    FileTranscriptionModel& fileTranscription();

    // recordings.*
    void provide(AppServices& services);

private:
    Needs m_needs;
    std::unique_ptr<AIService> m_ai;
    std::unique_ptr<FileTranscriber> m_transcriber;
    std::unique_ptr<platform::SafeFileOpener> m_opener;
    std::unique_ptr<VaultNotes> m_notes;
    std::unique_ptr<CaptureRecovery> m_recovery;
    std::unique_ptr<FileTranscriptionModel> m_fileTranscription;
};

} // namespace vimsel
