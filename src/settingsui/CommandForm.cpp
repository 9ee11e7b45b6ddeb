/*
 * Turns the raw fields of the local command form into a checked form or the first error met, and
 * words the errors. The order is fixed: command, argument count, environment count, then the
 * environment lines. read() does not return Error::keyring; it is there for a caller whose save
 * fails.
 */
#include "settingsui/CommandForm.h"

#include "settingsui/ListText.h"

namespace vimsel {

std::variant<CommandForm, CommandForm::Error> CommandForm::read(const QString& name, const QString& command,
                                                                const QString& arguments,
                                                                const QString& environment)
{
    CommandForm form;
    form.command = command.trimmed();
    if (form.command.isEmpty())
        return Error::missingCommand;
    form.arguments = ListText::splitLines(arguments);
    if (form.arguments.size() > maxLines)
        return Error::tooManyArguments;
    const QStringList lines = ListText::splitLines(environment);
    if (lines.size() > maxLines)
        return Error::tooManyEnvironmentValues;
    for (const QString& line : lines) {
        // The first '=' splits the line, so "OPTS=a=b" gives OPTS the value "a=b". Blanks around
        // the name go; those in the value stay.
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            return Error::environmentFormat;
        const QString variable = line.left(equals).trimmed();
        if (variable.isEmpty())
            return Error::environmentFormat;
        // insert() replaces, so the last line wins when a name repeats.
        form.environment.insert(variable, line.mid(equals + 1));
    }
    // Trimmed before the cut, so leading blanks don't use up the 120 characters.
    const QString trimmed = name.trimmed().left(maxNameLength);
    form.name = trimmed.isEmpty() ? QStringLiteral("Local command") : trimmed;
    return form;
}

QString CommandForm::message(Error error)
{
    switch (error) {
    case Error::missingCommand:
        return QStringLiteral("Enter a command to run.");
    case Error::tooManyArguments:
        return QStringLiteral("Use no more than 64 arguments.");
    case Error::tooManyEnvironmentValues:
        return QStringLiteral("Use no more than 64 environment variables.");
    case Error::environmentFormat:
        return QStringLiteral("Write each environment variable as NAME=value.");
    case Error::keyring:
        return QStringLiteral("Vimsel couldn't save a secret environment value in the keyring.");
    }
    return {};
}

} // namespace vimsel
