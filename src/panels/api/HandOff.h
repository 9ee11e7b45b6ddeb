#pragma once

#include <QCoroTask>
#include <QImage>
#include <QString>

#include <optional>

namespace vimsel {

// Handing a screen region to another AI application.
class HandOff {
public:
    virtual ~HandOff() = default;
    virtual void beginRegionPick() = 0;
    // A Talk reply's hand-off to the app named `name`: the sentence for
    // the user, none when no installed app has that name.
    virtual QCoro::Task<std::optional<QString>> handOffFromTalk(QString name, QString text,
                                                               std::optional<QImage> picture, bool sends)
    {
        (void)name;
        (void)text;
        (void)picture;
        (void)sends;
        co_return std::nullopt;
    }
};

} // namespace vimsel
