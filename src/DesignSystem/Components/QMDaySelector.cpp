/*
 * Builds a fixed-size row of seven round DayButtons and keeps them in step with m_selectedDays. A
 * click never decides a button's state by itself: it goes through setSelectedDays with the toggled
 * set, and refresh then pushes the label, the spoken day name and the chosen state to every
 * button. refresh also runs on a locale change, so the spoken names follow the widget's language.
 * selectedDaysChanged fires only when the set really differs.
 */
#include "DesignSystem/Components/QMDaySelector.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/ControlPainter.h"
#include "DesignSystem/Typography/SystemFont.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLocale>

namespace qm {

namespace {

constexpr int kDays = 7;
constexpr int kEdge = 36;

class DayButton : public QAbstractButton
{
public:
    explicit DayButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setFont(SystemFont::font(14, QFont::Medium));
        setFixedSize(kEdge, kEdge);
        setCursor(Qt::PointingHandCursor);
        // Checkable so that assistive technology reads a day as on or off;
        // the selector alone decides what is chosen.
        setCheckable(true);
    }

    void setChosen(bool chosen)
    {
        m_chosen = chosen;
        // A click on a checkable button flips its checked state before clicked fires. setChosen
        // then writes the selector's decision back, while m_chosen alone drives painting.
        setChecked(chosen);
        update();
    }

protected:
    bool hitButton(const QPoint &pos) const override
    {
        const QPointF d = QPointF(pos) - QRectF(rect()).center();
        // Hits only inside the circle of radius 18: for example, corner (0,0) lies about 25.5 from
        // the centre (18,18), so it misses.
        return d.x() * d.x() + d.y() * d.y() <= (kEdge / 2.0) * (kEdge / 2.0);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        ControlPainter::pointerPressed(this);
        QAbstractButton::mousePressEvent(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        ControlPainter p(this);
        const QRectF r = rect();
        p.setPen(Qt::NoPen);
        p.setBrush(m_chosen ? QColor(Qt::white) : Color::qmGlass());
        p.drawEllipse(r);
        if (!m_chosen) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(Color::qmGlassBorder(), 0.5));
            // The half-unit border is inset by a quarter so the whole line stays inside the
            // circle.
            p.drawEllipse(r.adjusted(0.25, 0.25, -0.25, -0.25));
        }
        p.setPen(m_chosen ? QColor(Qt::black) : Color::qmTextSecondary());
        p.setFont(font());
        p.drawText(r, Qt::AlignCenter, text());
        p.drawFocusRing(r, kEdge / 2.0);
    }

private:
    bool m_chosen = false;
};

} // namespace

QStringList QMDaySelector::defaultDayLabels()
{
    return {QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("W"), QStringLiteral("T"),
            QStringLiteral("F"), QStringLiteral("S"), QStringLiteral("S")};
}

QMDaySelector::QMDaySelector(const QSet<int> &selectedDays, const QStringList &dayLabels, QWidget *parent)
    : QWidget(parent)
    , m_selectedDays(selectedDays)
    , m_dayLabels(dayLabels)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // SetFixedSize keeps the selector exactly as big as its buttons: 7 × 36 + 6 × 8 = 300 wide and
    // 36 tall.
    row->setSizeConstraint(QLayout::SetFixedSize);
    for (int day = 0; day < kDays; ++day) {
        auto *button = new DayButton(this);
        connect(button, &QAbstractButton::clicked, this,
                [this, day] { setSelectedDays(toggled(m_selectedDays, day)); });
        row->addWidget(button, 0, Qt::AlignVCenter);
        m_buttons << button;
    }
    refresh();
}

void QMDaySelector::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange)
        refresh();
    QWidget::changeEvent(event);
}

QSet<int> QMDaySelector::toggled(QSet<int> days, int index)
{
    // remove reports whether the day was present, so one call decides: {0,2} toggled at 2 gives
    // {0}, and toggled at 4 gives {0,2,4}.
    if (!days.remove(index))
        days.insert(index);
    return days;
}

void QMDaySelector::setSelectedDays(const QSet<int> &days)
{
    // An equal set returns early without refreshing or emitting, so a listener that writes back
    // the same set triggers nothing.
    if (days == m_selectedDays)
        return;
    m_selectedDays = days;
    refresh();
    // Emitted after refresh, so listeners already see the buttons in their new state.
    emit selectedDaysChanged(m_selectedDays);
}

void QMDaySelector::setDayLabels(const QStringList &labels)
{
    m_dayLabels = labels;
    refresh();
}

void QMDaySelector::refresh()
{
    for (int day = 0; day < m_buttons.size(); ++day) {
        auto *button = static_cast<DayButton *>(m_buttons.at(day));
        // Fewer than seven labels leave the remaining days blank.
        button->setText(m_dayLabels.value(day));
        // A one-letter label says little when read aloud: the name is the
        // whole day in the selector's language (Qt counts Monday as 1).
        button->setAccessibleName(locale().standaloneDayName(day + 1, QLocale::LongFormat));
        button->setChosen(m_selectedDays.contains(day));
    }
}

} // namespace qm
