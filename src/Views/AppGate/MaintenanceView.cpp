/*
 * Builds the maintenance screen in the same aurora column as the update screen: the emblem badge,
 * the shared title and message, and a capsule pill holding a halo dot and a status line. The
 * content constructor builds every widget and then calls setContent; the model constructor
 * delegates to it and re-applies the model's content on each contentChanged. The emblem's symbol
 * is read from the content only at construction, while setContent updates the title, the message
 * and the pill text.
 */
#include "Views/AppGate/MaintenanceView.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/AuroraBackground.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "ViewModels/AppGate/MaintenanceModel.h"
#include "Views/AppGate/GateLayout.h"
#include "Views/AppGate/GlassPanel.h"
#include "Views/AppGate/ParagraphLabel.h"
#include "Views/AppGate/SymbolBadge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace qm {

namespace {

// The warning dot with its soft halo; the halo reaches 4 units past the dot
// on every side, which the pill's spacing leaves room for.
class HaloDot : public QWidget
{
public:
    static constexpr int kHalo = 4;

    // The 8-unit dot plus the 4-unit halo on each side makes a 16-unit square.
    HaloDot() { setFixedSize(8 + 2 * kHalo, 8 + 2 * kHalo); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Color::qmWarning());
        p.drawEllipse(QRectF(kHalo, kHalo, 8, 8));
        p.setBrush(Color::withOpacity(Color::qmWarning(), 0.4));
        // The translucent disc fills the whole 16-unit square around the centred solid dot.
        p.drawEllipse(QRectF(rect()));
    }
};

} // namespace

MaintenanceView::MaintenanceView(MaintenanceModel &model, QWidget *parent)
    : MaintenanceView(model.content(), parent)
{
    connect(&model, &MaintenanceModel::contentChanged, this, [this, &model] { setContent(model.content()); });
}

MaintenanceView::MaintenanceView(const MaintenanceContent &content, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("maintenanceView"));
    QVBoxLayout *stack = GateLayout::auroraColumn(this, QMargins(40, 40, 40, 40), 32);
    stack->addStretch();

    auto *badge = new SymbolBadge(content.symbol, Color::withOpacity(Color::qmWarning(), 0.1), Color::qmWarning(),
                                  Color::qmStreakFire());
    badge->setObjectName(QStringLiteral("emblem"));
    stack->addWidget(badge, 0, Qt::AlignHCenter);

    const auto texts = GateLayout::addTitleAndMessage(stack);
    m_title = texts.title;
    m_message = texts.message;

    // A radius of −1 makes the panel a capsule.
    auto *pill = new GlassPanel(-1);
    pill->setObjectName(QStringLiteral("statusPill"));
    auto *pillRow = new QHBoxLayout(pill);
    // The halo's 4 units come out of the left margin and the spacing, so the solid dot sits 16
    // from the pill's edge (12 + 4) and 8 from the text (4 + 4).
    pillRow->setContentsMargins(16 - HaloDot::kHalo, 10, 16, 10);
    pillRow->setSpacing(8 - HaloDot::kHalo);
    pillRow->addWidget(new HaloDot, 0, Qt::AlignVCenter);
    m_pillText = plainLabel(QString(), SystemFont::font(12), Color::qmTextMuted(), "pillText");
    pillRow->addWidget(m_pillText, 0, Qt::AlignVCenter);
    stack->addWidget(pill, 0, Qt::AlignHCenter);

    stack->addStretch();
    setContent(content);
}

void MaintenanceView::setContent(const MaintenanceContent &content)
{
    m_content = content;
    m_title->setText(content.title);
    m_message->setText(content.message);
    m_pillText->setText(content.pillText);
}

} // namespace qm
