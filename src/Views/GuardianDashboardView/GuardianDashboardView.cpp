/*
 * Builds the guardian tab page from a dashboard model: a card with this user's sharing code, a
 * card for linking with someone else's code, then a loading skeleton, an empty notice and the
 * column of user cards, then the list of controllers. The model's contentChanged signal runs
 * redraw, which fills the code and link cards, shows the one list area that content.listArea
 * names, and syncs the controller rows. cardsChanged runs redrawCards, which keeps one
 * GuardianUserCard per card model, keyed by user id. GuardianSymbolButton is the small symbol
 * button used for refresh and copy, and GuardianControllerRowView draws one controller, rebuilding
 * its children in place when its row changes.
 */
#include "Views/GuardianDashboardView/GuardianDashboardView.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/ControlPainter.h"
#include "DesignSystem/Components/QMButton.h"
#include "DesignSystem/Components/QMCapsuleChip.h"
#include "DesignSystem/Components/QMGlassCard.h"
#include "DesignSystem/Skeleton/GuardianSkeletonView.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/NaturalWidthLabel.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "ViewModels/GuardianDashboardView/GuardianDashboardModel.h"
#include "ViewModels/GuardianDashboardView/GuardianUserCardModel.h"
#include "Views/GuardianDashboardView/GuardianUserCard.h"
#include "Views/Kit/SymbolIcon.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

// The system's fixed-pitch font at a pixel size, so that the letters of a code line up in the link
// field and in the shown code.
QFont monospaced(int size, QFont::Weight weight = QFont::Normal)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(size);
    f.setWeight(weight);
    return f;
}

// Both roles are set so the color holds whether the widget paints its text as a label (WindowText)
// or as an input (Text).
void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    widget->setPalette(p);
}

} // namespace

// --- GuardianSymbolButton ---------------------------------------------------

