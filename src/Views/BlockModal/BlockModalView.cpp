/*
 * Builds the block screen's card, a fixed-width widget whose vertical layout stacks the picture
 * block, the title and subtitle, an optional schedule row, an optional budget bar with its
 * caption, the primary button, and then either the tasks capsule or the continue button. The card
 * paints its own rounded frame through BlockCardFrame and its children paint over it. Pictures are
 * cut once per name, pixel size and ratio into a shared cache, which keptPictures and
 * forgetPictures expose. Escape and the primary button both call onDismiss, while the continue
 * button first opens a window-modal confirmation and calls onContinue only if it is accepted.
 */
#include "Views/BlockModal/BlockModalView.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/ControlPainter.h"
#include "DesignSystem/Components/QMButton.h"
#include "DesignSystem/Components/QMProgressBar.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "Views/BlockModal/BlockCardFrame.h"
#include "Views/BlockModal/BlockIllustration.h"

#include <QAbstractButton>
#include <QCache>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace qm {

namespace {

// The picture's own corner radius, which is smaller than the card's; framedPicture combines the
// two curves.
constexpr qreal kPictureRadius = 16;
// This cap and the bar's cap below are each bounded again by innerWidth where they are used, so a
// narrower card still fits them.
constexpr int kButtonMaxWidth = 280;
constexpr int kBudgetBarMaxWidth = 260;

// The card's one-off greys and accents.
QColor messageGrey()
{
    return Color::hex(u"A1A1AA");
}
QColor quietGrey()
{
    return Color::hex(u"71717A");
}
QColor accent()
{
    return Color::hex(u"818CF8");
}

QPainterPath roundedRect(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// Equal stretches on both sides centre the widgets. The returned row has no parent until the
// caller adds it to a layout.
QWidget *centredRow(std::initializer_list<QWidget *> widgets, int spacing)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addStretch();
    for (QWidget *w : widgets)
        layout->addWidget(w, 0, Qt::AlignVCenter);
    layout->addStretch();
    return row;
}

// The picture cut to its frame: its own rounded corners, inside the card's
// round top. Cut once for each size and ratio and kept: every window's first
// frame then copies it as it is, instead of working out an antialiased clip
// along its curves. The uncut picture is drawn for the cut alone and not
// kept beside it: its key would be the cut's own, so it could only be asked
// for again once the cut is gone, and it would double what every block
// screen's warm-up leaves in memory for the rest of the day.
QCache<QString, QImage> &cutPictures()
{
    // Costs in KiB, at most 16 MiB.
    static QCache<QString, QImage> cut(16 * 1024);
    return cut;
}

// Returns the picture cut to its frame and drawn at the given logical size and ratio, or a null
// image when no picture can be loaded. Null results are not cached, so a missing picture is looked
// up again on every call.
QImage framedPicture(const QString &name, const QSize &size, qreal devicePixelRatio)
{
    QCache<QString, QImage> &cut = cutPictures();
    // The pixel size rounds up so that the image covers the whole logical area. For example, 420 x
    // 220 at a ratio of 1.5 gives 630 x 330, and 421 at the same ratio gives 632.
    const QSize pixels(int(std::ceil(size.width() * devicePixelRatio)),
                       int(std::ceil(size.height() * devicePixelRatio)));
    // The ratio is part of the key, so the same logical size on screens with different ratios gets
    // two separate cuts.
    const QString key
        = QStringLiteral("%1|%2x%3|%4").arg(name).arg(pixels.width()).arg(pixels.height()).arg(devicePixelRatio);
    if (const QImage *image = cut.object(key))
        return *image;
    QImage picture = BlockIllustration::load(name, pixels);
    if (picture.isNull())
        return picture;
    picture.setDevicePixelRatio(devicePixelRatio);
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // Giving the target image its ratio makes the painter work in logical units, so the rectangle
    // r of the logical size fills every pixel.
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(QPointF(0, 0), QSizeF(size));
    // Both rounded rectangles share the top corners, and there the card's larger radius cuts
    // deeper and wins. The second rectangle reaches kRadius below the picture, so at the bottom
    // only the picture's own radius of 16 applies. The top thereby follows the card's round top.
    QPainterPath clip = roundedRect(r, kPictureRadius);
    clip = clip.intersected(
        roundedRect(QRectF(0, 0, r.width(), r.height() + BlockCardFrame::kRadius), BlockCardFrame::kRadius));
    p.setClipPath(clip);
    p.drawImage(r, picture);
    p.end();
    // The cost is counted in KiB with a floor of 1, so even a tiny image counts against the 16 MiB
    // budget. The caller receives a separate QImage value, and the uncut picture is dropped here.
    cut.insert(key, new QImage(image), int(std::max<qsizetype>(1, image.sizeInBytes() / 1024)));
    return image;
}

int textWidth(const QFont &font, const QString &text)
{
    // Rounding up means a width taken from this never falls below the real advance, so text drawn
    // into that width is not clipped or elided by a fraction of a pixel.
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

// The budget screen's "complete your tasks" capsule: accent text and symbol
// on a faint accent fill.
class TasksButton : public QAbstractButton
{
public:
    explicit TasksButton(const QString &text)
    {
        setText(text);
        setFont(SystemFont::font(13, QFont::Medium));
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("tasksButton"));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        // The width is the symbol, the gap, the text and the side padding. The height is the
        // taller of the symbol and one text line, plus the top and bottom padding; with a 16-pixel
        // line, that gives 16 + 20 = 36.
        const QFontMetrics fm(font());
        return QSize(kSymbol + kSpacing + textWidth(font(), text()) + 2 * kPadX,
                     std::max(fm.height(), kSymbol) + 2 * kPadY);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        ControlPainter p(this);
        const QRectF r = rect();
        p.setPen(Qt::NoPen);
        p.setBrush(Color::withOpacity(accent(), 0.15));
        // A radius of half the height turns the rounded rectangle into a capsule.
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        p.drawFocusRing(r, r.height() / 2);

        // The constructor fixes the width, and it may be narrower than the hint. The label is then
        // elided to whatever remains after the padding and symbol, and it is never given a
        // negative width.
        const int available = width() - 2 * kPadX - kSymbol - kSpacing;
        const QString label = QFontMetrics(font()).elidedText(text(), Qt::ElideRight, std::max(0, available));
        const int labelWidth = textWidth(font(), label);
        // The symbol and label are centred as one group around the middle of the button.
        qreal x = r.center().x() - (kSymbol + kSpacing + labelWidth) / 2.0;
        SystemSymbol::paint(p, QRectF(x, r.center().y() - kSymbol / 2.0, kSymbol, kSymbol),
                            QStringLiteral("checkmark.circle"), accent());
        x += kSymbol + kSpacing;
        p.setPen(accent());
        p.drawText(QRectF(x, r.top(), labelWidth + 1, r.height()), Qt::AlignLeft | Qt::AlignVCenter, label);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        ControlPainter::pointerPressed(this);
        QAbstractButton::mousePressEvent(event);
    }

private:
    static constexpr int kSymbol = 13;
    static constexpr int kSpacing = 6;
    static constexpr int kPadX = 16;
    static constexpr int kPadY = 10;
};

// The quiet "continue anyway" button: its label in grey, then the warning
// in the warning or danger colour; two lines when one is too narrow.
class ContinueButton : public QAbstractButton
{
public:
    // The note takes one of two colours depending on guardianNotified, always at 60% opacity.
    ContinueButton(const BlockScreenContent::ContinueLabel &label, int maxWidth)
        : m_note(label.note)
        , m_noteColor(Color::withOpacity(label.guardianNotified ? Color::hex(u"FBBF24") : Color::hex(u"F87171"), 0.6))
        , m_maxWidth(maxWidth)
    {
        setText(label.text);
        setFont(SystemFont::font(13));
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("continueButton"));
        // A Maximum policy lets the layout shrink the button below its hint but never grow it.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }

