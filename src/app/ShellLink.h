#pragma once

#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace vimsel {

// A "vimsel" link handed to the application, read strictly. Links of another
// scheme, of an unknown host, or carrying parts their host does not take
// (a query on a meeting link, unknown query items) are ignored.
struct ShellLink {
    enum class Kind {
        Meeting,       // host "meetings" in any case; the id when it is valid
        SignIn,        // host "signin": prefill the sign-in address
        BrowserSignIn, // host "auth": the browser sign-in callback
        Ignored,
    };

    Kind kind = Kind::Ignored;
    std::optional<QUuid> meetingID;
    std::optional<QString> email;
    QUrl url;
    // Why a link was ignored or read without its id; never holds the link.
    QString note;

    static constexpr int maxLength = 4096;

    static ShellLink parse(const QString& text);
};

} // namespace vimsel
