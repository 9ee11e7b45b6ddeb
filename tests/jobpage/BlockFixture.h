#pragma once

#include "FakeClock.h"
#include "FakeJobThumbnails.h"
#include "ViewProbe.h"

#include "jobpage/PageModel.h"

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace vimsel::test {

// A page model over faked job operations, and block views made from its
// parts in a window of their own.
struct BlockFixture {
    QTemporaryDir folder;
    FakeJobThumbnails thumbnails;
    bool continues = true;
    QStringList continued;
    int followed = 0;
    QStringList openedFiles;
    QStringList previewed;
    QStringList copied;
    QList<QUrl> links;
    bool notes = true;
    QStringList noted;
    int cues = 0;
    FakeClock clock;
    std::unique_ptr<PageModel> page;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> view;

    BlockFixture()
    {
        QDir(folder.path()).mkpath(QStringLiteral("output"));
        PageModel::Hooks hooks;
        const QString output = folder.filePath(QStringLiteral("output"));
        hooks.outputFile = [output](const Job&, const QString& name) -> std::optional<QUrl> {
            const QString path = QDir(output).filePath(name);
            if (name.contains(u'/') || !QFileInfo(path).isFile())
                return std::nullopt;
            return QUrl::fromLocalFile(path);
        };
        hooks.openUrl = [this](const QUrl& url) { links.append(url); };
        hooks.openFolder = [this](const Job&) { openedFiles.append(QStringLiteral("folder")); };
        hooks.clock = &clock;
        PageActions::Hooks actions;
        actions.continueJob = [this](const QUuid&, const QString& words) {
            continued.append(words);
            return continues;
        };
        actions.followAgain = [this] { ++followed; };
        actions.openFile = [this](const QString& dir, const QString& name) { openedFiles.append(dir + u'/' + name); };
        actions.preview = [this](const QString& path) { previewed.append(path); };
        actions.thumbnails = &thumbnails;
        actions.copyText = [this](const QString& text) { copied.append(text); };
        actions.openMail = [this](const QUrl& url) { links.append(url); };
        actions.jobFolder = [this](const Job&) { return folder.path(); };
        actions.sendNote = [this](const QUuid&, const QString& words) {
            noted.append(words);
            return notes;
        };
        actions.playSendCue = [this] { ++cues; };
        page = std::make_unique<PageModel>(hooks, actions);
        window.resize(560, 900);
    }

    Job job(Job::Status status, QStringList outputs = {})
    {
        Job made;
        made.title = QStringLiteral("Trip");
        made.status = status;
        made.started = QDateTime::currentDateTime();
        made.outputs = std::move(outputs);
        return made;
    }
    void show(const Job& shown) { page->show(shown, QString()); }

    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void writeOutput(const QString& name, const QByteArray& bytes = "x")
    {
        QFile file(folder.filePath(QStringLiteral("output/") + name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // `type` from Vimsel.JobPage with `properties`, 520 wide, in the window.
    QQuickItem* make(QQmlEngine& engine, const QString& type, QVariantMap properties)
    {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Vimsel.JobPage\n" + type.toUtf8() + " {}",
                          QUrl(QStringLiteral("qrc:/block.qml")));
        properties.insert(QStringLiteral("width"), 520);
        if (!component.isReady()) {
            qWarning() << component.errorString();
            return nullptr;
        }
        view.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties)));
        if (!view) {
            qWarning() << component.errorString();
            return nullptr;
        }
        view->setParentItem(window.contentItem());
        return view.get();
    }
    QQuickItem* block(QQmlEngine& engine, const PageBlock& block)
    {
        return make(engine, QStringLiteral("BlockView"),
                    {{QStringLiteral("block"), block.toVariant()}, {QStringLiteral("page"), QVariant::fromValue(page.get())}});
    }

    // A click at `at` in the item.
    void click(QQuickItem* item, QPointF at)
    {
        if (!window.isVisible()) {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        }
        QTest::mouseClick(&window, Qt::LeftButton, {}, item->mapToScene(at).toPoint());
    }
};

} // namespace vimsel::test
