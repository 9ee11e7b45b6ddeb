// The settings window's Library page over 60 drawings (each with its
// picture), 200 lessons and 300 conversations, beside a bare page of plain
// Qt Quick items (GridView, Image, Text, Rectangle) showing the same cards
// at the same sizes with the same pictures. Both are timed from the making
// of their model: to the first frame, and to the frame that shows every
// card of the first screen with its picture; then from that frame, a
// scroll to the end, to the frame that shows the last card with its
// picture. The bare page reads the conversation file for its section
// label as ours does and holds the same pictures in memory as the
// library's cache; the Lessons and Conversations sections are not shown
// at first on either side.
//
// Measured offscreen (load 3 to 7): the last card 3.5 to 4.7 ms against
// 4.8 to 6.0 ms (0.73 to 0.82 times; 118 to 178 ms, 21 to 32 times, while
// the page made every card before the last could come: its grid now makes
// the cards in view and reuses those scrolled out). First frame and first
// screen 19 to 22 ms against 7.6 to 9 ms (2.2 to 2.6 times), and on Xvfb
// 27.5 against 13.7 ms (2.0 times, as before the grid), still missed.
// The cause, by taking parts out of our page one at a time: the painted
// items of each card (dot paper, picture and symbols, each painting into
// an image of its own where the bare Image draws its picture) about 4 ms;
// the card's controls (the star, the two buttons and the menu button,
// each a control with its background and content) about 3 ms; the page's
// title, search field, section control and undo bar in place of the bare
// Text, TextInput and Row about 2 to 3 ms. Layouts, hover animations and
// the model's reading of the library cost no time that shows.
// Measured again offscreen at load 3 to 4, first screen 20.7 to 22.4 ms
// against 8.2 to 8.7 (2.4 to 2.7 times), with one part of the card taken
// out at a time: the two buttons and the menu button 16.9 to 19.5 (1.96
// times), the dot paper 19.0 to 19.5, the placeholder and the badge 18.7
// to 20.7, the star 19.4 to 20.4; the tooltips nothing; only the cards in
// view made (no cache buffer) 17.3 to 20.0 (2.05 times). A card of only
// its fill, picture and title: 10.8 to 12.7 against 10.2 to 11.8 (1.06 to
// 1.22 times). No one part is the cause; each of the about 40 objects of a
// card costs its share, and by perf the grid's making of its cards is 60 %
// of the timed samples (most of it in completing the objects and their
// bindings), the scene graph's sync, where the painted items paint, 31 %.
// Since then a card draws its picture, paper, badge, star and resting
// buttons in one painted face and makes its controls only while hovered
// or holding the focus (about 17 objects where it had about 40), the page
// makes its empty state only while it shows, and the grid makes only the
// cards in view (a face painted for a card out of view cost about 0.55
// ms before the first frame: 0.2 the picture, 0.15 the paper, 0.2 the
// labels; the paper, the badge and the buttons at rest are now painted
// once for every card alike, and a face paints in about 0.28 ms). One
// step at a time at load 4 to 9: the face 18.6 to 21.9 ms against 9.5 to
// 12.3 (1.8 to 2.2 times), the empty state made when shown 14.2 to 15.2
// against 8.3 to 9.8 (1.5 to 1.7 times), the cards in view 12.6 to 17.5
// against 8.6 to 12.6 (1.4 to 1.5 times). Now at load 6, first frame and
// first screen offscreen 11.1 to 11.6 ms against 8.1 to 8.6 (1.35 to
// 1.38 times), on Xvfb 14.4 to 15.6 against 11.1 to 12.3 (1.25 to 1.30
// times); the last card 3.5 to 4.6 ms against 5.2 to 8.0 (0.49 to 0.69).
//
//   QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software build/bench/bench_librarypage [runs]
//
// Targets: at most 1.5 times the bare page on each path.

#include "FakeClock.h"
#include "FirstFrame.h"
#include "LoopWaits.h"
#include "MedianTime.h"
#include "ResultLine.h"
#include "StoreBenchFolder.h"
#include "ViewEngine.h"

#include "library/drawings/SavedDrawings.h"
#include "library/exports/DrawingExport.h"
#include "library/lessons/SavedLessons.h"
#include "library/page/LessonsListModel.h"
#include "library/page/LibraryPageModel.h"
#include "panels/ConversationList.h"
#include "store/JsonCoding.h"
#include "store/Memory.h"
#include "store/Preferences.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QUuid>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(Vimsel_LibraryPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_BoardsPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_CardsPlugin)

