/*
 * Draws the card of one rule and opens or closes its detail. A painted Header button on top
 * toggles the row. The detail widget is built on the first opening and sits at its full height
 * under the header, and the row's own height cuts it off. How much shows is one fraction,
 * m_revealed, from 0 closed to 1 open: setRevealed stores it, places the children and emits
 * heightChanged, and sizeHint turns it into a height, so the animation and every jump go the same
 * way. setContent keeps the detail unless its lines, sections or empty text changed.
 */
#include "Views/SettingsTabs/RuleRow.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/ControlPainter.h"
#include "DesignSystem/Components/PolicyBadge.h"
#include "DesignSystem/Motion/QMMotion.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/OneLineText.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "Views/Kit/DeleteConfirmation.h"
#include "Views/Kit/TintColor.h"
#include "Views/Kit/TrashButton.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace qm {

namespace {

// Margin around the header's contents and the tile's distance from the left edge; paintEvent and
// collapsedHeight both count on it.
constexpr int kPadding = 12;
constexpr int kSpacing = 12;
// Side of the square tile, and also the least height the text block is given in a closed row.
constexpr int kTile = 38;
// Corner radius shared by the panel, the tile and the header's focus ring.
constexpr qreal kCorner = 10;
// Chevron symbol size; its label is two wider, 13.
constexpr int kChevron = 11;

// These fonts serve both painting and collapsedHeight, so the height kept for the texts is
// measured with the fonts they are drawn in.
QFont titleFont()
{
    return SystemFont::font(14, QFont::Medium);
}

QFont subtitleFont()
{
    return SystemFont::font(12);
}

// A centred symbol picture; a width of 0 or less leaves the label's width free.
QLabel *symbolLabel(const QString &symbol, int size, const QColor &color, int width = 0)
{
    auto *label = new QLabel;
    label->setPixmap(SystemSymbol::pixmap(symbol, size, color, label->devicePixelRatioF()));
    label->setAlignment(Qt::AlignCenter);
    if (width > 0)
        label->setFixedWidth(width);
    return label;
}

// The platform's fixed-pitch font, sized in pixels, for the entries of sections marked monospaced.
QFont monospaced(int size)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(size);
    return font;
}

} // namespace

