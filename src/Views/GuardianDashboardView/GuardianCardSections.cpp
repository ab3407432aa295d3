/*
 * Builds the guardian card's sections (a save error, the budget, the daily limit with its slider
 * and presets, the rules, the tasks, the block screen's message and illustration entry, the mode
 * choice and recent activity) and keeps them in step with a GuardianUserCardModel. The constructor
 * lays out every section once, taking only fixed titles and captions from model.sections(), and
 * then calls redraw(), which fills in the values; the model's sectionsChanged signal calls
 * redraw() again after each change. The rule, task and activity lists are kept by keyed row syncs
 * that update a matching row in place or make a new one. Every user action goes back to the model
 * through a handler that checks m_model first, and the sheets opened through GuardianCardDialogs
 * get the model's refreshAction() as their callback.
 */
#include "Views/GuardianDashboardView/GuardianCardSections.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/CategoryIcon.h"
#include "DesignSystem/Components/ControlPainter.h"
#include "DesignSystem/Components/QMCapsuleChip.h"
#include "DesignSystem/Components/QMProgressBar.h"
#include "DesignSystem/Components/QMSectionLabel.h"
#include "DesignSystem/Components/QMSlider.h"
#include "DesignSystem/Components/QMSwitch.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/OneLineText.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "Models/Vocabulary.h"
#include "ViewModels/GuardianDashboardView/GuardianUserCardModel.h"
#include "Views/Kit/RoundedPanel.h"
#include "Views/Kit/SymbolIcon.h"
#include "Views/Kit/TintColor.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

using Sections = GuardianCardSectionsContent;

// Minutes per slider position: positions 1 to 480 / 15 = 32 stand for 15 to 480 minutes, so
// position 4 is 60 minutes.
constexpr int kStep = 15;

// A panel on the secondary background with rounded corners, for one row.
class RowPanel : public RoundedPanel
{
public:
    // Radius 8; fixed vertically, so a row keeps its own height and only stretches across.
    RowPanel()
        : RoundedPanel(Color::qmBgSecondary(), 8)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
};

