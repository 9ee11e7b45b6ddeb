#include "FakeKeyPoster.h"
#include "FakeTextFields.h"
#include "dictation/TextInserter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

#include <qcoro/qcorotask.h>

using namespace vimsel;
using namespace vimsel::test;
using Keystroke = FakeKeyPoster::Keystroke;

namespace {

constexpr quint64 control = 0x40000;
constexpr quint64 shift = 0x20000;

struct Rig {
    FakeKeyPoster keys;
    FakeActiveWindow front;
    FakeTextFields fields;
    QClipboard* clipboard = QGuiApplication::clipboard();
    TextInserter inserter{{clipboard, &keys, &front, &fields}};
    QString pastedText;
    // Every text fetched, in turn.
    QStringList pastes;
    std::optional<bool> result;

    Rig()
    {
        // The target application fetches the text when it gets Ctrl+V.
        keys.onPost = [this](qint64 code, quint64) {
            if (code == 9)
                pastes.append(pastedText = clipboard->mimeData()->text());
        };
    }

    void insert(const QString& text, bool restore)
    {
        inserter.insert(text, restore, [this](bool pasted) { result = pasted; });
    }

    void setTwoFormats()
    {
        auto* data = new QMimeData;
        data->setText(QStringLiteral("before"));
        data->setData(QStringLiteral("application/x-vimsel-test"), QByteArray("\x01\x02 custom", 9));
        clipboard->setMimeData(data);
    }
};

std::optional<QString> await(QCoro::Task<std::optional<QString>> task)
{
    std::optional<std::optional<QString>> out;
    [](QCoro::Task<std::optional<QString>> t, std::optional<std::optional<QString>>& o) -> QCoro::Task<> {
        o = co_await t;
    }(std::move(task), out);
    if (!QTest::qWaitFor([&] { return out.has_value(); }, 5000))
        return QStringLiteral("<no answer>");
    return *out;
}

} // namespace

class TestTextInserter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QGuiApplication::clipboard()->clear(); }
    void pasteRestoresEveryFormatAfterTheFetch();
    void withoutRestoreTheTextStays();
    void anEmptyClipboardStaysEmpty();
    void aCopyDuringThePasteIsKept();
    void aClipboardCopiedAheadComesBack_data();
    void aClipboardCopiedAheadComesBack();
    void noFetchReportsFailureAndPutsTheClipboardBack();
    void aPasteUnderWayTakesTheNextAfterIt_data();
    void aPasteUnderWayTakesTheNextAfterIt();
    void pasteKeysPerTerminal_data();
    void pasteKeysPerTerminal();
    void copyKeysPerTerminal_data();
    void copyKeysPerTerminal();
    void leadingSpace_data();
    void leadingSpace();
    void selectionFromTheField();
    void selectionByCopying();
    void codeEditorsAreNotCopiedFrom();
    void passwordFieldsAreNotCopiedFrom();
};

void TestTextInserter::pasteRestoresEveryFormatAfterTheFetch()
{
    Rig rig;
    rig.setTwoFormats();
    rig.insert(QStringLiteral("dictated words"), true);
    QCOMPARE(rig.pastedText, QStringLiteral("dictated words"));
    QCOMPARE(rig.keys.posted, (QList<Keystroke>{{9, control}}));
    QCoreApplication::processEvents();
    QVERIFY(!rig.result);
    QCOMPARE(rig.clipboard->text(), QStringLiteral("dictated words"));
    QTRY_COMPARE_WITH_TIMEOUT(rig.result, std::optional<bool>(true), 20000);
    QCOMPARE(rig.clipboard->text(), QStringLiteral("before"));
    QCOMPARE(rig.clipboard->mimeData()->data(QStringLiteral("application/x-vimsel-test")),
             QByteArray("\x01\x02 custom", 9));
}

void TestTextInserter::withoutRestoreTheTextStays()
{
    Rig rig;
    rig.setTwoFormats();
    rig.insert(QStringLiteral("dictated words"), false);
    QTRY_COMPARE_WITH_TIMEOUT(rig.result, std::optional<bool>(true), 20000);
    QCOMPARE(rig.clipboard->text(), QStringLiteral("dictated words"));
}

void TestTextInserter::anEmptyClipboardStaysEmpty()
{
    Rig rig;
    rig.insert(QStringLiteral("dictated words"), true);
    QTRY_COMPARE_WITH_TIMEOUT(rig.result, std::optional<bool>(true), 20000);
    QVERIFY(rig.clipboard->text().isEmpty());
}

void TestTextInserter::aCopyDuringThePasteIsKept()
{
    Rig rig;
    rig.setTwoFormats();
    rig.insert(QStringLiteral("dictated words"), true);
    QCoreApplication::processEvents();
    rig.clipboard->setText(QStringLiteral("copied meanwhile"));
    QTRY_COMPARE_WITH_TIMEOUT(rig.result, std::optional<bool>(true), 20000);
    QCOMPARE(rig.clipboard->text(), QStringLiteral("copied meanwhile"));
}