GuardianSymbolButton::GuardianSymbolButton(const QString &symbol, int symbolSize, const QColor &color, int circle,
                                           QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_symbolSize(symbolSize)
    , m_color(color)
    , m_circle(circle)
{
    // Strong focus lets the button be reached by Tab as well as by a click; fixed size keeps it at
    // its hint in a row.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize GuardianSymbolButton::sizeHint() const
{
    // The side is the larger of the circle and the symbol plus 8 px of room. For the copy button,
    // a 12 px symbol in a 28 px circle gives max(28, 20) = 28.
    const int side = std::max(m_circle, m_symbolSize + 8);
    return {side, side};
}

void GuardianSymbolButton::paintEvent(QPaintEvent *)
{
    ControlPainter p(this);
    const QRectF shape(rect());
    // The glass disc is painted only for a positive circle; otherwise the button shows the bare
    // symbol.
    if (m_circle > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(Color::qmGlass());
        p.drawEllipse(shape);
    }
    // The symbol is centred in a square of its own size: in a 28 px button a 12 px symbol spans 8
    // to 20 on each axis.
    const qreal s = m_symbolSize;
    SystemSymbol::paint(p, QRectF(shape.center().x() - s / 2, shape.center().y() - s / 2, s, s), m_symbol, m_color);
    // A radius of half the height makes the focus ring round or pill-shaped, following the button.
    p.drawFocusRing(shape, shape.height() / 2);
}

void GuardianSymbolButton::mousePressEvent(QMouseEvent *event)
{
    // ControlPainter is told of the press before the base class turns it into a button press.
    ControlPainter::pointerPressed(this);
    QAbstractButton::mousePressEvent(event);
}

// --- GuardianControllerRowView ----------------------------------------------

GuardianControllerRowView::GuardianControllerRowView(const GuardianControllerRow &row, QWidget *parent)
    : RoundedPanel(Color::qmBgSecondary(), 10, parent)
    , m_row(row)
{
    // The row's id is part of the object name, so each controller row can be found by the
    // controller it shows.
    setObjectName(u"guardianControllerRow_"_s + row.id);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    build();
}

void GuardianControllerRowView::setRow(const GuardianControllerRow &row)
{
    // An equal row changes nothing, so its children, and the focus among them, are kept.
    if (row == m_row)
        return;
    m_row = row;
    // A row holds a handful of children; its button may be the one being
    // clicked, so the old ones go after the event.
    for (QObject *child : children()) {
        if (auto *widget = qobject_cast<QWidget *>(child)) {
            // The mark lets the show loop below tell old children from new, since deleteLater
            // leaves them in children() until the event loop runs.
            widget->setProperty("retired", true);
            widget->hide();
            widget->deleteLater();
        }
    }
    // A widget holds only one layout, and build creates its QHBoxLayout on this, so the old one
    // must go first.
    delete layout();
    // Both pointers are cleared because they point at widgets being retired; build sets just one
    // of them again.
    m_disconnect = nullptr;
    m_lock = nullptr;
    build();
    // Children added to a row on screen would show only after the event loop
    // came round: the row is whole at once.
    for (QObject *child : children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && !widget->property("retired").toBool())
            widget->show();
    }
}

bool GuardianControllerRowView::showsLock() const
{
    // A row without a disconnect button gets a lock symbol in build instead, so the lock's
    // presence means this controller can't be disconnected here.
    return m_lock != nullptr;
}

void GuardianControllerRowView::build()
{
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(12, 12, 12, 12);
    line->setSpacing(12);

    // The initial sits in a 36 px circle (radius 18) tinted with the accent at 15% opacity.
    auto *avatar = new QLabel(m_row.initial);
    avatar->setObjectName(u"controllerInitial"_s);
    avatar->setTextFormat(Qt::PlainText);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setFixedSize(36, 36);
    avatar->setFont(SystemFont::font(14, QFont::Medium));
    avatar->setStyleSheet(u"QLabel { background: %1; color: %2; border-radius: 18px; }"_s.arg(
        Color::withOpacity(Color::qmAccent(), 0.15).name(QColor::HexArgb), Color::qmAccent().name()));
    line->addWidget(avatar, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(
        plainLabel(m_row.name, SystemFont::font(14, QFont::Medium), Color::qmTextPrimary(), "controllerName"));
    auto *details = new QHBoxLayout;
    details->setSpacing(6);
    details->addWidget(plainLabel(m_row.limitText, SystemFont::font(12), Color::qmTextSecondary(), "controllerLimit"));
    if (m_row.badgeText) {
        // A permanent row's badge is tinted with the danger color; any other badge uses the
        // success color.
        const QColor tint = m_row.permanent ? Color::qmDanger() : Color::qmSuccess();
        auto *badge = new QMCapsuleChip(*m_row.badgeText, {}, QMCapsuleChip::status(tint), 10);
        badge->setObjectName(u"controllerBadge"_s);
        badge->setCheckable(false);
        badge->setFocusPolicy(Qt::NoFocus);
        // The badge only shows a status: it takes no focus and lets clicks pass through to the
        // row.
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        badge->setPadding(6, 2);
        details->addWidget(badge);
    }
    details->addStretch(1);
    texts->addLayout(details);
    line->addLayout(texts, 1);

    // Each row shows either the disconnect chip or the lock, never both.
    if (m_row.canDisconnect) {
        const QMCapsuleChip::Colors danger{Color::withOpacity(Color::qmDanger(), 0.1), Color::qmDanger(),
                                           Color::withOpacity(Color::qmDanger(), 0.1), Color::qmDanger()};
        auto *button = new QMCapsuleChip(m_row.disconnectText, {}, danger, 11);
        button->setObjectName(u"controllerDisconnect"_s);
        button->setCheckable(false);
        button->setPadding(10, 5);
        // The lambda reads m_row when clicked, not when built, so the id sent is the row's current
        // one.
        connect(button, &QAbstractButton::clicked, this, [this] { emit disconnectClicked(m_row.id); });
        m_disconnect = button;
        line->addWidget(button, 0, Qt::AlignVCenter);
    } else {
        m_lock = new SymbolIcon(u"lock.fill"_s, 12, Color::withOpacity(Color::qmDanger(), 0.5));
        m_lock->setObjectName(u"controllerLock"_s);
        line->addWidget(m_lock, 0, Qt::AlignVCenter);
    }
}

// --- GuardianDashboardView --------------------------------------------------

GuardianDashboardView::GuardianDashboardView(GuardianDashboardModel &model, GuardianCardDialogs dialogs,
                                             QWidget *parent)
    : TabPage(model.content().title, parent)
    , m_model(model)
    , m_dialogs(std::move(dialogs))
{
    setObjectName(u"guardianDashboard"_s);
    const GuardianDashboardContent &content = model.content();
    setSubtitle(content.subtitle);

    auto *refresh = new GuardianSymbolButton(u"arrow.clockwise"_s, 14, Color::qmTextSecondary());
    refresh->setObjectName(u"guardianRefresh"_s);
    refresh->setAccessibleName(content.refreshName);
    // Refresh only asks the model; the page changes when the model signals new content or cards.
    connect(refresh, &QAbstractButton::clicked, this, [this] { m_model.refresh(); });
    m_refresh = refresh;
    addHeaderAction(refresh);

    // The sharing code: this user's own, to hand to the person who is to
    // control them.
    auto *codeCard = new QMGlassCard(16, 20);
    codeCard->setObjectName(u"guardianCodeCard"_s);
    auto *codeRow = new QHBoxLayout;
    codeRow->setSpacing(12);
    codeRow->addWidget(new SymbolIcon(u"qrcode"_s, 16, Color::qmAccent()), 0, Qt::AlignVCenter);
    auto *codeTexts = new QVBoxLayout;
    codeTexts->setSpacing(2);
    // Both wrap where the window is narrow, so that Generate keeps its title.
    codeTexts->addWidget(naturalWidthLabel(content.yourCodeLabel, SystemFont::font(11, QFont::Medium),
                                           Color::qmTextMuted(), Qt::AlignLeft, "guardianYourCode"));
    // Starts empty; redraw writes the code or the text shown without one.
    m_code = naturalWidthLabel({}, SystemFont::font(12), Color::qmTextMuted(), Qt::AlignLeft, "guardianCode");
    // Selectable so the code can also be copied by hand, beside the copy button.
    m_code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    codeTexts->addWidget(m_code);
    codeRow->addLayout(codeTexts);
    codeRow->addStretch(1);
    auto *copy = new GuardianSymbolButton(u"doc.on.doc"_s, 12, Color::qmTextSecondary(), 28);
    copy->setObjectName(u"guardianCopyCode"_s);
    copy->setAccessibleName(content.copyName);
    connect(copy, &QAbstractButton::clicked, this, [this] { m_model.copyCode(); });
    m_copy = copy;
    codeRow->addWidget(copy, 0, Qt::AlignVCenter);
    m_generate = new QMButton(content.generateText, {}, QMButton::Style::secondary);
    m_generate->setObjectName(u"guardianGenerate"_s);
    // Its whole title; the code beside it gives way first.
    m_generate->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    connect(m_generate, &QAbstractButton::clicked, this, [this] { m_model.generateCode(); });
    codeRow->addWidget(m_generate, 0, Qt::AlignVCenter);
    codeCard->addLayout(codeRow);
    addWidget(codeCard);

    // The link: someone else's code makes this user their controller.
    auto *linkCard = new QMGlassCard(16, 20);
    linkCard->setObjectName(u"guardianLinkCard"_s);
    linkCard->contentLayout()->setSpacing(10);
    linkCard->addWidget(plainLabel(content.linkLabel, SystemFont::font(13, QFont::Medium), Color::qmTextPrimary(),
                                   "guardianLinkLabel"));
    auto *linkRow = new QHBoxLayout;
    linkRow->setSpacing(8);
    m_linkField = new QLineEdit;
    m_linkField->setObjectName(u"guardianLinkField"_s);
    m_linkField->setPlaceholderText(content.linkPlaceholder);
    m_linkField->setAccessibleName(content.linkLabel);
    m_linkField->setFont(monospaced(14));
    m_linkField->setFrame(false);
    m_linkField->setStyleSheet(u"QLineEdit { background: %1; color: white; border-radius: 8px; padding: 10px; }"
                               "QLineEdit:focus { border: 2px solid %2; padding: 8px; }"_s.arg(
                                   Color::qmGlass().name(QColor::HexArgb), Color::qmAccent().name()));
    // textEdited fires only for the user's typing, not for setText, so writing the field back in
    // redraw doesn't send the text to the model again.
    connect(m_linkField, &QLineEdit::textEdited, this, [this](const QString &text) { m_model.setLinkCode(text); });
    // Return connects as the button does (the model holds off an empty code
    // and a link already running).
    connect(m_linkField, &QLineEdit::returnPressed, this, [this] { m_model.linkWithCode(); });
    linkRow->addWidget(m_linkField, 1);
    m_connect = new QMButton(content.connectText, u"link"_s, QMButton::Style::secondary);
    m_connect->setObjectName(u"guardianConnect"_s);
    connect(m_connect, &QAbstractButton::clicked, this, [this] { m_model.linkWithCode(); });
    linkRow->addWidget(m_connect, 0, Qt::AlignVCenter);
    linkCard->addLayout(linkRow);
    m_linkError = wrappedPlainLabel({}, SystemFont::font(12), Color::qmDanger(), Qt::AlignLeft | Qt::AlignVCenter,
                                    "guardianLinkError");
    m_linkError->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    linkCard->addWidget(m_linkError);
    addWidget(linkCard);

    // The skeleton, the empty notice and the card column share one place; redraw shows the one
    // that content.listArea names.
    m_loading = new GuardianSkeletonView;
    m_loading->setObjectName(u"guardianLoading"_s);
    addWidget(m_loading);

    m_empty = new QWidget;
    m_empty->setObjectName(u"guardianEmpty"_s);
    auto *empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(0, 48, 0, 48);
    empty->setSpacing(16);
    empty->addWidget(new SymbolIcon(u"person.badge.shield.checkmark"_s, 48, Color::qmTextMuted()), 0, Qt::AlignHCenter);
    QLabel *emptyTitle = plainLabel(content.emptyTitle, SystemFont::font(18, QFont::Medium), Color::qmTextPrimary(),
                                    "guardianEmptyTitle");
    emptyTitle->setAlignment(Qt::AlignCenter);
    empty->addWidget(emptyTitle);
    QLabel *emptyText = wrappedPlainLabel(content.emptyDescription, SystemFont::font(12), Color::qmTextSecondary(),
                                          Qt::AlignCenter, "guardianEmptyText");
    // The scroll area asks its column for no height for its width: the
    // wrapped lines' height is given once, at their fixed width.
    emptyText->setFixedWidth(360);
    emptyText->setMinimumHeight(emptyText->heightForWidth(360));
    empty->addWidget(emptyText, 0, Qt::AlignHCenter);
    addWidget(m_empty);

    m_list = new QWidget;
    m_list->setObjectName(u"guardianCards"_s);
    m_listColumn = new QVBoxLayout(m_list);
    m_listColumn->setContentsMargins(0, 0, 0, 0);
    // User cards are spaced by the page's own kSpacing, wider than the 12 px between controller
    // rows.
    m_listColumn->setSpacing(kSpacing);
    addWidget(m_list);

    m_controllers = new QWidget;
    m_controllers->setObjectName(u"guardianControllers"_s);
    m_controllersColumn = new QVBoxLayout(m_controllers);
    m_controllersColumn->setContentsMargins(0, 0, 0, 0);
    m_controllersColumn->setSpacing(12);
    // The spacing and the heading are the column's first two items, which is why redrawControllers
    // places its rows from index 2.
    m_controllersColumn->addSpacing(8);
    m_controllersColumn->addWidget(plainLabel(content.controllersHeading, SystemFont::font(18, QFont::Medium),
                                              Color::qmTextPrimary(), "guardianControllersHeading"));
    addWidget(m_controllers);

    // Content and cards change apart, so each signal redraws only its own part of the page.
    connect(&m_model, &GuardianDashboardModel::contentChanged, this, &GuardianDashboardView::redraw);
    connect(&m_model, &GuardianDashboardModel::cardsChanged, this, &GuardianDashboardView::redrawCards);
    // Both redraws run once here so the page shows the model's present state before any signal
    // arrives.
    redrawCards();
    redraw();
}

void GuardianDashboardView::redraw()
{
    const GuardianDashboardContent &content = m_model.content();
    m_code->setText(content.codeText);
    // A real code is shown large, light and white in the fixed-pitch font; without one the text is
    // small and muted like a hint.
    if (content.hasCode) {
        m_code->setFont(monospaced(18, QFont::Light));
        setTextColor(m_code, Qt::white);
    } else {
        m_code->setFont(SystemFont::font(12));
        setTextColor(m_code, Color::qmTextMuted());
    }
    m_copy->setVisible(content.hasCode);
    // The title can change with the model's state; updateGeometry makes the row measure it again,
    // since the Minimum policy keeps the whole title on the button.
    m_generate->setText(content.generateText);
    m_generate->updateGeometry();

    // The field is the user's: only a cleared code (a link that worked) is
    // written back into it.
    if (m_linkField->text() != m_model.linkCode())
        m_linkField->setText(m_model.linkCode());
    // The model decides when Connect can be pressed; the field and Return always forward to it.
    m_connect->setEnabled(content.canConnect);
    m_linkError->setVisible(content.showsLinkError);
    m_linkError->setText(content.linkErrorText);

    // Only the area that matches listArea is shown; the other two are hidden.
    m_loading->setVisible(content.listArea == GuardianDashboardContent::ListArea::loading);
    m_empty->setVisible(content.listArea == GuardianDashboardContent::ListArea::empty);
    m_list->setVisible(content.listArea == GuardianDashboardContent::ListArea::cards);

    redrawControllers(content.controllers);
}

// Cards are matched by user id from index 0 of the column, which holds nothing else. A card is
// kept only while it shows the same model object; a new model under the same id gets a new card
// parented to the list.
void GuardianDashboardView::redrawCards()
{
    // A card whose user left may be the one being clicked (its header).
    m_cards.sync(
        m_listColumn, 0, m_model.cards(), [](GuardianUserCardModel *cardModel) { return cardModel->user().id; },
        // The same id for a new model: the old widget goes with the old model.
        [](GuardianUserCard *card, GuardianUserCardModel *cardModel) { return card->model() == cardModel; },
        [this](GuardianUserCardModel *cardModel) { return new GuardianUserCard(*cardModel, m_dialogs, m_list); });
}

// Controller rows are matched by id. A row already shown is always kept and updated in place
// through setRow; a new id gets a new view.
void GuardianDashboardView::redrawControllers(const QList<GuardianControllerRow> &rows)
{
    // The heading and the space above it come first.
    m_controllerRows.sync(
        m_controllersColumn, 2, rows, [](const GuardianControllerRow &row) { return row.id; },
        [](GuardianControllerRowView *view, const GuardianControllerRow &row) {
            // setRow does nothing when the row is equal, so unchanged controllers keep their
            // widgets.
            view->setRow(row);
            return true;
        },
        [this](const GuardianControllerRow &row) {
            auto *view = new GuardianControllerRowView(row, m_controllers);
            // A click on disconnect passes the row's id straight to the model's disconnect.
            connect(view, &GuardianControllerRowView::disconnectClicked, &m_model, &GuardianDashboardModel::disconnect);
            return view;
        });
    // With no rows the whole section, heading included, is hidden.
    m_controllers->setVisible(!m_controllerRows.ordered().isEmpty());
}

} // namespace qm
