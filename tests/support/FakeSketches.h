#pragma once

#include "kit/CopyOf.h"
#include "sketches/api/Sketch.h"
#include "sketches/api/SketchManager.h"
#include "sketches/api/SketchRuntime.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <vector>

namespace vimsel::test {

// A runtime that records the program it was fed.
class FakeSketchRuntime final : public SketchRuntime {
public:
    QString source;
    QStringList chunks;
    int finishes = 0;
    int stops = 0;
    int resumes = 0;
    int pauses = 0;
    SketchPoses poses;
    bool animates = false;

    QString receivedSource() const override { return source; }
    void feed(const QString& chunk) override
    {
        if (chunk.isEmpty())
            return;
        chunks << chunk;
        source += chunk;
    }
    void finish(std::function<void()> then) override
    {
        ++finishes;
        if (then)
            then();
    }
    void stop() override { ++stops; }
    void resumeAnimation() override { ++resumes; }
    void pauseAnimation() override { ++pauses; }
    SketchPoses latestPoses() const override { return poses; }
    bool animationFlag() const override { return animates; }
};

// A sketch whose state the test sets; renders a blank picture per angle
// unless `renderFails`.
class FakeSketch final : public Sketch {
public:
    QString sketchID;
    QString sketchTitle;
    QString sketchQuestion;
    std::unique_ptr<FakeSketchRuntime> fakeRuntime = std::make_unique<FakeSketchRuntime>();
    bool hasRuntime = true;
    std::function<void()> onFirstPart;
    bool building = false;
    QList<std::function<void()>> builtCallbacks;
    bool finished = false;
    bool closed = false;
    bool renderFails = false;
    QList<QList<double>> renders;

    QString id() const override { return sketchID; }
    QString title() const override { return sketchTitle; }
    QString question() const override { return sketchQuestion; }
    void setQuestion(const QString& question) override { sketchQuestion = question; }
    SketchRuntime* runtime() const override { return hasRuntime ? fakeRuntime.get() : nullptr; }
    void setOnFirstPart(std::function<void()> callback) override { onFirstPart = std::move(callback); }
    bool isBuilding() const override { return building; }
    void whenBuilt(std::function<void()> callback) override
    {
        if (building)
            builtCallbacks << std::move(callback);
        else
            callback();
    }
    bool isFinished() const override { return finished; }
    bool isClosed() const override { return closed; }
    void finish() override
    {
        if (finished)
            return;
        finished = true;
        fakeRuntime->finish({});
    }
    QCoro::Task<std::optional<QImage>> renderViews(QString, QList<double> angles, QSizeF view) override
    {
        renders << angles;
        if (renderFails)
            co_return std::nullopt;
        QImage picture(int(view.width()) * int(angles.size()), int(view.height()), QImage::Format_RGB32);
        picture.fill(Qt::gray);
        co_return copyOf(picture);
    }

    // The sketch's building ends.
    void build()
    {
        building = false;
        for (auto& callback : std::exchange(builtCallbacks, {}))
            callback();
    }
};

// Open sketches by id; a start of a known id replaces it in place.
class FakeSketchManager final : public SketchManager {
public:
    struct Start {
        QString id;
        QString title;
        bool keep = false;
        QRectF display;
    };
    QList<Start> starts;
    bool refuse = false;
    std::vector<std::unique_ptr<FakeSketch>> open;
    QList<std::optional<QString>> saves;

    Sketch* start(const QString& id, const QString& title, bool keep, const QRectF& display) override
    {
        starts.append({id, title, keep, display});
        if (refuse)
            return nullptr;
        close(id);
        auto sketch = std::make_unique<FakeSketch>();
        sketch->sketchID = id;
        sketch->sketchTitle = title;
        open.push_back(std::move(sketch));
        return open.back().get();
    }
    Sketch* sketch(const QString& id) const override { return find(id); }
    bool save(const std::optional<QString>& id) override
    {
        saves << id;
        return !open.empty();
    }

    FakeSketch* find(const QString& id) const
    {
        for (const auto& sketch : open)
            if (sketch->sketchID == id)
                return sketch.get();
        return nullptr;
    }
    // The panel goes away: the sketch is freed.
    void close(const QString& id)
    {
        std::erase_if(open, [&](const auto& sketch) { return sketch->sketchID == id; });
    }
};

} // namespace vimsel::test