void TestTextInserter::aClipboardCopiedAheadComesBack_data()
{
    QTest::addColumn<QString>("copiedAfter");
    QTest::addColumn<QString>("back");
    QTest::newRow("nothing copied since") << "" << "before";
    QTest::newRow("a copy after the set-up") << "copied after" << "copied after";
}

// The clipboard copied when a paste was got ready stands in for a copy at
// the paste only while nothing else was copied in between.
void TestTextInserter::aClipboardCopiedAheadComesBack()
{
    QFETCH(QString, copiedAfter);
    QFETCH(QString, back);
    Rig rig;
    rig.setTwoFormats();
    std::optional<TextInserter::Prepared> prepared = rig.inserter.prepare(true);
    QVERIFY(prepared);
    QVERIFY(!rig.inserter.prepare(false));
    if (!copiedAfter.isEmpty())
        rig.clipboard->setText(copiedAfter);
    rig.inserter.insert(QStringLiteral("dictated words"), true, [&](bool pasted) { rig.result = pasted; },
                        std::move(prepared));
    QCOMPARE(rig.pastedText, QStringLiteral("dictated words"));
    // A paste under way hands its own copy on: nothing to get ready.
    QVERIFY(!rig.inserter.prepare(true));
    QTRY_COMPARE_WITH_TIMEOUT(rig.result, std::optional<bool>(true), 20000);
    QCOMPARE(rig.clipboard->text(), back);
    if (copiedAfter.isEmpty())
        QCOMPARE(rig.clipboard->mimeData()->data(QStringLiteral("application/x-vimsel-test")),
                 QByteArray("\x01\x02 custom", 9));
}

void TestTextInserter::noFetchReportsFailureAndPutsTheClipboardBack()
{
    Rig rig;
    rig.keys.onPost = nullptr;
    rig.setTwoFormats();
    rig.insert(QStringLiteral("dictated words"), true);
    QTRY_COMPARE_WITH_TIMEOUT(rig.result, std::optional<bool>(false), 10000);
    QCOMPARE(rig.clipboard->text(), QStringLiteral("before"));
    QCOMPARE(rig.clipboard->mimeData()->data(QStringLiteral("application/x-vimsel-test")),
             QByteArray("\x01\x02 custom", 9));
}

void TestTextInserter::aPasteUnderWayTakesTheNextAfterIt_data()
{
    QTest::addColumn<QString>("app");
    QTest::newRow("pasted") << "gedit";
    QTest::newRow("typed") << "XTerm";
}

// Five insertions asked for while the first one's keys wait (behind keys
// the user holds): none runs beside another, each goes in after the one
// before, and every one lands.
void TestTextInserter::aPasteUnderWayTakesTheNextAfterIt()
{
    QFETCH(QString, app);
    Rig rig;
    rig.setTwoFormats();
    rig.front.id = app;
    rig.keys.holding = true;
    const QStringList texts{"one", "two", "three", "four", "five"};
    QList<bool> results;
    for (const QString& text : texts)
        rig.inserter.insert(text, true, [&results](bool pasted) { results.append(pasted); });
    QTest::qWait(50);
    QVERIFY(rig.pastes.isEmpty() && rig.keys.typed.isEmpty());
    rig.keys.holding = false;
    QTRY_COMPARE_WITH_TIMEOUT(results, QList<bool>(texts.size(), true), 20000);
    QCOMPARE(rig.keys.posted.isEmpty() ? rig.keys.typed : rig.pastes, texts);
    QTRY_COMPARE_WITH_TIMEOUT(rig.clipboard->text(), QStringLiteral("before"), 20000);
    QVERIFY(!rig.inserter.isPasting());
}

void TestTextInserter::pasteKeysPerTerminal_data()
{
    QTest::addColumn<QString>("app");
    QTest::addColumn<QString>("text");
    // Posted keys, or none where the text is typed.
    QTest::addColumn<std::optional<quint64>>("flags");
    QTest::addColumn<QString>("typed");
    QTest::newRow("an editor") << "gedit" << "ls" << std::optional<quint64>(control) << "";
    QTest::newRow("xfce4-terminal") << "Xfce4-terminal" << "ls" << std::optional<quint64>(control | shift) << "";
    QTest::newRow("GNOME Terminal") << "org.gnome.Terminal" << "ls" << std::optional<quint64>(control | shift) << "";
    QTest::newRow("kitty") << "kitty" << "ls" << std::optional<quint64>(control | shift) << "";
    QTest::newRow("xterm") << "XTerm" << "ls -l" << std::optional<quint64>() << "ls -l";
    QTest::newRow("uxterm") << "UXTerm" << "caf\u00e9" << std::optional<quint64>() << "caf\u00e9";
    QTest::newRow("line breaks typed as blanks") << "xterm" << "ls\n  rm -rf x\r\n" << std::optional<quint64>()
                                                 << "ls rm -rf x ";
}

