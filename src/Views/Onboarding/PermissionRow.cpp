/*
 * Shows one permission step as a glass card. Its icon tile and icon are painted in paintEvent, in
 * a left margin the layout leaves free. The title and description are labels, and a status
 * indicator sits at the trailing edge. setRow is the single path for updates: it stores the row,
 * refreshes the labels and accessibility text, and switches between the status drawing and the
 * spinner. It also sets a "status" dynamic property with the status's name.
 */
#include "Views/Onboarding/PermissionRow.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "Views/Auth/ActivitySpinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qm {

namespace {

// kPadding is the card's inner margin, kTile the side of the icon tile, and kIndicator the side of
// both the status indicator and the spinner.
constexpr int kPadding = 14;
constexpr int kTile = 40;
constexpr int kIndicator = 20;

// The status at the row's end: an empty ring, a check or a cross. Loading
// is the spinner beside it.
class StatusIndicator : public QWidget
{
public:
    explicit StatusIndicator(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFixedSize(kIndicator, kIndicator);
    }
    void setStatus(PermissionStatus status)
    {
        m_status = status;
        // While loading, the indicator hides; setRow shows the spinner in its place, so only one
        // of the two is visible.
        setVisible(status != PermissionStatus::loading);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        switch (m_status) {
        case PermissionStatus::notSet:
            p.setPen(QPen(Color::qmGlassBorder(), 1.5));
            p.setBrush(Qt::NoBrush);
            // Moving in by half the 1.5 pen keeps the ring inside the 20×20 box.
            p.drawEllipse(box.adjusted(0.75, 0.75, -0.75, -0.75));
            break;
        case PermissionStatus::granted:
            SystemSymbol::paint(p, box, QStringLiteral("checkmark.circle.fill"), Color::qmSuccess());
            break;
        case PermissionStatus::denied:
            SystemSymbol::paint(p, box, QStringLiteral("xmark.circle.fill"), Color::qmDanger());
            break;
        case PermissionStatus::loading:
            break;
        }
    }

private:
    PermissionStatus m_status = PermissionStatus::notSet;
};

const char *statusName(PermissionStatus status)
{
    switch (status) {
    case PermissionStatus::notSet:
        return "notSet";
    case PermissionStatus::loading:
        return "loading";
    case PermissionStatus::granted:
        return "granted";
    case PermissionStatus::denied:
        return "denied";
    }
    // Reached only for a value outside the listed enumerators; it is treated as notSet.
    return "notSet";
}

} // namespace

PermissionRow::PermissionRow(const PermissionsPageContent::Row &row, QWidget *parent)
    : QWidget(parent)
    , m_title(plainLabel(row.title, SystemFont::font(14, QFont::Medium), Qt::white, "permissionTitle"))
    , m_description(wrappedPlainLabel(row.description, SystemFont::font(12), Color::qmTextSecondary(),
                                      Qt::AlignLeft | Qt::AlignVCenter, "permissionDescription"))
    , m_indicator(new StatusIndicator)
    , m_spinner(new ActivitySpinner(Color::qmAccent(), kIndicator))
{
    setObjectName(QStringLiteral("permissionRow"));
    auto *layout = new QHBoxLayout(this);
    // The left margin, 14 + 40 + 14 = 68, keeps the labels clear of the tile that paintEvent draws
    // at x 14.
    layout->setContentsMargins(kPadding + kTile + 14, kPadding, kPadding, kPadding);
    layout->setSpacing(14);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_description);
    layout->addLayout(texts, 1);
    layout->addWidget(m_indicator);
    layout->addWidget(m_spinner);
    // The minimum height, 40 + 2×14 = 68, always leaves room for the tile plus padding above and
    // below.
    setMinimumHeight(kTile + 2 * kPadding);
    setRow(row);
}

void PermissionRow::setRow(const PermissionsPageContent::Row &row)
{
    m_row = row;
    m_title->setText(row.title);
    m_description->setText(row.description);
    // The constructor always builds m_indicator as a StatusIndicator, which is what this cast
    // relies on.
    static_cast<StatusIndicator *>(m_indicator)->setStatus(row.status);
    m_spinner->setVisible(row.status == PermissionStatus::loading);
    setProperty("status", QString::fromLatin1(statusName(row.status)));
    setAccessibleName(row.title);
    setAccessibleDescription(row.description);
    update();
}

QColor PermissionRow::tint(PermissionStatus status)
{
    switch (status) {
    case PermissionStatus::granted:
        return Color::qmSuccess();
    case PermissionStatus::denied:
        return Color::qmDanger();
    case PermissionStatus::notSet:
    case PermissionStatus::loading:
        break;
    }
    // Not set and loading both fall through to the accent colour.
    return Color::qmAccent();
}

void PermissionRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Moving in by half the 0.5 pen keeps the border fully inside the widget.
    const QRectF card = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    p.setPen(QPen(Color::qmGlassBorder(), 0.5));
    p.setBrush(Color::qmGlass());
    p.drawRoundedRect(card, 14, 14);

    const QColor ink = tint(m_row.status);
    // The tile is centred vertically however tall the description makes the row.
    const QRectF tile(kPadding, (height() - kTile) / 2.0, kTile, kTile);
    p.setPen(Qt::NoPen);
    p.setBrush(Color::withOpacity(ink, 0.1));
    p.drawRoundedRect(tile, 10, 10);
    // Moving in by 12 on each side leaves a 16×16 symbol in the 40×40 tile.
    SystemSymbol::paint(p, tile.adjusted(12, 12, -12, -12), m_row.icon, ink);
}

} // namespace qm
