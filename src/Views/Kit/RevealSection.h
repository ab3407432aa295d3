#pragma once

#include <QWidget>

class QVariantAnimation;

namespace qm {

// A section that comes and goes with a transition: it fades and moves in
// from (or out to) its top edge while the room it takes grows (or shrinks),
// so what stands below it slides along. At rest it is its content alone,
// laid out as the content would be without it; hidden, it takes no room.
class RevealSection : public QWidget
{
    Q_OBJECT
public:
    // Takes content as its child.
    explicit RevealSection(QWidget *content, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    bool isShown() const { return m_shown; }
    // With `animated` (and while on screen) the section enters or leaves
    // over the design's short transition; otherwise at once.
    void setShown(bool shown, bool animated = false);
    // How much of the section shows: 0 gone, 1 all of it.
    qreal amount() const { return m_amount; }
    // The change under way, once one has run.
    QVariantAnimation *animation() const { return m_animation; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int contentHeight(int width) const;
    void setAmount(qreal amount);
    void settle();
    void place();

    QWidget *m_content;
    QVariantAnimation *m_animation = nullptr;
    bool m_shown = true;
    qreal m_amount = 1;
};

} // namespace qm
