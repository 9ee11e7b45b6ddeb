// The page's block views drawn offscreen with the job's operations faked.
#include "BlockFixture.h"

#include "jobpage/ChoiceBlockModel.h"
#include "jobpage/FormBlockModel.h"
#include "jobpage/JobComposerModel.h"
#include "jobpage/PageItemList.h"
#include "jobpage/QuizBlockModel.h"
#include "kit/ChartLayout.h"
#include "kit/mark/ReduceMotion.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Vimsel_JobPagePlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_CardsPlugin)

using namespace vimsel;
using namespace vimsel::test;

namespace {

PageBlock choose()
{
    return PageBlock{PageBlock::Choose{QStringLiteral("Which hotel?"), {"Alpha", "Bravo", "Charlie"}}};
}

ChoiceBlockModel* choiceOf(QQuickItem* view)
{
    return view->findChild<ChoiceBlockModel*>();
}

QList<PageItem> stickies(int n)
{
    QList<PageItem> out;
    for (int i = 0; i < n; ++i)
        out.append({QStringLiteral("s%1-0").arg(i),
                    PageBlock{PageBlock::Sticky{i == 2 ? QStringLiteral("A longer note\nover\nseveral lines") : QStringLiteral("Note %1").arg(i),
                                                StickyTone(i % 10)}}});
    return out;
}

} // namespace

class TestBlockViews : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { m_engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }
    void init() { setReduceMotion(false); }
    void chooseStates();
    void chooseClickInRowPadding();
    void formSummary();
    void quizzes_data();
    void quizzes();
    void fileRows();
    void outputFiles_data();
    void outputFiles();
    void sevenStickies();
    void morningWarnings();
    void reduceMotion();
    void privateLinksStayPlain();
    void draftActions();
    void ticketShowsItsKind();
    void sparkDrawsItsLine();
    void reviewStates();
    void galleryStates();
    void eventAndTodo();
    void composerSends();

private:
    QQmlEngine m_engine;
};

void TestBlockViews::chooseStates()
{
    BlockFixture f;
    QQuickItem* view = f.block(m_engine, choose());
    QVERIFY(view);
    ChoiceBlockModel* choice = choiceOf(view);
    QVERIFY(choice);

    // No job: open rows that take no click, no footer.
    QCOMPARE(choice->looks(), (QStringList{"open", "open", "open"}));
    QVERIFY(!choice->rowsEnabled());
    QCOMPARE(choice->footer(), QString());
    choice->send(1);
    QVERIFY(f.continued.isEmpty());

    // Working: greyed, waiting.
    f.show(f.job(Job::Status::working));
    QCOMPARE(choice->looks(), (QStringList{"waiting", "waiting", "waiting"}));
    QCOMPARE(choice->footerText(),
             QStringLiteral("You can choose when the job finishes. To steer it now, write in the box below."));
    QVERIFY(shows(findItem(view, "choiceWait")));

    // Finished: open; a refused follow-up keeps the pick and offers a retry.
    f.show(f.job(Job::Status::done));
    QVERIFY(choice->rowsEnabled());
    f.continues = false;
    choice->send(1);
    QCOMPARE(f.continued, QStringList{QStringLiteral("For \"Which hotel?\" I choose: Bravo")});
    QCOMPARE(choice->looks(), (QStringList{"open", "picked", "open"}));
    QCOMPARE(choice->footerText(), QStringLiteral("Couldn't carry the job on just now. Your choice is kept."));
    QCOMPARE(textOf(findItem(view, "choiceRetry")), QStringLiteral("Send Bravo again"));
    QCOMPARE(f.followed, 0);

    // The retry goes through: sent once, the page follows the job again.
    f.continues = true;
    QMetaObject::invokeMethod(findItem(view, "choiceRetry"), "clicked");
    QCOMPARE(f.continued.size(), 2);
    QCOMPARE(f.followed, 1);
    QCOMPARE(choice->looks(), (QStringList{"aside", "sent", "aside"}));
    QVERIFY(choice->footerText().startsWith(QLatin1String("Sent at ")));
    QVERIFY(choice->footerText().endsWith(QLatin1String(". The job is carrying on.")));
    choice->send(0);
    QCOMPARE(f.continued.size(), 2);

    // Working again after the follow-up: still sent.
    f.show(f.job(Job::Status::working));
    QCOMPARE(choice->looks(), (QStringList{"aside", "sent", "aside"}));
    QCOMPARE(choice->footer(), QStringLiteral("sent"));
}