// One line of outside text, cut at its end when it does not fit.
class ElidedText : public QWidget
{
public:
    ElidedText(const QString &text, const QFont &font, const QColor &color)
        : m_text(text)
        , m_color(color)
    {
        setFont(font);
        // Ignored horizontally: the layout decides the width, so a long title never widens its row
        // and is cut instead.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setAccessibleName(text);
    }
    QString text() const { return m_text; }
    void setText(const QString &text)
    {
        if (text == m_text)
            return;
        m_text = text;
        setAccessibleName(text);
        updateGeometry();
        update();
    }
    QSize sizeHint() const override
    {
        // Reports the full width of the text as oneLine::isolated gives it, so the layout knows
        // what an uncut line would need.
        return {fontMetrics().horizontalAdvance(oneLine::isolated(m_text)), fontMetrics().height()};
    }
    // A minimum width of 0 lets the row shrink below the text; paintEvent then cuts it.
    QSize minimumSizeHint() const override { return {0, fontMetrics().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(m_color);
        // draw() returns whether the text was cut, and the tooltip is reset on every paint, so it
        // goes away again once the line fits.
        const bool cut = oneLine::draw(p, rect(), Qt::AlignVCenter | Qt::AlignLeft, m_text);
        // The whole text where the line cuts it short.
        oneLine::setToolTip(this, cut ? m_text : QString());
    }

private:
    QString m_text;
    QColor m_color;
};

// A symbol in a tinted circle: the delete, approve and reject buttons.
class RoundSymbolButton : public QAbstractButton
{
public:
    // symbolSize is the glyph's side and side is the circle's; the button is a fixed side-by-side
    // square.
    RoundSymbolButton(const QString &symbol, int symbolSize, const QColor &ink, const QColor &fill, int side)
        : m_symbol(symbol)
        , m_size(symbolSize)
        , m_ink(ink)
        , m_fill(fill)
        , m_side(side)
    {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        ControlPainter p(this);
        const QRectF shape(rect());
        p.setPen(Qt::NoPen);
        p.setBrush(m_fill);
        p.drawEllipse(shape);
        const qreal s = m_size;
        // Centres the symbol in the circle: with side 24 and symbol size 11 its square runs from
        // 6.5 to 17.5 on both axes.
        SystemSymbol::paint(p, QRectF(shape.center().x() - s / 2, shape.center().y() - s / 2, s, s), m_symbol, m_ink);
        // A radius of half the height gives a round ring that follows the circle.
        p.drawFocusRing(shape, shape.height() / 2);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // ControlPainter is told of the press before the button's own press handling runs.
        ControlPainter::pointerPressed(this);
        QAbstractButton::mousePressEvent(event);
    }

private:
    QString m_symbol;
    int m_size;
    QColor m_ink;
    QColor m_fill;
    int m_side;
};

// The illustration entry: a symbol, the current key (or the section's
// name), and a chevron, across the section.
class EntryButton : public QAbstractButton
{
public:
    EntryButton()
    {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFont(SystemFont::font(12));
    }
    // Ten above and ten below the taller of the font's line and the 12-unit symbol; a font 15 high
    // gives a height of 35. The width of 200 is only a hint, as the button expands.
    QSize sizeHint() const override { return {200, 10 + std::max(fontMetrics().height(), 12) + 10}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        ControlPainter p(this);
        const QRectF shape(rect());
        p.setPen(Qt::NoPen);
        p.setBrush(Color::qmGlass());
        p.drawRoundedRect(shape, 8, 8);
        const qreal mid = shape.height() / 2;
        SystemSymbol::paint(p, QRectF(10, mid - 6, 12, 12), u"photo"_s, Color::qmTextSecondary());
        // The chevron's 10-unit square stands 10 in from the right edge.
        const QRectF chevron(shape.width() - 10 - 10, mid - 5, 10, 10);
        SystemSymbol::paint(p, chevron, u"chevron.right"_s, Color::qmTextMuted());
        // The label starts after the 10 margin, the 12-unit symbol and an 8 gap (x = 30); its
        // width subtracts both a gap of 8 before the chevron and that starting 30. For a width of
        // 200 the chevron's left edge is 180 and the label is 142 wide.
        const QRectF label(10 + 12 + 8, 0, chevron.left() - 8 - 30, shape.height());
        p.setPen(Color::qmTextSecondary());
        p.drawText(label, Qt::AlignVCenter | Qt::AlignLeft,
                   fontMetrics().elidedText(text(), Qt::ElideRight, int(label.width())));
        p.drawFocusRing(shape, 8);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        ControlPainter::pointerPressed(this);
        QAbstractButton::mousePressEvent(event);
    }
};

// One choice of the mode section: symbol, title and description, stacked.
// The description wraps at the card's width and the card is as high as its
// lines need (two at least, so the pair keeps its look in a short language):
// in a narrow window a longer language takes a third line.
class ModeButton : public QAbstractButton
{
public:
    explicit ModeButton(const QString &mode)
    {
        setObjectName(u"guardianMode_"_s + mode);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        // Preferred vertically with heightForWidth, so a narrower button grows taller when its
        // description needs more lines.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    void set(const Sections::ModeButton &button)
    {
        m_button = button;
        setText(button.title);
        setAccessibleName(button.title);
        setAccessibleDescription(button.description);
        updateGeometry();
        update();
    }
    const Sections::ModeButton &button() const { return m_button; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // The description's wrapped height at this width, but never less than two lines of its
        // font: a 12-high font and a one-line description give 24.
        const int lines = std::max(descriptionRect(width).height(), 2 * QFontMetrics(descriptionFont()).height());
        // The description's top, its lines and the 14-unit bottom margin.
        return descriptionTop() + lines + kBottom;
    }
    QSize sizeHint() const override { return {kPreferredWidth, heightForWidth(kPreferredWidth)}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        ControlPainter p(this);
        const QRectF shape(rect());
        const QColor tint = tintColor(m_button.tint);
        const bool on = m_button.selected;
        // Selected: a 1-wide border at 40% of the tint and a 20% fill; otherwise glass with no
        // border.
        p.setPen(on ? QPen(Color::withOpacity(tint, 0.4), 1) : Qt::NoPen);
        p.setBrush(on ? Color::withOpacity(tint, 0.2) : Color::qmGlass());
        // Inset by half a unit so the 1-wide border lies fully inside the widget.
        p.drawRoundedRect(shape.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        // These offsets (14 top, the 18-unit symbol, a 6 gap, the title, another gap) are repeated
        // in descriptionTop(); changing one without the other makes the painted description
        // disagree with the measured height.
        qreal y = 14;
        SystemSymbol::paint(p, QRectF(shape.width() / 2 - 9, y, 18, 18), m_button.icon,
                            on ? QColor(Qt::white) : Color::qmTextMuted());
        y += 18 + 6;
        const QFont title = SystemFont::font(12, QFont::Medium);
        p.setFont(title);
        p.setPen(on ? QColor(Qt::white) : Color::qmTextSecondary());
        const int titleH = QFontMetrics(title).height();
        p.drawText(QRectF(8, y, shape.width() - 16, titleH), Qt::AlignCenter, m_button.title);
        p.setFont(descriptionFont());
        p.setPen(on ? Color::withOpacity(Qt::white, 0.7) : Color::qmTextMuted());
        // The description is drawn with the same side margins and flags that descriptionRect()
        // measures with, so the painted lines match heightForWidth().
        p.drawText(QRectF(kSide, descriptionTop(), shape.width() - 2 * kSide, shape.height() - descriptionTop()),
                   kDescriptionFlags, m_button.description);
        p.drawFocusRing(shape, 10);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        ControlPainter::pointerPressed(this);
        QAbstractButton::mousePressEvent(event);
    }

private:
    static constexpr int kPreferredWidth = 160;
    static constexpr int kSide = 8;
    static constexpr int kBottom = 14;
    static constexpr int kDescriptionFlags = Qt::AlignHCenter | Qt::TextWordWrap;

    static QFont descriptionFont() { return SystemFont::font(9); }
    // The top margin, symbol, gap, title line and the 6-unit gap that paintEvent steps through
    // before the description.
    static int descriptionTop() { return 14 + 18 + 6 + QFontMetrics(SystemFont::font(12, QFont::Medium)).height() + 6; }
    // Where the description's lines stand at a card width.
    QRect descriptionRect(int width) const
    {
        // The width is kept at 1 or more so a very narrow card still measures, and the height is
        // unbounded so boundingRect returns every wrapped line.
        const QRect room(kSide, descriptionTop(), std::max(1, width - 2 * kSide), QWIDGETSIZE_MAX);
        return QFontMetrics(descriptionFont()).boundingRect(room, kDescriptionFlags, m_button.description);
    }

    Sections::ModeButton m_button;
};

// The card's small capsule: "plus" and a text, accent on glass.
QMCapsuleChip *smallCapsule(const QString &text, const char *objectName)
{
    // A "plus" symbol at size 11, with glass and accent taken from the palette for its four
    // colours.
    auto *chip = new QMCapsuleChip(text, u"plus"_s,
                                   {Color::qmGlass(), Color::qmAccent(), Color::qmGlass(), Color::qmAccent()}, 11);
    chip->setObjectName(QLatin1String(objectName));
    chip->setCheckable(false);
    chip->setPadding(10, 5);
    return chip;
}

// Makes a margin-less widget with a vertical layout and hands the layout back through the
// reference, so a caller gets both the section's widget and the layout to fill.
QWidget *column(QVBoxLayout *&layout, int spacing)
{
    auto *widget = new QWidget;
    layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return widget;
}

// The section's label on the left and, when given, a trailing widget pushed to the right edge by
// the stretch.
QHBoxLayout *headerRow(const QString &title, QWidget *trailing = nullptr)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QMSectionLabel(title));
    row->addStretch(1);
    if (trailing)
        row->addWidget(trailing);
    return row;
}

QLabel *emptyText(const QString &text, const char *objectName)
{
    QLabel *label = plainLabel(text, SystemFont::font(12), Color::qmTextMuted(), objectName);
    // Eight units above and below, so an empty section keeps some height.
    label->setContentsMargins(0, 8, 0, 8);
    return label;
}

} // namespace