void TestTextInserter::pasteKeysPerTerminal()
{
    QFETCH(QString, app);
    QFETCH(QString, text);
    QFETCH(std::optional<quint64>, flags);
    QFETCH(QString, typed);
    Rig rig;
    rig.setTwoFormats();
    rig.front.id = app;
    rig.insert(text, true);
    QTRY_COMPARE_WITH_TIMEOUT(rig.result, std::optional<bool>(true), 20000);
    if (flags) {
        QCOMPARE(rig.keys.posted, (QList<Keystroke>{{9, *flags}}));
        QCOMPARE(rig.pastedText, text);
        QVERIFY(rig.keys.typed.isEmpty());
    } else {
        // Nothing pastes there: typed, and the clipboard was never touched.
        QVERIFY(rig.keys.posted.isEmpty());
        QCOMPARE(rig.keys.typed, QStringList{typed});
    }
    QCOMPARE(rig.clipboard->text(), QStringLiteral("before"));
}

void TestTextInserter::copyKeysPerTerminal_data()
{
    QTest::addColumn<QString>("app");
    QTest::addColumn<QList<Keystroke>>("posted");
    QTest::newRow("an editor") << "gedit" << QList<Keystroke>{{8, control}};
    QTest::newRow("xfce4-terminal") << "xfce4-terminal" << QList<Keystroke>{{8, control | shift}};
    QTest::newRow("konsole") << "konsole" << QList<Keystroke>{{8, control | shift}};
    // No keys copy in xterm: nothing is sent, least of all Ctrl+C.
    QTest::newRow("xterm") << "XTerm" << QList<Keystroke>{};
}

void TestTextInserter::copyKeysPerTerminal()
{
    QFETCH(QString, app);
    QFETCH(QList<Keystroke>, posted);
    Rig rig;
    await(rig.inserter.readSelectedText(app));
    QCOMPARE(rig.keys.posted, posted);
}

void TestTextInserter::leadingSpace_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("expected");
    QTest::newRow("start of the field") << "" << false;
    QTest::newRow("after a blank") << "Hello " << false;
    QTest::newRow("after a newline") << "Hello\n" << false;
    QTest::newRow("after an opening parenthesis") << "call (" << false;
    QTest::newRow("after a left quotation mark") << "he said \u201C" << false;
    QTest::newRow("after an at sign") << "mail @" << false;
    QTest::newRow("after a letter") << "Hello" << true;
    QTest::newRow("after a digit") << "route 66" << true;
    QTest::newRow("after a full stop") << "Done." << true;
}

void TestTextInserter::leadingSpace()
{
    QFETCH(QString, before);
    QFETCH(bool, expected);
    Rig rig;
    rig.fields.field = std::make_shared<FakeTextField>();
    rig.fields.field->value = before + QStringLiteral("rest");
    rig.fields.field->range = platform::TextField::Range{before.size(), 0};
    QCOMPARE(TextInserter::needsLeadingSpace(*rig.fields.field), expected);
}

void TestTextInserter::selectionFromTheField()
{
    Rig rig;
    rig.fields.field = std::make_shared<FakeTextField>();
    rig.fields.field->selection = QStringLiteral("chosen text");
    QCOMPARE(await(rig.inserter.readSelectedText(QStringLiteral("gedit"))), std::optional<QString>("chosen text"));
    rig.fields.field->selection = QString();
    QCOMPARE(await(rig.inserter.readSelectedText(QStringLiteral("gedit"))), std::nullopt);
    QVERIFY(rig.keys.posted.isEmpty());

    // A field that does not answer leaves no blank to guess.
    rig.fields.field->range.reset();
    QVERIFY(!TextInserter::needsLeadingSpace(*rig.fields.field));
}

void TestTextInserter::selectionByCopying()
{
    Rig rig;
    rig.setTwoFormats();
    rig.keys.onPost = [&](qint64 code, quint64) {
        if (code == 8)
            rig.clipboard->setText(QStringLiteral("selected words"));
    };
    QCOMPARE(await(rig.inserter.readSelectedText(QStringLiteral("gedit"))), std::optional<QString>("selected words"));
    QCOMPARE(rig.keys.posted, (QList<Keystroke>{{8, control}}));
    QCOMPARE(rig.clipboard->text(), QStringLiteral("before"));

    // Nothing selected: the clipboard never changes and is left alone.
    rig.keys.onPost = nullptr;
    QCOMPARE(await(rig.inserter.readSelectedText(QStringLiteral("gedit"))), std::nullopt);
    QCOMPARE(rig.clipboard->text(), QStringLiteral("before"));
}

void TestTextInserter::codeEditorsAreNotCopiedFrom()
{
    Rig rig;
    QCOMPARE(await(rig.inserter.readSelectedText(QStringLiteral("code"))), std::nullopt);
    QCOMPARE(await(rig.inserter.readSelectedText(QStringLiteral("jetbrains-idea"))), std::nullopt);
    QVERIFY(rig.keys.posted.isEmpty());
}

void TestTextInserter::passwordFieldsAreNotCopiedFrom()
{
    Rig rig;
    rig.fields.field = std::make_shared<FakeTextField>();
    rig.fields.field->secret = true;
    rig.fields.field->selection = QStringLiteral("hunter2");
    QCOMPARE(await(rig.inserter.readSelectedText(QStringLiteral("gedit"))), std::nullopt);
    QVERIFY(rig.keys.posted.isEmpty());
}

QTEST_MAIN(TestTextInserter)
#include "tst_textinserter.moc"