void TestBlockViews::chooseClickInRowPadding()
{
    BlockFixture f;
    f.show(f.job(Job::Status::done));
    QQuickItem* view = f.block(m_engine, choose());
    const QList<QQuickItem*> rows = findItems(view, "choiceOption");
    QCOMPARE(rows.size(), 3);
    // Well right of the text, inside the row's rounded rectangle.
    f.click(rows.at(2), QPointF(rows.at(2)->width() - 6, 4));
    QCOMPARE(f.continued, QStringList{QStringLiteral("For \"Which hotel?\" I choose: Charlie")});
}

void TestBlockViews::formSummary()
{
    BlockFixture f;
    f.show(f.job(Job::Status::done));
    const PageBlock form{PageBlock::Form{QStringLiteral("Trip"), {{QStringLiteral("From"), {}},
                                                                  {QStringLiteral("Cabin"), {"Economy", "Business"}}}}};
    QQuickItem* view = f.block(m_engine, form);
    QVERIFY(view);
    auto* model = view->findChild<FormBlockModel*>();
    QVERIFY(model);
    QCOMPARE(findItems(view, "formField").size(), 2);
    QVERIFY(shows(findItems(view, "formMenu").at(1)));
    QCOMPARE(textOf(findItem(view, "formSend")), QStringLiteral("Send to the job"));
    model->setAnswer(0, QStringLiteral(" Berlin "));
    f.continues = false;
    QMetaObject::invokeMethod(findItem(view, "formSend"), "clicked");
    QCOMPARE(textOf(findItem(view, "formSend")), QStringLiteral("Send again"));
    QVERIFY(shows(findItem(view, "formProblem")));
    f.continues = true;
    QMetaObject::invokeMethod(findItem(view, "formSend"), "clicked");
    QCOMPARE(f.continued.last(), QStringLiteral("Form Trip: From: Berlin; Cabin: "));
    QVERIFY(shows(findItem(view, "formSummary")));
    QCOMPARE(textOf(findItem(view, "formSummary")), QStringLiteral("From:  Berlin  \u00b7 Cabin: \u2014"));
    QVERIFY(!findItem(view, "formField"));
    QVERIFY(!shows(findItem(view, "formSend")));

    // While the job works, nothing can be sent.
    BlockFixture working;
    working.show(working.job(Job::Status::working));
    QQuickItem* waiting = working.block(m_engine, form);
    QVERIFY(!findItem(waiting, "formSend")->isEnabled());
    QCOMPARE(textOf(findItem(waiting, "formWait")),
             QStringLiteral("You can send this when the job finishes. To steer it now, write in the box below."));
}

void TestBlockViews::quizzes_data()
{
    QTest::addColumn<QList<bool>>("correct");
    QTest::addColumn<int>("pick");
    QTest::addColumn<QStringList>("looks");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("verdict");
    QTest::newRow("right") << QList<bool>{false, true, false} << 1 << QStringList{"dim", "right", "dim"}
                           << QStringList{"", "Right answer \u00b7 your pick", ""} << QStringLiteral("Right. ");
    QTest::newRow("wrong") << QList<bool>{false, true, false} << 2 << QStringList{"dim", "right", "wrong"}
                           << QStringList{"", "Right answer", "Your pick"} << QStringLiteral("Not quite. ");
    QTest::newRow("several correct") << QList<bool>{true, true, false} << 0 << QStringList{"right", "right", "dim"}
                                     << QStringList{"Right answer \u00b7 your pick", "Right answer", ""}
                                     << QStringLiteral("Right. ");
    QTest::newRow("none correct") << QList<bool>{false, false} << 0 << QStringList{"wrong", "dim"}
                                  << QStringList{"Your pick", ""} << QStringLiteral("Not quite. ");
}