// A rule: its category's icon, its title, its switch and its delete button.
class GuardianCardSections::RuleRow : public RowPanel
{
public:
    // Keeps the sections object to reach its model from the handlers; m_rule holds the summary's
    // last values.
    RuleRow(GuardianCardSections *sections, const Sections::RuleRow &rule)
        : m_rule(rule)
    {
        setObjectName(u"guardianRule_"_s + rule.id);
        auto *line = new QHBoxLayout(this);
        line->setContentsMargins(10, 10, 10, 10);
        line->setSpacing(10);
        m_icon = new CategoryIcon(rule.category, 28);
        line->addWidget(m_icon);
        m_title = new ElidedText(rule.title, SystemFont::font(13, QFont::Medium), Color::qmTextPrimary());
        line->addWidget(m_title, 1);
        m_switch = new QMSwitch(rule.title, rule.enabled, Color::qmAccent());
        m_switch->setObjectName(u"guardianRuleSwitch"_s);
        connect(m_switch, &QAbstractButton::clicked, this, [this, sections](bool on) {
            if (sections->m_model)
                sections->m_model->setRuleEnabled(m_rule.id, on);
            // The switch shows the summary's value until the reload brings
            // the new one; its knob goes back with it.
            m_switch->setChecked(m_rule.enabled);
        });
        line->addWidget(m_switch);
        auto *remove = new RoundSymbolButton(u"trash"_s, 11, Color::withOpacity(Color::qmDanger(), 0.6),
                                             Color::withOpacity(Color::qmDanger(), 0.08), 24);
        remove->setObjectName(u"guardianRuleDelete"_s);
        remove->setAccessibleName(sections->m_model->text()(u"desktop.guardian.deleteRule"_s));
        connect(remove, &QAbstractButton::clicked, this, [this, sections] {
            if (sections->m_model)
                sections->m_model->deleteRule(m_rule.id);
        });
        line->addWidget(remove);
    }

    void set(const Sections::RuleRow &rule)
    {
        // An identical rule leaves the row as it is.
        if (rule == m_rule)
            return;
        m_rule = rule;
        // Updating the existing widgets keeps the row, its switch and any focus in place across
        // reloads.
        m_icon->setCategory(rule.category);
        m_title->setText(rule.title);
        m_switch->setAccessibleName(rule.title);
        // Here the reload's value reaches the switch that the click handler put back.
        m_switch->setChecked(rule.enabled);
    }

private:
    Sections::RuleRow m_rule;
    CategoryIcon *m_icon;
    ElidedText *m_title;
    QMSwitch *m_switch;
};