using namespace vimsel;

namespace {

constexpr int drawingCount = 60;
constexpr int lessonCount = 200;
constexpr int exchangeCount = 300;
const QUrl pageFile(QStringLiteral("qrc:/qt/qml/Vimsel/Library/qml/LibraryPage.qml"));
// The title of the oldest drawing, the last card of the page.
const QString lastTitle = QStringLiteral("The oldest drawing of all");

// A made-up picture of a drawing, different for each number.
QImage drawingPicture(int number)
{
    QImage picture(640, 480, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor::fromHsv(number * 37 % 360, 40, 250));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int shape = 0; shape < 6; ++shape) {
        painter.setBrush(QColor::fromHsv((number * 53 + shape * 61) % 360, 160, 220));
        painter.drawRoundedRect(QRectF(40 + shape * 90, 60 + (shape * number) % 200, 120, 90), 14, 14);
    }
    return picture;
}

// A data folder with its drawings, lessons and remembered conversation.
struct LibraryData {
    QTemporaryDir root;
    test::FakeClock clock;
    Preferences preferences{root.filePath(QStringLiteral("preferences.conf"))};
    Memory memory{{root.path(), preferences, [] { return true; }, nullptr, [] { return QDateTime::currentDateTimeUtc(); }}};
    std::unique_ptr<SavedDrawings> drawings;
    SavedLessons lessons{root.filePath(QStringLiteral("lessons.json"))};

    LibraryData()
    {
        SavedDrawings::Services services;
        services.clock = &clock;
        services.now = [] { return QDateTime::currentDateTimeUtc(); };
        drawings = std::make_unique<SavedDrawings>(root.filePath(QStringLiteral("library")), services);
        // Sketches: a board is filed only through a board service, which
        // this benchmark has not. The first added is the oldest: the last card.
        for (int i = 0; i < drawingCount; ++i)
            drawings->addSketch(QUuid::createUuid().toString(QUuid::WithoutBraces),
                                i == 0 ? lastTitle : bench::sentence(3 + i % 4), bench::sentence(9),
                                QStringLiteral("box(%1)").arg(i + 1), drawingPicture(i));
        for (int i = 0; i < lessonCount; ++i) {
            Lesson lesson;
            lesson.id = json::uuidText(QUuid::createUuid());
            lesson.name = bench::sentence(2 + i % 5);
            lesson.appName = QStringLiteral("Mail");
            lesson.task = bench::sentence(6);
            lesson.created = QDateTime::currentDateTimeUtc().addSecs(-60 * i);
            for (int step = 0; step < 8; ++step)
                lesson.steps << LessonStep{LessonStep::Kind::click, QStringLiteral("Click button %1").arg(step + 1)};
            lessons.save(lesson);
        }
        for (int i = 0; i < exchangeCount; ++i)
            memory.record(bench::sentence(7 + i % 9), bench::sentence(30 + i % 20), std::nullopt, std::nullopt,
                          std::nullopt);
    }

    QString conversationFile() const { return memory.filePath(QLatin1String(Memory::conversationFile)); }

    std::unique_ptr<LibraryPageModel> makePage()
    {
        const auto caps = [] { return QStringList{QStringLiteral("Ctrl"), QStringLiteral("Alt")}; };
        return std::make_unique<LibraryPageModel>(LibraryPageModel::Services{
            .drawings = *drawings,
            .present = [](const LibraryItem&, bool) {},
            .copyText = [](const QString&) {},
            .talkKeyCaps = caps,
            .countConversations = [this] { return int(memory.loadConversation().size()); },
            .makeConversations =
                [this, caps] {
                    return std::make_unique<ConversationList>(ConversationList::Services{
                        memory, {}, caps, {}, {}, {}, {}, {}, {}, QTimeZone::systemTimeZone()});
                },
            .makeLessons =
                [this] {
                    return std::make_unique<LessonsListModel>(
                        LessonsListModel::Services{.lessons = lessons, .clock = clock, .replay = {}, .render = {}, .sheet = {}});
                },
        });
    }
};