void TestBlockViews::quizzes()
{
    QFETCH(QList<bool>, correct);
    QFETCH(int, pick);
    QFETCH(QStringList, looks);
    QFETCH(QStringList, labels);
    QFETCH(QString, verdict);
    BlockFixture f;
    PageBlock::Quiz quiz{QStringLiteral("Capital?"), {}, QStringLiteral("It is *Lisbon*.")};
    for (qsizetype i = 0; i < correct.size(); ++i)
        quiz.options.append({QStringLiteral("Option %1").arg(i), correct.at(i)});
    QQuickItem* view = f.block(m_engine, PageBlock{quiz});
    QVERIFY(view);
    auto* model = view->findChild<QuizBlockModel*>();
    QVERIFY(!shows(findItem(view, "quizFeedback")));
    QMetaObject::invokeMethod(findItems(view, "quizOption").at(pick), "clicked");
    QStringList gotLooks;
    QStringList gotLabels;
    for (const QVariant& row : model->rows()) {
        gotLooks.append(row.toMap().value("look").toString());
        gotLabels.append(row.toMap().value("label").toString());
    }
    QCOMPARE(gotLooks, looks);
    QCOMPARE(gotLabels, labels);
    QCOMPARE(model->verdict(), verdict);
    QVERIFY(shows(findItem(view, "quizFeedback")));
    const QString feedback = textOf(findItem(view, "quizFeedback"));
    QVERIFY(feedback.startsWith(QStringLiteral("<b>") + verdict + QStringLiteral("</b>")));
    QVERIFY(feedback.endsWith(QLatin1String("<i>Lisbon</i>. Graded on this computer; nothing is sent.")));
    // One pick: a second click changes nothing, and nothing reaches the job.
    QMetaObject::invokeMethod(findItems(view, "quizOption").at((pick + 1) % correct.size()), "clicked");
    QCOMPARE(model->selected(), pick);
    QVERIFY(f.continued.isEmpty());
}

void TestBlockViews::fileRows()
{
    BlockFixture f;
    f.show(f.job(Job::Status::done, {"report.pdf", "notes.txt"}));
    const PageBlock missing{PageBlock::File{{QStringLiteral("later.pdf"), QStringLiteral("later.pdf"), QString()}}};
    QQuickItem* view = f.block(m_engine, missing);
    QCOMPARE(textOf(findItem(view, "fileLine")), QStringLiteral("Not in the folder yet"));
    QVERIFY(!findItem(view, "fileButtons")->isEnabled());
    QVERIFY(f.thumbnails.asked.isEmpty());

    // Found by the first word of the name, with a thumbnail and the primary Open.
    f.writeOutput(QStringLiteral("report.pdf"));
    const PageBlock found{PageBlock::File{{QStringLiteral("report.pdf (final) | the report"),
                                           QStringLiteral("report.pdf (final)"), QStringLiteral("the report")}}};
    view = f.block(m_engine, found);
    QCOMPARE(textOf(findItem(view, "fileName")), QStringLiteral("report.pdf"));
    QCOMPARE(textOf(findItem(view, "fileLine")), QStringLiteral("the report"));
    QVERIFY(findItem(view, "fileButtons")->isEnabled());
    QCOMPARE(findItem(view, "openButton")->property("kind").toString(), QStringLiteral("primary"));
    QCOMPARE(f.thumbnails.asked, QStringList{f.folder.filePath("output/report.pdf")});
    f.thumbnails.answer(0);
    QVERIFY(shows(findItem(view, "thumbnailImage")));
    QMetaObject::invokeMethod(findItem(view, "openButton"), "clicked");
    QMetaObject::invokeMethod(findItem(view, "previewButton"), "clicked");
    QCOMPARE(f.openedFiles, QStringList{f.folder.filePath("output/report.pdf")});
    QCOMPARE(f.previewed, QStringList{f.folder.filePath("output/report.pdf")});

    // Another output is no primary; a failed job has none.
    f.writeOutput(QStringLiteral("notes.txt"));
    view = f.block(m_engine, PageBlock{PageBlock::File{{"notes.txt", "notes.txt", QString()}}});
    QCOMPARE(findItem(view, "openButton")->property("kind").toString(), QStringLiteral("ghost"));
    QCOMPARE(textOf(findItem(view, "fileLine")), QStringLiteral("Output file"));
    f.show(f.job(Job::Status::failed, {"report.pdf"}));
    view = f.block(m_engine, found);
    QCOMPARE(findItem(view, "openButton")->property("kind").toString(), QStringLiteral("ghost"));
}

void TestBlockViews::outputFiles_data()
{
    QTest::addColumn<int>("outputs");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("footer");
    QTest::newRow("40") << 40 << 40 << false;
    QTest::newRow("41") << 41 << 40 << true;
}

