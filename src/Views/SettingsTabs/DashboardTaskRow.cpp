/*
 * Shows one read-only task of the dashboard preview: built once in the constructor, then refilled
 * through setContent, which the dashboard calls when a kept row's content has changed. Two private
 * widgets paint what plain labels do not: Symbol draws a named system symbol in a colour, and
 * Title draws the title on one line and cuts it short. The stored content is returned by
 * content(), which the dashboard uses to match rows by id and compare them.
 */
#include "Views/SettingsTabs/DashboardTaskRow.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/QMCapsuleChip.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/OneLineText.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "Views/Kit/TintColor.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace qm {

namespace {

constexpr int kSymbolSize = 16;

} // namespace

// The status symbol in its colour.
class DashboardTaskRow::Symbol : public QWidget
{
public:
    // Fixed at 16 square, so the symbol is always painted at that size.
    Symbol() { setFixedSize(kSymbolSize, kSymbolSize); }
    void set(const QString &symbol, const QColor &color)
    {
        name = symbol;
        this->color = color;
        update();
    }
    QString name;
    QColor color;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The symbol is scaled into the widget's whole rectangle.
        SystemSymbol::paint(p, QRectF(rect()), name, color);
    }
};

// The title on one line, cut with an ellipsis where the row is too narrow:
// the chip keeps its place whatever the task is called.
class DashboardTaskRow::Title : public QWidget
{
public:
    Title()
    {
        setObjectName(QStringLiteral("taskTitle"));
        setFont(SystemFont::font(13, QFont::Medium));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void setText(const QString &text)
    {
        m_text = text;
        setAccessibleName(text);
        // updateGeometry makes the layout read the new size hint; update repaints the text.
        updateGeometry();
        update();
    }
    const QString &text() const { return m_text; }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // The hint is the full text width, but the minimum below allows zero width, so the layout
        // can give less and paintEvent then cuts the text.
        return {metrics.horizontalAdvance(m_text), metrics.height()};
    }
    QSize minimumSizeHint() const override { return {0, QFontMetrics(font()).height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(Color::qmTextPrimary());
        // draw reports whether the text had to be cut.
        const bool cut = oneLine::draw(p, rect(), Qt::AlignLeft | Qt::AlignVCenter, m_text);
        // The whole title where the row cuts it short.
        oneLine::setToolTip(this, cut ? m_text : QString());
    }

private:
    QString m_text;
};

DashboardTaskRow::DashboardTaskRow(const DashboardTaskRowContent &content, QWidget *parent)
    : RoundedPanel(Color::qmBgSecondary(), 10, parent)
{
    setObjectName(QStringLiteral("dashboardTaskRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    m_symbol = new Symbol;
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new Title;
    m_reward = plainLabel({}, SystemFont::font(11), Color::qmSuccess(), "taskReward");
    texts->addWidget(m_title);
    texts->addWidget(m_reward);
    row->addLayout(texts, 1);

    // The chip starts untitled in warning colours; setContent at the end gives it the task's title
    // and tint.
    m_chip = new QMCapsuleChip({}, {}, QMCapsuleChip::status(Color::qmWarning()), 11);
    m_chip->setObjectName(QStringLiteral("taskChip"));
    m_chip->setCheckable(false);
    m_chip->setFocusPolicy(Qt::NoFocus);
    // The chip takes no focus and no mouse input, so it acts as a status label rather than a
    // control.
    m_chip->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_chip->setPadding(8, 3);
    row->addWidget(m_chip, 0, Qt::AlignVCenter);
    // Called last, because it writes to every child made above.
    setContent(content);
}

void DashboardTaskRow::setContent(const DashboardTaskRowContent &content)
{
    m_content = content;
    m_symbol->set(content.symbol, tintColor(content.symbolTint));
    m_title->setText(content.title);
    m_reward->setText(content.rewardLine.value_or(QString()));
    // With no reward line the label is hidden, so the title stands alone.
    m_reward->setVisible(content.rewardLine.has_value());
    m_chip->setTitle(content.chip);
    m_chip->setColors(QMCapsuleChip::status(tintColor(content.chipTint)));
}

QString DashboardTaskRow::symbol() const
{
    return m_symbol->name;
}

QColor DashboardTaskRow::symbolColor() const
{
    return m_symbol->color;
}

} // namespace qm