// The bare page: the header, the section control and the grid of cards in
// plain items, placed and sized as ours (the view's frame and the card's
// size are read off our settled page).
const char* barePage = R"(
import QtQuick
Item {
    id: page
    property var cards: []
    property var sections: []
    property rect view
    property size card
    property int columns: 1
    clip: true
    Text {
        x: 24; y: 24
        text: "Library."
        font.pixelSize: 24; font.bold: true
        color: "#1c1c1a"
    }
    Rectangle {
        x: page.width - 224; y: 24; width: 200; height: 28
        radius: 7; border.width: 1; border.color: "#e4e3dd"
        TextInput { id: search; anchors.fill: parent; anchors.margins: 7; font.pixelSize: 13; clip: true }
        Text {
            visible: search.text.length === 0
            x: 8; anchors.verticalCenter: parent.verticalCenter
            text: "Search"; font.pixelSize: 13; color: "#8d8c86"
        }
    }
    Row {
        x: 24; y: page.view.y - 46
        spacing: 2
        Repeater {
            model: page.sections
            Rectangle {
                required property var modelData
                width: label.implicitWidth + 24; height: 28; radius: 7
                color: modelData.value === 0 ? "#ffffff" : "#eeede8"
                Text { id: label; anchors.centerIn: parent; text: parent.modelData.title; font.pixelSize: 13 }
                MouseArea { anchors.fill: parent }
            }
        }
    }
    GridView {
        id: grid
        objectName: "drawings"
        // Each cell holds a card and the spacing after it.
        x: page.view.x; y: page.view.y; width: page.columns * cellWidth; height: page.view.height
        clip: true
        cellWidth: page.card.width + 14
        cellHeight: page.card.height + 14
        model: page.cards
        delegate: Rectangle {
            id: card
            required property var modelData
            width: page.card.width; height: page.card.height
            radius: 14
            border.width: 1
            border.color: hover.containsMouse ? "#b9b8b2" : "#e4e3dd"
            MouseArea { id: hover; anchors.fill: parent; hoverEnabled: true }
            Rectangle {
                id: picture
                x: 10; y: 10; width: parent.width - 20; height: 150
                radius: 10; clip: true
                color: "#eaf3fb"
                Image { anchors.fill: parent; source: "image://drawings/dots"; fillMode: Image.Tile }
                Image {
                    objectName: "thumbnail"
                    anchors.fill: parent; anchors.margins: 6
                    source: "image://drawings/" + card.modelData.id
                    fillMode: Image.PreserveAspectFit
                }
                Rectangle {
                    x: 8; y: parent.height - 28; width: badge.implicitWidth + 14; height: 20; radius: 10
                    color: "#eeede8"
                    Text { id: badge; anchors.centerIn: parent; text: card.modelData.badge; font.pixelSize: 11 }
                }
                Rectangle {
                    x: parent.width - 36; y: 8; width: 28; height: 28; radius: 14
                    border.width: 1; border.color: "#e4e3dd"
                    opacity: hover.containsMouse ? 1 : 0
                    Text { anchors.centerIn: parent; text: "\u2606"; font.pixelSize: 13 }
                    MouseArea { anchors.fill: parent }
                }
            }
            Text {
                id: title
                x: 12; y: picture.y + picture.height + 10; width: date.x - 8 - x
                text: card.modelData.title; textFormat: Text.PlainText
                font.pixelSize: 13; font.bold: true; elide: Text.ElideRight
            }
            Text {
                id: date
                x: parent.width - 12 - width; y: title.y
                text: card.modelData.date; textFormat: Text.PlainText
                font.pixelSize: 12; color: "#8d8c86"
            }
            Text {
                x: 12; y: title.y + title.height + 3; width: parent.width - 24
                text: card.modelData.question; textFormat: Text.PlainText
                wrapMode: Text.WordWrap; maximumLineCount: 2; elide: Text.ElideRight
                font.pixelSize: 12; color: "#8d8c86"
            }
            Row {
                x: 10; y: parent.height - 42
                spacing: 6
                Repeater {
                    model: ["Show on screen", "Present"]
                    Rectangle {
                        required property string modelData
                        width: action.implicitWidth + 20; height: 24; radius: 6
                        border.width: 1; border.color: "#e4e3dd"
                        Text { id: action; anchors.centerIn: parent; text: parent.modelData; font.pixelSize: 12 }
                        MouseArea { anchors.fill: parent }
                    }
                }
            }
            Rectangle {
                x: parent.width - 42; y: parent.height - 42; width: 32; height: 32; radius: 16
                color: "#f5f4ef"
                Text { anchors.centerIn: parent; text: "\u2026"; font.pixelSize: 13 }
                MouseArea { anchors.fill: parent }
            }
        }
    }
    Rectangle {
        x: grid.x + grid.width - 6; y: grid.y + grid.visibleArea.yPosition * grid.height
        width: 4; height: grid.visibleArea.heightRatio * grid.height; radius: 2
        color: "#c9c8c2"
    }
}
)";

