#include "Views/Kit/TabPage.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/QMTitledButton.h"
#include "DesignSystem/Typography/NaturalWidthLabel.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "Views/Kit/CachedScrollBar.h"
#include "Views/Kit/WheelScrollsPage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace qm {

TabPage::TabPage(const QString &title, QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("tabPage"));
    setFrameShape(QFrame::NoFrame);
    // No Tab stop of its own: it would hold the focus unseen (the window's
    // first Tab would land on nothing). It follows the focus down to the
    // controls it holds instead.
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBar(new CachedScrollBar(Qt::Vertical));
    setWidgetResizable(true);
    letWheelScrollPage(this);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("tabContent"));
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    m_column->setSpacing(kSpacing);
    m_column->setAlignment(Qt::AlignTop);

    m_title = plainLabel(title, SystemFont::font(kTitleSize, QFont::Light), Color::qmTextPrimary(), "tabTitle");
    // On one line, wrapped only where the header's buttons leave it too
    // little room.
    m_subtitle
        = naturalWidthLabel(QString(), SystemFont::font(14), Color::qmTextSecondary(), Qt::AlignLeft, "tabSubtitle");
    m_subtitle->hide();

    auto *titles = new QVBoxLayout;
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(4);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);

    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("tabHeader"));
    m_header = new QHBoxLayout(header);
    m_header->setContentsMargins(0, 0, 0, 0);
    m_header->setSpacing(8);
    m_header->addLayout(titles);
    m_header->addStretch(1);
    m_column->addWidget(header);
    m_column->addStretch(1);

    setWidget(content);
    // The main window's content area shows through: the scroll area would
    // otherwise paint the palette's window colour (setting its widget turned
    // filling on).
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);

    // The scroll area shows or hides its indicator in a queued call after
    // the content's height changed: a page opened taller than its window
    // would be drawn first without the indicator and then again with it.
    // Deciding at once lays the page out as it is shown, before the first
    // paint.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &TabPage::placeIndicator);
}

void TabPage::placeIndicator()
{
    QScrollBar *bar = verticalScrollBar();
    QWidget *container = bar->parentWidget();
    const bool needed = bar->maximum() > bar->minimum();
    if (m_placingIndicator || !container || container == this || container->isHidden() != needed)
        return;
    // Laying out the indicator resizes the viewport, which can change the
    // range again: the inner change is left to the queued call.
    m_placingIndicator = true;
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(this, &request);
    m_placingIndicator = false;
}

void TabPage::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

void TabPage::addHeaderAction(QWidget *action)
{
    m_header->addWidget(action, 0, Qt::AlignVCenter);
    m_actions << action;
    fitHeaderActions();
}

void TabPage::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    fitHeaderActions();
}

void TabPage::fitHeaderActions()
{
    if (m_actions.isEmpty())
        return;
    // The title needs its width (the subtitle wraps under it); each action
    // its titled width, 8 apart.
    int needed = m_title->sizeHint().width();
    for (QWidget *action : std::as_const(m_actions)) {
        auto *button = qobject_cast<QMTitledButton *>(action);
        needed += m_header->spacing() + (button ? button->titledSizeHint().width() : action->sizeHint().width());
    }
    const int room = viewport()->width() - 2 * kPadding;
    const bool symbolsOnly = room < needed;
    for (QWidget *action : std::as_const(m_actions)) {
        if (auto *button = qobject_cast<QMTitledButton *>(action))
            button->setSymbolOnly(symbolsOnly);
    }
}

void TabPage::addWidget(QWidget *child, int stretch)
{
    // Before the closing stretch.
    m_column->insertWidget(m_column->count() - 1, child, stretch);
}

void TabPage::insertWidget(int index, QWidget *child)
{
    m_column->insertWidget(qBound(1, index, m_column->count() - 1), child);
}

QString TabPage::title() const
{
    return m_title->text();
}

} // namespace qm