void TestBlockViews::outputFiles()
{
    QFETCH(int, outputs);
    QFETCH(int, rows);
    QFETCH(bool, footer);
    BlockFixture f;
    QStringList names;
    for (int i = 0; i < outputs; ++i)
        names.append(QStringLiteral("file-%1.txt").arg(i));
    f.writeOutput(QStringLiteral("file-0.txt"));
    f.show(f.job(Job::Status::done, names));
    QQuickItem* view = f.make(m_engine, QStringLiteral("OutputFilesBlock"), {{"page", QVariant::fromValue(f.page.get())}});
    QVERIFY(view);
    QCOMPARE(findItems(view, "outputRow").size(), rows);
    QCOMPARE(textOf(findItem(view, "outputCount")), QString::number(outputs));
    QCOMPARE(shows(findItem(view, "outputFooter")), footer);
    // The first output is the deliverable; a missing one has its buttons off.
    const QList<QQuickItem*> opens = findItems(view, "openButton");
    QCOMPARE(opens.first()->property("kind").toString(), QStringLiteral("primary"));
    QVERIFY(!opens.at(1)->parentItem()->isEnabled());
    if (footer) {
        QMetaObject::invokeMethod(findItem(view, "openFolderLink"), "clicked");
        QCOMPARE(f.openedFiles, QStringList{QStringLiteral("folder")});
    }
}

void TestBlockViews::sevenStickies()
{
    BlockFixture f;
    PageItemList items;
    items.sync(stickies(7));
    QQuickItem* view = f.make(m_engine, QStringLiteral("PairGrid"),
                              {{"items", QVariant::fromValue(&items)}, {"page", QVariant::fromValue(f.page.get())}});
    QVERIFY(view);
    const QList<QQuickItem*> notes = findItems(view, "stickyText");
    QCOMPARE(notes.size(), 7);
    const auto card = [](QQuickItem* text) { return text->parentItem(); };
    // Pairs side by side, equally tall; the seventh across both columns.
    QCOMPARE(card(notes.at(2))->height(), card(notes.at(3))->height());
    QVERIFY(card(notes.at(2))->height() > card(notes.at(0))->height());
    QCOMPARE(card(notes.at(0))->width(), (520.0 - 10) / 2);
    QCOMPARE(card(notes.at(6))->width(), 520.0);
    QCOMPARE(card(notes.at(1))->mapToItem(view, QPointF()).x(), (520.0 - 10) / 2 + 10);
    // butter and amber look alike.
    QCOMPARE(card(notes.at(0))->property("color").value<QColor>(), card(notes.at(5))->property("color").value<QColor>());
}

void TestBlockViews::morningWarnings()
{
    BlockFixture f;
    PageItemList items;
    items.sync({{"a-0", PageBlock{PageBlock::Bullet{QStringLiteral("The backup wasn't checked")}}},
                {"b-0", PageBlock{PageBlock::Bullet{QStringLiteral("Checked the backup")}}},
                {"c-0", PageBlock{PageBlock::Bullet{QStringLiteral("COULD NOT CHECK the logs")}}}});
    QQuickItem* view = f.make(m_engine, QStringLiteral("MorningList"), {{"items", QVariant::fromValue(&items)}});
    const QList<QQuickItem*> marks = findItems(view, "notChecked");
    QCOMPARE(marks.size(), 3);
    QVERIFY(shows(marks.at(0)));
    QVERIFY(!shows(marks.at(1)));
    QVERIFY(shows(marks.at(2)));
}

void TestBlockViews::reduceMotion()
{
    BlockFixture f;
    const PageBlock title{PageBlock::Title{QStringLiteral("A page")}};
    setReduceMotion(true);
    QQuickItem* view = f.make(m_engine, QStringLiteral("AppearingBlock"),
                              {{"block", title.toVariant()}, {"page", QVariant::fromValue(f.page.get())}});
    QCOMPARE(view->opacity(), 1.0);
    QCOMPARE(findItem(view, "blockView")->y(), 0.0);
    QVERIFY(findItem(view, "plainTitle"));
    QVERIFY(!findItem(view, "writingTitle"));

    setReduceMotion(false);
    view = f.make(m_engine, QStringLiteral("AppearingBlock"),
                  {{"block", title.toVariant()}, {"page", QVariant::fromValue(f.page.get())}});
    QVERIFY(view->opacity() < 1.0);
    QVERIFY(findItem(view, "writingTitle"));
    QTRY_COMPARE_WITH_TIMEOUT(view->opacity(), 1.0, 20000);
    QCOMPARE(findItem(view, "blockView")->y(), 0.0);
}

