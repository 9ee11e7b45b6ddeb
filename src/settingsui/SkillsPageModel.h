#pragma once

#include "settingsui/CloudSkillsSection.h"
#include "settingsui/SkillEditorModel.h"
#include "store/Skill.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vimsel {

class CloudService;
class SkillResearch;
class Store;

// The Skills page: every skill in force with its switch, the filter, the
// editor sheet, Markdown import and export, sharing, the AI draft and
// research of a described skill, and the library section while signed in.
// Everything it changes goes into the stored settings at once; the list is
// read from them on every change. Main thread.
class SkillsPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY changed)
    Q_PROPERTY(QVariantList filterOptions READ filterOptions CONSTANT)
    // Each {id, name, summary, builtIn, enabled, apps [{id, name}], sites,
    // tagText}.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString groupTitle READ groupTitle NOTIFY changed)
    Q_PROPERTY(vimsel::CloudSkillsSection* library READ library NOTIFY changed)
    Q_PROPERTY(vimsel::SkillEditorModel* editor READ editor NOTIFY editorChanged)
    Q_PROPERTY(QString draftIdea READ draftIdea WRITE setDraftIdea NOTIFY changed)
    Q_PROPERTY(bool drafting READ drafting NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(bool canDraft READ canDraft NOTIFY changed)
    Q_PROPERTY(bool canResearch READ canResearch NOTIFY changed)

public:
    static constexpr qint64 importLimit = 1024 * 1024;

    struct Inputs {
        Store* store = nullptr;
        CloudService* cloud = nullptr;
        SkillResearch* research = nullptr;
        // Whether the agent program is there; asked once per visit.
        std::function<bool()> agentFound;
        std::function<QList<SkillEditorModel::AppChoice>(const QSet<QString>& excluding)> appChoices;
        // Writes the skill's file and shows it; false when it could not.
        std::function<bool(const Skill&)> share;
    };

    explicit SkillsPageModel(Inputs inputs, QObject* parent = nullptr);
    ~SkillsPageModel() override;

    static QUrl view() { return QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/SettingsUi/qml/SkillsPage.qml")); }

    QString filter() const { return m_filter; }
    void setFilter(const QString& filter);
    static QVariantList filterOptions();
    // The skills in force that the filter keeps, in order.
    QList<Skill> listed() const;
    QVariantList rows() const;
    QString groupTitle() const;
    // None while signed out or on "My skills".
    CloudSkillsSection* library() const { return m_library; }
    SkillEditorModel* editor() const { return m_editor; }
    QString draftIdea() const { return m_draftIdea; }
    void setDraftIdea(const QString& idea);
    bool drafting() const { return m_drafting; }
    QString hint() const;
    bool canDraft() const;
    bool canResearch() const;
    bool signedIn() const;

    // The row's tag text: "Everywhere · …" without apps and sites, else
    // "· " and the use titles sorted.
    static QString tagText(const Skill& skill);
    // The proposed export name: "/" as "-", then ".md".
    static QString exportFileName(const QString& name);

    Q_INVOKABLE void createSkill();
    Q_INVOKABLE void edit(const QString& id);
    // Removes the skill with that id or exactly that name, then puts it
    // first, as a user skill.
    void save(const Skill& skill);
    Q_INVOKABLE void deleteSkill(const QString& id);
    Q_INVOKABLE void setEnabled(const QString& id, bool on);
    // The editor opens with the file's skill; an unreadable file, or one
    // without a skill, changes nothing.
    Q_INVOKABLE void importFile(const QUrl& file);
    // Where the save panel proposes to write the skill: the documents
    // folder (else home) and its export name.
    Q_INVOKABLE QUrl exportProposal(const QString& id) const;
    Q_INVOKABLE bool exportTo(const QString& id, const QUrl& file);
    Q_INVOKABLE bool share(const QString& id);
    Q_INVOKABLE void draft();
    Q_INVOKABLE void research();

Q_SIGNALS:
    void changed();
    void editorChanged();

private:
    std::optional<Skill> inForce(const QString& id) const;
    void openEditor(Skill skill);
    void closeEditor();
    void showLibrary();
    static QCoro::Task<> runDraft(QPointer<SkillsPageModel> self, QPointer<CloudService> cloud, QString idea);

    Inputs m_in;
    QString m_filter = QStringLiteral("all");
    QString m_draftIdea;
    bool m_drafting = false;
    bool m_agentFound = false;
    QPointer<SkillEditorModel> m_editor;
    QPointer<CloudSkillsSection> m_library;
};

} // namespace vimsel
