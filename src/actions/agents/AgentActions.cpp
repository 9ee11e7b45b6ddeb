#include "actions/agents/AgentActions.h"

#include "actions/agents/AgentKeys.h"
#include "platform/AppIds.h"
#include "store/DiagnosticLog.h"

#include <QDir>
#include <QFileInfo>

#include <QtMath>

#include <cmath>

namespace vimsel {

namespace {

std::optional<double> number(const QJsonObject& action, const char* key)
{
    const QJsonValue value = action.value(QLatin1String(key));
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    return value.toDouble();
}

QString text(const QJsonObject& action, const char* key)
{
    return action.value(QLatin1String(key)).toString();
}

QPoint pixel(QPointF point)
{
    return QPoint(qFloor(point.x()), qFloor(point.y()));
}

} // namespace

AgentActions::AgentActions(Services services)
    : m_services(std::move(services))
{
}

std::optional<QPointF> AgentActions::pointOf(const QJsonObject& action, const QRect& bounds)
{
    const std::optional<double> x = number(action, "x");
    const std::optional<double> y = number(action, "y");
    if (!x || !y || bounds.isEmpty())
        return std::nullopt;
    const double px = bounds.x() + *x * bounds.width();
    const double py = bounds.y() + *y * bounds.height();
    // The last whole point inside the display.
    return QPointF(std::clamp(px, double(bounds.left()), double(bounds.left() + bounds.width() - 1)),
                   std::clamp(py, double(bounds.top()), double(bounds.top() + bounds.height() - 1)));
}

std::optional<QUrl> AgentActions::webAddress(const QString& given)
{
    const QString written = given.startsWith(QLatin1String("http")) ? given : QStringLiteral("https://") + given;
    const QUrl url(written, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"https" && url.scheme() != u"http") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

bool AgentActions::pressable(const platform::AccessibilityTree::Node& node, QPointF point)
{
    static const QStringList roles = {QStringLiteral("AXButton"),      QStringLiteral("AXCheckBox"),
                                      QStringLiteral("AXRadioButton"), QStringLiteral("AXMenuItem"),
                                      QStringLiteral("AXMenuButton"),  QStringLiteral("AXPopUpButton"),
                                      QStringLiteral("AXLink"),        QStringLiteral("AXDisclosureTriangle")};
    if (!roles.contains(node.role))
        return false;
    const QRectF frame = node.frame.value_or(QRectF());
    if (!(frame.width() > 0 && frame.width() < 600 && frame.height() < 200))
        return false;
    const QRectF grown = frame.adjusted(-2, -2, 2, 2);
    return point.x() >= grown.left() && point.x() < grown.right() && point.y() >= grown.top()
        && point.y() < grown.bottom();
}

bool AgentActions::isElectronApp(const std::optional<platform::FrontApps::App>& app)
{
    if (!app)
        return true;
    static const QStringList known = {
        QStringLiteral("com.google.Chrome"),          QStringLiteral("com.apple.Safari"),
        QStringLiteral("company.thebrowser.Browser"), QStringLiteral("com.microsoft.edgemac"),
        QStringLiteral("com.brave.Browser"),          QStringLiteral("org.mozilla.firefox"),
        QStringLiteral("com.vivaldi.Vivaldi"),        QStringLiteral("com.operasoftware.Opera"),
        QStringLiteral("com.tinyspeck.slackmacgap"),  QStringLiteral("com.anthropic.claudefordesktop"),
        QStringLiteral("com.openai.chat"),            QStringLiteral("com.hnc.Discord"),
        QStringLiteral("notion.id"),                  QStringLiteral("com.microsoft.VSCode"),
        QStringLiteral("com.figma.Desktop"),          QStringLiteral("com.linear"),
        QStringLiteral("md.obsidian"),                QStringLiteral("com.apple.finder"),
        QStringLiteral("com.apple.systempreferences")};
    for (const QString& bundleID : known) {
        if (app->appID == bundleID || platform::AppIds::linuxIDs(bundleID).contains(app->appID, Qt::CaseInsensitive))
            return true;
    }
    if (app->pid <= 0)
        return false;
    return hasElectronBundle(QFileInfo(QStringLiteral("/proc/%1/exe").arg(app->pid)).symLinkTarget());
}

bool AgentActions::hasElectronBundle(const QString& executable)
{
    if (executable.isEmpty())
        return false;
    const QDir folder = QFileInfo(executable).dir();
    for (const QString& place : {QStringLiteral("resources/app.asar"), QStringLiteral("app.asar")}) {
        if (QFileInfo::exists(folder.filePath(place)))
            return true;
    }
    return false;
}

int AgentActions::scrollClicks(double amount)
{
    const double whole = std::trunc(amount);
    return whole > 1 ? int(std::min(whole, 10.0)) : 1;
}

QCoro::Task<bool> AgentActions::postKeyCombo(QString keys)
{
    const std::optional<AgentKeys::Combo> combo = AgentKeys::parse(keys);
    if (!combo || !hookFilled(bool(m_services.keys), "actions: agent actions", "keys"))
        co_return false;
    co_return co_await m_services.keys->postKeystroke(combo->code, combo->flags);
}

void AgentActions::postScroll(const QString& direction, double amount, std::optional<QPointF> point)
{
    if (!hookFilled(bool(m_services.keys), "actions: agent actions", "keys"))
        return;
    m_services.keys->scroll(point ? std::optional<QPoint>(pixel(*point)) : std::nullopt, direction == u"up",
                            scrollClicks(amount));
}

QCoro::Task<> AgentActions::postTypedText(QString typed, platform::KeyPoster::Halt halt)
{
    if (m_services.keys && !typed.isEmpty())
        co_await m_services.keys->typeText(std::move(typed), std::move(halt));
}

QCoro::Task<bool> AgentActions::perform(QJsonObject action, ScreenShot shot, platform::KeyPoster::Halt halt)
{
    const QString type = text(action, "type");
    const std::optional<QPointF> point = pointOf(action, shot.displayBounds);
    const bool clickType = type == u"click" || type == u"double_click" || type == u"right_click";
    const auto pause = [this](double seconds) -> QCoro::Task<> {
        if (hookFilled(bool(m_services.sleep), "actions: agent actions", "sleep"))
            co_await m_services.sleep(seconds);
    };
    if (clickType && point) {
        if (hookFilled(bool(m_services.showClickTarget), "actions: agent actions", "show click target"))
            m_services.showClickTarget(*point, shot);
        co_await pause(ringPause);
    }
    platform::KeyPoster* keys = m_services.keys;
    if (clickType) {
        if (!point || !keys)
            co_return true;
        if (type == u"click") {
            if (m_services.pressControl && co_await m_services.pressControl(*point))
                co_return true;
            keys->click(pixel(*point), 1, 1);
        } else if (type == u"double_click") {
            keys->click(pixel(*point), 1, 2);
        } else {
            keys->click(pixel(*point), 3, 1);
        }
    } else if (type == u"type") {
        co_await postTypedText(text(action, "text"), std::move(halt));
    } else if (type == u"key") {
        co_await postKeyCombo(text(action, "keys"));
    } else if (type == u"scroll") {
        const QString direction = action.value(QLatin1String("direction")).isString() ? text(action, "direction")
                                                                                      : QStringLiteral("down");
        postScroll(direction, number(action, "amount").value_or(3), point);
    } else if (type == u"wait") {
        co_await pause(waitPause);
    } else if (type == u"open_app") {
        if (!action.value(QLatin1String("app")).isString())
            co_return true;
        if (!m_services.openApp || !m_services.openApp(text(action, "app")))
            co_return false;
        co_await pause(openAppPause);
    } else if (type == u"open_url") {
        if (!action.value(QLatin1String("url")).isString())
            co_return true;
        const std::optional<QUrl> url = webAddress(text(action, "url"));
        if (!url)
            co_return true;
        if (!hookFilled(bool(m_services.openURL), "actions: agent actions", "open url")
            || !m_services.openURL(*url))
            co_return false;
        co_await pause(openURLPause);
    }
    co_return true;
}

} // namespace vimsel
