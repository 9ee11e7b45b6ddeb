// A small X client for drop tests: a window that starts a drag of the file
// URLs given on its command line when the mouse is pressed in it. It prints
// "ready" once its window is on screen and "done" when the drag ends.
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QRasterWindow>
#include <QTextStream>
#include <QUrl>

namespace {

class Source : public QRasterWindow {
public:
    explicit Source(QList<QUrl> urls)
        : m_urls(std::move(urls))
    {
    }

protected:
    void exposeEvent(QExposeEvent* event) override
    {
        QRasterWindow::exposeEvent(event);
        if (isExposed() && !m_ready) {
            m_ready = true;
            QTextStream(stdout) << "ready" << Qt::endl;
        }
    }
    void mousePressEvent(QMouseEvent*) override
    {
        auto* data = new QMimeData;
        data->setUrls(m_urls);
        // On the heap: the target fetches the data after exec() returns,
        // and Qt deletes the drag once the transfer is over.
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
        QTextStream(stdout) << "done" << Qt::endl;
    }

private:
    QList<QUrl> m_urls;
    bool m_ready = false;
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QList<QUrl> urls;
    for (const QString& path : app.arguments().mid(1))
        urls.append(QUrl::fromLocalFile(path));
    Source source(urls);
    source.setGeometry(100, 300, 200, 200);
    source.show();
    return app.exec();
}
