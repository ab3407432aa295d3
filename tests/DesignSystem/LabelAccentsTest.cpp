// The marks over capitals and under the line (Ö, Ü, İ, Ş, Ç, Ğ) stand a
// pixel or two past the font's ascent and descent: every kind of label the
// kit makes draws them whole, at every size the screens use.

#include "DesignSystem/Components/QMSectionLabel.h"
#include "DesignSystem/Typography/NaturalWidthLabel.h"
#include "DesignSystem/Typography/OneLineText.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"

#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString kMarks = u"ÖÜİŞÇĞ çşğ"_s;

// The first and last rows of the image holding any ink, or {-1, -1}.
std::pair<int, int> inkRows(const QImage &image)
{
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) > 0) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

// How many rows of ink the text has drawn freely, with nothing around it.
int freeInkHeight(const QFont &font, const QColor &color)
{
    QImage image(2000, 4 * QFontMetrics(font).height(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(color);
    p.drawText(10, 2 * QFontMetrics(font).height(), kMarks);
    p.end();
    const auto [first, last] = inkRows(image);
    return last - first + 1;
}

// How many rows of ink widget shows at the size it asks for.
int shownInkHeight(QWidget &widget)
{
    const QSize size = widget.hasHeightForWidth()
        ? QSize(widget.sizeHint().width(), widget.heightForWidth(widget.sizeHint().width()))
        : widget.sizeHint();
    widget.resize(size);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const auto [first, last] = inkRows(image);
    return first < 0 ? 0 : last - first + 1;
}

// A one-line text painted into a box of its font's height, as rows paint
// their titles and subtitles.
class PaintedLine : public QWidget
{
public:
    explicit PaintedLine(const QFont &font) { setFont(font); }
    // The box with room around it: only the box may cut the marks.
    QSize sizeHint() const override
    {
        return {QFontMetrics(font()).horizontalAdvance(kMarks) + 20, QFontMetrics(font()).height() + 24};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(font());
        p.setPen(Qt::white);
        oneLine::draw(p, QRect(0, 12, width(), QFontMetrics(font()).height()), Qt::AlignLeft | Qt::AlignVCenter,
                      kMarks);
    }
};

} // namespace

TEST(LabelAccents, EveryKindOfLabelDrawsTheMarksWhole)
{
    using Make = std::function<std::unique_ptr<QWidget>(const QFont &)>;
    const struct
    {
        const char *name;
        Make make;
    } kinds[] = {
        {"plain", [](const QFont &f) { return std::unique_ptr<QWidget>(plainLabel(kMarks, f, Qt::white)); }},
        {"wrapped",
         [](const QFont &f) {
             return std::unique_ptr<QWidget>(wrappedPlainLabel(kMarks, f, Qt::white, Qt::AlignLeft));
         }},
        {"natural width",
         [](const QFont &f) { return std::unique_ptr<QWidget>(naturalWidthLabel(kMarks, f, Qt::white)); }},
        {"one line", [](const QFont &f) { return std::unique_ptr<QWidget>(oneLineLabel(kMarks, f, Qt::white)); }},
        {"one line with side margins",
         [](const QFont &f) {
             QLabel *label = oneLineLabel(kMarks, f, Qt::white);
             label->setContentsMargins(20, 0, 20, 0);
             return std::unique_ptr<QWidget>(label);
         }},
        {"painted line", [](const QFont &f) { return std::make_unique<PaintedLine>(f); }},
    };
    for (const int size : {10, 11, 12, 13, 14, 16, 18, 28}) {
        for (const QFont::Weight weight : {QFont::Normal, QFont::Medium}) {
            const QFont font = SystemFont::font(size, weight);
            const int whole = freeInkHeight(font, Qt::white);
            for (const auto &kind : kinds) {
                SCOPED_TRACE(std::string(kind.name) + " at " + std::to_string(size) + " weight "
                             + std::to_string(int(weight)));
                std::unique_ptr<QWidget> label = kind.make(font);
                EXPECT_EQ(shownInkHeight(*label), whole);
            }
        }
    }
}

// Section headings are capitals in the label's language: the dot of a
// Turkish İ stands highest of all.
TEST(LabelAccents, SectionHeadingsDrawTheDotsOfTheirCapitalsWhole)
{
    QMSectionLabel label;
    label.setLocale(QLocale(QLocale::Turkish));
    label.setText(u"öğe listesi"_s);
    ASSERT_EQ(label.text(), u"ÖĞE LİSTESİ"_s);
    QPalette white = label.palette();
    white.setColor(QPalette::WindowText, Qt::white);
    label.setPalette(white);
    QImage free(2000, 200, QImage::Format_RGB32);
    free.fill(Qt::black);
    QPainter p(&free);
    p.setFont(label.font());
    p.setPen(Qt::white);
    p.drawText(10, 100, label.text());
    p.end();
    const auto [first, last] = inkRows(free);
    EXPECT_EQ(shownInkHeight(label), last - first + 1);
}