// The header: tile, title and summary painted; the badge, the chevron and
// the trash button beside them. A click, Space or Enter opens or closes.
class RuleRow::Header : public QAbstractButton
{
public:
    // The height is fixed to the closed height, so the header looks the same open or closed and
    // the detail always starts right below it.
    explicit Header(QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("ruleHeader"));
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(collapsedHeight());
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_layout = new QHBoxLayout(this);
        m_layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
        m_layout->setSpacing(kSpacing);
        // The tile and the texts are painted into the space kept for them.
        m_layout->addSpacing(kTile);
        // The stretch pushes the badge, the chevron and any trailing widget to the right end, and
        // the free width left of them is where the texts are painted.
        m_layout->addStretch(1);
        badge = new PolicyBadge(QString(), this);
        m_layout->addWidget(badge, 0, Qt::AlignVCenter);
        chevron = new QLabel(this);
        chevron->setObjectName(QStringLiteral("chevron"));
        chevron->setAlignment(Qt::AlignCenter);
        chevron->setFixedWidth(kChevron + 2);
        m_layout->addWidget(chevron, 0, Qt::AlignVCenter);
    }

    // Adds after the chevron, so a trash button ends up at the far right.
    void addTrailing(QWidget *widget) { m_layout->addWidget(widget, 0, Qt::AlignVCenter); }

    // Keeps the texts and the tile for paintEvent and repaints; of these, only the badge is a
    // widget of its own.
    void set(const RuleRowContent &content)
    {
        m_title = content.title;
        m_subtitle = content.subtitle;
        m_tile = content.tile;
        badge->setPolicy(content.policy);
        setAccessibleName(content.title);
        setAccessibleDescription(content.subtitle);
        update();
    }

    // The chevron points up when open and down when closed.
    void setOpen(bool open)
    {
        chevron->setPixmap(SystemSymbol::pixmap(open ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"),
                                                kChevron, Color::qmTextMuted(), devicePixelRatioF()));
    }

    PolicyBadge *badge;
    QLabel *chevron;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ControlPainter p(this);
        const QColor tint = tintColor(m_tile.tint);
        // The tile is centred vertically: in a header 62 high it starts at (62 - 38) / 2 = 12.
        const QRectF tile(kPadding, (height() - kTile) / 2.0, kTile, kTile);
        p.setPen(Qt::NoPen);
        p.setBrush(Color::withOpacity(tint, m_tile.fillOpacity));
        p.drawRoundedRect(tile, kCorner, kCorner);
        // A 16-pixel symbol centred in the tile, in the full tint, while the tile's fill uses
        // fillOpacity.
        const qreal symbol = 16;
        SystemSymbol::paint(p, QRectF(tile.center().x() - symbol / 2, tile.center().y() - symbol / 2, symbol, symbol),
                            m_tile.symbol, tint);

        // The texts run from 12 + 38 + 12 = 62 to one spacing before the badge, whose place comes
        // from the layout, so a wider badge leaves less room for the texts.
        const int left = kPadding + kTile + kSpacing;
        const int right = badge->geometry().left() - kSpacing;
        const QFontMetrics titleMetrics(titleFont());
        const QFontMetrics subtitleMetrics(subtitleFont());
        // Title, a 3-pixel gap and subtitle are centred as one block.
        const int textHeight = titleMetrics.height() + 3 + subtitleMetrics.height();
        int y = (height() - textHeight) / 2;
        // Clamped at 0 when the badge reaches left of where the texts start.
        const int width = std::max(0, right - left);
        p.setFont(titleFont());
        p.setPen(Color::qmTextPrimary());
        const bool titleCut
            = oneLine::draw(p, QRect(left, y, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, m_title);
        y += titleMetrics.height() + 3;
        p.setFont(subtitleFont());
        p.setPen(Color::qmTextSecondary());
        oneLine::draw(p, QRect(left, y, width, subtitleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, m_subtitle);
        // The whole name where the row cuts it short.
        oneLine::setToolTip(this, titleCut ? m_title : QString());

        // Drawn last, over the tile and the texts, around the whole header.
        p.drawFocusRing(QRectF(rect()), kCorner);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        ControlPainter::pointerPressed(this);
        QAbstractButton::mousePressEvent(event);
    }

private:
    QHBoxLayout *m_layout;
    QString m_title;
    QString m_subtitle;
    RuleRowContent::Tile m_tile;
};

