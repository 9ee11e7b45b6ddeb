/*
 * Builds a meeting page that tests can drive without a real account, dialog or browser.
 * PageFixture joins a Meetings tab, an account peer and the AI service, and hands references to
 * them to each page and live model it makes. Tests script the peer's reply first, let the page
 * act, then read what was recorded: requests, opened links, copied texts and dialogs. Page and tab
 * share the store, the preferences and the current time in tab.now, but each has its own clock
 * object.
 */
#pragma once

#include "CloudFixture.h"
#include "FakeClock.h"
#include "FakeFileTrash.h"
#include "FakeMeetingServices.h"
#include "FakeOnDeviceModel.h"
#include "TabFixture.h"
#include "cloud/AIService.h"
#include "meetingsui/LiveMeetingModel.h"
#include "meetingsui/MeetingExportDialogs.h"
#include "meetingsui/MeetingNotesWriter.h"
#include "meetingsui/MeetingPageModel.h"
#include "recordings/VaultNotes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <memory>

namespace vimsel::test {

// The export's dialogs: the path the user "chose" and the warnings shown.
class FakeExportDialogs final : public MeetingExportDialogs {
public:
    // The request is noted before onAsk runs and the answer is read after it, so onAsk can look at
    // the request, change the meeting under an open dialog, or still set `chosen`. Left empty,
    // `chosen` means that no file was picked.
    std::optional<QString> chooseFile(const Save& save) override
    {
        asked.append(save);
        if (onAsk)
            onAsk();
        return chosen;
    }
    void warn(const QString& title, const QString& text) override { warnings.append(title + QStringLiteral(" | ") + text); }

    std::optional<QString> chosen;
    QList<Save> asked;
    QStringList warnings;
    // Runs while the dialog would be up.
    std::function<void()> onAsk;
};

// A meeting page over a real store, the real AI service speaking to a
// loopback account peer, a real vault in a temporary folder, and a clock
// the test moves.
struct PageFixture {
    // The order of the members matters, as each is built from earlier ones: the trash needs its
    // folder, the tab the trash, the AI service the cloud, and the writer the store, the AI
    // service and the notes.
    QTemporaryDir trashFolder;
    FakeFileTrash trash{trashFolder.path()};
    TabFixture tab{trash};
    CloudFixture cloud;
    FakeOnDeviceModel onDevice;
    AIService ai{*cloud.cloud, onDevice, [] { return true; }};
    // Only a path: this struct neither creates the folder nor enters it in the preferences.
    QString vault = tab.folder.filePath(QStringLiteral("vault"));
    VaultNotes notes{tab.store, tab.preferences, {}};
    MeetingNotesWriter writer{tab.store, ai, &notes};
    FakeExportDialogs dialogs;
    // This is the clock the pages get; the tab itself runs on tab.clock, so moving one does not
    // move the other.
    FakeClock clock;
    QList<QUrl> opened;
    QStringList copied;
    int accountShown = 0;

    explicit PageFixture(bool signedIn = true)
    {
        if (signedIn)
            cloud.storeToken();
        // TabFixture::open() passes these two on when it builds the tab, so they are set before
        // that. They capture this fixture's address, so it must stay where it was made.
        tab.makePage = [this](const QUuid& id) { return makePage(id); };
        tab.makeLive = [this] { return std::make_unique<LiveMeetingModel>(liveServices()); };
    }

    MeetingPageModel::Services services()
    {
        return {tab.store,
                tab.preferences,
                *cloud.cloud,
                ai,
                writer,
                &notes,
                tab.dates,
                dialogs,
                clock,
                [this] { return tab.now; },
                [] { return std::optional<QUrl>(QUrl(QStringLiteral("http://127.0.0.1:4000/"))); },
                [this](const QUrl& url) { opened.append(url); },
                [this](const QString& text) { copied.append(text); },
                [this] { ++accountShown; },
                tab.folder.path()};
    }

    LiveMeetingModel::Services liveServices() { return {tab.recorder, *cloud.cloud, ai, [this] { return tab.now; }}; }

    std::unique_ptr<MeetingPageModel> makePage(const QUuid& id)
    {
        return std::make_unique<MeetingPageModel>(services(), id);
    }

    // Every AI request from now on gets `text` as its answer, after `delayMs`.
    void answer(const QString& text, int delayMs = 0)
    {
        // A delay keeps the request under way for a while, so a test can look at the page before
        // the answer arrives.
        reply(AccountPeer::Reply::json(200, QJsonObject{{"text", text}}).withDelay(delayMs));
    }
    void reply(const AccountPeer::Reply& next)
    {
        // The reply is captured by value, since the handler outlives this call. Setting a handler
        // again replaces the earlier one, so only the latest reply counts.
        cloud.peer.setHandler([next](const AccountPeer::Request& request) -> std::optional<AccountPeer::Reply> {
            if (request.path == QStringLiteral("/v1/ai/complete"))
                return next;
            return std::nullopt;
        });
    }
    QList<AccountPeer::Request> asked() const { return cloud.peer.requestsTo("POST", QStringLiteral("/v1/ai/complete")); }
    // The user's message of the last request.
    QString lastPrompt() const
    {
        // Needs at least one request to have been made, since last() on an empty list is not
        // allowed.
        const QJsonObject body = asked().last().json();
        return body["messages"][0].toObject()["content"].toArray().last().toObject()["text"].toString();
    }

    // A notes reply of `chapters` chapters.
    static QString notesReply(int chapters, const std::optional<QString>& title = std::nullopt)
    {
        QJsonArray list;
        // Chapters start a minute apart: 3 gives "Part 0" at 0, "Part 1" at 60 and "Part 2" at
        // 120, and 0 gives an empty list.
        for (int i = 0; i < chapters; ++i)
            list.append(QJsonObject{{"title", QStringLiteral("Part %1").arg(i)}, {"start", i * 60}});
        QJsonObject notes{{"summary", "**Decisions:**\n- Ship it"}, {"chapters", list}};
        if (title)
            notes.insert("title", *title);
        return QString::fromUtf8(QJsonDocument(notes).toJson(QJsonDocument::Compact));
    }

    Meeting addMeeting(const QString& title, std::optional<QString> summary = std::nullopt)
    {
        Meeting meeting = tab.addMeeting(title, tab.now, std::move(summary));
        // The lines start at 75 and 130 seconds, so with three chapters from notesReply() they
        // fall into "Part 1" and "Part 2". The tab's addMeeting() has already stored the meeting,
        // so the segments need a second write.
        meeting.segments = {{QStringLiteral("You"), 75, 80, QStringLiteral("Shall we ship?")},
                            {QStringLiteral("Others"), 130, 140, QStringLiteral("Yes, on Friday.")}};
        tab.store.updateMeeting(meeting);
        return meeting;
    }
};

} // namespace vimsel::test
