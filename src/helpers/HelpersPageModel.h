#pragma once

#include "helpers/HelperEditorModel.h"
#include "helpers/JobOrganizerModel.h"
#include "helpers/TodaysIdeasModel.h"
#include "jobs/Job.h"
#include "store/Helper.h"

#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace vimsel {

class HelperStore;
class Preferences;

namespace platform {
class LocaleDateFormat;
}

// The Helpers page of the settings window: the helpers as tiles in rows
// of three, each with its pin switch and Edit, the rail's switch, and the
// editor sheet while one is open. Today's ideas and the organiser are its
// two further cards.
class HelpersPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings window")
    Q_PROPERTY(QVariantList tileRows READ tileRows NOTIFY changed)
    Q_PROPERTY(bool dockOn READ dockOn WRITE setDockOn NOTIFY changed)
    Q_PROPERTY(HelperEditorModel* editor READ editor NOTIFY editorChanged)
    Q_PROPERTY(TodaysIdeasModel* ideas READ ideas CONSTANT)
    Q_PROPERTY(JobOrganizerModel* organizer READ organizer CONSTANT)

public:
    struct Inputs {
        HelperStore* store = nullptr;
        Preferences* preferences = nullptr;
        // Every job, newest first, and one helper's.
        std::function<QList<Job>()> jobs;
        std::function<QList<Job>(const QUuid&)> helperJobs;
        // The rail shows or hides itself again.
        std::function<void()> refreshDock;
        // The helper's folder, and its memory file, in the file manager.
        std::function<void(const Helper&)> openFolder;
        std::function<void(const Helper&)> openMemoryFile;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
        platform::LocaleDateFormat* dates = nullptr;
    };

    HelpersPageModel(Inputs inputs, std::unique_ptr<TodaysIdeasModel> ideas,
                     std::unique_ptr<JobOrganizerModel> organizer, QObject* parent = nullptr);
    ~HelpersPageModel() override;

    static QUrl view();

    QVariantList tileRows() const;
    bool dockOn() const { return m_dockOn; }
    void setDockOn(bool on);
    HelperEditorModel* editor() const { return m_editor.get(); }
    TodaysIdeasModel* ideas() const { return m_ideas.get(); }
    JobOrganizerModel* organizer() const { return m_organizer.get(); }

    // The tile's switch: the stored helper with that id, pinned or not.
    Q_INVOKABLE void pin(const QString& id, bool pinned);
    // Opens the editor on a stored helper, or on a new one.
    Q_INVOKABLE void edit(const QString& id);
    Q_INVOKABLE void newHelper();
    // The jobs changed: the tiles and the organiser follow.
    Q_INVOKABLE void reload();

Q_SIGNALS:
    void changed();
    void editorChanged();

private:
    void open(const Helper& helper);
    void closeEditor();
    QVariantMap tile(const Helper& helper) const;

    Inputs m_in;
    std::unique_ptr<TodaysIdeasModel> m_ideas;
    std::unique_ptr<JobOrganizerModel> m_organizer;
    std::unique_ptr<HelperEditorModel> m_editor;
    bool m_dockOn = true;
};

} // namespace vimsel
