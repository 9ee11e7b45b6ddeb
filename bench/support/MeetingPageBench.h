#pragma once

#include "FakeClock.h"
#include "FakeCloud.h"
#include "FakeFileTrash.h"
#include "FakeLocaleDateFormat.h"
#include "FakeOnDeviceModel.h"
#include "ViewEngine.h"
#include "cloud/AIService.h"
#include "meetingsui/MeetingExportDialogs.h"
#include "meetingsui/MeetingNotesWriter.h"
#include "meetingsui/MeetingPageModel.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>

#include <memory>

namespace vimsel::bench {

// The meeting page's QML over a real store in a temporary folder, with the
// cloud and the on-device model faked: what the meeting page benchmarks
// show their meetings with.
struct MeetingPageBench {
    class NoDialogs final : public MeetingExportDialogs {
    public:
        std::optional<QString> chooseFile(const Save&) override { return std::nullopt; }
        void warn(const QString&, const QString&) override {}
    };

    QTemporaryDir folder;
    test::FakeFileTrash trash{madeFolder(folder, QStringLiteral("trash"))};
    Preferences preferences{folder.filePath(QStringLiteral("preferences.conf"))};
    Store store{folder.filePath(QStringLiteral("data")), Store::Services{preferences, trash}};
    test::FakeCloud cloud;
    test::FakeOnDeviceModel onDevice;
    AIService ai{cloud, onDevice, [] { return true; }};
    MeetingNotesWriter writer{store, ai, nullptr};
    test::FakeLocaleDateFormat dates;
    NoDialogs dialogs;
    test::FakeClock clock;
    const MeetingPageModel::Services services{
        store, preferences, cloud, ai, writer, nullptr, dates, dialogs, clock,
        [] { return QDateTime::currentDateTime(); }, [] { return std::optional<QUrl>(); }, [](const QUrl&) {},
        [](const QString&) {}, [] {}, folder.path()};
    QQmlEngine engine;
    QQmlComponent page{&engine};

    MeetingPageBench()
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        page.loadUrl(QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/MeetingsUi/qml/MeetingPage.qml")));
    }

    // The page's view of `model`, or none, with the page's errors printed,
    // when it did not load.
    std::unique_ptr<QQuickItem> view(MeetingPageModel& model)
    {
        return makeView<QQuickItem>(page, "the meeting page", {{QStringLiteral("page"), QVariant::fromValue(&model)}});
    }

private:
    static QString madeFolder(const QTemporaryDir& in, const QString& name)
    {
        QDir(in.path()).mkpath(name);
        return in.filePath(name);
    }
};

} // namespace vimsel::bench