// A task: its emoji, title, reward and status, and while it waits for the
// controller's review, the approve and reject buttons.
class GuardianCardSections::TaskRow : public RowPanel
{
public:
    TaskRow(GuardianCardSections *sections, const Sections::TaskRow &task)
        : m_task(task)
    {
        setObjectName(u"guardianTask_"_s + task.id);
        auto *line = new QHBoxLayout(this);
        line->setContentsMargins(10, 10, 10, 10);
        line->setSpacing(10);
        m_emoji = plainLabel(task.emoji, SystemFont::font(16), Color::qmTextPrimary(), "guardianTaskEmoji");
        m_emoji->setFixedWidth(24);
        m_emoji->setAlignment(Qt::AlignCenter);
        line->addWidget(m_emoji);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        m_title = new ElidedText(task.title, SystemFont::font(13, QFont::Medium), Color::qmTextPrimary());
        texts->addWidget(m_title);
        auto *details = new QHBoxLayout;
        details->setSpacing(6);
        // The reward label exists only when the task has a reward text, which is why m_reward may
        // stay null and why set() refuses a change in its presence.
        if (task.rewardText) {
            m_reward = plainLabel(*task.rewardText, SystemFont::font(10), Color::qmSuccess(), "guardianTaskReward");
            details->addWidget(m_reward);
        }
        m_status
            = plainLabel(task.statusText, SystemFont::font(10, QFont::Medium), statusColor(task), "guardianTaskStatus");
        details->addWidget(m_status);
        details->addStretch(1);
        texts->addLayout(details);
        line->addLayout(texts, 1);
        // The approve and reject buttons are only built for a task that is reviewable when the row
        // is made.
        if (task.reviewable) {
            auto *approve = new RoundSymbolButton(u"checkmark"_s, 11, Color::qmSuccess(),
                                                  Color::withOpacity(Color::qmSuccess(), 0.12), 26);
            approve->setObjectName(u"guardianTaskApprove"_s);
            approve->setAccessibleName(sections->m_model->text()(u"desktop.guardian.approveTask"_s));
            connect(approve, &QAbstractButton::clicked, this, [this, sections] {
                if (sections->m_model)
                    sections->m_model->approveTask(m_task.id);
            });
            auto *reject = new RoundSymbolButton(u"xmark"_s, 11, Color::qmDanger(),
                                                 Color::withOpacity(Color::qmDanger(), 0.12), 26);
            reject->setObjectName(u"guardianTaskReject"_s);
            reject->setAccessibleName(sections->m_model->text()(u"desktop.guardian.rejectTask"_s));
            connect(reject, &QAbstractButton::clicked, this, [this, sections] {
                if (sections->m_model)
                    sections->m_model->rejectTask(m_task.id);
            });
            line->addWidget(approve);
            // A negative spacing item narrows the gap the layout's spacing of 10 would leave
            // between the two buttons.
            line->addSpacing(-6);
            line->addWidget(reject);
        }
    }

    // False when the task now needs another shape of row: a reward or the
    // review buttons came or went.
    bool set(const Sections::TaskRow &task)
    {
        // Nothing changed: the row is kept as it is.
        if (task == m_task)
            return true;
        // The row's widgets were built for the old reward and review state, so it cannot take the
        // new one; redrawTasks passes this false to m_taskRows.sync.
        if (task.reviewable != m_task.reviewable || task.rewardText.has_value() != m_task.rewardText.has_value())
            return false;
        m_task = task;
        m_emoji->setText(task.emoji);
        m_title->setText(task.title);
        if (m_reward)
            m_reward->setText(task.rewardText.value_or(QString()));
        m_status->setText(task.statusText);
        // The status colour lives in the label's WindowText palette entry, so a change between
        // warning and muted goes through a fresh palette.
        QPalette colors = m_status->palette();
        colors.setColor(QPalette::WindowText, statusColor(task));
        m_status->setPalette(colors);
        return true;
    }

private:
    static QColor statusColor(const Sections::TaskRow &task)
    {
        return task.statusWarning ? Color::qmWarning() : Color::qmTextMuted();
    }

    Sections::TaskRow m_task;
    QLabel *m_emoji;
    ElidedText *m_title;
    QLabel *m_reward = nullptr;
    QLabel *m_status;
};

// One event of the feed: its symbol, what happened and when. Nothing in it
// takes the focus, so an event that changes gets a new row.
class GuardianCardSections::ActivityRow : public QWidget
{
public:
    explicit ActivityRow(const Sections::ActivityRow &event)
        : m_event(event)
    {
        setObjectName(u"guardianEvent_"_s + QString::number(event.id));
        auto *line = new QHBoxLayout(this);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        // An 11-unit symbol in a 20-unit frame, tinted by the event's tint.
        line->addWidget(new SymbolIcon(event.icon, 11, tintColor(event.tint), 20));
        line->addWidget(new ElidedText(event.message, SystemFont::font(12), Color::qmTextSecondary()), 1);
        line->addWidget(plainLabel(event.time, SystemFont::font(10), Color::qmTextMuted(), "guardianEventTime"));
    }

