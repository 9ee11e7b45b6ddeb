#pragma once

#include "FakeClock.h"
#include "FakeFileLauncher.h"
#include "FakeLocaleDateFormat.h"
#include "TempDataFolder.h"
#include "library/exports/LessonExport.h"
#include "library/lessons/SavedLessons.h"
#include "library/page/LessonsListModel.h"
#include "store/JsonCoding.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QUuid>

namespace vimsel::test {

// A solid screenshot, as the guide takes them.
inline QByteArray screenshot(QColor colour)
{
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline Lesson lesson(const QString& name, const QString& app, int steps)
{
    Lesson out;
    out.id = json::uuidText(QUuid::createUuid());
    out.name = name;
    out.appName = app;
    out.task = QStringLiteral("send the report");
    out.created = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < steps; ++i)
        out.steps << LessonStep{LessonStep::Kind::click, QStringLiteral("Click button %1").arg(i + 1)};
    return out;
}

// A lesson store in a temporary data folder, the Lessons section's list
// over it on a fake clock, and a real exporter into a Downloads folder there.
struct Lessons {
    test::TempDataFolder data;
    test::FakeClock clock;
    test::FakeLocaleDateFormat dates;
    test::FakeFileLauncher files;
    SavedLessons store{data.file(QStringLiteral("lessons.json"))};
    LessonExport exporter{LessonExport::Services{&store, &dates, QLocale::UnitedKingdom}};
    QList<std::pair<QString, int>> replayed;
    QStringList bubbles;
    QString downloads = data.file(QStringLiteral("Downloads"));
    std::unique_ptr<LessonsListModel> list;

    // Saved newest first: the last one added leads the store.
    Lesson add(const QString& name, const QString& app = QStringLiteral("Mail"), int steps = 3,
               QList<int> pictured = {})
    {
        store.clearStaged();
        for (int step : pictured)
            store.stagePicture(screenshot(QColor(200, 40, 40 + step)), step, QRectF(0, 0, 1, 1));
        const Lesson made = store.attachPictures(lesson(name, app, steps), 0);
        store.save(made);
        return made;
    }
    LessonsListModel::Services services()
    {
        return LessonsListModel::Services{
            .lessons = store,
            .clock = clock,
            .replay = [this](const Lesson& l, int from) { replayed.append({l.name, from}); },
            .render = [this](const Lesson& l) { return exporter.document(l); },
            .sheet = {.downloadsFolder = [this] { return downloads; },
                      .files = &files,
                      .showBubble = [this](const QString& text) { bubbles << text; }},
        };
    }
    LessonsListModel& open()
    {
        list = std::make_unique<LessonsListModel>(services());
        return *list;
    }
    QStringList visible() const
    {
        QStringList out;
        for (const Lesson& l : list->visibleLessons())
            out << l.name;
        return out;
    }
    QStringList kept() const { return store.names(); }
    QString shown() const { return list->player() ? list->player()->lesson().name : QString(); }
    QStringList downloaded() const { return QDir(downloads).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
};


} // namespace vimsel::test