void TestBlockViews::privateLinksStayPlain()
{
    BlockFixture f;
    const PageBlock paragraph{PageBlock::Paragraph{
        QStringLiteral("See [the router](https://192.168.1.1/admin) or [the docs](https://example.com/docs).")}};
    QQuickItem* view = f.block(m_engine, paragraph);
    auto* text = view->findChild<QQuickItem*>(QString(), Qt::FindChildrenRecursively);
    QVERIFY(text);
    QQuickItem* paragraphText = nullptr;
    for (QQuickItem* item : view->findChildren<QQuickItem*>())
        if (item->property("textFormat").isValid() && item->property("text").toString().contains(QLatin1String("docs")))
            paragraphText = item;
    QVERIFY(paragraphText);
    const QString styled = paragraphText->property("text").toString();
    QVERIFY(!styled.contains(QLatin1String("192.168")));
    QVERIFY(styled.contains(QLatin1String("<a href=\"https://example.com/docs\">")));
    // Even when asked to, the page opens nothing private.
    QMetaObject::invokeMethod(paragraphText, "linkActivated", Q_ARG(QString, QStringLiteral("https://192.168.1.1/admin")));
    QVERIFY(f.links.isEmpty());
    QMetaObject::invokeMethod(paragraphText, "linkActivated", Q_ARG(QString, QStringLiteral("https://example.com/docs")));
    QCOMPARE(f.links, QList<QUrl>{QUrl(QStringLiteral("https://example.com/docs"))});
}

void TestBlockViews::draftActions()
{
    BlockFixture f;
    const PageBlock draft{PageBlock::Draft{QString(), QStringLiteral("Hello & more"), QStringLiteral("Line 1\nLine 2")}};
    QQuickItem* view = f.block(m_engine, draft);
    QCOMPARE(textOf(findItem(view, "draftTo")), QStringLiteral("Draft to \u2026"));
    QMetaObject::invokeMethod(findItem(view, "draftCopy"), "clicked");
    QCOMPARE(f.copied, QStringList{QStringLiteral("Line 1\nLine 2")});
    QMetaObject::invokeMethod(findItem(view, "draftOpen"), "clicked");
    QCOMPARE(f.links.size(), 1);
    QCOMPARE(f.links.first().scheme(), QStringLiteral("mailto"));
    QVERIFY(f.continued.isEmpty());
}

void TestBlockViews::ticketShowsItsKind()
{
    BlockFixture f;
    QQuickItem* view = f.block(m_engine, PageBlock{PageBlock::Ticket{"Flight to Lisbon", "BER", "LIS", "Fri 9:40", ""}});
    QVERIFY(view);
    QCOMPARE(textOf(findItem(view, "ticketKind")), QStringLiteral("FLIGHT TO LISBON"));
    QCOMPARE(findItem(view, "ticketSymbol")->property("name").toString(), QStringLiteral("airplane"));
    view = f.block(m_engine, PageBlock{PageBlock::Ticket{"", "A", "B", "", ""}});
    QCOMPARE(textOf(findItem(view, "ticketKind")), QStringLiteral("TICKET"));
}

void TestBlockViews::sparkDrawsItsLine()
{
    BlockFixture f;
    QQuickItem* view = f.block(m_engine, PageBlock{PageBlock::Spark{"Steps", {8, 0, 9, 500, 12, 0}, 10000.0, "steps"}});
    QVERIFY(view);
    QCOMPARE(textOf(findItem(view, "sparkValue")), QStringLiteral("0 steps"));
    auto* layout = view->findChild<ChartLayout*>();
    QVERIFY(layout);
    // Every value is a point of one path, the goal rule above them all.
    const QString path = layout->property("linePath").toString();
    QVERIFY2(path.startsWith(QStringLiteral("M 0.000 ")), qPrintable(path));
    QCOMPARE(path.count(u'L'), 5);
    QVERIFY(layout->property("areaPath").toString().endsWith(u'Z'));
    QVERIFY(layout->property("goalY").toDouble() < layout->property("zeroY").toDouble() - 60);
}