    const Sections::ActivityRow &event() const { return m_event; }

private:
    Sections::ActivityRow m_event;
};

// Builds the sections top to bottom; their values stay empty until the redraw() at the end fills
// them from the model.
GuardianCardSections::GuardianCardSections(GuardianUserCardModel &model, GuardianCardDialogs dialogs, QWidget *parent)
    : QWidget(parent)
    , m_model(&model)
    , m_dialogs(std::move(dialogs))
{
    setObjectName(u"guardianCardSections"_s);
    const Sections &content = model.sections();
    auto *sections = new QVBoxLayout(this);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(16);

    // Empty here; redraw() shows it only while the summary carries a save error text.
    m_saveError = wrappedPlainLabel({}, SystemFont::font(12), Color::qmDanger(), Qt::AlignLeft | Qt::AlignVCenter,
                                    "guardianSaveError");
    sections->addWidget(m_saveError);

    // Budget.
    QVBoxLayout *budget = nullptr;
    QWidget *budgetSection = column(budget, 6);
    budgetSection->setObjectName(u"guardianBudget"_s);
    auto *budgetHeader = new QHBoxLayout;
    budgetHeader->addWidget(plainLabel(content.budget.title, SystemFont::font(11, QFont::Medium), Color::qmTextMuted(),
                                       "guardianBudgetTitle"));
    budgetHeader->addStretch(1);
    m_budgetEarned = plainLabel({}, SystemFont::font(11), Color::qmSuccess(), "guardianBudgetEarned");
    budgetHeader->addWidget(m_budgetEarned);
    budget->addLayout(budgetHeader);
    // Starts at 0 with a two-colour fill and height 6; redraw() sets its value and warning.
    m_budgetBar = new QMProgressBar(0, {Color::qmAccent(), Color::hex(u"C084FC")}, 6, false);
    m_budgetBar->setObjectName(u"guardianBudgetBar"_s);
    budget->addWidget(m_budgetBar);
    m_budgetUsage = plainLabel({}, SystemFont::font(11), Color::qmTextSecondary(), "guardianBudgetUsage");
    budget->addWidget(m_budgetUsage);
    sections->addWidget(budgetSection);

    // Daily limit.
    QVBoxLayout *limit = nullptr;
    QWidget *limitSection = column(limit, 8);
    m_limitValue = plainLabel({}, SystemFont::font(13, QFont::Medium), Color::qmAccent(), "guardianLimitValue");
    limit->addLayout(headerRow(content.limit.title, m_limitValue));
    m_slider = new QMSlider(Qt::Horizontal);
    m_slider->setObjectName(u"guardianLimitSlider"_s);
    m_slider->setAccessibleName(content.limit.title);
    // The lowest position is 1, so the slider cannot set a limit of 0 minutes.
    m_slider->setRange(1, 480 / kStep);
    m_slider->setSingleStep(1);
    // A page step of 4 positions is 60 minutes.
    m_slider->setPageStep(4);
    QPalette sliderColors = m_slider->palette();
    sliderColors.setColor(QPalette::Highlight, Color::qmAccent());
    m_slider->setPalette(sliderColors);
    // The card's value stays apart from the slider's position: a seed between
    // steps is shown as it is and sends nothing.
    connect(m_slider, &QSlider::sliderMoved, this, [this](int position) {
        m_dragged = true;
        if (m_model)
            m_model->setDailyLimit(position * kStep, GuardianUserCardModel::LimitChange::dragging);
    });
    connect(m_slider, &QSlider::sliderReleased, this, [this] {
        // A press on the handle that moved nothing keeps a seed between
        // steps as it is.
        if (m_model && std::exchange(m_dragged, false))
            m_model->setDailyLimit(m_slider->value() * kStep, GuardianUserCardModel::LimitChange::settled);
    });
    // valueChanged also fires during a drag and on setValue; the drag is filtered out here and
    // redraw() blocks the signals for its own setValue, so only keyboard and page steps send
    // stepped changes.
    connect(m_slider, &QSlider::valueChanged, this, [this](int position) {
        // Keyboard steps; a drag reports through sliderMoved.
        if (m_model && !m_slider->isSliderDown())
            m_model->setDailyLimit(position * kStep, GuardianUserCardModel::LimitChange::stepped);
    });
    limit->addWidget(m_slider);
    auto *presets = new QHBoxLayout;
    presets->setSpacing(6);
    // One chip per preset; its object name carries its minutes and a click asks the model to
    // choose them.
    for (const Sections::Preset &preset : content.limit.presets) {
        auto *chip = new QMCapsuleChip(preset.text, {}, QMCapsuleChip::accentSolid(), 10);
        chip->setObjectName(u"guardianPreset_"_s + QString::number(preset.minutes));
        chip->setCheckable(false);
        chip->setPadding(8, 4);
        connect(chip, &QAbstractButton::clicked, this, [this, minutes = preset.minutes] {
            if (m_model)
                m_model->choosePreset(minutes);
        });
        presets->addWidget(chip);
        // m_presets follows content.limit.presets by index, which is how redraw() pairs each chip
        // with its selected flag.
        m_presets.append(chip);
    }
    presets->addStretch(1);
    limit->addLayout(presets);
    sections->addWidget(limitSection);

    // Rules.
    QVBoxLayout *rules = nullptr;
    QWidget *rulesSection = column(rules, 8);
    m_addRule = smallCapsule(content.addText, "guardianAddRule");
    // With no rule sheet maker the capsule stays disabled, and the click handler checks again.
    m_addRule->setEnabled(bool(m_dialogs.ruleSheet));
    connect(m_addRule, &QAbstractButton::clicked, this, [this] {
        if (m_model && m_dialogs.ruleSheet)
            m_dialogs.ruleSheet(window(), m_model->user().id, m_model->refreshAction());
    });
    rules->addLayout(headerRow(content.rulesTitle, m_addRule));
    m_noRules = emptyText(content.noRulesText, "guardianNoRules");
    rules->addWidget(m_noRules);
    QVBoxLayout *ruleRows = nullptr;
    m_rules = column(ruleRows, 8);
    m_rules->setObjectName(u"guardianRules"_s);
    rules->addWidget(m_rules);
    sections->addWidget(rulesSection);

    // Tasks.
    QVBoxLayout *tasks = nullptr;
    QWidget *tasksSection = column(tasks, 8);
    m_assign = smallCapsule(content.assignText, "guardianAssignTask");
    m_assign->setEnabled(bool(m_dialogs.taskSheet));
    connect(m_assign, &QAbstractButton::clicked, this, [this] {
        if (m_model && m_dialogs.taskSheet)
            m_dialogs.taskSheet(window(), m_model->user().id,
                                m_model->user().guardianRules.value_or(QList<GuardianBlockRule>()),
                                m_model->refreshAction());
    });
    tasks->addLayout(headerRow(content.tasksTitle, m_assign));
    m_noTasks = emptyText(content.noTasksText, "guardianNoTasks");
    tasks->addWidget(m_noTasks);
    QVBoxLayout *taskRows = nullptr;
    m_tasks = column(taskRows, 8);
    m_tasks->setObjectName(u"guardianTasks"_s);
    tasks->addWidget(m_tasks);
    sections->addWidget(tasksSection);

    // Block screen.
    QVBoxLayout *block = nullptr;
    QWidget *blockSection = column(block, 8);
    block->addLayout(headerRow(content.blockScreenTitle));
    block->addWidget(
        plainLabel(content.messageCaption, SystemFont::font(11), Color::qmTextMuted(), "guardianMessageCaption"));
    // Starts with the model's message; later changes from the model arrive through redraw().
    m_message = new QLineEdit(model.customMessage());
    m_message->setObjectName(u"guardianMessage"_s);
    m_message->setPlaceholderText(content.messagePlaceholder);
    m_message->setAccessibleName(content.messageCaption);
    m_message->setFont(SystemFont::font(13));
    m_message->setFrame(false);
    // The focused padding is 2 less to make room for the 2-wide border, so the text does not move
    // when focus comes or goes.
    m_message->setStyleSheet(u"QLineEdit { background: %1; color: white; border-radius: 8px; padding: 10px; }"
                             "QLineEdit:focus { border: 2px solid %2; padding: 8px; }"_s.arg(
                                 Color::qmGlass().name(QColor::HexArgb), Color::qmAccent().name()));
    // textEdited fires only for the user's edits, so redraw()'s setText does not feed back into
    // the model.
    connect(m_message, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_model)
            m_model->setCustomMessage(text);
    });
    // Return saves the settings, message included.
    connect(m_message, &QLineEdit::returnPressed, this, [this] {
        if (m_model)
            m_model->saveSettings();
    });
    m_message->setMaxLength(Sections::kMessageLimit);
    block->addWidget(m_message);
    // Why the backend refused the message, and how much of it is used.
    auto *messageNotes = new QHBoxLayout;
    messageNotes->setSpacing(8);
    m_messageProblem
        = wrappedPlainLabel({}, SystemFont::font(12), Color::qmDanger(), Qt::AlignLeft, "guardianMessageProblem");
    m_messageProblem->hide();
    messageNotes->addWidget(m_messageProblem, 1);
    // The counter starts from the initial text's length.
    m_messageCounter = plainLabel(Sections::messageCounter(m_message->text().size()), SystemFont::font(11),
                                  Color::qmTextMuted(), "guardianMessageCounter");
    messageNotes->addWidget(m_messageCounter, 0, Qt::AlignTop | Qt::AlignRight);
    block->addLayout(messageNotes);
    // textChanged, unlike textEdited, also fires for redraw()'s setText, so the counter follows
    // both.
    connect(m_message, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_messageCounter->setText(Sections::messageCounter(text.size())); });
    auto *entry = new EntryButton;
    entry->setObjectName(u"guardianIllustration"_s);
    entry->setEnabled(bool(m_dialogs.illustrationPicker));
    // Opens the picker with the user's stored key; every outcome just runs the refresh, if the
    // model has one.
    connect(entry, &QAbstractButton::clicked, this, [this] {
        if (!m_model || !m_dialogs.illustrationPicker)
            return;
        // The picker's key is not used: the reload brings the stored one.
        const std::function<void()> refresh = m_model->refreshAction();
        m_dialogs.illustrationPicker(window(), m_model->user().id, m_model->user().blockIllustrationKey,
                                     [refresh](const QString &) {
                                         if (refresh)
                                             refresh();
                                     });
    });
    m_illustration = entry;
    block->addWidget(entry);
    sections->addWidget(blockSection);

    // Mode.
    QVBoxLayout *mode = nullptr;
    QWidget *modeSection = column(mode, 8);
    mode->addLayout(headerRow(content.modeTitle));
    auto *modeRow = new QHBoxLayout;
    modeRow->setSpacing(8);
    for (const Sections::ModeButton &button : content.modes) {
        // Each mode gets its button here; redraw() gives it its title, description, tint and
        // selection.
        auto *choice = new ModeButton(button.mode);
        connect(choice, &QAbstractButton::clicked, this, [this, mode = button.mode] { pressMode(mode); });
        modeRow->addWidget(choice, 1);
        m_modes.append(choice);
    }
    mode->addLayout(modeRow);
    sections->addWidget(modeSection);

    // Recent activity.
    QVBoxLayout *activity = nullptr;
    QWidget *activitySection = column(activity, 8);
    activity->addLayout(headerRow(content.activityTitle));
    m_noActivity = emptyText(content.noActivityText, "guardianNoActivity");
    activity->addWidget(m_noActivity);
    QVBoxLayout *activityRows = nullptr;
    m_activity = column(activityRows, 8);
    m_activity->setObjectName(u"guardianActivity"_s);
    activity->addWidget(m_activity);
    sections->addWidget(activitySection);

    // Every later change of the model's sections comes back through redraw().
    connect(&model, &GuardianUserCardModel::sectionsChanged, this, &GuardianCardSections::redraw);
    redraw();
}

