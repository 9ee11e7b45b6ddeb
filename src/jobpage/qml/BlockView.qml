import QtQuick
import Vimsel.JobPage

// One block of the page, drawn by the view of its kind.
Loader {
    id: root
    required property var block
    property QtObject page

    readonly property bool morning: page ? page.isMorningPaper : false
    readonly property var components: ({
        title: titleView, answer: answerView, heading: headingView, paragraph: paragraphView,
        bullet: bulletView, numbered: numberedView, task: taskView, stats: statsView, file: fileView,
        link: linkView, draft: draftView, choose: chooseView, sticky: stickyView, ticket: ticketView,
        receipt: receiptView, chart: chartView, spark: sparkView, streak: streakView,
        countdown: countdownView, quiz: quizView, form: formView, review: reviewView, gallery: galleryView,
        event: eventView, todo: todoView
    })
    sourceComponent: components[block.kind] !== undefined ? components[block.kind] : null

    Component { id: titleView; TitleBlock { width: root.width; text: root.block.text; page: root.page } }
    Component { id: answerView; AnswerLine { width: root.width; text: root.block.text } }
    Component {
        id: headingView
        PageText {
            width: root.width
            topPadding: 6
            text: root.block.text
            font.family: PageKit.brandFamily
            points: root.morning ? 17 : 15
            weight: Font.Bold
            wrapMode: Text.Wrap
        }
    }
    Component {
        id: paragraphView
        InlineText { width: root.width; source: root.block.text; page: root.page; extraSpacing: 4 }
    }
    Component { id: bulletView; BulletLine { width: root.width; text: root.block.text; page: root.page } }
    Component {
        id: numberedView
        NumberedLine { width: root.width; number: root.block.number; text: root.block.text; page: root.page }
    }
    Component { id: taskView; TaskLine { width: root.width; text: root.block.text; done: root.block.done } }
    Component { id: statsView; StatsView { width: root.width; stats: root.block.stats; pastel: root.morning } }
    Component { id: fileView; FileBlock { width: root.width; block: root.block; page: root.page } }
    Component { id: linkView; LinkBlock { width: root.width; title: root.block.title; url: root.block.url; page: root.page } }
    Component { id: draftView; DraftBlock { width: root.width; block: root.block; page: root.page } }
    Component { id: chooseView; ChoiceBlock { width: root.width; block: root.block; page: root.page } }
    Component { id: stickyView; StickyBlock { width: root.width; text: root.block.text; tone: root.block.tone } }
    Component { id: ticketView; TicketBlock { width: root.width; block: root.block } }
    Component { id: receiptView; ReceiptBlock { width: root.width; block: root.block } }
    Component { id: chartView; ChartBlock { width: root.width; block: root.block } }
    Component { id: sparkView; SparkBlock { width: root.width; block: root.block } }
    Component { id: streakView; StreakBlock { width: root.width; block: root.block } }
    Component {
        id: countdownView
        CountdownBlock { width: root.width; label: root.block.label; date: root.block.date; page: root.page }
    }
    Component { id: quizView; QuizBlock { width: root.width; block: root.block } }
    Component { id: formView; FormBlock { width: root.width; block: root.block; page: root.page } }
    Component { id: reviewView; ReviewBlock { width: root.width; block: root.block; page: root.page } }
    Component { id: galleryView; GalleryBlock { width: root.width; block: root.block; page: root.page } }
    Component { id: eventView; EventBlock { width: root.width; block: root.block; page: root.page } }
    Component { id: todoView; TodoBlock { width: root.width; block: root.block; page: root.page } }
}
