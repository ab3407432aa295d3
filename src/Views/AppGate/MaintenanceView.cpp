#include "Views/AppGate/MaintenanceView.h"

#include "App/AppState.h"
#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/AuroraBackground.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "Services/LocalizationManager.h"
#include "Views/AppGate/GlassPanel.h"
#include "Views/AppGate/ParagraphLabel.h"
#include "Views/AppGate/SymbolBadge.h"
#include "Views/ShellContext.h"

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
        p.drawEllipse(QRectF(rect()));
    }
};

QLabel *plainLabel(const QFont &font, const QColor &color, const char *name)
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

MaintenanceView::MaintenanceView(ShellContext &context, QWidget *parent)
    : MaintenanceView(MaintenanceContent::fromStore(context.state, [](const QString &key) { return L.t(key); }), parent)
{
    AppState &state = context.state;
    connect(&state, &AppState::maintenanceMessageChanged, this, [this, &state] {
        setContent(MaintenanceContent::fromStore(state, [](const QString &key) { return L.t(key); }));
    });
}

MaintenanceView::MaintenanceView(const MaintenanceContent &content, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("maintenanceView"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *backdrop = new AuroraBackground;
    outer->addWidget(backdrop);

    auto *stack = new QVBoxLayout(backdrop);
    stack->setContentsMargins(40, 40, 40, 40);
    stack->setSpacing(32);
    stack->addStretch();

    auto *badge = new SymbolBadge(content.symbol, Color::withOpacity(Color::qmWarning(), 0.1), Color::qmWarning(),
                                  Color::qmStreakFire());
    badge->setObjectName(QStringLiteral("emblem"));
    stack->addWidget(badge, 0, Qt::AlignHCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(12);
    m_title = plainLabel(SystemFont::font(32, QFont::Light), Color::qmTextPrimary(), "title");
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setWordWrap(true);
    texts->addWidget(m_title);
    m_message = new ParagraphLabel(QString(), SystemFont::font(16), Color::qmTextSecondary(), 4);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setMaximumWidth(340);
    texts->addWidget(m_message, 0, Qt::AlignHCenter);
    stack->addLayout(texts);

    auto *pill = new GlassPanel(-1);
    pill->setObjectName(QStringLiteral("statusPill"));
    auto *pillRow = new QHBoxLayout(pill);
    pillRow->setContentsMargins(16 - HaloDot::kHalo, 10, 16, 10);
    pillRow->setSpacing(8 - HaloDot::kHalo);
    pillRow->addWidget(new HaloDot, 0, Qt::AlignVCenter);
    m_pillText = plainLabel(SystemFont::font(12), Color::qmTextMuted(), "pillText");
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
