#include "DesignSystem/Typography/OneLineText.h"

#include "DesignSystem/Typography/AccentRoom.h"
#include "DesignSystem/Typography/PlainLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QToolTip>

#include <algorithm>

namespace qm {

namespace oneLine {

namespace {
// FIRST STRONG ISOLATE and POP DIRECTIONAL ISOLATE.
constexpr char16_t kIsolate = 0x2068;
constexpr char16_t kPopIsolate = 0x2069;

// text with a break allowed between any two characters of each word wider
// than room. A tooltip wraps at blanks only: one word longer than the screen
// (a line of websites typed without a blank) would run past its edge. The
// break is a ZERO WIDTH SPACE, which nobody sees.
QString breakableWithin(const QString &text, const QFontMetrics &metrics, int room)
{
    QString out;
    out.reserve(text.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !text.at(i).isSpace())
            continue;
        const QString word = text.mid(start, i - start);
        if (metrics.horizontalAdvance(word) > room) {
            // Between whole letters: a base letter keeps its marks.
            QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, word);
            qsizetype from = 0;
            for (qsizetype at = letters.toNextBoundary(); at > 0; at = letters.toNextBoundary()) {
                if (from > 0)
                    out += QChar(0x200B);
                out += QStringView(word).mid(from, at - from);
                from = at;
            }
        } else {
            out += word;
        }
        if (i < text.size())
            out += text.at(i);
        start = i + 1;
    }
    return out;
}

// The widest line a tooltip may hold near at: the screen's width there,
// less the tooltip's frame and margins.
int toolTipRoom(const QWidget *widget, const QPoint &at)
{
    const QScreen *screen = QGuiApplication::screenAt(at);
    if (!screen)
        screen = widget->screen();
    const int frame = 1 + widget->style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, widget);
    // One pixel more than the frame on each side: Qt widens a tooltip by one.
    return std::max(1, screen->availableGeometry().width() - 2 * (frame + 1));
}

// Shows the tooltip of the widget it watches as plain text, wrapped within
// the screen. Qt takes a tooltip that looks like markup for rich text, and
// outside text may look like markup.
class PlainToolTip final : public QObject
{
public:
    static constexpr char16_t kName[] = u"plainToolTip";

    explicit PlainToolTip(QWidget *watched)
        : QObject(watched)
    {
        setObjectName(QString::fromUtf16(kName));
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        const QString tip = widget->toolTip();
        // Without a tooltip the widget's own handling hides any shown.
        if (tip.isEmpty())
            return false;
        const QPoint at = static_cast<QHelpEvent *>(event)->globalPos();
        const QString lines = breakableWithin(tip, QFontMetrics(QToolTip::font()), toolTipRoom(widget, at));
        QToolTip::showText(at, Qt::convertFromPlainText(lines, Qt::WhiteSpaceNormal), widget, {},
                           widget->toolTipDuration());
        return true;
    }
};

} // namespace

void setToolTip(QWidget *w, const QString &text)
{
    // Called from paint events: an unchanged tooltip costs one comparison.
    if (w->toolTip() == text)
        return;
    if (!text.isEmpty()
        && !w->findChild<QObject *>(QString::fromUtf16(PlainToolTip::kName), Qt::FindDirectChildrenOnly))
        new PlainToolTip(w);
    w->setToolTip(text);
}

QString isolated(const QString &text)
{
    QString line = text;
    for (QChar &c : line) {
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return QChar(kIsolate) + line + QChar(kPopIsolate);
}

QString fitted(const QString &text, const QFontMetrics &metrics, int width)
{
    const QString line = isolated(text);
    if (metrics.horizontalAdvance(line) <= width)
        return line;
    // Cut inside the isolation, so that the "…" and what follows stay in the
    // surrounding direction.
    const QString inner = line.mid(1, line.size() - 2);
    const int room = std::max(0, width - metrics.horizontalAdvance(QString(QChar(kIsolate)) + QChar(kPopIsolate)));
    return isolated(metrics.elidedText(inner, Qt::ElideRight, room));
}

bool draw(QPainter &painter, const QRect &box, int flags, const QString &text)
{
    const QFontMetrics metrics = painter.fontMetrics();
    const QString shown = fitted(text, metrics, box.width());
    painter.save();
    // The marks over capitals and under the line stand a little past the
    // line's box; stacked marks beyond them are cut.
    painter.setClipRect(box.marginsAdded(accentRoom(painter.font())), Qt::IntersectClip);
    // Not clipped again to the box itself, as drawText does with a text as
    // wide or as high as its box.
    painter.drawText(box, flags | Qt::TextSingleLine | Qt::TextDontClip, shown);
    painter.restore();
    return metrics.horizontalAdvance(isolated(text)) > box.width();
}

} // namespace oneLine

OneLineLabel::OneLineLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int OneLineLabel::textAdvance() const
{
    // A text equal to the one measured is usually the same string, which
    // compares at once.
    const QString current = text();
    if (m_advance < 0 || current != m_measured) {
        m_measured = current;
        m_advance = fontMetrics().horizontalAdvance(oneLine::isolated(current));
    }
    return m_advance;
}

bool OneLineLabel::isCut() const
{
    return textAdvance() > contentsRect().width();
}

QSize OneLineLabel::sizeHint() const
{
    const QMargins m = contentsMargins();
    return QSize(textAdvance() + m.left() + m.right(), fontMetrics().height() + m.top() + m.bottom());
}

QSize OneLineLabel::minimumSizeHint() const
{
    // A few characters: a long text gives way to its neighbours instead of
    // pushing them out.
    const QMargins m = contentsMargins();
    const int few = std::min(sizeHint().width(), 4 * fontMetrics().averageCharWidth() + m.left() + m.right());
    return QSize(few, sizeHint().height());
}

bool OneLineLabel::event(QEvent *event)
{
    // The text may have changed since the label was last drawn.
    if (event->type() == QEvent::ToolTip)
        updateToolTip();
    // A new font (set, inherited or resolved anew for another screen or
    // style) measures the text anew.
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::ApplicationFontChange:
    case QEvent::StyleChange:
    case QEvent::ScreenChangeInternal:
        m_advance = -1;
        break;
    default:
        break;
    }
    return QLabel::event(event);
}

void OneLineLabel::paintEvent(QPaintEvent *)
{
    updateToolTip();
    QPainter p(this);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    p.setFont(font());
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    oneLine::draw(p, contentsRect(), int((horizontal ? horizontal : Qt::AlignLeft) | Qt::AlignVCenter), text());
}

void OneLineLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    updateToolTip();
}

void OneLineLabel::updateToolTip()
{
    oneLine::setToolTip(this, isCut() ? text() : QString());
}

OneLineLabel *oneLineLabel(const QString &text, const QFont &font, const QColor &color, const char *objectName)
{
    auto *label = new OneLineLabel;
    label->setText(text);
    styleLabel(label, font, color, objectName);
    return label;
}

} // namespace qm
