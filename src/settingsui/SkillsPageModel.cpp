/*
 * Runs a settings page that lists skills and lets the user create, edit, import, export, share and
 * delete them. The list is worked out from the store's settings on each request; the page itself
 * keeps just the filter, the draft idea, the open editor and the library section. A new, imported
 * or AI-drafted skill first opens in the editor and reaches the settings when its onSave calls
 * save(). Changes are made on a copy of the settings and handed to the store, whose
 * settingsChanged signal is passed on as changed().
 */
#include "settingsui/SkillsPageModel.h"

#include "cloud/CloudService.h"
#include "connectors/BuiltInSkills.h"
#include "connectors/api/SkillResearch.h"
#include "kit/Graphemes.h"
#include "kit/LongText.h"
#include "kit/TextTrim.h"
#include "kit/SettingsKit.h"
#include "settingsui/CloudSkillsSection.h"
#include "settingsui/ListText.h"
#include "settingsui/SkillDraftReply.h"
#include "store/DiagnosticLog.h"
#include "store/SafeFileReader.h"
#include "store/SafeFileWriter.h"
#include "store/Store.h"

#include <QDir>
#include <QStandardPaths>
#include <QUuid>

namespace vimsel {

namespace {

// Counted in graphemes, so an accented letter or a joined emoji is one.
constexpr qsizetype ideaMinimum = 6;
constexpr qsizetype shownTags = 2;

QStringList previews(const QStringList& texts)
{
    QStringList out;
    for (const QString& text : texts)
        out << LongText::preview(text);
    return out;
}
// An exported file is an ordinary document: its owner may write it, others may read it.
constexpr unsigned exportMode = 0644;

// The form of the ids handed to QML. QUuid reads it back without braces and in either case, so the
// methods taking an id can parse it directly.
QString idText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

// The agent is looked for once, here, and canResearch() uses that answer from then on. An empty
// hook counts as not found.
SkillsPageModel::SkillsPageModel(Inputs inputs, QObject* parent)
    : QObject(parent)
    , m_in(std::move(inputs))
    , m_agentFound(m_in.agentFound && m_in.agentFound())
{
    connect(m_in.store, &Store::settingsChanged, this, &SkillsPageModel::changed);
    // Signing in or out decides whether the library section exists, so that is settled before QML
    // is told to read again.
    connect(m_in.cloud, &CloudService::accountChanged, this, [this] {
        showLibrary();
        Q_EMIT changed();
    });
    showLibrary();
}

SkillsPageModel::~SkillsPageModel() = default;

void SkillsPageModel::setFilter(const QString& filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    showLibrary();
    Q_EMIT changed();
}

QVariantList SkillsPageModel::filterOptions()
{
    return {QVariantMap{{"value", QStringLiteral("all")}, {"title", QStringLiteral("All")}},
            QVariantMap{{"value", QStringLiteral("library")}, {"title", QStringLiteral("From the library")}},
            QVariantMap{{"value", QStringLiteral("mine")}, {"title", QStringLiteral("My skills")}}};
}

// Brings the library section in line with the sign-in state and the filter. If it is already as
// wanted nothing happens, so going from "all" to "library" keeps the loaded section. deleteLater()
// leaves the old one alive until control is back in the event loop, as QML may still be using it.
void SkillsPageModel::showLibrary()
{
    const bool shown = signedIn() && m_filter != QLatin1String("mine");
    if (shown == bool(m_library))
        return;
    if (m_library) {
        m_library->deleteLater();
        m_library = nullptr;
        return;
    }
    // A new section for every showing, which fetches anew.
    m_library = new CloudSkillsSection(*m_in.store, *m_in.cloud, this);
    m_library->load();
}

// "all" returns the list whole, "mine" keeps the user's own skills, and any other filter value
// keeps the built-in ones.
QList<Skill> SkillsPageModel::listed() const
{
    QList<Skill> skills = BuiltInSkills::all(m_in.store->settings());
    if (m_filter == QLatin1String("all"))
        return skills;
    const bool builtIn = m_filter != QLatin1String("mine");
    skills.removeIf([builtIn](const Skill& skill) { return skill.builtIn != builtIn; });
    return skills;
}

QString SkillsPageModel::tagText(const Skill& skill)
{
    QStringList titles = ListText::skillUseTitles(skill.uses);
    // Sorted by title, so the text doesn't depend on the order in which the set yields its uses.
    titles.sort();
    const QString uses = titles.join(QStringLiteral(", "));
    if (skill.apps.isEmpty() && skill.sites.isEmpty())
        return QStringLiteral("Everywhere · ") + uses;
    // The leading dot sets the uses off from the app and site tags that rows() supplies for such a
    // skill.
    return QStringLiteral("· ") + uses;
}

QVariantList SkillsPageModel::rows() const
{
    QVariantList rows;
    for (const Skill& skill : listed()) {
        QVariantList apps;
        // A skill for five apps shows its first two. The id stays whole while the name beside it
        // is shortened for display.
        for (const QString& app : skill.apps.mid(0, shownTags))
            apps << QVariantMap{{"id", app}, {"name", LongText::preview(SettingsKit::appDisplayName(app))}};
        rows << QVariantMap{{"id", idText(skill.id)},
                            {"name", LongText::preview(skill.name)},
                            {"summary", LongText::preview(skill.summary)},
                            {"builtIn", skill.builtIn},
                            {"enabled", skill.enabled},
                            {"apps", apps},
                            {"sites", previews(skill.sites.mid(0, shownTags))},
                            {"tagText", tagText(skill)}};
    }
    return rows;
}

// Counts the whole list whatever the filter: with 12 skills of which 9 are enabled it reads "9 on,
// 3 off".
QString SkillsPageModel::groupTitle() const
{
    const QList<Skill> skills = BuiltInSkills::all(m_in.store->settings());
    const auto on = std::count_if(skills.cbegin(), skills.cend(), [](const Skill& skill) { return skill.enabled; });
    return QStringLiteral("Your skills · %1 on, %2 off").arg(on).arg(skills.size() - on);
}

void SkillsPageModel::setDraftIdea(const QString& idea)
{
    if (idea == m_draftIdea)
        return;
    m_draftIdea = idea;
    Q_EMIT changed();
}

// Asks whether a token is stored, not whether the service still accepts it.
bool SkillsPageModel::signedIn() const
{
    return m_in.cloud->storedToken().has_value();
}

// A short idea is reported before a missing sign-in, so one hint shows at a time. An empty field
// gets no complaint about its length.
QString SkillsPageModel::hint() const
{
    if (!m_draftIdea.isEmpty() && Graphemes::count(trimmedSpaces(m_draftIdea)) < ideaMinimum)
        return QStringLiteral("Draft it needs six letters or more.");
    if (!signedIn())
        return QStringLiteral("Sign in to Vimsel under Account to draft skills.");
    return {};
}

// One draft runs at a time: m_drafting stays set until runDraft() has its answer.
bool SkillsPageModel::canDraft() const
{
    return !m_drafting && Graphemes::count(m_draftIdea) >= ideaMinimum && signedIn();
}

// A running draft doesn't hold research back; the agent must have been found when the page was
// made.
bool SkillsPageModel::canResearch() const
{
    return Graphemes::count(m_draftIdea) >= ideaMinimum && signedIn() && m_agentFound;
}

// Searches built-in and own skills alike. Text that is no UUID parses to the null one, so it finds
// nothing unless a skill has a null id.
std::optional<Skill> SkillsPageModel::inForce(const QString& id) const
{
    const QUuid uuid(id);
    for (const Skill& skill : BuiltInSkills::all(m_in.store->settings())) {
        if (skill.id == uuid)
            return skill;
    }
    return std::nullopt;
}

// Replaces an editor that is already open, dropping its unsaved edits. The callbacks may capture
// this page because the editor is its child and goes with it.
void SkillsPageModel::openEditor(Skill skill)
{
    if (m_editor)
        m_editor->deleteLater();
    SkillEditorModel::Actions actions;
    // Copied now because the skill is moved into the editor below, while onDelete needs the id
    // later.
    const QUuid id = skill.id;
    actions.onSave = [this](const Skill& edited) { save(edited); };
    actions.onDelete = [this, id] { deleteSkill(idText(id)); };
    actions.onCancel = [this] { closeEditor(); };
    actions.appChoices = m_in.appChoices;
    m_editor = new SkillEditorModel(std::move(skill), std::move(actions), this);
    Q_EMIT editorChanged();
}

void SkillsPageModel::closeEditor()
{
    if (!m_editor)
        return;
    // The sheet may be calling in from the editor itself.
    m_editor->deleteLater();
    // Cleared before the signal, so whoever reads the editor in response finds none.
    m_editor = nullptr;
    Q_EMIT editorChanged();
}

void SkillsPageModel::createSkill()
{
    Skill skill;
    // The name stays empty, which makes the editor title itself as new and hide its delete button.
    skill.uses = {Skill::Use::talk, Skill::Use::agent};
    openEditor(std::move(skill));
}

void SkillsPageModel::edit(const QString& id)
{
    if (const std::optional<Skill> skill = inForce(id))
        openEditor(*skill);
}

// Puts the edited skill at the front of the user's own, in place of any with the same id or name.
// `skill` refers to the editor's own copy, so the editor has to stay alive throughout; closing it
// comes last and only schedules its deletion.
void SkillsPageModel::save(const Skill& skill)
{
    Settings settings = m_in.store->settings();
    settings.skills.removeIf(
        [&skill](const Skill& stored) { return stored.id == skill.id || stored.name == skill.name; });
    m_in.store->setSettings(settings);
    Skill own = skill;
    // A built-in's copy needs an id of its own: renamed, it stands beside
    // the built-in it came from.
    if (own.builtIn)
        own.id = QUuid::createUuid();
    own.builtIn = false;
    settings.skills.prepend(own);
    m_in.store->setSettings(settings);
    closeEditor();
}

// Removes from the user's own skills. A built-in isn't stored there, so its id matches nothing and
// the list stays as it was. An open editor closes in either case.
void SkillsPageModel::deleteSkill(const QString& id)
{
    const QUuid uuid(id);
    Settings settings = m_in.store->settings();
    settings.skills.removeIf([&uuid](const Skill& skill) { return skill.id == uuid; });
    m_in.store->setSettings(settings);
    closeEditor();
}

// An own skill carries its switch in its stored entry. A built-in has no entry there, so its state
// goes into builtInSkillState under its name.
void SkillsPageModel::setEnabled(const QString& id, bool on)
{
    const QUuid uuid(id);
    Settings settings = m_in.store->settings();
    for (Skill& skill : settings.skills) {
        if (skill.id == uuid) {
            skill.enabled = on;
            m_in.store->setSettings(settings);
            return;
        }
    }
    const std::optional<Skill> builtIn = inForce(id);
    if (!builtIn)
        return;
    settings.builtInSkillState.insert(builtIn->name, on);
    m_in.store->setSettings(settings);
}

void SkillsPageModel::importFile(const QUrl& file)
{
    const SafeFileReader::Result read = SafeFileReader::read(file.toLocalFile(), importLimit);
    // fromUtf8() would quietly put replacement characters in place of bad bytes, so text that
    // isn't valid UTF-8 is turned away before parsing.
    if (!read.isRead() || !read.bytes.isValidUtf8()) {
        diagnosticLog(QStringLiteral("skills: import skipped: ")
                      + (read.isRead() ? QStringLiteral("not UTF-8 text") : read.reason));
        return;
    }
    // Opens in the editor for the user to look over; nothing is stored until they save.
    if (std::optional<Skill> skill = Skill::parse(QString::fromUtf8(read.bytes)))
        openEditor(std::move(*skill));
}

// A slash would be read as a folder separator: "CI/CD" becomes "CI-CD.md".
QString SkillsPageModel::exportFileName(const QString& name)
{
    return QString(name).replace(u'/', u'-') + QStringLiteral(".md");
}

// An id that matches no skill gives an empty URL. The home folder stands in when there is no
// Documents folder.
QUrl SkillsPageModel::exportProposal(const QString& id) const
{
    const std::optional<Skill> skill = inForce(id);
    if (!skill)
        return {};
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QDir(folder).exists())
        folder = QDir::homePath();
    return QUrl::fromLocalFile(QDir(folder).filePath(exportFileName(skill->name)));
}

bool SkillsPageModel::exportTo(const QString& id, const QUrl& file)
{
    const std::optional<Skill> skill = inForce(id);
    if (!skill)
        return false;
    QString error;
    if (SafeFileWriter::write(file.toLocalFile(), skill->markdown().toUtf8(), exportMode, &error))
        return true;
    diagnosticLog(QStringLiteral("skills: export failed: ") + error);
    return false;
}

bool SkillsPageModel::share(const QString& id)
{
    const std::optional<Skill> skill = inForce(id);
    // Checked from left to right, so the hook is called only when it is set and the skill exists.
    return skill && m_in.share && m_in.share(*skill);
}

void SkillsPageModel::draft()
{
    if (!canDraft())
        return;
    // Set before the coroutine starts: a QCoro task runs at once up to its first wait and, without
    // a token, can finish inside this call. Setting the flag afterwards would leave it on for
    // good.
    m_drafting = true;
    Q_EMIT changed();
    runDraft(this, m_in.cloud, m_draftIdea);
}

// Takes its arguments by value, so they live in the coroutine's own frame while it waits. Text
// typed meanwhile doesn't alter the request, and the QPointers turn null if their objects are
// destroyed.
QCoro::Task<> SkillsPageModel::runDraft(QPointer<SkillsPageModel> self, QPointer<CloudService> cloud, QString idea)
{
    std::optional<Skill> skill;
    if (cloud && cloud->storedToken()) {
        CompletionRequest request;
        request.kind = QStringLiteral("ask");
        request.system = SkillDraftReply::systemPrompt();
        request.prompt = idea;
        request.maxTokens = SkillDraftReply::maxTokens;
        const CloudResult<QString> reply = co_await cloud->complete(std::move(request));
        if (reply)
            skill = SkillDraftReply::read(*reply);
    }
    // The page may have gone during the wait, so nothing of it is touched before this test.
    if (!self)
        co_return;
    // When the request fails or the reply can't be read, the idea stays in its field for another
    // try.
    if (skill) {
        self->m_draftIdea.clear();
        self->openEditor(std::move(*skill));
    }
    // Cleared on success and failure alike, or canDraft() would stay false.
    self->m_drafting = false;
    Q_EMIT self->changed();
}

void SkillsPageModel::research()
{
    // The idea is handed over in this condition and cleared below only if the research accepted
    // it.
    if (!canResearch() || !m_in.research || !m_in.research->research(m_draftIdea))
        return;
    m_draftIdea.clear();
    Q_EMIT changed();
}

} // namespace vimsel
