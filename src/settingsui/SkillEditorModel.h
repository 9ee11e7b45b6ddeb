#pragma once

#include "settingsui/RunningAppChoices.h"
#include "store/Skill.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace vimsel {

// The skill editor sheet: its own copy of one skill, handed back through
// onSave; it never writes the settings. Apps and sites are edited apart and
// copied into the skill only when saving. Main thread.
class SkillEditorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Skills page")
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString summary READ summary WRITE setSummary NOTIFY changed)
    Q_PROPERTY(QString instructions READ instructions WRITE setInstructions NOTIFY changed)
    Q_PROPERTY(QStringList apps READ apps NOTIFY changed)
    Q_PROPERTY(QStringList sites READ sites NOTIFY changed)
    Q_PROPERTY(QString siteDraft READ siteDraft WRITE setSiteDraft NOTIFY changed)
    // Each {use, title, on}, in the order talk, agent, dictation.
    Q_PROPERTY(QVariantList useBoxes READ useBoxes NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(bool showsDelete READ showsDelete NOTIFY changed)
    Q_PROPERTY(QString deleteTitle READ deleteTitle NOTIFY changed)

public:
    // A running application the "Add app…" menu offers.
    using AppChoice = vimsel::AppChoice;

    struct Actions {
        std::function<void(const Skill&)> onSave;
        std::function<void()> onDelete;
        std::function<void()> onCancel;
        // The running applications other than ours and those listed.
        std::function<QList<AppChoice>(const QSet<QString>& excluding)> appChoices;
    };

    SkillEditorModel(Skill skill, Actions actions, QObject* parent = nullptr);

    QString id() const;
    const Skill& skill() const { return m_skill; }
    QString title() const;
    QString name() const { return m_skill.name; }
    void setName(const QString& name);
    QString summary() const { return m_skill.summary; }
    void setSummary(const QString& summary);
    QString instructions() const { return m_skill.instructions; }
    void setInstructions(const QString& instructions);
    QStringList apps() const { return m_apps; }
    QStringList sites() const { return m_sites; }
    QString siteDraft() const { return m_siteDraft; }
    void setSiteDraft(const QString& draft);
    QVariantList useBoxes() const;
    bool canSave() const;
    bool showsDelete() const;
    QString deleteTitle() const;

    // Each {id, name}: what "Add app…" lists now.
    Q_INVOKABLE QVariantList appChoices() const;
    Q_INVOKABLE void addApp(const QString& id);
    Q_INVOKABLE void removeApp(const QString& id);
    Q_INVOKABLE void removeSite(const QString& site);
    // The hosts of the site field, lower-cased, each once; the field empties.
    Q_INVOKABLE void addSites();
    Q_INVOKABLE void toggle(const QString& use);
    Q_INVOKABLE void save();
    Q_INVOKABLE void remove();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void changed();

private:
    Skill m_skill;
    Actions m_actions;
    QStringList m_apps;
    QStringList m_sites;
    QString m_siteDraft;
};

} // namespace vimsel