    QString note() const { return m_note; }
    QColor noteColor() const { return m_noteColor; }

    // With text 120 wide, a note 160 wide and a maxWidth of 280, one line would need 120 + 4 + 160
    // + 16 = 300, which is too wide. The button then takes two lines, with a width of min(280, 160
    // + 16) = 176 and a height of twice the line height plus 8.
    QSize sizeHint() const override
    {
        const int lineHeight = QFontMetrics(font()).height();
        if (oneLine())
            return QSize(textWidth(font(), text()) + kSpacing + textWidth(font(), m_note) + 2 * kPadX,
                         lineHeight + 2 * kPadY);
        return QSize(std::min(m_maxWidth, std::max(textWidth(font(), text()), textWidth(font(), m_note)) + 2 * kPadX),
                     2 * lineHeight + 2 * kPadY);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        ControlPainter p(this);
        // The way past the block is found by the keyboard as well: the ring
        // goes round both lines.
        p.drawFocusRing(QRectF(rect()), kRingRadius);
        p.setFont(font());
        // The text area sits inside the vertical padding, while the focus ring above uses the
        // whole rect.
        const QRectF r = QRectF(rect()).adjusted(0, kPadY, 0, -kPadY);
        const QFontMetrics fm(font());
        if (oneLine()) {
            const qreal total = textWidth(font(), text()) + kSpacing + textWidth(font(), m_note);
            qreal x = r.center().x() - total / 2;
            p.setPen(quietGrey());
            p.drawText(QRectF(x, r.top(), textWidth(font(), text()) + 1, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       text());
            x += textWidth(font(), text()) + kSpacing;
            p.setPen(m_noteColor);
            p.drawText(QRectF(x, r.top(), textWidth(font(), m_note) + 1, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       m_note);
            return;
        }
        // In the two-line layout each line gets half of the padded height, and each is elided
        // separately to the width inside the side padding.
        const qreal h = r.height() / 2;
        p.setPen(quietGrey());
        p.drawText(QRectF(r.left(), r.top(), r.width(), h), Qt::AlignCenter,
                   fm.elidedText(text(), Qt::ElideRight, width() - 2 * kPadX));
        p.setPen(m_noteColor);
        p.drawText(QRectF(r.left(), r.top() + h, r.width(), h), Qt::AlignCenter,
                   fm.elidedText(m_note, Qt::ElideRight, width() - 2 * kPadX));
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        ControlPainter::pointerPressed(this);
        QAbstractButton::mousePressEvent(event);
    }

private:
    // This must use the same sum as sizeHint, so that the hint and the painting agree on the
    // number of lines.
    bool oneLine() const
    {
        return textWidth(font(), text()) + kSpacing + textWidth(font(), m_note) + 2 * kPadX <= m_maxWidth;
    }

    static constexpr int kSpacing = 4;
    // Room round the text inside the focus ring.
    static constexpr int kPadX = 8;
    static constexpr int kPadY = 4;
    static constexpr qreal kRingRadius = 6;
    QString m_note;
    QColor m_noteColor;
    int m_maxWidth;
};

} // namespace

// The picture, or the variant's symbol when there is none, in the top
// 420 x 220 of the card.
class IllustrationBlock : public QWidget
{
public:
    // Whether a picture exists is decided once, from its file. If that file later fails to load,
    // painting falls back to the symbol and tries the load again on the next paint.
    IllustrationBlock(const QString &illustrationName, const QString &symbolName)
        : m_name(illustrationName)
        , m_symbol(symbolName)
        , m_hasPicture(BlockIllustration::file(illustrationName).has_value())
    {
        setObjectName(QStringLiteral("illustration"));
        setFixedSize(BlockModalView::kWidth, BlockModalView::kIllustrationHeight);
    }

