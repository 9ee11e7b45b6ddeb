#pragma once

#include "kit/surface/SettingsNavigation.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

namespace vimsel {

class CloudService;
class JobManager;
class MeetingDetector;
class Preferences;
class ResultDeck;
class Store;

// What the home panel reads and calls of the rest of the application.
// Hooks may be empty where their feature is not there.
struct HomeSources {
    struct LastAnswer {
        QString text;
        std::optional<QDateTime> at;
    };

    Store* store = nullptr;
    CloudService* cloud = nullptr;
    // "captionsAtBottom".
    Preferences* preferences = nullptr;
    JobManager* jobs = nullptr;
    ResultDeck* deck = nullptr;
    std::function<MeetingDetector*()> detector;
    std::function<std::optional<QString>()> firstLessonName;
    std::function<std::optional<LastAnswer>()> lastAnswer;
    std::function<void(const QUuid& job)> openJobPage;
    // The compact result card: its view, and its model for one job, whose
    // `onOpen` runs after the card's action brought something up.
    QUrl compactResultCard;
    std::function<QObject*(const QUuid& job, std::function<void()> onOpen, QObject* parent)> makeCompactResultCard;
    std::function<void()> showTypedQuestion;
    // Empty while there is no assistant.
    std::function<void(const QString& text)> askTyped;
    std::function<void(SettingsNavigation::Tab tab)> showSettings;
    std::function<QString()> fullName;
    std::function<QDateTime()> now;
};

} // namespace vimsel
