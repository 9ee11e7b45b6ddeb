/*
 * Presents the custom modes in the settings as cards and writes the user's changes back. A change
 * copies the settings, alters the copy and hands it to the store, so the cards are never edited
 * directly. They are rebuilt by sync() when the store emits settingsChanged, while the options,
 * the selection and the lines are worked out from the store's settings on each call. Modes are
 * named by their id as text, which the editing methods parse back into a QUuid.
 */
#include "settingsui/ModesPageModel.h"

#include "kit/LongText.h"
#include "settingsui/RunningAppChoices.h"
#include "store/Settings.h"
#include "store/Store.h"

namespace vimsel {

namespace {

// Null when no mode is forced, when the forced one is disabled and when the id matches no mode, as
// after a deletion. The result points into the given settings, so it must not be used after they
// change or go away.
const CustomMode* forcedMode(const Settings& settings)
{
    if (!settings.forcedModeID)
        return nullptr;
    for (const CustomMode& mode : settings.customModes) {
        if (mode.enabled && mode.id == *settings.forcedModeID)
            return &mode;
    }
    return nullptr;
}

// QUuid also parses the form without braces, so an id given out here compares equal when it comes
// back as text.
QString idText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces);
}

} // namespace

ModesPageModel::ModesPageModel(Store* store, platform::WindowList* windows, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_windows(windows)
{
    connect(m_store, &Store::settingsChanged, this, &ModesPageModel::sync);
    // Fills the cards for the settings that are already there, without waiting for a first change.
    sync();
}

void ModesPageModel::sync()
{
    QList<QVariantMap> cards;
    for (const CustomMode& mode : m_store->settings().customModes) {
        cards << QVariantMap{{QStringLiteral("id"), idText(mode.id)},
                             {QStringLiteral("name"), mode.name},
                             {QStringLiteral("instructions"), mode.instructions},
                             {QStringLiteral("enabled"), mode.enabled},
                             {QStringLiteral("bundleIDs"), mode.bundleIDs}};
    }
    m_modes.sync(cards);
    Q_EMIT changed();
}

QVariantList ModesPageModel::activeOptions() const
{
    // The empty value stands for automatic: activeSelection() returns it when no id is stored, and
    // setActive() turns it back into no id.
    QVariantList options{
        QVariantMap{{QStringLiteral("value"), QString()}, {QStringLiteral("title"), QStringLiteral("Automatic (by app)")}}};
    for (const CustomMode& mode : m_store->settings().customModes) {
        // A disabled mode can't be picked, in line with forcedMode(), which passes over it.
        if (mode.enabled)
            options << QVariantMap{{QStringLiteral("value"), idText(mode.id)},
                                   {QStringLiteral("title"), QStringLiteral("Always: ") + LongText::preview(mode.name)}};
    }
    return options;
}

QString ModesPageModel::activeSelection() const
{
    const std::optional<QUuid>& forcedID = m_store->settings().forcedModeID;
    return forcedID ? idText(*forcedID) : QString();
}

bool ModesPageModel::forced() const
{
    return forcedMode(m_store->settings()) != nullptr;
}

QString ModesPageModel::forcedLine() const
{
    const CustomMode* mode = forcedMode(m_store->settings());
    return mode ? QStringLiteral("Always using ") + LongText::preview(mode->name) + QStringLiteral(", in every app.") : QString();
}

bool ModesPageModel::empty() const
{
    return m_store->settings().customModes.isEmpty();
}

QVariantList ModesPageModel::appChoices(const QString& modeID) const
{
    if (!m_windows)
        return {};
    // Collects the apps the mode already has; an id that matches no mode leaves the list empty.
    QStringList held;
    for (const CustomMode& mode : m_store->settings().customModes) {
        if (mode.id == QUuid(modeID))
            held += mode.bundleIDs;
    }
    return appChoicesVariant(runningAppChoices(*m_windows, held));
}

void ModesPageModel::newMode()
{
    CustomMode mode;
    mode.name = QStringLiteral("New mode");
    mode.enabled = true;
    Settings settings = m_store->settings();
    settings.customModes.append(mode);
    m_store->setSettings(settings);
}

void ModesPageModel::deleteMode(const QString& id)
{
    Settings settings = m_store->settings();
    // removeIf returns the number removed, so an unknown id saves nothing.
    if (settings.customModes.removeIf([uuid = QUuid(id)](const CustomMode& mode) { return mode.id == uuid; }))
        m_store->setSettings(settings);
}

void ModesPageModel::setActive(const QString& value)
{
    Settings settings = m_store->settings();
    const std::optional<QUuid> forcedID = value.isEmpty() ? std::nullopt : std::optional<QUuid>(QUuid(value));
    // Picking the current choice again saves nothing.
    if (settings.forcedModeID == forcedID)
        return;
    settings.forcedModeID = forcedID;
    m_store->setSettings(settings);
}

void ModesPageModel::backToAutomatic()
{
    setActive(QString());
}

// The shared path of the edits to a single mode. The edit runs on a copy of the settings, and
// comparing the mode before and after decides whether to save, so renaming a mode to the name it
// has, or giving an unknown id, leaves the store alone.
template <typename Edit>
void ModesPageModel::editMode(const QString& id, Edit edit)
{
    Settings settings = m_store->settings();
    bool edited = false;
    for (CustomMode& mode : settings.customModes) {
        if (mode.id != QUuid(id))
            continue;
        // Copied before the edit, which changes the mode in place and would leave nothing to
        // compare with.
        const CustomMode before = mode;
        edit(mode);
        edited = edited || mode != before;
    }
    if (edited)
        m_store->setSettings(settings);
}

void ModesPageModel::rename(const QString& id, const QString& name)
{
    editMode(id, [&name](CustomMode& mode) { mode.name = name; });
}

void ModesPageModel::setEnabled(const QString& id, bool enabled)
{
    editMode(id, [enabled](CustomMode& mode) { mode.enabled = enabled; });
}

void ModesPageModel::setInstructions(const QString& id, const QString& instructions)
{
    editMode(id, [&instructions](CustomMode& mode) { mode.instructions = instructions; });
}

void ModesPageModel::addApp(const QString& id, const QString& appID)
{
    if (appID.isEmpty())
        return;
    editMode(id, [&appID](CustomMode& mode) { mode.bundleIDs.append(appID); });
}

void ModesPageModel::removeApp(const QString& id, const QString& appID)
{
    // Takes out each occurrence of the app. If it isn't in the list, the mode stays equal to its
    // copy and editMode() saves nothing.
    editMode(id, [&appID](CustomMode& mode) { mode.bundleIDs.removeAll(appID); });
}

} // namespace vimsel
