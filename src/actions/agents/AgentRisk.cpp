#include "actions/agents/AgentRisk.h"

#include <QRegularExpression>

namespace vimsel {

namespace {

constexpr auto options = QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

} // namespace

bool AgentRisk::isRiskyText(const QString& text)
{
    static const QRegularExpression risky(
        QStringLiteral(R"(\b(send|submit|buy|purchase|pay|checkout|check out|order|place order|book|reserve|delete|)"
                       R"(remove|erase|discard|post|publish|share|transfer|confirm|subscribe|unsubscribe|sign out|)"
                       R"(log ?out|install|uninstall|format|reset|sign in|sign into|sign up|signin|log in|log into|)"
                       R"(login|log on|authenticate|authorize|authorise|allow|grant|continue with google|)"
                       R"(continue with apple|install|attach|attachment|upload|choose file|choose files|browse|)"
                       R"(import|export|download|move to trash|empty trash)\b)"),
        options);
    return risky.match(text).hasMatch();
}

bool AgentRisk::isSubmitText(const QString& text)
{
    static const QRegularExpression submit(QStringLiteral(R"(\b(checkout|payment|place order|compose|reply|post|send)\b)"),
                                           options);
    return submit.match(text).hasMatch();
}

bool AgentRisk::enterIsRisky(bool terminalInFront, const std::optional<QString>& windowText)
{
    return terminalInFront || !windowText || isSubmitText(*windowText);
}

} // namespace vimsel
