/*
 * Backs an editing form with a private copy of a skill. Name, summary, instructions and uses are
 * changed in m_skill itself, while apps and sites live in lists of their own until save() copies
 * them in. Edits emit changed(), on which the form reads its values again. Saving, deleting and
 * cancelling are left to the owner's callbacks, each checked with hookFilled() before it is
 * called.
 */
#include "settingsui/SkillEditorModel.h"

#include "kit/OutsideText.h"
#include "kit/TextTrim.h"
#include "settingsui/ListText.h"
#include "store/DiagnosticLog.h"
#include "store/EnumCoding.h"

#include <QUuid>

namespace vimsel {

// The lists copy from m_skill because the parameter has been moved from by then. This relies on
// m_skill being declared before them, as members are initialised in that order.
SkillEditorModel::SkillEditorModel(Skill skill, Actions actions, QObject* parent)
    : QObject(parent)
    , m_skill(std::move(skill))
    , m_actions(std::move(actions))
    , m_apps(m_skill.apps)
    , m_sites(m_skill.sites)
{
}

QString SkillEditorModel::id() const
{
    return m_skill.id.toString(QUuid::WithoutBraces).toUpper();
}

// Goes by the name as it stands now, so a new skill's title changes with the first character
// typed.
QString SkillEditorModel::title() const
{
    return m_skill.name.isEmpty() ? QStringLiteral("New skill.") : QStringLiteral("Edit skill.");
}

// Equal text returns early in this and the other setters, so a form field that writes back what it
// was just given causes no further signal.
void SkillEditorModel::setName(const QString& name)
{
    if (name == m_skill.name)
        return;
    m_skill.name = name;
    Q_EMIT changed();
}

void SkillEditorModel::setSummary(const QString& summary)
{
    if (summary == m_skill.summary)
        return;
    m_skill.summary = summary;
    Q_EMIT changed();
}

void SkillEditorModel::setInstructions(const QString& instructions)
{
    if (instructions == m_skill.instructions)
        return;
    m_skill.instructions = instructions;
    Q_EMIT changed();
}

void SkillEditorModel::setSiteDraft(const QString& draft)
{
    if (draft == m_siteDraft)
        return;
    m_siteDraft = draft;
    Q_EMIT changed();
}

QVariantList SkillEditorModel::useBoxes() const
{
    QVariantList boxes;
    for (const Skill::Use use : {Skill::Use::talk, Skill::Use::agent, Skill::Use::dictation}) {
        boxes << QVariantMap{{"use", rawValue(use)},
                             {"title", ListText::skillUseTitles({use}).value(0)},
                             {"on", m_skill.uses.contains(use)}};
    }
    return boxes;
}

// A name made up of spaces counts as empty.
bool SkillEditorModel::canSave() const
{
    return !trimmedSpaces(m_skill.name).isEmpty() && !m_skill.instructions.isEmpty() && !m_skill.uses.isEmpty();
}

bool SkillEditorModel::showsDelete() const
{
    return !m_skill.builtIn && !m_skill.name.isEmpty();
}

QString SkillEditorModel::deleteTitle() const
{
    return QStringLiteral("Delete the skill “") + OutsideText::isolated(m_skill.name) + QStringLiteral("”?");
}

QVariantList SkillEditorModel::appChoices() const
{
    QVariantList list;
    if (!hookFilled(bool(m_actions.appChoices), "settingsui: skill editor model", "app choices"))
        return list;
    // The apps already listed are passed as exclusions, so the menu doesn't offer them again.
    for (const AppChoice& choice : m_actions.appChoices(QSet<QString>(m_apps.cbegin(), m_apps.cend())))
        list << QVariantMap{{"id", choice.id}, {"name", choice.name}};
    return list;
}

void SkillEditorModel::addApp(const QString& id)
{
    if (id.isEmpty())
        return;
    m_apps << id;
    Q_EMIT changed();
}

void SkillEditorModel::removeApp(const QString& id)
{
    if (m_apps.removeAll(id) > 0)
        Q_EMIT changed();
}

void SkillEditorModel::removeSite(const QString& site)
{
    if (m_sites.removeAll(site) > 0)
        Q_EMIT changed();
}

void SkillEditorModel::addSites()
{
    const QString draft = m_siteDraft.toLower();
    m_siteDraft.clear();
    for (QString piece : ListText::splitListItems(draft)) {
        if (piece.startsWith(QLatin1String("https://")))
            piece.remove(0, 8);
        if (piece.startsWith(QLatin1String("http://")))
            piece.remove(0, 7);
        const QString host = piece.split(u'/', Qt::SkipEmptyParts).value(0);
        if (!host.isEmpty() && !m_sites.contains(host))
            m_sites << host;
    }
    Q_EMIT changed();
}

void SkillEditorModel::toggle(const QString& use)
{
    const std::optional<Skill::Use> known = fromRaw<Skill::Use>(use);
    if (!known)
        return;
    // remove() tells whether the use was there, so one that was on goes off and one that was off
    // is inserted.
    if (!m_skill.uses.remove(*known))
        m_skill.uses.insert(*known);
    Q_EMIT changed();
}

void SkillEditorModel::save()
{
    // Takes in a site typed but not yet added, which would otherwise be missing from the saved
    // skill.
    addSites();
    if (!canSave())
        return;
    m_skill.apps = m_apps;
    m_skill.sites = m_sites;
    // Comes last because the owner may close the editor from inside this call.
    if (hookFilled(bool(m_actions.onSave), "settingsui: skill editor model", "on save"))
        m_actions.onSave(m_skill);
}

void SkillEditorModel::remove()
{
    if (hookFilled(bool(m_actions.onDelete), "settingsui: skill editor model", "on delete"))
        m_actions.onDelete();
}

void SkillEditorModel::cancel()
{
    if (hookFilled(bool(m_actions.onCancel), "settingsui: skill editor model", "on cancel"))
        m_actions.onCancel();
}

} // namespace vimsel
