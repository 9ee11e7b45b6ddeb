#pragma once

#include "updates/UpdateRelease.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vimsel {

// One moment of an update, as the update window shows it.
struct UpdateMoment {
    enum class Kind { found, downloading, installing, upToDate, newestForThisMac, checkFailed, installFailed, checking };

    explicit UpdateMoment(Kind kind = Kind::checking) : kind(kind) {}

    Kind kind;
    std::optional<UpdateRelease> release;
    bool downloaded = false;         // found
    std::optional<double> fraction;  // downloading, installing
    std::optional<QString> left;     // downloading: the time left
    QDateTime checked;               // upToDate
    QString text;                    // newestForThisMac, checkFailed, installFailed

    static UpdateMoment found(const UpdateRelease& release, bool downloaded)
    {
        UpdateMoment moment(Kind::found);
        moment.release = release;
        moment.downloaded = downloaded;
        return moment;
    }
    static UpdateMoment downloading(const UpdateRelease& release, std::optional<double> fraction,
                                    std::optional<QString> left)
    {
        UpdateMoment moment(Kind::downloading);
        moment.release = release;
        moment.fraction = fraction;
        moment.left = std::move(left);
        return moment;
    }
    static UpdateMoment installing(const UpdateRelease& release, std::optional<double> fraction)
    {
        UpdateMoment moment(Kind::installing);
        moment.release = release;
        moment.fraction = fraction;
        return moment;
    }
    static UpdateMoment upToDate(const QDateTime& checked)
    {
        UpdateMoment moment(Kind::upToDate);
        moment.checked = checked;
        return moment;
    }
    static UpdateMoment newestForThisComputer(const QString& text) { return withText(Kind::newestForThisMac, text); }
    static UpdateMoment checkFailed(const QString& text) { return withText(Kind::checkFailed, text); }
    static UpdateMoment installFailed(std::optional<UpdateRelease> release, const QString& text)
    {
        UpdateMoment moment = withText(Kind::installFailed, text);
        moment.release = std::move(release);
        return moment;
    }
    static UpdateMoment checking() { return UpdateMoment(Kind::checking); }

    // A release page (found, downloading, installing) rather than a short message.
    bool showsRelease() const { return kind == Kind::found || kind == Kind::downloading || kind == Kind::installing; }
    bool inProgress() const { return kind == Kind::downloading || kind == Kind::installing; }

    friend bool operator==(const UpdateMoment&, const UpdateMoment&) = default;

private:
    static UpdateMoment withText(Kind kind, const QString& text)
    {
        UpdateMoment moment(kind);
        moment.text = text;
        return moment;
    }
};

} // namespace vimsel
