#include "Views/SettingsWindow/SettingsSidebar.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/ControlPainter.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/OneLineText.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "ViewModels/SettingsWindow/SettingsWindowModel.h"
#include "Views/Kit/CachedScrollBar.h"
#include "Views/Kit/MainButton.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmapCache>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>

namespace qm {

namespace {

constexpr int kSpacing = 2;
constexpr int kEdge = 16;
constexpr int kRowInset = 8;

QColor sidebarFill()
{
    return Color::hex(u"0D0D12");
}

// Outside text may carry line breaks; the card has room for one line.
QString withoutBreaks(QString text)
{
    for (QChar &c : text) {
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return text;
}

// One tab row: symbol, label, while selected the faint accent fill, and
// the focus ring while the keyboard is on it. Checked means selected; a
// click, Space or Return asks for the tab and leaves the checking to the
// model. The sidebar moves the focus between the rows.
class SidebarRow : public QAbstractButton
{
public:
    static constexpr int kPadX = 12;
    static constexpr int kPadY = 7;
    static constexpr int kSymbolFrame = 20;
    static constexpr int kSymbolSize = 13;
    static constexpr int kGap = 10;
    static constexpr qreal kRadius = 8;

    SidebarRow(int tag, const QString &symbol, const QString &label)
        : m_tag(tag)
        , m_symbol(symbol)
    {
        setText(label);
        setCheckable(true);
        setTabStop(false);
        setObjectName(QStringLiteral("sidebarRow%1").arg(tag));
        setAccessibleName(label);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    int tag() const { return m_tag; }

    // Every row takes the focus from a click; only the stop also from Tab.
    void setTabStop(bool stop) { setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus); }

    // Layouts ask for it many times while the window is put together: the
    // label is measured once per weight (selected rows are medium) and
    // again only when the fonts change.
    QSize sizeHint() const override
    {
        QSize &measured = m_measured[isChecked() ? 1 : 0];
        if (!measured.isValid()) {
            const QFontMetrics metrics(labelFont());
            const int line = std::max(metrics.height(), kSymbolSize);
            measured = QSize(kPadX * 2 + kSymbolFrame + kGap + metrics.horizontalAdvance(text()), line + 2 * kPadY);
        }
        return measured;
    }

protected:
    void nextCheckState() override { }

    void mousePressEvent(QMouseEvent *event) override
    {
        ControlPainter::pointerPressed(this);
        QAbstractButton::mousePressEvent(event);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        // Return chooses the focused row, as it presses the kit's focused
        // buttons; Space does as on any button.
        if (!pressOnReturn(this, event))
            QAbstractButton::keyPressEvent(event);
    }

    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
            m_measured[0] = m_measured[1] = QSize();
            updateGeometry();
        }
        QAbstractButton::changeEvent(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        ControlPainter p(this);
        const bool selected = isChecked();
        if (selected) {
            p.setPen(Qt::NoPen);
            p.setBrush(Color::withOpacity(Color::qmAccent(), 0.12));
            p.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
        }
        const QRectF symbolRect(kPadX + (kSymbolFrame - kSymbolSize) / 2.0, (height() - kSymbolSize) / 2.0, kSymbolSize,
                                kSymbolSize);
        SystemSymbol::paint(p, symbolRect, m_symbol, selected ? Color::qmAccent() : Color::qmTextMuted());

        const QFont font = labelFont();
        p.setFont(font);
        p.setPen(selected ? Color::qmTextPrimary() : Color::qmTextSecondary());
        const int x = kPadX + kSymbolFrame + kGap;
        const int available = std::max(0, width() - x - kPadX);
        p.drawText(QRect(x, 0, available, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(font).elidedText(text(), Qt::ElideRight, available));
        p.drawFocusRing(QRectF(rect()), kRadius);
    }

private:
    QFont labelFont() const { return SystemFont::font(13, isChecked() ? QFont::Medium : QFont::Normal); }

    int m_tag;
    QString m_symbol;
    mutable QSize m_measured[2];
};

// The user's initial on a faint accent circle.
class Avatar : public QWidget
{
public:
    static constexpr int kSize = 28;

    explicit Avatar(const QString &initial)
        : m_initial(initial)
    {
        setFixedSize(kSize, kSize);
        setObjectName(QStringLiteral("userInitial"));
        setAccessibleName(initial);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawPixmap(0, 0, disc(Color::withOpacity(Color::qmAccent(), 0.2), devicePixelRatioF()));
        p.setFont(SystemFont::font(11, QFont::Medium));
        p.setPen(Color::qmAccent());
        p.drawText(rect(), Qt::AlignCenter, m_initial);
    }

private:
    // The circle, drawn once and kept with the window's other pictures. The
    // spans of an antialiased circle are many, and Qt's raster engine hands
    // that many to its thread pool and waits for it at every paint.
    static QPixmap disc(const QColor &colour, qreal ratio)
    {
        const QString key = QStringLiteral("qm-sidebar-initial:%1:%2").arg(colour.rgba(), 8, 16).arg(ratio);
        QPixmap picture;
        if (QPixmapCache::find(key, &picture))
            return picture;
        const int side = qCeil(kSize * ratio);
        picture = QPixmap(side, side);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QRectF(0, 0, kSize, kSize));
        p.end();
        QPixmapCache::insert(key, picture);
        return picture;
    }

    QString m_initial;
};

QWidget *headerIconWidget(const SidebarContent::Header &header)
{
    auto *icon = new QLabel;
    icon->setObjectName(QStringLiteral("headerIcon"));
    const qreal ratio = icon->devicePixelRatioF();
    if (!header.icon.isNull()) {
        constexpr int kIconSize = 24;
        QPixmap pixmap = QPixmap::fromImage(
            header.icon.scaled(QSize(kIconSize, kIconSize) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        pixmap.setDevicePixelRatio(ratio);
        icon->setPixmap(pixmap);
        icon->setFixedSize(kIconSize, kIconSize);
        icon->setAlignment(Qt::AlignCenter);
        icon->setAccessibleName(QStringLiteral("appicon"));
    } else {
        constexpr int kSymbolSize = 16;
        icon->setPixmap(SystemSymbol::pixmap(header.symbol, kSymbolSize, Color::qmAccent(), ratio));
        icon->setFixedSize(kSymbolSize, kSymbolSize);
        icon->setAccessibleName(header.symbol);
    }
    return icon;
}

} // namespace

SettingsSidebar::SettingsSidebar(SettingsWindowModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setFixedWidth(kWidth);
    setObjectName(QStringLiteral("sidebar"));
    // Its own fill is opaque and covers it whole: the window need not fill
    // the ground beneath it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(kSpacing);

    // Header.
    auto *header = new QWidget;
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(kEdge, 16, kEdge, 20);
    headerRow->setSpacing(8);
    m_icon = headerIconWidget(model.header());
    headerRow->addWidget(m_icon, 0, Qt::AlignVCenter);
    QLabel *name = plainLabel(QLatin1String(SidebarContent::kProductName), SystemFont::font(15, QFont::DemiBold),
                              Color::qmTextPrimary());
    name->setObjectName(QStringLiteral("productName"));
    headerRow->addWidget(name, 0, Qt::AlignVCenter);
    headerRow->addStretch();
    m_layout->addWidget(header);

    // Sections.
    auto *sections = new QWidget;
    sections->setObjectName(QStringLiteral("sections"));
    auto *column = new QVBoxLayout(sections);
    column->setContentsMargins(kRowInset, 0, kRowInset, 0);
    column->setSpacing(kSpacing);
    QFont headingFont = SystemFont::font(10, QFont::Medium);
    headingFont.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    for (const SidebarContent::Section &section : model.content().sections) {
        if (!section.heading.isEmpty()) {
            QLabel *heading = plainLabel(section.heading, headingFont, Color::qmTextMuted());
            heading->setObjectName(QStringLiteral("sectionHeading"));
            heading->setContentsMargins(kEdge - kRowInset, 16, kEdge - kRowInset, 4);
            column->addWidget(heading);
        }
        for (const SidebarContent::Row &r : section.rows) {
            auto *row = new SidebarRow(r.tag, r.symbol, r.label);
            row->installEventFilter(this);
            row->setChecked(r.selected);
            connect(row, &QAbstractButton::clicked, this, [this, tag = r.tag] { m_model.selectTab(tag); });
            column->addWidget(row);
        }
    }
    column->addStretch();

    m_list = new QScrollArea;
    m_list->setObjectName(QStringLiteral("sectionList"));
    m_list->setFrameShape(QFrame::NoFrame);
    // No Tab stop of its own: it would hold the focus unseen.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Too low for every row (the smallest window), the list scrolls between
    // the header and the card, and its bar says there is more below.
    m_list->setVerticalScrollBar(new CachedScrollBar(Qt::Vertical));
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setWidgetResizable(true);
    m_list->setWidget(sections);
    // The sidebar's own fill shows through; the scroll area would paint the
    // palette's instead.
    m_list->viewport()->setAutoFillBackground(false);
    sections->setAutoFillBackground(false);
    m_layout->addWidget(m_list, 1);

    placeTabStop();

    connect(&m_model, &SettingsWindowModel::selectedTabChanged, this, &SettingsSidebar::showSelection);
    connect(&m_model, &SettingsWindowModel::userCardChanged, this, &SettingsSidebar::showUserCard);
    showUserCard();
}

QAbstractButton *SettingsSidebar::row(int tag) const
{
    return findChild<QAbstractButton *>(QStringLiteral("sidebarRow%1").arg(tag));
}

void SettingsSidebar::showSelection()
{
    for (const SidebarContent::Section &section : m_model.content().sections) {
        for (const SidebarContent::Row &r : section.rows) {
            // Only the rows whose state changes are redrawn.
            if (QAbstractButton *button = row(r.tag)) {
                button->setChecked(r.selected);
                // A tab opened by a shortcut shows its row, also where the
                // list had to scroll.
                if (r.selected)
                    m_list->ensureWidgetVisible(button, 0, 0);
            }
        }
    }
    placeTabStop();
}

QList<QAbstractButton *> SettingsSidebar::rowsInOrder() const
{
    QList<QAbstractButton *> rows;
    for (const SidebarContent::Section &section : m_model.content().sections) {
        for (const SidebarContent::Row &r : section.rows) {
            if (QAbstractButton *button = row(r.tag))
                rows << button;
        }
    }
    return rows;
}

bool SettingsSidebar::eventFilter(QObject *watched, QEvent *event)
{
    // Only the rows are watched.
    auto *from = static_cast<QAbstractButton *>(watched);
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        placeTabStop();
        break;
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool plain = !(key->modifiers() & ~Qt::KeypadModifier);
        if (plain && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            focusRowBeside(from, key->key() == Qt::Key_Down ? 1 : -1);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsSidebar::placeTabStop()
{
    // While a row holds the focus it is the stop, so that Tab and Shift+Tab
    // leave the sidebar from it; once the focus is elsewhere, Tab comes
    // back by the row the content names (the selected one).
    const QList<QAbstractButton *> rows = rowsInOrder();
    const bool inSidebar = std::any_of(rows.begin(), rows.end(), [](QAbstractButton *r) { return r->hasFocus(); });
    for (const SidebarContent::Section &section : m_model.content().sections) {
        for (const SidebarContent::Row &r : section.rows) {
            if (auto *button = static_cast<SidebarRow *>(row(r.tag)))
                button->setTabStop(inSidebar ? button->hasFocus() : r.tabStop);
        }
    }
}

void SettingsSidebar::focusRowBeside(QAbstractButton *from, int step)
{
    // Across the sections, as one list; the ends hold.
    const QList<QAbstractButton *> rows = rowsInOrder();
    const qsizetype at = rows.indexOf(from);
    if (at < 0 || at + step < 0 || at + step >= rows.size())
        return;
    QAbstractButton *next = rows.at(at + step);
    // An arrow is the keyboard too: the ring shows on the row it reached,
    // also when a click had put the focus in the list.
    window()->setAttribute(Qt::WA_KeyboardFocusChange);
    next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    m_list->ensureWidgetVisible(next, 0, 0);
}

void SettingsSidebar::showUserCard()
{
    delete m_card;
    m_card = nullptr;
    const auto &card = m_model.content().userCard;
    if (!card)
        return;
    m_card = new QWidget;
    m_card->setObjectName(QStringLiteral("userCard"));
    m_card->setAccessibleName(card->name);
    auto *layout = new QHBoxLayout(m_card);
    layout->setContentsMargins(kEdge, 0, kEdge, 12);
    layout->setSpacing(8);
    layout->addWidget(new Avatar(card->initial), 0, Qt::AlignVCenter);
    // Cut with an ellipsis when longer than the sidebar's room, with the
    // whole name in its tooltip.
    OneLineLabel *name = oneLineLabel(withoutBreaks(card->name), SystemFont::font(11, QFont::Medium),
                                      Color::qmTextPrimary(), "userName");
    name->setAccessibleName(card->name);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout->addWidget(name, 1, Qt::AlignVCenter);
    m_layout->addWidget(m_card);
}

void SettingsSidebar::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), sidebarFill());
}

} // namespace qm
