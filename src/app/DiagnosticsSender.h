#pragma once

#include <QCoroTask>
#include <QString>

namespace vimsel {

// What the account API answered to a diagnostics upload.
struct DiagnosticsOutcome {
    enum class Kind { Sent, SignedOut, Server, Failed };

    Kind kind = Kind::Failed;
    int status = 0;      // the HTTP status of a Server answer
    QString description; // the failure's user-facing description

    static DiagnosticsOutcome sent() { return {Kind::Sent, 0, {}}; }
};

// Posts a crash or log report ("crash" or "log") to the account API.
class DiagnosticsSender {
public:
    virtual ~DiagnosticsSender() = default;
    virtual QCoro::Task<DiagnosticsOutcome> sendDiagnostics(QString kind, QString version,
                                                            QString report) = 0;
};

} // namespace vimsel