void TestBlockViews::reviewStates()
{
    BlockFixture f;
    f.show(f.job(Job::Status::done));
    QQuickItem* view = f.block(m_engine, PageBlock{PageBlock::Review{QStringLiteral("Keep?"), {"A", "B", "C", "D"}}});
    QVERIFY(view);
    QVERIFY(!findItem(view, "reviewApprove")->isEnabled());
    QCOMPARE(textOf(findItem(view, "reviewApprove")), QStringLiteral("Approve selected"));
    const QList<QQuickItem*> items = findItems(view, "reviewItem");
    QMetaObject::invokeMethod(items.at(3), "clicked");
    QMetaObject::invokeMethod(items.at(1), "clicked");
    QCOMPARE(textOf(findItem(view, "reviewApprove")), QStringLiteral("Approve 2 selected"));
    f.continues = false;
    QMetaObject::invokeMethod(findItem(view, "reviewApprove"), "clicked");
    QCOMPARE(f.continued.last(), QStringLiteral("Review Keep? \u2014 approved: B; D"));
    QCOMPARE(textOf(findItem(view, "reviewProblem")),
             QStringLiteral("Couldn't carry the job on just now. Your picks are kept."));
    QCOMPARE(textOf(findItem(view, "reviewApprove")), QStringLiteral("Approve 2 selected"));
    f.continues = true;
    QMetaObject::invokeMethod(findItem(view, "reviewSkip"), "clicked");
    QCOMPARE(f.continued.last(), QStringLiteral("Review Keep? \u2014 approved: none"));
    QVERIFY(textOf(findItem(view, "reviewSent")).endsWith(QLatin1String(": skipped.")));
    QVERIFY(!items.at(0)->isEnabled());
    QCOMPARE(f.followed, 1);
}

void TestBlockViews::galleryStates()
{
    BlockFixture f;
    f.show(f.job(Job::Status::done));
    const QString caption = QStringLiteral("A very long caption of forty characters");
    QVERIFY(caption.size() >= 39);
    f.writeOutput(QStringLiteral("one.png"), QByteArray());
    QImage image(30, 30, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(f.folder.filePath(QStringLiteral("output/one.png"))));
    QQuickItem* view = f.block(m_engine, PageBlock{PageBlock::Gallery{
        QStringLiteral("Which?"), {{caption, "one.png"}, {"Two", "two.png"}, {"Three", "http://example.com/3.png"},
                                   {"Four", "one.png"}}}});
    QVERIFY(view);
    const QList<QQuickItem*> tiles = findItems(view, "galleryTile");
    QCOMPARE(tiles.size(), 4);
    // Three to a row; the fourth alone below, a third of the width.
    QCOMPARE(tiles.at(3)->x(), 0.0);
    QVERIFY(tiles.at(3)->y() > tiles.at(0)->y());
    QCOMPARE(tiles.at(3)->width(), tiles.at(0)->width());
    const QList<QQuickItem*> captions = findItems(view, "galleryCaption");
    QCOMPARE(textOf(captions.at(0)), caption);
    QCOMPARE(textOf(captions.at(1)), QStringLiteral("Two \u00b7 picture didn't load"));
    QCOMPARE(textOf(captions.at(2)), QStringLiteral("Three \u00b7 picture didn't load"));
    f.continues = false;
    QMetaObject::invokeMethod(tiles.at(0), "clicked");
    QCOMPARE(textOf(findItem(view, "galleryRetry")), QStringLiteral("Send ") + caption.left(27) + QStringLiteral("\u2026 again"));
    f.continues = true;
    QMetaObject::invokeMethod(findItem(view, "galleryRetry"), "clicked");
    QCOMPARE(f.continued, (QStringList{QStringLiteral("I picked: ") + caption, QStringLiteral("I picked: ") + caption}));
    QCOMPARE(textOf(findItem(view, "gallerySent")), QStringLiteral("Sent \u201cI picked: ") + caption + QStringLiteral("\u201d."));
    QMetaObject::invokeMethod(tiles.at(1), "clicked");
    QCOMPARE(f.continued.size(), 2);
}

