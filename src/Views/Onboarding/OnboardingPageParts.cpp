#include "Views/Onboarding/OnboardingPageParts.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/ControlPainter.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace qm::pageparts {

namespace {

// The round glass back button (stand-in, see the header).
class BackButton : public QAbstractButton
{
public:
    explicit BackButton(QWidget *parent = nullptr)
        : QAbstractButton(parent)
    {
        setFixedSize(36, 36);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        ControlPainter p(this);
        const QRectF circle = QRectF(rect());
        p.setPen(Qt::NoPen);
        p.setBrush(Color::qmGlass());
        p.drawEllipse(circle);
        SystemSymbol::paint(p, circle.adjusted(10, 10, -10, -10), QStringLiteral("chevron.left"),
                            Color::qmTextSecondary());
        p.drawFocusRing(circle, circle.height() / 2);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        ControlPainter::pointerPressed(this);
        QAbstractButton::mousePressEvent(event);
    }
};

} // namespace

QWidget *backRow(std::function<void()> onBack, const QString &accessibleName)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(20, 8, 20, 0);
    auto *button = new BackButton;
    button->setObjectName(QStringLiteral("backButton"));
    button->setAccessibleName(accessibleName);
    QObject::connect(button, &QAbstractButton::clicked, button, [onBack = std::move(onBack)] {
        if (onBack)
            onBack();
    });
    layout->addWidget(button);
    layout->addStretch();
    return row;
}

SkipForNowButton::SkipForNowButton(const QString &title, QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("skipForNow"));
    setText(title);
    setFont(SystemFont::font(12));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

QSize SkipForNowButton::sizeHint() const
{
    return fontMetrics().size(Qt::TextSingleLine, text()) + QSize(16, 8);
}

void SkipForNowButton::paintEvent(QPaintEvent *)
{
    ControlPainter p(this);
    p.setFont(font());
    p.setPen(Color::qmTextMuted());
    p.drawText(rect(), Qt::AlignCenter, text());
    p.drawFocusRing(QRectF(rect()), 6);
}

QLabel *titleLabel(const QString &text, int size)
{
    auto *label = wrappedPlainLabel(text, SystemFont::font(size, QFont::Light), Qt::white);
    label->setObjectName(QStringLiteral("title"));
    return label;
}

QLabel *subtitleLabel(const QString &text, int size)
{
    auto *label = wrappedPlainLabel(text, SystemFont::font(size), Color::qmTextSecondary());
    label->setObjectName(QStringLiteral("subtitle"));
    return label;
}

QVBoxLayout *pageColumn(QWidget *page, int spacing)
{
    // The column is centred and never wider than kColumnWidth: side margins
    // take what the frame has beyond it.
    auto *outer = new QHBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *column = new QWidget;
    column->setMaximumWidth(kColumnWidth);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    outer->addStretch(1);
    outer->addWidget(column, 100);
    outer->addStretch(1);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return layout;
}

QWidget *padded(QWidget *inner, int left, int right, int bottom)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(left, 0, right, bottom);
    layout->setSpacing(0);
    layout->addWidget(inner);
    return box;
}

SymbolBadge::SymbolBadge(const QString &symbol, const QColor &tint, int diameter, int symbolSize, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_tint(tint)
    , m_symbolSize(symbolSize)
{
    setFixedSize(diameter, diameter);
}

void SymbolBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Color::withOpacity(m_tint, 0.1));
    p.drawEllipse(QRectF(rect()));
    const qreal s = m_symbolSize;
    SystemSymbol::paint(p, QRectF((width() - s) / 2, (height() - s) / 2, s, s), m_symbol, m_tint);
}

} // namespace qm::pageparts
