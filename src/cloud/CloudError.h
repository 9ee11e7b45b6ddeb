#pragma once

#include "cloud/CloudFailure.h"
#include "cloud/TransportError.h"

#include <variant>

namespace vimsel {

// What an account request can fail with: a failure of the account service
// or a transport error of the HTTP client.
class CloudError {
public:
    CloudError(CloudFailure failure) : m_error(std::move(failure)) {}
    CloudError(TransportError error) : m_error(std::move(error)) {}

    const CloudFailure* failure() const { return std::get_if<CloudFailure>(&m_error); }
    const TransportError* transport() const { return std::get_if<TransportError>(&m_error); }

    bool isSignedOut() const;
    bool isKind(CloudFailure::Kind kind) const;

    // The failure's sentence, or the HTTP client's error text.
    QString description() const;

    bool operator==(const CloudError&) const = default;

private:
    std::variant<CloudFailure, TransportError> m_error;
};

} // namespace vimsel