// The drawings' pictures as the library keeps them in memory, and the
// dot paper's tile, for the bare page.
class BarePictures : public QQuickImageProvider {
public:
    BarePictures() : QQuickImageProvider(QQuickImageProvider::Image)
    {
        QImage dots(14, 14, QImage::Format_ARGB32_Premultiplied);
        dots.fill(Qt::transparent);
        QPainter painter(&dots);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xB8, 0xD4, 0xEC));
        painter.drawEllipse(QPointF(7, 7), 1, 1);
        painter.end();
        pictures.insert(QStringLiteral("dots"), dots);
    }
    QImage requestImage(const QString& id, QSize* size, const QSize&) override
    {
        const QImage picture = pictures.value(id);
        if (size)
            *size = picture.size();
        return picture;
    }
    QHash<QString, QImage> pictures;
};

// The bare page's inputs that the library holds in memory as ours does:
// the drawings in order and the lesson count.
struct BareLibrary {
    QList<LibraryItem> items;
    int lessons = 0;
    QString conversationFile;

    // The section labels and the cards, made as the bare page's model.
    QVariantMap model() const
    {
        QFile file(conversationFile);
        const qsizetype conversations =
            file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).array().size() : 0;
        const auto label = [](const char* word, qsizetype count) {
            return count > 0 ? QStringLiteral("%1 \u00B7 %2").arg(QLatin1String(word)).arg(count) : QString::fromLatin1(word);
        };
        QVariantList sections;
        const char* words[] = {"Recent", "Starred", "Lessons", "Conversations"};
        const qsizetype counts[] = {items.size(), 0, lessons, conversations};
        for (int i = 0; i < 4; ++i)
            sections.append(QVariantMap{{QStringLiteral("value"), i}, {QStringLiteral("title"), label(words[i], counts[i])}});
        QVariantList cards;
        const QLocale locale;
        for (const LibraryItem& item : items)
            cards.append(QVariantMap{{QStringLiteral("id"), item.id},
                                     {QStringLiteral("title"), item.title},
                                     {QStringLiteral("question"), QStringLiteral("\u201C%1\u201D").arg(item.question)},
                                     {QStringLiteral("date"), locale.toString(item.created.toLocalTime(), QLocale::ShortFormat)},
                                     {QStringLiteral("badge"), item.isSketch() ? QStringLiteral("3D sketch") : QStringLiteral("Board")}});
        return {{QStringLiteral("sections"), sections}, {QStringLiteral("cards"), cards}};
    }
};

// Where the cards show: the scrolled view's frame in the page, a card's
// size, and how many cards the first screen shows.
struct Cells {
    QRectF view;
    QSizeF card;
    int columns = 1;
    int screenful = 0;
};

void collect(QQuickItem* item, const std::function<void(QQuickItem*)>& visit)
{
    visit(item);
    for (QQuickItem* child : item->childItems())
        collect(child, visit);
}

QQuickItem* named(QQuickItem* root, const QString& name)
{
    QQuickItem* found = nullptr;
    collect(root, [&](QQuickItem* item) {
        if (!found && item->objectName() == name)
            found = item;
    });
    return found;
}

// The flickable the cards scroll in: the bare grid itself, or our scroll view's content.
QQuickItem* scroller(QQuickItem* page)
{
    QQuickItem* view = named(page, QStringLiteral("drawings"));
    if (!view || view->inherits("QQuickFlickable"))
        return view;
    return qobject_cast<QQuickItem*>(view->property("contentItem").value<QObject*>());
}

// The item that draws a card's picture: the bare Image, or our card's face.
bool drawsPicture(QQuickItem* item)
{
    return item->objectName() == QLatin1String("thumbnail") || item->objectName() == QLatin1String("face");
}

