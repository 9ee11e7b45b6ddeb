/*
 * Serves the General settings page: it hands the store's settings to the view as plain values and
 * option lists, and writes edits back. Most getters read the store when called; the microphones,
 * the language ids, the check's status and the login state are held here. A settings setter copies
 * the settings, stops if nothing would change, alters the copy and passes it to setSettings; the
 * store's settingsChanged is forwarded as changed, which refreshes the view. Two coroutines load
 * the languages and check a model, holding the page by QPointer because it can be destroyed while
 * they wait.
 */
#include "settingsui/GeneralPageModel.h"

#include "dictation/KeyCaps.h"
#include "platform/AudioDeviceService.h"
#include "settingsui/AutostartEntry.h"
#include "settingsui/LanguageNames.h"
#include "store/DiagnosticLog.h"
#include "store/Settings.h"
#include "store/Store.h"

#include <algorithm>

namespace vimsel {

namespace {

// One choice for a picker: the value is what the matching setter gets back, the title is what the
// user reads.
QVariantMap option(const QString& value, const QString& title)
{
    return {{QStringLiteral("value"), value}, {QStringLiteral("title"), title}};
}

// The switches of the page, by field name.
bool Settings::*switchField(const QString& name)
{
    // Built once, on the first call. The keys are the names the view uses, so switches() must list
    // the same ones; a new switch needs an entry in both places.
    static const QList<std::pair<QString, bool Settings::*>> fields{
        {QStringLiteral("liveCaptions"), &Settings::liveCaptions},
        {QStringLiteral("duckMedia"), &Settings::duckMedia},
        {QStringLiteral("whisperMode"), &Settings::whisperMode},
        {QStringLiteral("playSounds"), &Settings::playSounds},
        {QStringLiteral("smartSpacing"), &Settings::smartSpacing},
        {QStringLiteral("restoreClipboard"), &Settings::restoreClipboard},
        {QStringLiteral("keepHistory"), &Settings::keepHistory},
    };
    for (const auto& [key, field] : fields) {
        if (key == name)
            return field;
    }
    // An unknown name gives a null member pointer, which setSwitch tests before use. The lookup in
    // switches() uses the result untested, so its names must all be in the table.
    return nullptr;
}

} // namespace

GeneralPageModel::GeneralPageModel(Inputs inputs, QObject* parent) : QObject(parent), m_in(std::move(inputs))
{
    // The store must be set: it is used here and in the getters without a null test. One forwarded
    // signal serves every settings property, so a setter that goes through the store need not emit
    // by itself.
    connect(m_in.store, &Store::settingsChanged, this, &GeneralPageModel::changed);
    m_microphones = m_in.microphones();
    // The audio service is optional. Without it the list comes from the read above and from later
    // calls of refreshMicrophones.
    if (m_in.audio) {
        m_watch = m_in.audio->addWatch(platform::AudioDeviceService::Watched::Devices,
                                       [this] { refreshMicrophones(); });
    }
    m_launchAtLogin = AutostartEntry::isOn(m_in.autostartPath);
    // The function is passed by value, so the coroutine owns its copy and can finish even if the
    // page and its m_in are gone.
    if (hookFilled(bool(m_in.languages), "settingsui: general page model", "languages"))
        loadLanguages(QPointer(this), m_in.languages);
}

// The watch's callback captures this, so it must be removed before the page goes. The audio
// service therefore has to outlive the page. A watch id of 0 counts as no watch.
GeneralPageModel::~GeneralPageModel()
{
    if (m_in.audio && m_watch)
        m_in.audio->removeWatch(m_watch);
}

// Static, with the page passed as a QPointer: after the wait a plain this could point at a
// destroyed page.
QCoro::Task<> GeneralPageModel::loadLanguages(QPointer<GeneralPageModel> self,
                                              std::function<QCoro::Task<QStringList>()> languages)
{
    QStringList found = co_await languages();
    // The page may have been closed during the wait; nothing of it may be touched before this
    // test.
    if (!self)
        co_return;
    const QLocale locale = self->m_in.locale;
    QList<std::pair<QString, QString>> named;
    for (const QString& id : found)
        named.append({LanguageNames::displayName(id, locale), id});
    // Sorts by shown name, and ids with equal names keep the order they came in. QString's <
    // compares code units, not by the rules of a locale, so a name starting with "É" comes after
    // one starting with "Z".
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    self->m_locales.clear();
    for (const auto& entry : named)
        self->m_locales.append(entry.second);
    Q_EMIT self->changed();
}

// Runs from the device watch and from the view. An unchanged list emits nothing, so repeated
// device events don't make the view read its properties again.
void GeneralPageModel::refreshMicrophones()
{
    const QList<AudioDevice> found = m_in.microphones();
    if (found == m_microphones)
        return;
    m_microphones = found;
    Q_EMIT changed();
}

QVariantList GeneralPageModel::microphoneOptions() const
{
    // The empty uid stands for the system default. Choosing it stores an empty microphoneUID, the
    // same way as any device.
    QVariantList options{option(QString(), QStringLiteral("System default"))};
    for (const AudioDevice& device : m_microphones)
        options << option(device.uid, device.name);
    return options;
}

QString GeneralPageModel::microphoneUID() const
{
    return m_in.store->settings().microphoneUID;
}

void GeneralPageModel::setMicrophone(const QString& uid)
{
    Settings settings = m_in.store->settings();
    if (settings.microphoneUID == uid)
        return;
    settings.microphoneUID = uid;
    m_in.store->setSettings(settings);
}

QVariantList GeneralPageModel::languageOptions() const
{
    QVariantList options;
    // Also the lasting state when the languages function is absent or finds nothing. The stored
    // language is offered so that the picker has an entry for the current value.
    if (m_locales.isEmpty()) {
        const QString stored = localeID();
        options << option(stored, LanguageNames::titleOf(stored, m_in.locale));
        return options;
    }
    for (const QString& id : m_locales)
        options << option(id, LanguageNames::titleOf(id, m_in.locale));
    return options;
}

QString GeneralPageModel::localeID() const
{
    return m_in.store->settings().localeID;
}

// The status text itself is the state: empty before any check, the `downloading` text, the `ready`
// text, or an error's text. The cases are tested in that sense, and an empty status falls through
// to the last line.
QString GeneralPageModel::languageDetail() const
{
    // Matches the start of the `downloading` constant in the header. If that wording changes, this
    // prefix and the one in languageWarning must change with it.
    if (m_languageStatus.startsWith(QLatin1String("Downloading")))
        return QStringLiteral("Downloading the ") + LanguageNames::titleOf(localeID(), m_in.locale)
               + QStringLiteral(" speech model\u2026");
    if (languageWarning())
        return QStringLiteral("Couldn't download the model. ") + m_languageStatus;
    if (languageReady())
        return QStringLiteral("The speech model for this language is on this computer.");
    return QStringLiteral("The language the on-device transcriber listens for.");
}

// Whatever is neither empty, ready nor downloading is taken as the error text left by runCheck.
bool GeneralPageModel::languageWarning() const
{
    return !m_languageStatus.isEmpty() && !languageReady() && !m_languageStatus.startsWith(QLatin1String("Downloading"));
}

void GeneralPageModel::setLocale(const QString& id)
{
    Settings settings = m_in.store->settings();
    // Choosing the current language again starts no new check; retryLanguage is the way to repeat
    // one.
    if (settings.localeID == id)
        return;
    settings.localeID = id;
    // Tested first so that a language chosen twice stands in the favourites once.
    if (!settings.favoriteLocaleIDs.contains(id))
        settings.favoriteLocaleIDs.append(id);
    // Stored before the check, because check emits changed and languageDetail then names the
    // language it reads from the store. The other way round it would announce the download of the
    // previous one.
    m_in.store->setSettings(settings);
    check(id);
}

// Goes straight to check with the stored language, past the test for an unchanged id in setLocale.
void GeneralPageModel::retryLanguage()
{
    check(localeID());
}

void GeneralPageModel::check(const QString& id)
{
    // A newer check drops the answer of the one still running.
    const int generation = ++m_generation;
    // Decoded as UTF-8 because the text ends in an ellipsis character, which Latin-1 decoding
    // would garble.
    m_languageStatus = QString::fromUtf8(downloading);
    // Emitted before the coroutine starts. A QCoro task runs at once up to its first real wait, so
    // an immediate answer could otherwise be set before the view heard of the download.
    Q_EMIT changed();
    if (hookFilled(bool(m_in.prepare), "settingsui: general page model", "prepare"))
        runCheck(QPointer(this), m_in.prepare, id, generation);
}

QCoro::Task<> GeneralPageModel::runCheck(QPointer<GeneralPageModel> self,
                                         std::function<QCoro::Task<QString>(QString)> prepare, QString id,
                                         int generation)
{
    const QString error = co_await prepare(id);
    // The pointer is tested first, as m_generation can't be read from a destroyed page. Example:
    // choosing one language starts generation 1 and choosing another starts 2; when the first
    // answer arrives, 1 differs from 2 and it is dropped, so it can't overwrite the newer status.
    if (!self || self->m_generation != generation)
        co_return;
    // An empty answer means success. Any other text is kept as it is, and languageDetail appends
    // it to its own sentence.
    self->m_languageStatus = error.isEmpty() ? QString::fromLatin1(ready) : error;
    Q_EMIT self->changed();
}

QVariantList GeneralPageModel::keyLine() const
{
    return KeyLinePart::toVariant(dictationKeyLineParts(m_in.store->settings()));
}

QVariantList GeneralPageModel::commandKeyLine() const
{
    QList<KeyLinePart> parts;
    for (const QString& cap : commandModeKeyCaps(m_in.store->settings().triggerKey))
        parts << KeyLinePart::key(cap);
    return KeyLinePart::toVariant(parts);
}

QString GeneralPageModel::transcriptionEngine() const
{
    return rawValue(m_in.store->settings().transcriptionEngine);
}

// The values are the enum's raw names, which setTranscriptionEngine turns back with fromRaw.
QVariantList GeneralPageModel::engineOptions() const
{
    return {option(rawValue(TranscriptionEngine::apple), QStringLiteral("On-device")),
            option(rawValue(TranscriptionEngine::cloudWhisper), QStringLiteral("Vimsel Cloud"))};
}

QString GeneralPageModel::engineDetail() const
{
    return spokenLanguageShown() ? QStringLiteral("100+ languages with auto-detect, even mixed in one sentence.")
                                 : QStringLiteral("Free, private and instant. Choose one language.");
}

// Also picks the wording of engineDetail, so the detail line and the spoken language picker follow
// the same test.
bool GeneralPageModel::spokenLanguageShown() const
{
    return m_in.store->settings().transcriptionEngine == TranscriptionEngine::cloudWhisper;
}

QVariantList GeneralPageModel::spokenLanguageOptions() const
{
    // The empty code stands for auto-detection and is stored as such by setWhisperLanguage.
    QVariantList options{option(QString(), QStringLiteral("Auto-detect"))};
    for (const auto& [code, name] : LanguageNames::spokenLanguages())
        options << option(code, name);
    return options;
}

QString GeneralPageModel::whisperLanguage() const
{
    return m_in.store->settings().whisperLanguage;
}

void GeneralPageModel::setTranscriptionEngine(const QString& engine)
{
    const std::optional<TranscriptionEngine> value = fromRaw<TranscriptionEngine>(engine);
    Settings settings = m_in.store->settings();
    // The empty optional is tested first, so *value is read only when the name was known. An
    // unknown name leaves the settings untouched.
    if (!value || settings.transcriptionEngine == *value)
        return;
    settings.transcriptionEngine = *value;
    m_in.store->setSettings(settings);
}

void GeneralPageModel::setWhisperLanguage(const QString& code)
{
    Settings settings = m_in.store->settings();
    if (settings.whisperLanguage == code)
        return;
    settings.whisperLanguage = code;
    m_in.store->setSettings(settings);
}

// Keeps the order of m_in.engines. That list is set at construction, which is why the property can
// be CONSTANT.
QVariantList GeneralPageModel::cleanupOptions() const
{
    QVariantList options;
    for (CleanupEngineKind engine : m_in.engines)
        options << option(rawValue(engine), title(engine));
    return options;
}

QVariantList GeneralPageModel::commandOptions() const
{
    QVariantList options;
    for (CleanupEngineKind engine : m_in.engines) {
        // Basic cleanup is not offered for commands, so this list can be shorter than the one for
        // cleanup.
        if (engine != CleanupEngineKind::basic)
            options << option(rawValue(engine), title(engine));
    }
    return options;
}

QString GeneralPageModel::cleanupEngine() const
{
    return rawValue(m_in.store->settings().cleanupEngine);
}

QString GeneralPageModel::commandEngine() const
{
    return rawValue(m_in.store->settings().commandEngine);
}

QString GeneralPageModel::cleanupDetail() const
{
    switch (m_in.store->settings().cleanupEngine) {
    case CleanupEngineKind::apple:
        return QStringLiteral("Fastest, free, and nothing leaves this computer.");
    case CleanupEngineKind::basic:
        return QStringLiteral("Removes filler words and fixes spacing only.");
    case CleanupEngineKind::vimsel:
        // Leaves the switch for the return below, so the function has a return on every path. With
        // no default case, a compiler can warn when a new kind is not handled.
        break;
    }
    return QStringLiteral("Vimsel's hosted AI tidies your words and follows your style.");
}

void GeneralPageModel::setCleanupEngine(const QString& engine)
{
    const std::optional<CleanupEngineKind> value = fromRaw<CleanupEngineKind>(engine);
    Settings settings = m_in.store->settings();
    if (!value || settings.cleanupEngine == *value)
        return;
    settings.cleanupEngine = *value;
    m_in.store->setSettings(settings);
}

void GeneralPageModel::setCommandEngine(const QString& engine)
{
    const std::optional<CleanupEngineKind> value = fromRaw<CleanupEngineKind>(engine);
    Settings settings = m_in.store->settings();
    if (!value || settings.commandEngine == *value)
        return;
    settings.commandEngine = *value;
    m_in.store->setSettings(settings);
}

QVariantMap GeneralPageModel::switches() const
{
    const Settings& s = m_in.store->settings();
    QVariantMap map;
    for (const char* name :
         {"liveCaptions", "duckMedia", "whisperMode", "playSounds", "smartSpacing", "restoreClipboard", "keepHistory"})
        map.insert(QLatin1String(name), s.*switchField(QLatin1String(name)));
    return map;
}

void GeneralPageModel::setSwitch(const QString& name, bool on)
{
    bool Settings::*field = switchField(name);
    Settings settings = m_in.store->settings();
    // The null test must come first, since using a null member pointer is undefined. An unknown
    // name is ignored.
    if (!field || settings.*field == on)
        return;
    settings.*field = on;
    m_in.store->setSettings(settings);
}

void GeneralPageModel::setLaunchAtLogin(bool on)
{
    // The result is kept for loginFailed, and the next successful call clears it.
    m_loginFailed = !AutostartEntry::set(m_in.autostartPath, on, m_in.autostartContents);
    // The switch shows what the folder really holds.
    m_launchAtLogin = AutostartEntry::isOn(m_in.autostartPath);
    // Emitted by hand, as the autostart entry is not part of the store and no settingsChanged
    // follows.
    Q_EMIT changed();
}

void GeneralPageModel::openShortcuts()
{
    if (hookFilled(bool(m_in.showSettings), "settingsui: general page model", "show settings"))
        m_in.showSettings(SettingsNavigation::Tab::shortcuts);
}

} // namespace vimsel
