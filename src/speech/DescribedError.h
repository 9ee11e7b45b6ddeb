#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace vimsel {

// An error that carries the sentence shown to the user.
class DescribedError : public std::exception {
public:
    explicit DescribedError(QString description);

    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_description;
    QByteArray m_utf8;
};

// The user-facing text of any error: a DescribedError's description, else
// the exception's what().
QString errorDescription(const std::exception& error);
QString errorDescription(const std::exception_ptr& error);

} // namespace vimsel
