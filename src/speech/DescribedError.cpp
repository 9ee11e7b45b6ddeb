/*
 * Turns exceptions into text for the user; the pointer overload rethrows what it holds to recover
 * the type, then defers to the reference overload.
 */
#include "speech/DescribedError.h"

namespace vimsel {

// Keeping the UTF-8 bytes as a member lets what() return a pointer that outlives the call.
DescribedError::DescribedError(QString description)
    : m_description(std::move(description))
    , m_utf8(m_description.toUtf8())
{
}

QString errorDescription(const std::exception& error)
{
    if (const auto* described = dynamic_cast<const DescribedError*>(&error))
        return described->description();
    return QString::fromUtf8(error.what());
}

QString errorDescription(const std::exception_ptr& error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return errorDescription(e);
    } catch (...) {
        return QStringLiteral("Unknown error.");
    }
}

} // namespace vimsel
