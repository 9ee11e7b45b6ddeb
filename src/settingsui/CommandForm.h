#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <variant>

namespace vimsel {

// The Connectors page's local command form, read: the name, one program
// (never split at blanks), an argument per line exactly as typed, and
// NAME=value lines.
struct CommandForm {
    enum class Error { missingCommand, tooManyArguments, tooManyEnvironmentValues, environmentFormat, keyring };

    static constexpr qsizetype maxLines = 64;
    static constexpr qsizetype maxNameLength = 120;

    QString name;
    QString command;
    QStringList arguments;
    QMap<QString, QString> environment;

    static std::variant<CommandForm, Error> read(const QString& name, const QString& command,
                                                 const QString& arguments, const QString& environment);
    static QString message(Error error);
};

} // namespace vimsel
