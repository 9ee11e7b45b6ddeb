/*
 * Builds the list of system permissions that agents inherit, and turns a button press on a row
 * into the matching system request. Rows are never stored: rows() asks the access object afresh,
 * and poll() boils the result down to a signature and emits rowsChanged only when that string
 * differs from the last one. A press goes through request(), which redraws without comparing and
 * then polls. The one piece of state laid over the system's answers is m_grantedNow, which shows a
 * keyring just unlocked here as allowed before the access object reports it.
 */
#include "settingsui/AgentReachModel.h"

#include "settingsui/api/SetupAccess.h"
#include "store/DiagnosticLog.h"

#include <QDir>
#include <QPointer>
#include <QVariantMap>

namespace vimsel {

AgentReachModel::AgentReachModel(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    // The model also works without an access object; it then gets no change notices. The callback
    // holds a QPointer, so a notice that arrives after the model is gone does nothing.
    if (hookFilled(bool(m_services.access), "settingsui: agent reach model", "access")) {
        m_watch = m_services.access->watch([self = QPointer<AgentReachModel>(this)] {
            if (self)
                self->poll();
        });
    }
}

// With no access object both folders count as refused and the other checks come out false, so the
// page still shows a full list. A missing folder is not listable either, so it has granted false
// and missing true together.
QList<AgentReachModel::Row> AgentReachModel::rows() const
{
    SetupAccess* access = m_services.access;
    const bool speech = access && access->speechModel();
    using Reach = SetupAccess::FolderReach;
    const Reach folders = access ? access->folders() : Reach::refused;
    const Reach pictures = access ? access->pictures() : Reach::refused;
    return {
        {QStringLiteral("files"), QStringLiteral("Desktop, Documents and Downloads"),
         QStringLiteral("Read files you mention and save results there"), folders == Reach::listable, false,
         folders == Reach::missing},
        {QStringLiteral("calendar"), QStringLiteral("Calendars"),
         QStringLiteral("Meeting countdowns, the morning brief, adding events"),
         access && access->calendars(), false},
        {QStringLiteral("photos"), QStringLiteral("Pictures"), QStringLiteral("Use pictures you name in a task"),
         pictures == Reach::listable, false, pictures == Reach::missing},
        {QStringLiteral("screen"), QStringLiteral("Screen and System Audio Recording"),
         QStringLiteral("See your screen when you ask; meeting audio"), access && access->screenAndAudio(), false},
        {QStringLiteral("accessibility"), QStringLiteral("Accessibility"),
         QStringLiteral("Find buttons, type for you, the agent's clicks"), access && access->accessibility(), false},
        {QStringLiteral("keyring"), QStringLiteral("Keyring"), QStringLiteral("Connector tokens and your sign-in, for jobs"),
         // Unlocked by this section, while the keyring's answer still lags.
         m_grantedNow.contains(QStringLiteral("keyring")) || (access && access->keyringUnlocked() == true), false},
        {QStringLiteral("speech"), QStringLiteral("Speech Recognition"),
         speech ? QStringLiteral("Turn what you say into text on this computer")
                : QStringLiteral("Choose your dictation language under General so Vimsel has the on-device model "
                                 "for it"),
         speech, false},
    };
}

// Joins the state of the rows in list order: an allowed row adds "truefalse", a folder that is not
// there adds "falsefalsemissing". The texts are left out. The only one that varies, the speech
// detail, follows the same bool as that row's granted value, so its change still shows.
QString AgentReachModel::signature(const QList<Row>& rows)
{
    QString text;
    for (const Row& row : rows) {
        text += !row.granted ? QStringLiteral("-") : (*row.granted ? QStringLiteral("true") : QStringLiteral("false"));
        text += row.unasked ? QStringLiteral("true") : QStringLiteral("false");
        text += row.missing ? QStringLiteral("missing") : QString();
    }
    return text;
}

QString AgentReachModel::badge(const Row& row)
{
    // Missing must be tested first: such a row also has granted false and would otherwise read
    // "Not allowed". tone() keeps the same order so that colour and words agree.
    if (row.missing)
        return QStringLiteral("No such folder yet");
    if (!row.granted)
        return QStringLiteral("Asked per app");
    if (*row.granted)
        return QStringLiteral("Allowed");
    return row.unasked ? QStringLiteral("Not asked") : QStringLiteral("Not allowed");
}

QString AgentReachModel::tone(const Row& row)
{
    if (row.missing)
        return QStringLiteral("grey");
    if (!row.granted)
        return QStringLiteral("sky");
    if (*row.granted)
        return QStringLiteral("mint");
    return row.unasked ? QStringLiteral("grey") : QStringLiteral("peach");
}

// The details in rows() carry no full stop, since one is added to each here.
QVariantList AgentReachModel::rowList() const
{
    QVariantList list;
    for (const Row& row : rows())
        list << QVariantMap{{QStringLiteral("id"), row.id},
                            {QStringLiteral("title"), row.title},
                            {QStringLiteral("detail"), row.detail + QLatin1Char('.')},
                            {QStringLiteral("badge"), badge(row)},
                            {QStringLiteral("tone"), tone(row)},
                            {QStringLiteral("button"), button(row)}};
    return list;
}

void AgentReachModel::redraw()
{
    ++m_refresh;
    Q_EMIT rowsChanged();
}

// Compares twice: at once with what the access object knows now, and again when its refresh calls
// back.
void AgentReachModel::poll()
{
    const auto compare = [this] {
        const QString seen = signature(rows());
        if (seen == m_lastSeen)
            return;
        // Stored before the signal goes out, so a listener that polls again finds equal signatures
        // and the calls end there. The string starts empty, so the first poll redraws.
        m_lastSeen = seen;
        redraw();
    };
    compare();
    if (SetupAccess* access = m_services.access) {
        QPointer<AgentReachModel> self(this);
        access->refresh([self, compare] {
            if (self)
                compare();
        });
    }
}

void AgentReachModel::press(const QString& id)
{
    const QList<Row> current = rows();
    const auto row = std::find_if(current.begin(), current.end(), [&id](const Row& each) { return each.id == id; });
    if (row == current.end())
        return;
    // Pressing "Change" on the keyring drops the local grant, so the row goes back to what the
    // access object reports. The row copied above still says granted, so request() does not unlock
    // it again.
    if (row->granted == true)
        m_grantedNow.remove(id);
    request(*row);
}

// Both folder rows open the home folder, which works even when the named folder is missing.
// Accessibility and keyring act only while not granted; other presses just redraw and poll.
void AgentReachModel::request(const Row& row)
{
    const QString& id = row.id;
    if (id == QLatin1String("files") || id == QLatin1String("photos")) {
        if (hookFilled(bool(m_services.openFolder), "settingsui: agent reach model", "open folder"))
            m_services.openFolder(QUrl::fromLocalFile(QDir::homePath()));
    } else if (id == QLatin1String("calendar")) {
        if (hookFilled(bool(m_services.launchDefault), "settingsui: agent reach model", "launch default"))
            m_services.launchDefault(QStringLiteral("text/calendar"));
    } else if (id == QLatin1String("speech")) {
        if (hookFilled(bool(m_services.openGeneral), "settingsui: agent reach model", "open general"))
            m_services.openGeneral();
    } else if (id == QLatin1String("accessibility") && row.granted != true
        && hookFilled(bool(m_services.access), "settingsui: agent reach model", "access")) {
        QPointer<AgentReachModel> self(this);
        m_services.access->enableAccessibility([self] {
            if (self)
                self->poll();
        });
    } else if (id == QLatin1String("keyring") && row.granted != true
        && hookFilled(bool(m_services.access), "settingsui: agent reach model", "access")) {
        QPointer<AgentReachModel> self(this);
        m_services.access->unlockKeyring([self](bool unlocked) {
            if (!self)
                return;
            // The grant goes in before the redraw, because listeners read rows() while the signal
            // is being sent. A refused unlock still redraws, with the row unchanged.
            if (unlocked)
                self->m_grantedNow.insert(QStringLiteral("keyring"));
            self->redraw();
            self->poll();
        });
        // Leaves the redraw to the callback above. The accessibility branch has no such return, so
        // it redraws now and polls again when its answer comes.
        return;
    }
    redraw();
    poll();
}

} // namespace vimsel
