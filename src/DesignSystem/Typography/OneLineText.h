#pragma once

#include <QLabel>
#include <QString>

class QFontMetrics;
class QPainter;
class QRect;

namespace qm {

// Texts from outside the program (a rule's, schedule's or member's name, a
// domain, a guardian's message, a role) are shown on one line the same way
// everywhere: isolated from the text around them, so a right-to-left
// override in a name cannot turn the rest of the line around; cut short
// with "…" where the line is too narrow, so a very long name cannot push its
// row and its neighbours out of the window; clipped to the line, so stacked
// combining marks cannot draw over the lines above and below.
namespace oneLine {

// text between FIRST STRONG ISOLATE and POP DIRECTIONAL ISOLATE, its line
// breaks as spaces: its direction is its own and ends with it.
QString isolated(const QString &text);

// text isolated and cut short with "…" to width in metrics.
QString fitted(const QString &text, const QFontMetrics &metrics, int width);

// Draws text on one line in box (aligned by flags, with the painter's pen and
// font), fitted to the box's width and clipped to the box and the room of
// the marks above and below it (AccentRoom.h). True when the text had to be
// cut short.
bool draw(QPainter &painter, const QRect &box, int flags, const QString &text);

// Sets w's tooltip to outside text (empty: none), shown as the text it is: a
// name that looks like markup ("<b>x</b>") shows its tags instead of being
// read as rich text. toolTip() keeps the text itself.
void setToolTip(QWidget *w, const QString &text);

} // namespace oneLine

// A label for one line of outside text, drawn as oneLine::draw does: it
// never asks its layout for more width than a few characters, shows as much
// as it is given, and tells the whole text in its tooltip while cut short.
// text() is the whole text; the label never reads it as markup.
class OneLineLabel : public QLabel
{
    Q_OBJECT
public:
    explicit OneLineLabel(QWidget *parent = nullptr);

    // True while the label is too narrow for its whole text.
    bool isCut() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateToolTip();
    // The width of the whole text on one line. Measuring shapes the text
    // again, and layouts ask for the hints several times per pass: it is
    // measured once per text and font.
    int textAdvance() const;

    mutable QString m_measured;
    mutable int m_advance = -1;
};

// A OneLineLabel with text in font and colour, named when a name is given.
OneLineLabel *oneLineLabel(const QString &text, const QFont &font, const QColor &color,
                           const char *objectName = nullptr);

} // namespace qm
