#include "app/compose/RecordingsComposition.h"

#include "cloud/AIService.h"
#include "cloud/VimselCloud.h"
#include "platform/DefaultApps.h"
#include "platform/SafeFileOpener.h"
#include "recordings/CaptureRecovery.h"
#include "recordings/FileTranscriber.h"
#include "recordings/FileTranscriptionModel.h"
#include "recordings/NotesPipeline.h"
#include "recordings/VaultNotes.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QStandardPaths>

namespace vimsel {

namespace {

// The vault is a folder the user picks; none when they cancel.
std::optional<QString> chooseVaultFolder(const QString& startIn)
{
    QFileDialog dialog(nullptr, QStringLiteral("Choose your Obsidian vault. Meeting notes go in a folder inside it."),
                       startIn);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Use This Vault"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QString> chooseMediaFile()
{
    const QString path = QFileDialog::getOpenFileName(
        nullptr, QStringLiteral("Transcribe a file"),
        QStandardPaths::writableLocation(QStandardPaths::HomeLocation),
        QStringLiteral("Audio and video (*.mp3 *.m4a *.wav *.aac *.flac *.ogg *.oga *.opus *.wma *.aif *.aiff *.caf "
                       "*.mp4 *.m4v *.mov *.mkv *.webm *.avi *.mpg *.mpeg *.3gp *.ts)"));
    return path.isEmpty() ? std::nullopt : std::optional(path);
}

std::optional<QString> chooseSaveFile(const QString& name, const QString& filter)
{
    const QString start =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(name);
    const QString path = QFileDialog::getSaveFileName(nullptr, QStringLiteral("Save"), start, filter);
    return path.isEmpty() ? std::nullopt : std::optional(path);
}

} // namespace

RecordingsComposition::RecordingsComposition(const Needs& needs)
    : m_needs(needs)
{
    m_ai = std::make_unique<AIService>(needs.cloud, needs.onDeviceModel);
    m_transcriber = std::make_unique<FileTranscriber>(FileTranscriber::Services{needs.media, needs.speech});
    m_opener = std::make_unique<platform::SafeFileOpener>(needs.fileLauncher);
    platform::DefaultApps* apps = &needs.defaultApps;
    VaultNotes::Hooks hooks;
    hooks.handlesScheme = [apps](const QString& scheme) { return apps->handlesScheme(scheme); };
    hooks.openUrl = needs.openUrl;
    hooks.openFile = [this](const QString& folder, const QString& name) { m_opener->openFile(folder, name); };
    hooks.chooseFolder = chooseVaultFolder;
    m_notes = std::make_unique<VaultNotes>(Store::shared(), Preferences::shared(), std::move(hooks));
    m_recovery = std::make_unique<CaptureRecovery>(
        CaptureRecovery::Services{Store::shared(), Preferences::shared(), needs.media});
}

RecordingsComposition::~RecordingsComposition() = default;

FileTranscriptionModel& RecordingsComposition::fileTranscription()
{
    if (!m_fileTranscription) {
        FileTranscriptionModel::Choosers choosers;
        choosers.openMedia = chooseMediaFile;
        choosers.saveAs = chooseSaveFile;
        choosers.copy = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
        m_fileTranscription = std::make_unique<FileTranscriptionModel>(FileTranscriptionModel::Services{
            *m_transcriber, m_needs.media, m_needs.cloud, Store::shared(), m_needs.cleaner, std::move(choosers)});
    }
    return *m_fileTranscription;
}

void RecordingsComposition::provide(AppServices& s)
{
    s.recordings.makePipeline = [this](Store& store) -> std::unique_ptr<RecordingPipeline> {
        VimselCloud* cloud = &m_needs.cloud;
        return std::make_unique<NotesPipeline>(NotesPipeline::Services{
            store, Preferences::shared(), *m_ai, *m_transcriber, m_needs.media, *m_notes,
            [cloud] { return cloud->canUseAI(); }});
    };
    s.recordings.notesExport = m_notes.get();
    s.recordings.recordingRecovery = m_recovery.get();
}

} // namespace vimsel
