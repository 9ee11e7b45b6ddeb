#include "app/compose/RecordingsComposition.h"

#include "cloud/VimselCloud.h"
#include "platform/DefaultApps.h"
#include "platform/SafeFileOpener.h"
#include "recordings/CaptureRecovery.h"
#include "recordings/FileTranscriber.h"
#include "recordings/NotesPipeline.h"
#include "recordings/VaultNotes.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <QFileDialog>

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

} // namespace

RecordingsComposition::RecordingsComposition(const Needs& needs)
    : m_needs(needs)
{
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

void RecordingsComposition::provide(AppServices& s)
{
    s.recordings.makePipeline = [this](Store& store) -> std::unique_ptr<RecordingPipeline> {
        VimselCloud* cloud = &m_needs.cloud;
        return std::make_unique<NotesPipeline>(NotesPipeline::Services{
            store, Preferences::shared(), m_needs.ai, *m_transcriber, m_needs.media, *m_notes,
            [cloud] { return cloud->canUseAI(); }});
    };
    s.recordings.notesExport = m_notes.get();
    s.recordings.recordingRecovery = m_recovery.get();
}

} // namespace vimsel