    bool hasPicture() const { return m_hasPicture; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        if (m_hasPicture) {
            const qreal dpr = devicePixelRatioF();
            // The picture is cut again whenever the widget's size or ratio changes, for example
            // when its window moves to a screen with another ratio.
            if (m_picture.isNull() || m_pictureSize != size() || m_pictureRatio != dpr) {
                m_picture = framedPicture(m_name, size(), dpr);
                m_pictureSize = size();
                m_pictureRatio = dpr;
            }
            if (!m_picture.isNull()) {
                // The image's ratio matches the widget's, so it lands pixel for pixel on the
                // logical rect.
                p.drawImage(r, m_picture);
                return;
            }
        }
        // The fallback symbol is drawn at 48 logical units, centred in the block.
        constexpr qreal kSymbolSize = 48;
        SystemSymbol::paint(
            p, QRectF(r.center().x() - kSymbolSize / 2, r.center().y() - kSymbolSize / 2, kSymbolSize, kSymbolSize),
            m_symbol, accent());
    }

private:
    QString m_name;
    QString m_symbol;
    bool m_hasPicture;
    QImage m_picture;
    // What m_picture was cut for.
    QSize m_pictureSize;
    qreal m_pictureRatio = 0;
};

BlockModalView::BlockModalView(const BlockScreenContent &content, const BlockScreenActions &actions, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_actions(actions)
{
    setObjectName(QStringLiteral("blockModal"));
    setFixedWidth(kWidth);
    // Only the frame is painted, so the translucent background leaves everything outside its
    // rounded corners transparent.
    setAttribute(Qt::WA_TranslucentBackground);

    auto *card = new QVBoxLayout(this);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(0);

    m_illustration = new IllustrationBlock(content.illustrationName, content.symbolName);
    card->addWidget(m_illustration);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(32, 20, 32, 28);
    texts->setSpacing(16);
    card->addLayout(texts);
    // This is the card width minus the texts layout's left and right margins of 32 each.
    const int innerWidth = kWidth - 64;

    QLabel *title = plainLabel(content.title, SystemFont::font(24, QFont::Light), Qt::white, "title");
    title->setWordWrap(true);
    title->setAlignment(Qt::AlignHCenter);
    texts->addWidget(title);

    QLabel *subtitle = plainLabel(content.subtitle, SystemFont::font(13), messageGrey(), "subtitle");
    subtitle->setWordWrap(true);
    subtitle->setAlignment(Qt::AlignHCenter);
    texts->addWidget(subtitle);

    if (content.scheduleText) {
        auto *clock = new QLabel;
        clock->setPixmap(SystemSymbol::pixmap(QStringLiteral("clock"), 11, accent(), devicePixelRatioF()));
        QLabel *name = plainLabel(*content.scheduleText, SystemFont::font(12), quietGrey(), "scheduleName");
        QWidget *row = centredRow({clock, name}, 6);
        row->setObjectName(QStringLiteral("schedule"));
        texts->addWidget(row);
    }

    if (content.budgetRow) {
        auto *budget = new QWidget;
        budget->setObjectName(QStringLiteral("budget"));
        auto *rows = new QVBoxLayout(budget);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(6);
        auto *bar = new QMProgressBar(content.budgetRow->fill, {Color::qmWarning(), Color::qmDanger()}, 6);
        bar->setObjectName(QStringLiteral("budgetBar"));
        bar->setMaximumWidth(kBudgetBarMaxWidth);
        rows->addWidget(bar, 0, Qt::AlignHCenter);
        bar->setFixedWidth(std::min(kBudgetBarMaxWidth, innerWidth));
        QLabel *caption = plainLabel(content.budgetRow->text, SystemFont::font(11), quietGrey(), "budgetText");
        caption->setAlignment(Qt::AlignHCenter);
        rows->addWidget(caption);
        texts->addWidget(budget);
    }

    texts->addSpacing(8);

    auto *primary = new QMButton(content.primaryButtonText, QString(), QMButton::Style::primary, true);
    primary->setObjectName(QStringLiteral("primaryButton"));
    primary->setFont(SystemFont::font(14, QFont::Medium));
    // The capsule spans up to its widest, centred in the card.
    primary->setFixedWidth(std::min(kButtonMaxWidth, innerWidth));
    // The action is checked when the click happens, so an unset onDismiss makes the button do
    // nothing.
    connect(primary, &QAbstractButton::clicked, this, [this] {
        if (m_actions.onDismiss)
            m_actions.onDismiss();
    });
    texts->addWidget(primary, 0, Qt::AlignHCenter);

    // The tasks capsule takes precedence over the continue button. Each one appears only when both
    // its text and its action are present, so the card may end up showing neither.
    if (content.tasksButtonText && m_actions.onOpenTasks) {
        auto *tasks = new TasksButton(*content.tasksButtonText);
        tasks->setFixedWidth(std::min(kButtonMaxWidth, innerWidth));
        connect(tasks, &QAbstractButton::clicked, this, [this] {
            if (m_actions.onOpenTasks)
                m_actions.onOpenTasks();
        });
        texts->addWidget(tasks, 0, Qt::AlignHCenter);
    } else if (content.continueLabel && m_actions.onContinue) {
        auto *bypass = new ContinueButton(*content.continueLabel, innerWidth);
        // A click does not continue directly; it has to pass through the confirmation sheet first.
        connect(bypass, &QAbstractButton::clicked, this, &BlockModalView::askToContinue);
        texts->addWidget(bypass, 0, Qt::AlignHCenter);
    }

    // The primary button answers Escape; it takes the keyboard focus so the
    // window reacts to keys as soon as it is shown.
    primary->setFocus();
    // The height is fixed only after every row has been added. The word-wrapped labels' height
    // depends on the width, and fittingHeight accounts for this.
    setFixedHeight(fittingHeight());
}

bool BlockModalView::showsIllustration() const
{
    return m_illustration->hasPicture();
}

qsizetype BlockModalView::keptPictures()
{
    return cutPictures().size();
}

void BlockModalView::forgetPictures()
{
    cutPictures().clear();
}

int BlockModalView::fittingHeight() const
{
    QLayout *l = layout();
    // When wrapped labels make the layout height-for-width, the layout is asked for the height it
    // needs at the card's fixed width rather than for its plain hint.
    return l->hasHeightForWidth() ? l->heightForWidth(kWidth) : l->sizeHint().height();
}

void BlockModalView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The widget's own painter maps logical units onto whole device pixels, as
    // BlockCardFrame::paint requires.
    BlockCardFrame::paint(p, size(), devicePixelRatioF());
}

void BlockModalView::keyPressEvent(QKeyEvent *event)
{
    // Escape (with no modifier) is the primary button's shortcut.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (m_actions.onDismiss)
            m_actions.onDismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

void BlockModalView::askToContinue()
{
    // While a sheet is open, further clicks are ignored rather than opening a second sheet.
    if (m_confirmation)
        return;
    // The sheet's parent is the top-level window, so it is modal to the whole window rather than
    // to this card.
    auto *box = new ContinueConfirmation(
        {m_content.confirmTitle, m_content.confirmMessage, m_content.confirmCancelText, m_content.confirmContinueText},
        window());
    // The bypass runs once the sheet has finished with its own click.
    connect(box, &QDialog::finished, this, [this](int result) {
        // The pointer is cleared before acting on the result, which lets a later click ask again.
        // Cancelling only closes the sheet.
        m_confirmation = nullptr;
        if (result == QDialog::Accepted && m_actions.onContinue)
            m_actions.onContinue();
    });
    m_confirmation = box;
    box->openWindowModal();
}

} // namespace qm
