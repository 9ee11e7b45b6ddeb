#pragma once

#include "boards/ItemLook.h"
#include "boards/ModelLabels.h"
#include "boards/ModelScene.h"
#include "boards/api/Model3D.h"

#include <QMap>

namespace vimsel {

// A 3-D model item: its live scene and labels, the build progress and the
// motion control around it. On the stage it sits on light-blue dotted
// paper; floating on its own it has a toolbar with the hint, the play
// button, the grip and the close button. While a still picture is drawn,
// or when no part could be built, a cube and "3D view" stand in for the
// scene.
class ModelItemLook : public ItemLook {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its board item")
    Q_PROPERTY(bool stage READ stage CONSTANT)
    Q_PROPERTY(double cardHeight READ cardHeight CONSTANT)
    Q_PROPERTY(bool toolbar READ toolbar CONSTANT)
    Q_PROPERTY(ModelScene* scene READ scene CONSTANT)
    Q_PROPERTY(ModelLabels* labels READ labels CONSTANT)
    Q_PROPERTY(bool still READ still NOTIFY lookChanged)
    Q_PROPERTY(bool building READ building NOTIFY lookChanged)
    Q_PROPERTY(QString buildingText READ buildingText NOTIFY lookChanged)
    Q_PROPERTY(QString caption READ caption NOTIFY lookChanged)
    Q_PROPERTY(QString motionControl READ motionControl NOTIFY lookChanged)
    Q_PROPERTY(QString motionSymbol READ motionSymbol NOTIFY lookChanged)
    Q_PROPERTY(QString motionWord READ motionWord NOTIFY lookChanged)
    Q_PROPERTY(QString motionHelp READ motionHelp NOTIFY lookChanged)
    Q_PROPERTY(QString stillText READ stillText CONSTANT)
    // The pointer over the item, and what the toolbar shows for it.
    Q_PROPERTY(bool hover READ hover WRITE setHover NOTIFY lookChanged)
    Q_PROPERTY(QString shownHint READ shownHint NOTIFY lookChanged)
    Q_PROPERTY(bool playVisible READ playVisible NOTIFY lookChanged)
    Q_PROPERTY(double shownToolbarWidth READ shownToolbarWidth NOTIFY lookChanged)

public:
    ModelItemLook(BoardMotion& motion, const BoardMetrics& metrics, const Model3D& model,
                  const ModelScene::Services& services, Preferences* preferences, bool stage, bool toolbar,
                  double width, double cardHeight, QObject* parent = nullptr);

    double implicitHeight() const override
    {
        return m_cardHeight + (m_toolbar ? 12 * scale() + toolbarHeight() : 0);
    }
    bool stage() const { return m_stage; }
    bool toolbar() const { return m_toolbar; }
    double cardHeight() const { return m_cardHeight; }
    double toolbarHeight() const { return 34 * scale(); }
    ModelScene* scene() const { return m_scene; }
    ModelLabels* labels() const { return m_labels; }

    bool still() const;
    bool building() const;
    QString buildingText() const;
    QString caption() const;
    // "" (none), "still" (the Reduce Motion pill) or "button".
    QString motionControl() const;
    QString motionSymbol() const;
    QString motionWord() const;
    QString motionHelp() const;
    QString stillText() const { return QStringLiteral("Still · Reduce Motion is on"); }
    // The toolbar's hint, and whether it shows the play button.
    QString hint(bool hover) const;
    bool playShown(bool hover) const;
    // The toolbar's width for the pointer being over the item or not.
    double toolbarWidth(bool hover) const;
    bool hover() const { return m_hover; }
    void setHover(bool hover);
    // For the pointer as it is: the play button comes once the model can
    // move, whenever the pointer came.
    QString shownHint() const { return hint(m_hover); }
    bool playVisible() const { return playShown(m_hover); }
    double shownToolbarWidth() const { return toolbarWidth(m_hover); }
    // The labels to draw: projected, or their fallback places in a still
    // picture.
    QList<ModelLabels::Placed> drawnLabels(double width, double height) const;

Q_SIGNALS:
    void lookChanged();

private:
    ModelMotion motionFacts() const;
    bool canToggle() const;

    Model3D m_model;
    std::function<bool()> m_reduceMotion;
    ModelLabels* m_labels;
    ModelScene* m_scene;
    bool m_stage;
    bool m_toolbar;
    bool m_hover = false;
    double m_cardHeight;
};

} // namespace vimsel