// An image's picture came (the bare Image), or a card's face draws one (ours).
bool pictureShown(QQuickItem* thumbnail)
{
    if (!thumbnail->isVisible() || thumbnail->width() <= 0 || thumbnail->height() <= 0)
        return false;
    const QVariant status = thumbnail->property("status");
    if (status.isValid())
        return status.toInt() == 1;
    return thumbnail->property("showsPicture").toBool();
}

QRectF inView(QQuickItem* item, QQuickItem* view)
{
    return item->mapRectToItem(view, QRectF(0, 0, item->width(), item->height()));
}

// How many cards show their picture within the view.
int picturesInView(QQuickItem* page)
{
    QQuickItem* view = scroller(page);
    if (!view)
        return 0;
    const QRectF frame(0, 0, view->width(), view->height());
    int shown = 0;
    collect(page, [&](QQuickItem* item) {
        if (drawsPicture(item) && pictureShown(item) && inView(item, view).intersects(frame))
            ++shown;
    });
    return shown;
}

// The last card shows its picture, whole within the view.
bool lastCardShown(QQuickItem* page)
{
    QQuickItem* view = scroller(page);
    QQuickItem* title = nullptr;
    collect(page, [&](QQuickItem* item) {
        if (!title && item->inherits("QQuickText") && item->property("text").toString() == lastTitle)
            title = item;
    });
    if (!view || !title)
        return false;
    // The card's first part that holds a picture is the card's own.
    for (QQuickItem* part = title->parentItem(); part; part = part->parentItem()) {
        QQuickItem* thumbnail = nullptr;
        collect(part, [&](QQuickItem* item) {
            if (!thumbnail && drawsPicture(item))
                thumbnail = item;
        });
        if (thumbnail) {
            const QRectF at = inView(thumbnail, view);
            return pictureShown(thumbnail) && at.top() >= -0.5 && at.bottom() <= view->height() + 0.5;
        }
    }
    return false;
}

void scrollToEnd(QQuickItem* page)
{
    if (QQuickItem* view = scroller(page)) {
        const double end = view->property("originY").toDouble()
            + std::max(0.0, view->property("contentHeight").toDouble() - view->height());
        view->setProperty("contentY", end);
    }
}

struct Made {
    std::unique_ptr<QObject> model;
    std::unique_ptr<QQuickItem> page;
};

struct Stamps {
    double first = -1;
    double screenful = -1;
    double end = -1;
    bool came() const { return first >= 0 && screenful >= 0 && end >= 0; }
};

// One page made by `make` in a window of the settings page's size: the
// milliseconds from its making to its first frame and to the frame that
// shows `cells.screenful` pictures, then from that frame to the frame that
// shows the last card after a scroll to the end.
Stamps timePage(const std::function<Made()>& make, const Cells& cells)
{
    QElapsedTimer since;
    since.start();
    Made made = make();
    if (!made.page)
        return {};
    QQuickItem* page = made.page.get();
    QQuickWindow window;
    window.resize(620, 640);
    page->setParentItem(window.contentItem());
    page->setSize(window.size());
    bench::FirstFrame first(window, [] { return true; }, since);
    bench::FirstFrame screenful(window, [page, &cells] { return picturesInView(page) >= cells.screenful; }, since);
    window.show();
    Stamps stamps;
    if (!bench::waitFor([&] { return first.came() && screenful.came(); }, 20000))
        return stamps;
    stamps.first = first.ms();
    stamps.screenful = screenful.ms();
    // Scrolled on at every frame, as the content may grow under the scroll.
    QElapsedTimer scrolling;
    scrolling.start();
    bench::FirstFrame end(window, [page] { return lastCardShown(page); }, scrolling);
    const QMetaObject::Connection follow =
        QObject::connect(&window, &QQuickWindow::frameSwapped, page, [page] { scrollToEnd(page); }, Qt::QueuedConnection);
    scrollToEnd(page);
    if (bench::waitFor([&] { return end.came(); }, 20000))
        stamps.end = end.ms();
    QObject::disconnect(follow);
    return stamps;
}

