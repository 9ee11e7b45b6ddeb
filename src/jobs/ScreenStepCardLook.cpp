#include "jobs/ScreenStepCardLook.h"

#include "jobs/ScreenStepPayload.h"
#include "jobs/ScreenStepRequest.h"
#include "kit/Graphemes.h"
#include "kit/OutsideText.h"

#include <QVariantMap>

namespace vimsel {

namespace {

const QString doneByUser = QStringLiteral("done by the user");

QVariantMap button(const QString& label, const QString& kind, bool enabled, const QString& action,
                   const QString& help = {})
{
    return {{QStringLiteral("label"), label},
            {QStringLiteral("kind"), kind},
            {QStringLiteral("enabled"), enabled},
            {QStringLiteral("action"), action},
            {QStringLiteral("help"), help}};
}

} // namespace

ScreenStepCardLook::ScreenStepCardLook(ScreenStepRequest& request, QObject* parent)
    : QObject(parent)
    , m_request(request)
{
    connect(&request, &ScreenStepRequest::changed, this, &ScreenStepCardLook::changed);
}

std::optional<QString> ScreenStepCardLook::appName(const QString& ask)
{
    const QString trimmed = ask.trimmed();
    if (!trimmed.startsWith(u"In "))
        return std::nullopt;
    const qsizetype comma = trimmed.indexOf(u',', 3);
    if (comma < 0)
        return std::nullopt;
    const QString name = trimmed.mid(3, comma - 3).trimmed();
    const qsizetype length = Graphemes::count(name);
    if (length < 1 || length > 30 || name.split(u' ', Qt::SkipEmptyParts).size() > 3)
        return std::nullopt;
    for (const QChar c : name) {
        if (!c.isLetterOrNumber() && c != u' ' && c != u'.' && c != u'-')
            return std::nullopt;
    }
    return name;
}

bool ScreenStepCardLook::hasStep() const
{
    return m_request.current().has_value();
}

QString ScreenStepCardLook::kind() const
{
    const auto& item = m_request.current();
    return item ? QStringLiteral("Screen step \u00B7 %1 of %2").arg(item->number).arg(item->limit) : QString();
}

QString ScreenStepCardLook::status() const
{
    if (m_request.working())
        return m_request.isAuto() ? QStringLiteral("Allowed \u00B7 Vimsel is doing it")
                                  : QStringLiteral("Vimsel is doing it");
    if (m_request.failed() && m_request.lastOutcome() == doneByUser)
        return QStringLiteral("Done by you");
    if (m_request.waitingForUser())
        return QStringLiteral("Waiting for you");
    return QStringLiteral("Just now");
}

QString ScreenStepCardLook::header() const
{
    const auto& item = m_request.current();
    return item ? OutsideText::isolated(item->jobTitle) + QStringLiteral(" needs one step on your screen:") : QString();
}

QString ScreenStepCardLook::ask() const
{
    const auto& item = m_request.current();
    return item ? item->ask : QString();
}

QString ScreenStepCardLook::middle() const
{
    const auto& item = m_request.current();
    if (!item)
        return {};
    if (m_request.failed())
        return QStringLiteral("failed");
    if (m_request.waitingForUser())
        return QStringLiteral("instruction");
    if (m_request.canDoIt())
        return !item->why.isEmpty() && !m_request.working() ? QStringLiteral("why") : QString();
    return QStringLiteral("settings");
}

QString ScreenStepCardLook::middleText() const
{
    const QString row = middle();
    if (row == u"failed")
        return QStringLiteral("Couldn't tell the job just now. Try again in a moment.");
    if (row == u"instruction") {
        const std::optional<QString> app = appName(ask());
        return QStringLiteral("Do it ")
               + (app ? QStringLiteral("in ") + OutsideText::isolated(*app) : QStringLiteral("on your screen"))
               + QStringLiteral(", then click Done. The job waits as long as you need.");
    }
    if (row == u"why")
        return m_request.current()->why;
    if (row == u"settings")
        return QStringLiteral("Do it for me needs Screen control. Turn it on in Settings \u203A Assistant.");
    return {};
}

QVariantList ScreenStepCardLook::buttons() const
{
    if (!hasStep())
        return {};
    const bool working = m_request.working();
    QVariantList out{button(QStringLiteral("Skip"), QStringLiteral("panel"), !working, QStringLiteral("skip"),
                            QStringLiteral("The job carries on without it"))};
    const auto& last = m_request.lastOutcome();
    if (m_request.failed() && last) {
        const QString label = *last == doneByUser          ? QStringLiteral("Send Done again")
                              : *last == u"skipped" ? QStringLiteral("Send Skip again")
                                                            : QStringLiteral("Send again");
        out.append(button(label, QStringLiteral("primary"), true, QStringLiteral("resend")));
    } else if (m_request.waitingForUser()) {
        out.append(button(QStringLiteral("Done"), QStringLiteral("primary"), true, QStringLiteral("done")));
    } else if (working) {
        out.append(button(QStringLiteral("Working…"), QStringLiteral("primary"), false, QString()));
    } else if (m_request.canDoIt()) {
        out.append(button(QStringLiteral("I'll do it"), QStringLiteral("panel"), true, QStringLiteral("willDo")));
        out.append(button(QStringLiteral("Do it for me"), QStringLiteral("primary"), true, QStringLiteral("doIt")));
    } else {
        out.append(button(QStringLiteral("Do it for me"), QStringLiteral("panel"), false, QString()));
        out.append(button(QStringLiteral("I'll do it"), QStringLiteral("primary"), true, QStringLiteral("willDo")));
    }
    return out;
}

QString ScreenStepCardLook::bottom() const
{
    if (!hasStep() || !m_request.canDoIt() || m_request.working() || m_request.waitingForUser() || m_request.failed())
        return {};
    if (m_request.covered())
        return QStringLiteral("note");
    return isRiskyScreenStep(ask()) ? QString() : QStringLiteral("standingYes");
}

QString ScreenStepCardLook::bottomText() const
{
    return bottom() == u"note" ? QStringLiteral("Vimsel always asks before a step that sends, pays, deletes or signs in.")
                               : QString();
}

void ScreenStepCardLook::press(const QString& action)
{
    if (action == u"skip")
        m_request.skip();
    else if (action == u"resend")
        m_request.resend();
    else if (action == u"done")
        m_request.userDidIt();
    else if (action == u"willDo")
        m_request.userWillDoIt();
    else if (action == u"doIt")
        m_request.doIt();
    else if (action == u"allowJob")
        m_request.allow(ScreenStepRequest::Scope::job);
    else if (action == u"allowHalfHour")
        m_request.allow(ScreenStepRequest::Scope::halfHour);
    else if (action == u"openSettings")
        m_request.openSettings();
}

} // namespace vimsel