QAbstractButton *GuardianCardSections::addRuleButton() const
{
    return m_addRule;
}

QAbstractButton *GuardianCardSections::assignButton() const
{
    return m_assign;
}

QAbstractButton *GuardianCardSections::illustrationButton() const
{
    return m_illustration;
}

QMessageBox *GuardianCardSections::modeConfirmation() const
{
    return m_confirm.data();
}

int GuardianCardSections::sliderPosition(double minutes)
{
    // Rounds to the nearest step and keeps it in range: 52 minutes is 3.47, so position 3 (45
    // minutes); 22.5 is 1.5 and rounds away from zero to 2; 0 gives 1 and 600 gives 32.
    return std::clamp(int(std::lround(minutes / kStep)), 1, 480 / kStep);
}

void GuardianCardSections::pressMode(const QString &mode)
{
    // The model's pressMode returns false when the choice needs the permanent mode's confirmation;
    // only then is the box built.
    if (!m_model || m_model->pressMode(mode))
        return;
    // Asked without a nested loop: a reload may retire this card meanwhile,
    // and the box goes with it.
    const TextLookup &t = m_model->text();
    auto *box = new QMessageBox(QMessageBox::Warning, t(u"controller.switchPermanent"_s),
                                t(u"desktop.guardian.permanentWarning"_s), QMessageBox::NoButton, this);
    box->setObjectName(u"guardianPermanentConfirmation"_s);
    // The warning text is shown as plain text, never as rich text.
    box->setTextFormat(Qt::PlainText);
    // The box deletes itself once closed, confirmed or not.
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *confirm = box->addButton(t(u"common.confirm"_s), QMessageBox::DestructiveRole);
    confirm->setObjectName(u"confirm"_s);
    QPushButton *cancel = box->addButton(t(u"common.cancel"_s), QMessageBox::RejectRole);
    cancel->setObjectName(u"cancel"_s);
    // Cancel is both the default and the Escape button, so Return and Escape leave the mode as it
    // was.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    connect(box, &QMessageBox::buttonClicked, this, [this, confirm](QAbstractButton *pressed) {
        if (!m_model)
            return;
        // Any button other than Confirm cancels the permanent mode.
        if (pressed == confirm)
            m_model->confirmPermanent();
        else
            m_model->cancelPermanent();
    });
    // Kept so modeConfirmation() can hand out the open box.
    m_confirm = box;
    box->open();
}