// Our page settled with its first screen drawn: where its cards show.
Cells settledCells(QQmlEngine& engine, LibraryData& library)
{
    Cells cells;
    std::unique_ptr<LibraryPageModel> model = library.makePage();
    QQmlComponent component(&engine, pageFile);
    std::unique_ptr<QQuickItem> page =
        bench::makeView<QQuickItem>(component, "the page", {{QStringLiteral("model"), QVariant::fromValue(model.get())}});
    if (!page)
        return cells;
    QQuickWindow window;
    window.resize(620, 640);
    page->setParentItem(window.contentItem());
    page->setSize(window.size());
    window.show();
    if (!bench::waitFor([&] { return picturesInView(page.get()) > 0; }, 20000))
        return cells;
    bench::settle(200);
    QQuickItem* view = scroller(page.get());
    QQuickItem* grid = named(page.get(), QStringLiteral("cards"));
    // The card's fill covers the card.
    QQuickItem* fill = grid ? named(grid, QStringLiteral("cardFill")) : nullptr;
    if (!view || !fill)
        return cells;
    cells.view = inView(view, page.get());
    cells.card = fill->size();
    cells.columns = grid->property("columns").toInt();
    const int rows = int(std::ceil(view->height() / (cells.card.height() + 14)));
    cells.screenful = std::min(drawingCount, cells.columns * rows);
    if (picturesInView(page.get()) != cells.screenful)
        std::printf("our settled page shows %d pictures, %d expected\n", picturesInView(page.get()), cells.screenful);
    return cells;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int runs = bench::runCount(argc > 1 ? std::max(1, atoi(argv[1])) : 15);
    QQmlEngine& engine = bench::viewEngine();
    LibraryData library;
    auto* pictures = new BarePictures;
    BareLibrary bare{library.drawings->items(), int(library.lessons.lessons().size()), library.conversationFile()};
    for (const LibraryItem& item : bare.items)
        pictures->pictures.insert(item.id, library.drawings->thumbnail(item.id).value_or(QImage()));
    engine.addImageProvider(QStringLiteral("drawings"), pictures);

    const Cells cells = settledCells(engine, library);
    if (cells.screenful <= 0) {
        std::printf("the page did not settle\n");
        return 1;
    }
    QQmlComponent ourComponent(&engine, pageFile);
    QQmlComponent bareComponent(&engine);
    bareComponent.setData(barePage, QUrl());
    const auto ours = [&]() -> Made {
        Made made;
        auto model = library.makePage();
        made.page = bench::makeView<QQuickItem>(ourComponent, "the page",
                                                {{QStringLiteral("model"), QVariant::fromValue(model.get())}});
        made.model = std::move(model);
        return made;
    };
    const auto floor = [&]() -> Made {
        QVariantMap properties = bare.model();
        properties.insert(QStringLiteral("view"), cells.view);
        properties.insert(QStringLiteral("card"), cells.card);
        properties.insert(QStringLiteral("columns"), cells.columns);
        return {nullptr, bench::makeView<QQuickItem>(bareComponent, "the bare page", properties)};
    };
    // One of each before timing, then in turn, so a change in the
    // machine's load falls on both alike.
    bool came = timePage(ours, cells).came() && timePage(floor, cells).came();
    std::vector<double> firstOurs, firstBare, screenOurs, screenBare, endOurs, endBare;
    for (int i = 0; came && i < runs; ++i) {
        const Stamps our = timePage(ours, cells);
        const Stamps plain = timePage(floor, cells);
        came = our.came() && plain.came();
        firstOurs.push_back(our.first);
        firstBare.push_back(plain.first);
        screenOurs.push_back(our.screenful);
        screenBare.push_back(plain.screenful);
        endOurs.push_back(our.end);
        endBare.push_back(plain.end);
    }
    if (!came) {
        std::printf("a page did not show all its cards\n");
        return 1;
    }
    std::printf("cards %.0fx%.0f in %d columns in a view of %.0fx%.0f, %d on the first screen\n", cells.card.width(),
                cells.card.height(), cells.columns, cells.view.width(), cells.view.height(), cells.screenful);
    using bench::median;
    bench::printResult("library page of 60 drawings, 200 lessons, 300 conversations to first frame", median(firstOurs),
                       median(firstBare), bench::Target::ratio(1.5));
    bench::printResult("library page to its first screen of cards drawn", median(screenOurs), median(screenBare),
                       bench::Target::ratio(1.5));
    bench::printResult("library page scrolled to its last card drawn", median(endOurs), median(endBare),
                       bench::Target::ratio(1.5));
    return 0;
}
