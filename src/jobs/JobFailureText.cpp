#include "jobs/JobFailureText.h"

namespace vimsel {

QString jobFailureText(const QString& message)
{
    if (message.contains(u"job_budget_reached"))
        return QStringLiteral("This job reached its budget ($1 of AI work). Start it again to continue.");
    if (message.contains(u"job_steps_reached"))
        return QStringLiteral("This job ran out of steps. Start it again to continue.");
    if (message.contains(u"status: 429") || message.contains(u"status 429"))
        return QStringLiteral("Vimsel was busy with another request. Start the job again in a moment.");
    if (message.contains(u"status: 401") || message.contains(u"status 401"))
        return QStringLiteral("Sign in again to run jobs.");
    return message;
}

} // namespace vimsel
