/*
 * Builds the illustration picker sheet and keeps it in step with its model. The constructor lays
 * out a header with a title and close button, a subtitle, a scrolling grid of kColumns columns for
 * the tiles, a failure line and a Save button. It then connects contentChanged to apply and calls
 * apply once. apply copies the content's texts and flags into the widgets and calls rebuildTiles,
 * which remakes the tiles only when their keys change; otherwise the existing tiles are only
 * restyled. Tile taps call choose and Save calls save, each behind the QPointer check, so a
 * destroyed model is never called.
 */
#include "Views/GuardianDashboardView/GuardianIllustrationPicker.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/ControlPainter.h"
#include "DesignSystem/Components/QMGradientButton.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "ViewModels/GuardianDashboardView/GuardianIllustrationPickerModel.h"
#include "Views/GuardianDashboardView/IllustrationTile.h"
#include "Views/Kit/SheetKit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

// The round glass close button of the header: a cross, no title, so it is
// named by its caller.
class CloseButton : public QAbstractButton
{
public:
    // The pointing cursor and strong focus make the button reachable by mouse and keyboard; the
    // fixed 28 by 28 size is the circle paintEvent fills.
    CloseButton()
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(28, 28);
    }

protected:
    // Fills the whole widget with a glass circle and draws the cross in a 12 by 12 box inset by 8,
    // so it is centred (8 + 12 + 8 = 28). The focus ring's radius is half the width, so it follows
    // the circle.
    void paintEvent(QPaintEvent *) override
    {
        ControlPainter p(this);
        const QRectF shape = QRectF(rect());
        p.setPen(Qt::NoPen);
        p.setBrush(Color::qmGlass());
        p.drawEllipse(shape);
        SystemSymbol::paint(p, QRectF(8, 8, 12, 12), u"xmark"_s, Color::qmTextMuted());
        p.drawFocusRing(shape, shape.width() / 2);
    }
    // Reports the press to ControlPainter first, then lets QAbstractButton handle it, so clicked
    // is still emitted as usual.
    void mousePressEvent(QMouseEvent *event) override
    {
        ControlPainter::pointerPressed(this);
        QAbstractButton::mousePressEvent(event);
    }
};

} // namespace

GuardianIllustrationPicker::GuardianIllustrationPicker(GuardianIllustrationPickerModel &model, QWidget *parent)
    : GuardianSheetDialog(model, u"guardianIllustrationPicker"_s, {kWidth, kHeight}, parent)
    , m_model(&model)
{
    QVBoxLayout *root = sheet::column(this, 0, 0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(24, 24, 24, 24);
    m_title = sheet::title("title");
    header->addWidget(m_title);
    header->addStretch();
    m_close = new CloseButton;
    m_close->setObjectName(u"close"_s);
    // QDialog::reject goes through done, which GuardianSheetDialog overrides, so closing here also
    // lets go of the model.
    connect(m_close, &QAbstractButton::clicked, this, &QDialog::reject);
    header->addWidget(m_close);
    root->addLayout(header);

    // Starts empty; apply sets the text from the content.
    m_subtitle = plainLabel({}, SystemFont::font(12), Color::qmTextSecondary(), "subtitle");
    m_subtitle->setContentsMargins(24, 0, 24, 16);
    root->addWidget(m_subtitle);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(24, 0, 24, 0);
    column->setSpacing(0);
    // The tiles come after the sheet is shown: the grid's height must reach
    // the scroll area then, or the rows are squeezed instead of scrolled.
    column->setSizeConstraint(QLayout::SetMinimumSize);
    // Every one of the kColumns columns gets the same stretch, so the tiles share the width
    // evenly.
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(10);
    m_grid->setVerticalSpacing(10);
    for (int i = 0; i < kColumns; ++i)
        m_grid->setColumnStretch(i, 1);
    column->addLayout(m_grid);
    column->addStretch();
    // Stretch 1 gives the scroll area all the height the header, subtitle, failure line and footer
    // leave, and a scroll bar appears only when the tiles overflow it.
    root->addWidget(sheet::scrollArea(body, "tilesScroll", Qt::ScrollBarAsNeeded), 1);

    m_failure = sheet::failureLine("failure");
    m_failure->setContentsMargins(24, 8, 24, 0);
    root->addWidget(m_failure);

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(24, 24, 24, 24);
    footer->addStretch();
    m_save = sheet::gradientButton(u"checkmark"_s, 160, "save");
    // Save only asks the model; the sheet closes when the model emits finished, which
    // GuardianSheetDialog turns into accept.
    connect(m_save, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->save();
    });
    footer->addWidget(m_save);
    root->addLayout(footer);

    connect(&model, &GuardianIllustrationPickerModel::contentChanged, this, &GuardianIllustrationPicker::apply);
    apply();
}

// Compares the tile keys in order with those the tiles were made for. For example, keys "", "a",
// "b" against the same list returns at once and keeps the tiles. A change in order or count
// rebuilds all of them.
void GuardianIllustrationPicker::rebuildTiles()
{
    const GuardianIllustrationPickerContent &c = m_model->content();
    QStringList keys;
    for (const auto &tile : c.tiles)
        keys << tile.key;
    if (keys == m_tileKeys)
        return;
    // Only a new list from the backend gets here, never a tap on a tile.
    for (IllustrationTile *old : std::as_const(m_tiles))
        old->deleteLater();
    m_tiles.clear();
    for (qsizetype i = 0; i < c.tiles.size(); ++i) {
        const auto &tile = c.tiles.at(i);
        auto *button = new IllustrationTile(tile.picture, tile.caption, tile.automatic);
        // The automatic tile is named tile_automatic; any other is tile_ plus its key, so key k
        // gives tile_k.
        button->setObjectName(tile.automatic ? u"tile_automatic"_s : u"tile_"_s + tile.key);
        connect(button, &QAbstractButton::clicked, this, [this, key = tile.key] {
            if (m_model)
                m_model->choose(key);
        });
        // Index i goes to row i / kColumns and column i % kColumns; with 4 columns, i = 5 lands in
        // row 1, column 1.
        m_grid->addWidget(button, int(i / kColumns), int(i % kColumns));
        m_tiles << button;
    }
    m_tileKeys = keys;
}

void GuardianIllustrationPicker::apply()
{
    if (!m_model)
        return;
    const GuardianIllustrationPickerContent &c = m_model->content();
    setWindowTitle(c.title);
    m_title->setText(c.title);
    m_subtitle->setText(c.subtitle);
    m_close->setAccessibleName(c.closeName);
    rebuildTiles();
    // Restyles in place, which is how a tap shows without a rebuild; the bound on both sizes keeps
    // the loop inside both lists.
    for (qsizetype i = 0; i < m_tiles.size() && i < c.tiles.size(); ++i) {
        m_tiles[i]->setCaption(c.tiles[i].caption);
        m_tiles[i]->setChosen(c.tiles[i].selected);
    }
    sheet::showText(m_failure, c.failureText);
    m_save->setTitle(c.saveTitle);
    m_save->setSymbol(c.saveSymbol);
    m_save->setEnabled(c.saveEnabled);
}

} // namespace qm