// The header is made first because the trash button and setContent need it. setContent then gets
// the content already stored, so it sees no detail change and only fills the header and the trash
// button's name.
RuleRow::RuleRow(const RuleRowContent &content, bool deletable, QWidget *parent)
    : RoundedPanel(Color::qmBgSecondary(), kCorner, parent)
    , m_content(content)
{
    setObjectName(QStringLiteral("ruleRow"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_header = new Header(this);
    // The height the row shows moves between closed and open; the detail
    // keeps its own height under the header and is cut at the row's edge.
    m_reveal = new QVariantAnimation(this);
    connect(m_reveal, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setRevealed(value.toReal()); });
    // The detail is hidden only when a closing ends: while it slides shut it must stay shown, and
    // after an opening m_expanded is true.
    connect(m_reveal, &QVariantAnimation::finished, this, [this] {
        if (!m_expanded && m_detail)
            m_detail->hide();
    });
    // The trash button lives in the header after the chevron and only asks; deleteConfirmed comes
    // from the confirmation.
    if (deletable) {
        m_delete = new TrashButton(m_header);
        m_delete->setObjectName(QStringLiteral("deleteRuleButton"));
        m_header->addTrailing(m_delete);
        connect(m_delete, &QAbstractButton::clicked, this, [this] { confirmDeletion(); });
    }
    // Each click flips the state with animation.
    connect(m_header, &QAbstractButton::clicked, this, [this] { setExpanded(!m_expanded, Animated::yes); });
    setContent(content);
    // Sets the first chevron, since setExpanded sets it only on a change and the row starts
    // closed.
    m_header->setOpen(false);
}

RuleRow::~RuleRow() = default;

QAbstractButton *RuleRow::header() const
{
    return m_header;
}

QAbstractButton *RuleRow::deleteButton() const
{
    return m_delete;
}

// The same for every row, since only fonts and constants go into it: 2 * 12 plus the larger of the
// tile and the text block. With font heights of 17 and 15 the block is 17 + 3 + 15 = 35, so the
// height is 24 + 38 = 62.
int RuleRow::collapsedHeight()
{
    const int text = QFontMetrics(titleFont()).height() + 3 + QFontMetrics(subtitleFont()).height();
    return 2 * kPadding + std::max(kTile, text);
}

void RuleRow::setContent(const RuleRowContent &content)
{
    // Only these three feed buildDetail; a new title, subtitle, tile, badge or delete text leaves
    // the detail as it is.
    const bool detailChanged = content.detailLines != m_content.detailLines || content.sections != m_content.sections
        || content.emptyText != m_content.emptyText;
    // Stored before buildDetail, which reads m_content.
    m_content = content;
    m_header->set(content);
    if (m_delete)
        m_delete->setAccessibleName(content.deleteTitle);
    // A detail not yet built needs nothing, as it is built from m_content on the first opening. A
    // replaced one is hidden at once and deleted later.
    if (m_detail && detailChanged) {
        m_detail->hide();
        m_detail->deleteLater();
        m_detail = nullptr;
        // A closed row just drops its detail and builds the new one on its next opening.
        if (m_expanded) {
            buildDetail();
            // A rule that changed while open shows its new detail at its
            // full height.
            if (!isAnimating())
                setRevealed(1);
        }
    }
}

void RuleRow::setExpanded(bool expanded, Animated animated)
{
    // Asking for the state the row is already in changes nothing and emits no signal.
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    // Built before the animation starts, so detailHeight is known from its first step.
    if (expanded && !m_detail)
        buildDetail();
    m_header->setOpen(expanded);
    // Stopping and restarting from m_revealed lets a reversal midway go on from where it is: a row
    // closed at 0.4 goes from 0.4 to 0, not from 1 to 0.
    m_reveal->stop();
    const qreal target = expanded ? 1 : 0;
    // Animates only when asked and when the row is visible; a hidden row jumps straight to the
    // end.
    if (animated == Animated::yes && m_detail && isVisible()) {
        // The detail stays shown while it slides shut; it hides at the end.
        m_detail->show();
        m_reveal->setStartValue(m_revealed);
        m_reveal->setEndValue(target);
        QMMotion::start(m_reveal, kExpandDuration);
    } else {
        // Without animation the finished handler never runs, so the detail's visibility is set
        // here.
        if (m_detail)
            m_detail->setVisible(expanded);
        setRevealed(target);
    }
    emit expandedChanged(expanded);
}

bool RuleRow::isAnimating() const
{
    return m_reveal->state() == QAbstractAnimation::Running;
}

int RuleRow::detailHeight() const
{
    // The full height the detail asks for, however much of it shows; 0 before the first opening.
    return m_detail ? m_detail->sizeHint().height() : 0;
}

void RuleRow::setRevealed(qreal revealed)
{
    m_revealed = revealed;
    placeChildren();
    updateGeometry();
    // Layouts follow through updateGeometry; a row that is a window of its own has none, so it
    // resizes itself.
    if (isWindow())
        resize(width(), sizeHint().height());
    // Emitted on every call, so on each step of the animation.
    emit heightChanged();
}

QSize RuleRow::sizeHint() const
{
    // With a closed height of 62, a detail of 120 and revealed 0.5, the height is 62 + 60 = 122.
    // The width is what the header asks for.
    return {m_header->sizeHint().width(), collapsedHeight() + qRound(m_revealed * detailHeight())};
}

QSize RuleRow::minimumSizeHint() const
{
    // The width may shrink to 0, but the height stays at the current one, so a layout cannot
    // squeeze the row.
    return {0, sizeHint().height()};
}

void RuleRow::resizeEvent(QResizeEvent *event)
{
    RoundedPanel::resizeEvent(event);
    // Keeps the header and the detail as wide as the row.
    placeChildren();
}

void RuleRow::placeChildren()
{
    // The detail always gets its full height below the header; the row's size decides how much of
    // it is seen.
    m_header->setGeometry(0, 0, width(), collapsedHeight());
    if (m_detail)
        m_detail->setGeometry(0, collapsedHeight(), width(), detailHeight());
}

QMessageBox *RuleRow::confirmDeletion()
{
    // The id is copied when the question opens, so the signal names the rule that was asked about
    // even if setContent runs in the meantime.
    return openDeleteConfirmation(this, m_content.deleteTitle, m_content.deleteMessage, m_content.confirmCancelText,
                                  m_content.confirmDeleteText, [this, id = m_content.id] { emit deleteConfirmed(id); });
}

void RuleRow::buildDetail()
{
    m_detail = new QWidget(this);
    m_detail->setObjectName(QStringLiteral("ruleDetail"));
    auto *outer = new QVBoxLayout(m_detail);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // A 1-pixel line in the border colour at 30% opacity separates the detail from the header.
    auto *separator = new QWidget;
    separator->setFixedHeight(1);
    separator->setAutoFillBackground(true);
    QPalette palette = separator->palette();
    palette.setColor(QPalette::Window, Color::withOpacity(Color::qmBorder(), 0.3));
    separator->setPalette(palette);
    outer->addWidget(separator);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(12);
    outer->addLayout(column);

    // One line per detail entry: its symbol in a 16-wide column, the label, then the value pushed
    // to the right by the stretch.
    for (const RuleRowContent::DetailLine &line : m_content.detailLines) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(symbolLabel(line.symbol, 11, Color::qmTextMuted(), 16));
        row->addWidget(plainLabel(line.label, SystemFont::font(12), Color::qmTextSecondary()));
        row->addStretch(1);
        row->addWidget(plainLabel(line.value, SystemFont::font(12, QFont::Medium), Color::qmTextPrimary(), "value"));
        column->addLayout(row);
    }

    // Each section: a heading with its symbol, its lines indented by 20, then the overflow note in
    // the accent colour when there is one.
    for (const RuleRowContent::Section &section : m_content.sections) {
        auto *list = new QVBoxLayout;
        list->setSpacing(6);
        auto *heading = new QHBoxLayout;
        heading->setSpacing(4);
        heading->addWidget(symbolLabel(section.symbol, 12, Color::qmTextSecondary()));
        heading->addWidget(
            plainLabel(section.heading, SystemFont::font(12, QFont::Medium), Color::qmTextSecondary(), "heading"));
        heading->addStretch(1);
        list->addLayout(heading);
        const QFont entryFont = section.monospaced ? monospaced(12) : SystemFont::font(12);
        for (const QString &entry : section.lines) {
            QLabel *label = plainLabel(entry, entryFont, Color::qmTextMuted(), "entry");
            label->setContentsMargins(20, 0, 0, 0);
            list->addWidget(label);
        }
        if (section.overflow) {
            QLabel *more = plainLabel(*section.overflow, SystemFont::font(11), Color::qmAccent(), "overflow");
            more->setContentsMargins(20, 0, 0, 0);
            list->addWidget(more);
        }
        column->addLayout(list);
    }

    // Comes after the lines and sections when set; with none of the three, the detail holds only
    // the separator above an empty column.
    if (m_content.emptyText)
        column->addWidget(plainLabel(*m_content.emptyText, SystemFont::font(12), Color::qmTextMuted(), "emptyText"));

    // Placed at once so the new detail has its geometry; it stays hidden unless the row is open.
    placeChildren();
    m_detail->setVisible(m_expanded);
}

} // namespace qm