void TestBlockViews::eventAndTodo()
{
    BlockFixture f;
    const QDateTime start(QDate(2026, 11, 4), QTime(9, 0));
    const PageBlock event{PageBlock::Event{QStringLiteral("Dentist"), start, start.addSecs(3600), QStringLiteral("Main St 4")}};
    QQuickItem* view = f.block(m_engine, event);
    QVERIFY(view);
    QVERIFY(textOf(findItem(view, "eventWhen")).contains(QStringLiteral(" \u2013 ")));
    QCOMPARE(textOf(findItem(view, "eventPlace")), QStringLiteral("Main St 4"));
    QVERIFY(!findItem(view, "eventAdd")->isEnabled());
    f.show(f.job(Job::Status::done));
    QVERIFY(findItem(view, "eventAdd")->isEnabled());

    // Long titles and places, of words or unbroken, stay inside the card.
    for (const QString& name : {QStringLiteral("Quarterly planning review ").repeated(9).left(240),
                                QString(240, u'W'), QStringLiteral("\U0001D400").repeated(120)}) {
        QQuickItem* card = f.block(m_engine, PageBlock{PageBlock::Event{name, start, start.addSecs(3600), name}});
        QVERIFY(card);
        for (const char* part : {"eventTitle", "eventPlace"}) {
            QQuickItem* text = findItem(card, part);
            QVERIFY(text);
            QVERIFY2(text->mapToItem(card, QPointF(text->property("contentWidth").toReal(), 0)).x() <= card->width(),
                     part);
            QVERIFY2(text->mapToItem(card, QPointF(text->width(), 0)).x() <= card->width(), part);
            QVERIFY(text->property("lineCount").toInt() > 1);
        }
    }

    view = f.block(m_engine, PageBlock{PageBlock::Todo{QStringLiteral("Pack"), {"Passport", "Socks", "Charger"}}});
    QVERIFY(view);
    const QList<QQuickItem*> items = findItems(view, "todoItem");
    QMetaObject::invokeMethod(items.at(0), "clicked");
    QMetaObject::invokeMethod(items.at(2), "clicked");
    QCOMPARE(textOf(findItem(view, "todoCount")), QStringLiteral("2/3"));
    QVERIFY(QFileInfo(f.folder.filePath(QStringLiteral("tmp/todo-state.json"))).isFile());
    QVERIFY(f.continued.isEmpty() && f.noted.isEmpty());
}

void TestBlockViews::composerSends()
{
    BlockFixture f;
    f.show(f.job(Job::Status::working));
    QQuickItem* view = f.make(m_engine, QStringLiteral("JobComposer"), {{"model", QVariant::fromValue(f.page.get())}});
    QVERIFY(view);
    auto* composer = view->findChild<JobComposerModel*>();
    QVERIFY(composer);
    QCOMPARE(findItem(view, "composerField")->property("placeholder").toString(),
             QStringLiteral("Tell it something while it works\u2026"));
    composer->setText(QStringLiteral("  a  "));
    QVERIFY(!composer->canSend());
    composer->send();
    QVERIFY(f.noted.isEmpty());
    composer->setText(QString(2500, u'w'));
    composer->send();
    QCOMPARE(f.noted.last().size(), 2000);
    QCOMPARE(f.cues, 1);
    QCOMPARE(f.followed, 0);
    QVERIFY(composer->sent().endsWith(QLatin1String("It'll pick it up at its next check.")));
    QVERIFY(shows(findItem(view, "composerSent")));
    // Two sends 5 s apart: the second line goes 8 s after the second.
    f.clock.advance(5);
    composer->setText(QStringLiteral("Line one\n\nline two"));
    composer->send();
    QVERIFY(composer->sent().contains(QStringLiteral("\u201cLine one line two\u201d")));
    f.clock.advance(4);
    QVERIFY(!composer->sent().isEmpty());
    f.clock.advance(4.5);
    QVERIFY(composer->sent().isEmpty());
    // A failed send keeps the words and the problem line stays while typing.
    f.notes = false;
    composer->setText(QStringLiteral("Please hurry"));
    composer->send();
    QVERIFY(composer->problem());
    QCOMPARE(composer->text(), QStringLiteral("Please hurry"));
    composer->setText(QStringLiteral("Please hurry up"));
    QVERIFY(composer->problem());
    // A finished job carries on and the page follows it again.
    f.notes = true;
    f.show(f.job(Job::Status::done));
    QCOMPARE(composer->sendHelp(), QStringLiteral("Send and carry it on"));
    composer->send();
    QVERIFY(!composer->problem());
    QVERIFY(composer->sent().endsWith(QLatin1String("It's carrying on.")));
    QCOMPARE(f.followed, 1);
    QCOMPARE(JobComposerModel::sentNoteLine(QString(61, u'x'), QDateTime::currentDateTime(), true)
                 .section(u'\u201c', 1).section(u'\u201d', 0, 0),
             QString(59, u'x') + u'\u2026');
}

QTEST_MAIN(TestBlockViews)
#include "tst_blockviews.moc"
