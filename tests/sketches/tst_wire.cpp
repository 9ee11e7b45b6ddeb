// What the runner says is read as untrusted: every number must still be a
// finite float once narrowed, whatever the double it arrived as.

#include "sketches/model/SketchWire.h"

#include <QJsonArray>
#include <QTest>

using namespace vimsel;

namespace {

QJsonObject partEvent()
{
    SketchPart part;
    part.id = 1;
    part.name = QStringLiteral("ball");
    part.shape.value = SketchShape::Sphere{0.5f};
    part.color = QStringLiteral("#336699");
    part.material = QStringLiteral("matte");
    return SketchWire::encode(SketchEvent{SketchEvent::Part{part}});
}

QJsonObject posesMessage(double value)
{
    SketchPoses poses;
    poses.insert(1, SketchPose{});
    QJsonObject message = SketchWire::encode(poses);
    QJsonArray list = message.value("poses").toArray();
    QJsonArray pose = list.at(0).toArray();
    QJsonArray at = pose.at(1).toArray();
    at[1] = value;
    pose[1] = at;
    list[0] = pose;
    message["poses"] = list;
    return message;
}

} // namespace

class TestWire : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void narrowedNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("read");
        QTest::newRow("ordinary") << 2.5 << true;
        QTest::newRow("largest float") << 3.4e38 << true;
        QTest::newRow("beyond float") << 1e39 << false;
        QTest::newRow("far beyond float") << 1e300 << false;
        QTest::newRow("below the negative float range") << -1e39 << false;
        QTest::newRow("a tiny double") << 1e-300 << true;
    }
    void narrowedNumbers()
    {
        QFETCH(double, value);
        QFETCH(bool, read);
        // A part's position and radius.
        QJsonObject event = partEvent();
        QJsonObject part = event.value("part").toObject();
        part["at"] = QJsonArray{0, value, 0};
        event["part"] = part;
        const std::optional<SketchEvent> decoded = SketchWire::decodeEvent(event);
        QCOMPARE(bool(decoded), read);
        if (decoded)
            QVERIFY(std::isfinite(decoded->as<SketchEvent::Part>()->part.at.y));
        QJsonObject round = partEvent();
        QJsonObject roundPart = round.value("part").toObject();
        QJsonObject shape = roundPart.value("shape").toObject();
        shape["r"] = value;
        roundPart["shape"] = shape;
        round["part"] = roundPart;
        QCOMPARE(bool(SketchWire::decodeEvent(round)), read);
        // A pose.
        const std::optional<SketchPoses> poses = SketchWire::decodePoses(posesMessage(value));
        QCOMPARE(bool(poses), read);
        if (poses)
            QVERIFY(std::isfinite(poses->value(1).at.y));
    }
};

QTEST_GUILESS_MAIN(TestWire)
#include "tst_wire.moc"
