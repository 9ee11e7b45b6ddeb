/*
 * Reads the variant behind an account error; a transport error matches no failure kind, so
 * isSignedOut is false for it.
 */
#include "cloud/CloudError.h"

namespace vimsel {

bool CloudError::isSignedOut() const
{
    return isKind(CloudFailure::Kind::SignedOut);
}

bool CloudError::isKind(CloudFailure::Kind kind) const
{
    const CloudFailure* f = failure();
    return f && f->kind() == kind;
}

QString CloudError::description() const
{
    if (const CloudFailure* f = failure())
        return f->description();
    return std::get<TransportError>(m_error).message;
}

} // namespace vimsel
