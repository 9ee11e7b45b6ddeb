#pragma once

#include <QString>

namespace vimsel {

// The browser sign-in's status line sorted into the kinds of line the
// sign-in page draws; failures split into a headline and a reason.
struct SignInLine {
    enum class Kind { failed, other, hint, inBrowser, finishing, loading };

    Kind kind = Kind::hint;
    // failed: the headline and the reason (may be empty); other: the text.
    QString lead;
    QString detail;

    SignInLine() = default;
    explicit SignInLine(const QString& status);

    static SignInLine failure(QString lead, QString detail = QString());
    static SignInLine message(QString text);

    bool operator==(const SignInLine&) const = default;
};

} // namespace vimsel