void GuardianCardSections::redraw()
{
    if (!m_model)
        return;
    const Sections &content = m_model->sections();
    // Shown only with a save error text; the text is cleared when there is none.
    m_saveError->setVisible(content.saveErrorText.has_value());
    m_saveError->setText(content.saveErrorText.value_or(QString()));

    m_budgetEarned->setVisible(content.budget.earnedText.has_value());
    m_budgetEarned->setText(content.budget.earnedText.value_or(QString()));
    m_budgetBar->setShowWarning(content.budget.warning);
    m_budgetBar->setValue(content.budget.barValue);
    m_budgetUsage->setText(content.budget.usageText);

    m_limitValue->setText(content.limit.valueText);
    // The slider is not moved under a held handle, and the blocker keeps this setValue from
    // sending a stepped change back to the model.
    if (!m_slider->isSliderDown()) {
        const QSignalBlocker quiet(m_slider);
        // A limit between steps is shown at its nearest position but is not sent back.
        m_slider->setValue(sliderPosition(m_model->dailyLimit()));
    }
    // Bounded by both lists, so a mismatch in their counts leaves the extra chips or presets
    // untouched.
    for (qsizetype i = 0; i < m_presets.size() && i < content.limit.presets.size(); ++i) {
        const bool selected = content.limit.presets[i].selected;
        m_presets[i]->setColors(
            selected ? QMCapsuleChip::Colors{Color::withOpacity(Color::qmAccent(), 0.2), Color::qmAccent(),
                                             Color::withOpacity(Color::qmAccent(), 0.2), Color::qmAccent()}
                     : QMCapsuleChip::Colors{Color::qmGlass(), Color::qmTextSecondary(), Color::qmGlass(),
                                             Color::qmTextSecondary()});
        // The selection is also set as a dynamic property on the chip, next to its colours.
        m_presets[i]->setProperty("selected", selected);
    }

    // Only a differing text is set, as setText moves the cursor to the end and would disturb the
    // user's typing.
    if (m_message->text() != m_model->customMessage())
        m_message->setText(m_model->customMessage());
    // The refusal comes from the model's message error, looked up in the model's texts; with none
    // the note is hidden and emptied.
    const std::optional<QString> refusal = Sections::messageRefusal(m_model->messageError(), m_model->text());
    m_messageProblem->setText(refusal.value_or(QString()));
    m_messageProblem->setVisible(refusal.has_value());
    // m_illustration is only ever the EntryButton built in the constructor.
    static_cast<EntryButton *>(m_illustration)->setText(content.illustrationText);
    m_illustration->update();
    // Mode buttons and modes are paired by index up to the shorter list.
    for (qsizetype i = 0; i < m_modes.size() && i < content.modes.size(); ++i)
        static_cast<ModeButton *>(m_modes[i])->set(content.modes[i]);

    // The lists come last, each with its empty text and its rows.
    redrawRules();
    redrawTasks();
    redrawActivity();
}

