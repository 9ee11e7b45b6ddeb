#pragma once

#include "boards/BoardEnvironment.h"
#include "boards/ItemLook.h"
#include "boards/PhotoFinder.h"

#include <QFont>
#include <QImage>
#include <QRectF>

#include <optional>

namespace vimsel {

// A photo pinned to the board: a white card turned a little, the picture
// the encyclopedia has of the subject, a caption and the credit; while it
// looks, a thinking mark and what it is looking for; without a picture,
// why.
class PhotoItemLook : public ItemLook {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its board item")
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QRectF card READ card NOTIFY changed)
    Q_PROPERTY(QRectF picture READ picture NOTIFY changed)
    Q_PROPERTY(QRectF area READ area NOTIFY changed)
    Q_PROPERTY(QString caption READ caption CONSTANT)
    Q_PROPERTY(QString credit READ credit NOTIFY changed)
    Q_PROPERTY(QString lookingFor READ lookingFor CONSTANT)
    Q_PROPERTY(QString headline READ headline CONSTANT)
    Q_PROPERTY(QString reason READ reason NOTIFY changed)
    Q_PROPERTY(QFont captionFont READ captionFont CONSTANT)
    Q_PROPERTY(QFont smallFont READ smallFont CONSTANT)
    Q_PROPERTY(QFont headlineFont READ headlineFont CONSTANT)

public:
    PhotoItemLook(BoardMotion& motion, const BoardMetrics& metrics, const BoardEnvironment& environment,
                  const Board::Photo& photo, double width, double height, QObject* parent = nullptr);
    ~PhotoItemLook() override;

    double implicitHeight() const override;
    // "loading", "picture" or "failure".
    QString state() const;
    std::optional<PhotoFinder::Missing> missing() const;
    const QImage& image() const { return m_image; }
    QRectF card() const;
    QRectF picture() const;
    // The picture's place, taller when a long failure text needs it.
    QRectF area() const;
    QString caption() const { return m_photo.caption; }
    QString credit() const;
    QString lookingFor() const;
    QString headline() const;
    QString reason() const;
    QFont captionFont() const;
    QFont smallFont() const;
    QFont headlineFont() const;
    // The picture, scaled to fill its area.
    void paint(QPainter& painter) const override;
    // Its opacity as it fades in.
    Q_INVOKABLE double imageOpacity(double time) const;

protected:
    void onBegin() override;

private:
    QCoro::Task<> load();
    double areaHeight() const;

    BoardEnvironment m_environment;
    Board::Photo m_photo;
    double m_height;
    QImage m_image;
    std::optional<double> m_arrived;
    std::optional<PhotoFinder::Missing> m_missing;
};

} // namespace vimsel
