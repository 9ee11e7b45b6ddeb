#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace vimsel {

// The error of an AI engine, with its sentence for the user.
class EngineFailure : public std::exception {
public:
    enum class Kind { exited, failed, cliNotFound, busy };

    static EngineFailure exited(QString detail) { return EngineFailure(Kind::exited, std::move(detail)); }
    static EngineFailure failed(QString detail) { return EngineFailure(Kind::failed, std::move(detail)); }
    static EngineFailure cliNotFound() { return EngineFailure(Kind::cliNotFound, {}); }
    static EngineFailure busy() { return EngineFailure(Kind::busy, {}); }

    Kind kind() const { return m_kind; }
    const QString& detail() const { return m_detail; }
    QString description() const;
    const char* what() const noexcept override { return m_what.constData(); }

private:
    EngineFailure(Kind kind, QString detail);

    Kind m_kind;
    QString m_detail;
    QByteArray m_what;
};

} // namespace vimsel