void GuardianCardSections::redrawRules()
{
    const Sections &content = m_model->sections();
    m_noRules->setVisible(content.rules.isEmpty());
    m_rules->setVisible(!content.rules.isEmpty());
    // Rows are keyed by rule id from position 0 of the rules layout; the updater always reports
    // success, because RuleRow::set can take any change.
    m_ruleRows.sync(
        static_cast<QVBoxLayout *>(m_rules->layout()), 0, content.rules,
        [](const Sections::RuleRow &rule) { return rule.id; },
        [](RuleRow *row, const Sections::RuleRow &rule) {
            row->set(rule);
            return true;
        },
        [this](const Sections::RuleRow &rule) { return new RuleRow(this, rule); });
}

void GuardianCardSections::redrawTasks()
{
    const Sections &content = m_model->sections();
    m_noTasks->setVisible(content.tasks.isEmpty());
    m_tasks->setVisible(!content.tasks.isEmpty());
    // Unlike rules, the updater returns RuleRow-unlike set()'s result, false when a reward or the
    // review buttons came or went.
    m_taskRows.sync(
        static_cast<QVBoxLayout *>(m_tasks->layout()), 0, content.tasks,
        [](const Sections::TaskRow &task) { return task.id; },
        [](TaskRow *row, const Sections::TaskRow &task) { return row->set(task); },
        [this](const Sections::TaskRow &task) { return new TaskRow(this, task); });
}

void GuardianCardSections::redrawActivity()
{
    const Sections &content = m_model->sections();
    m_noActivity->setVisible(content.activity.isEmpty());
    m_activity->setVisible(!content.activity.isEmpty());
    m_activityRows.sync(
        static_cast<QVBoxLayout *>(m_activity->layout()), 0, content.activity,
        [](const Sections::ActivityRow &event) { return QString::number(event.id); },
        [](ActivityRow *row, const Sections::ActivityRow &event) { return row->event() == event; },
        [](const Sections::ActivityRow &event) { return new ActivityRow(event); });
}

} // namespace qm
