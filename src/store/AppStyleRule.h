#pragma once

#include "store/DictationEnums.h"

#include <QJsonObject>
#include <QUuid>

#include <optional>

namespace vimsel {

// The writing style used in one application.
struct AppStyleRule {
    QUuid id = QUuid::createUuid();
    QString bundleID;
    QString appName;
    WritingStyle style = WritingStyle::casual;

    // Strict: every key is required.
    static std::optional<AppStyleRule> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    bool operator==(const AppStyleRule&) const = default;
};

} // namespace vimsel
