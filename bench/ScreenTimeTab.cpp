// The screen-time tab with a month's report (30 days, 50 applications and
// seven categories a day): building its sections from a report, and
// painting the whole tab offscreen at 1000 by 800, beside a floor that
// paints the same cards, bars, bar tracks and texts with bare QPainter calls
// into an image of the same size. A repaint must stay well within a 16 ms
// frame; the ratio shows what the widgets add to the bare drawing.

#include "Views/SettingsWindow/ScreenTimeTab.h"
#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "ViewModels/SettingsWindow/ScreenTimeTabModel.h"

#include "BenchmarkProgram.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cstdio>

using namespace qm;
using namespace qm::bench;

namespace {

constexpr QSize kSize(1000, 800);

ScreenTimeReport monthReport()
{
    static const char *const categories[]
        = {"social_media", "gaming", "streaming", "gambling", "shopping", "news", "custom"};
    ScreenTimeReport report;
    report.period = QStringLiteral("month");
    for (int d = 0; d < 30; ++d) {
        DailyScreenTime day;
        day.deviceId = QStringLiteral("desk");
        day.date = QDate(2025, 3, 1).addDays(d).toString(Qt::ISODate);
        QMap<QString, qint64> totals;
        for (int c = 0; c < 7; ++c)
            totals.insert(QLatin1String(categories[c]), 5 + (d * 7 + c * 13) % 60);
        day.categoryTotals = totals;
        QList<AppUsageEntry> apps;
        for (int a = 0; a < 50; ++a) {
            AppUsageEntry e;
            e.identifier = QStringLiteral("org.example.application%1").arg(a);
            e.name = QStringLiteral("Application %1").arg(a);
            e.minutes = 1 + (a * 17 + d * 5) % 90;
            day.totalMinutes += e.minutes;
            apps << e;
        }
        day.appUsage = apps;
        report.days << day;
        report.totalMinutes += day.totalMinutes;
    }
    report.avgDailyMinutes = report.totalMinutes / 30;
    report.totalPickups = 1234;
    return report;
}

// The report as a finished request. The task keeps its own copy: a capture
// of a coroutine lambda lives in the lambda, which the model can drop first.
QCoro::Task<ScreenTimeReport> answer(ScreenTimeReport report)
{
    co_return report;
}

ScreenTimeTabModel::Loader answering(const ScreenTimeReport &report)
{
    return [report](QString) { return answer(report); };
}

// The tab shown at the benchmark's size with its report drawn.
struct ShownTab
{
    explicit ShownTab(const ScreenTimeReport &report)
        : model({answering(report), [](const QString &key) { return key; }})
        , tab(model)
    {
        tab.resize(kSize);
        tab.show();
        QCoreApplication::processEvents();
    }
    ScreenTimeTabModel model;
    ScreenTimeTab tab;
};

void BM_BuildSections(benchmark::State &state)
{
    const ScreenTimeReport report = monthReport();
    for (auto _ : state) {
        ScreenTimeTabContent content = ScreenTimeTabContent::make(report, [](const QString &key) { return key; });
        benchmark::DoNotOptimize(content);
    }
}

// A new report drawn: the model's answer, the sections built again, the
// widgets made and the tab painted.
void BM_TabNewReport(benchmark::State &state)
{
    const ScreenTimeReport report = monthReport();
    ShownTab shown(report);
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        shown.model.loadReport();
        // The new widgets are shown and laid out, the old ones freed, as the
        // event loop would before the next frame.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        image.fill(Color::qmBgPrimary());
        shown.tab.render(&image);
    }
}

void BM_TabRepaint(benchmark::State &state)
{
    ShownTab shown(monthReport());
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Color::qmBgPrimary());
        shown.tab.render(&image);
    }
}

// The floor: the same cards, texts, bars and tracks painted directly, at
// about the places the tab puts them.
void paintBare(QPainter &p, const ScreenTimeTabContent &c)
{
    p.setRenderHint(QPainter::Antialiasing);
    const qreal left = 32;
    const qreal width = kSize.width() - 64;
    qreal y = 32;
    p.setPen(Qt::white);
    p.setFont(SystemFont::font(28, QFont::Light));
    p.drawText(QRectF(left, y, width, 36), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Screen Time"));
    p.setPen(Qt::NoPen);
    p.setBrush(Color::qmGlass());
    p.drawRoundedRect(QRectF(left + width - 160, y, 160, 32), 16, 16);
    y += 60;

    const qreal cardWidth = (width - 32) / 3;
    for (int i = 0; i < int(c.stats.size()); ++i) {
        const QRectF card(left + i * (cardWidth + 16), y, cardWidth, 96);
        p.setPen(QPen(Color::qmBorder(), 0.5));
        p.setBrush(Color::qmBgSecondary());
        p.drawRoundedRect(card, 12, 12);
        p.setPen(Color::qmAccent());
        p.drawEllipse(QRectF(card.left() + 16, card.top() + 16, 14, 14));
        p.setPen(Qt::white);
        p.setFont(SystemFont::font(22, QFont::Light));
        p.drawText(QRectF(card.left() + 16, card.top() + 38, card.width() - 32, 28), c.stats[i].value);
        p.setPen(Color::qmTextSecondary());
        p.setFont(SystemFont::font(12));
        p.drawText(QRectF(card.left() + 16, card.top() + 70, card.width() - 32, 16), c.stats[i].title);
    }
    y += 120;

    const QRectF chartCard(left, y, width, 190);
    p.setPen(Qt::NoPen);
    p.setBrush(Color::qmGlass());
    p.drawRoundedRect(chartCard, 20, 20);
    p.setFont(SystemFont::font(10));
    const qreal column = (width - 32 - 6 * (c.bars.size() - 1)) / qreal(c.bars.size());
    const qreal baseline = y + 16 + 24 + 130 - 16;
    for (int i = 0; i < int(c.bars.size()); ++i) {
        const QRectF bar(left + 16 + i * (column + 6), baseline - c.bars[i].height, column, c.bars[i].height);
        QLinearGradient fill(bar.bottomLeft(), bar.topLeft());
        fill.setColorAt(0, Color::qmAccent());
        fill.setColorAt(1, Color::hex(u"C084FC"));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(bar, 4, 4);
        p.setPen(Color::qmTextMuted());
        p.drawText(QRectF(bar.left(), bar.top() - 16, column, 12), Qt::AlignHCenter, c.bars[i].hoursLabel);
        p.drawText(QRectF(bar.left(), baseline + 4, column, 12), Qt::AlignHCenter, c.bars[i].dayLabel);
    }
    y += 214;

    const auto rows = [&](const QList<ScreenTimeTabContent::Row> &list, qreal labelWidth, bool icon) {
        for (const auto &row : list) {
            qreal x = left + 16;
            if (icon) {
                p.setPen(Qt::NoPen);
                p.setBrush(Color::qmAccent());
                p.drawRoundedRect(QRectF(x, y, 28, 28), 6, 6);
                x += 40;
            }
            p.setPen(Qt::white);
            p.setFont(SystemFont::font(13));
            p.drawText(QRectF(x, y, labelWidth, 28), Qt::AlignLeft | Qt::AlignVCenter, row.label);
            x += labelWidth + 12;
            const qreal track = left + width - 16 - 55 - 12 - x;
            p.setPen(Qt::NoPen);
            p.setBrush(Color::qmGlass());
            p.drawRoundedRect(QRectF(x, y + 11, track, 6), 3, 3);
            QLinearGradient fill(x, 0, x + track, 0);
            fill.setColorAt(0, Color::qmAccent());
            fill.setColorAt(1, Color::hex(u"C084FC"));
            p.setBrush(fill);
            p.drawRoundedRect(QRectF(x, y + 11, track * std::clamp(row.fraction, 0.0, 1.0), 6), 3, 3);
            p.setPen(Color::qmTextSecondary());
            p.setFont(SystemFont::font(14));
            p.drawText(QRectF(left + width - 16 - 55, y, 55, 28), Qt::AlignRight | Qt::AlignVCenter, row.minutesText);
            y += 40;
        }
    };
    p.setPen(Qt::NoPen);
    p.setBrush(Color::qmGlass());
    p.drawRoundedRect(QRectF(left, y, width, 40 + 40 * c.categories.size()), 20, 20);
    y += 40;
    rows(c.categories, 100, true);
    y += 40;
    rows(c.mostUsed, 120, false);
}

void BM_BareRepaint(benchmark::State &state)
{
    const ScreenTimeTabContent content
        = ScreenTimeTabContent::make(monthReport(), [](const QString &key) { return key; });
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Color::qmBgPrimary());
        QPainter p(&image);
        paintBare(p, content);
    }
}

BENCHMARK(BM_BuildSections)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabNewReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareRepaint)->Unit(benchmark::kMillisecond);

void printFigures(const TimesReporter &reporter)
{
    reporter.printRatio("BM_TabRepaint", "BM_BareRepaint", 0, &reporter.times, "real time");
    reporter.printRatio("BM_TabRepaint", "BM_BareRepaint", 0, &reporter.cpuTimes, "processor time");
    reporter.printRatio("BM_TabNewReport", "BM_BareRepaint", 0, &reporter.times, "real time");
    std::FILE *out = reporter.figures();
    for (const auto &[table, note] :
         {std::pair{&reporter.times, "real time"}, std::pair{&reporter.cpuTimes, "processor time"}}) {
        const auto repaint = table->find("BM_TabRepaint");
        if (repaint != table->end())
            std::fprintf(out, "BM_TabRepaint: %.2f ms %s (goal <= 16 ms, one frame)%s\n", repaint->second, note,
                         repaint->second <= 16 ? "" : "  OVER");
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Each is measured seven times, the repetitions in random turns, and the
    // medians compared.
    return BenchmarkProgram{
        .defaultFlags = BenchmarkProgram::repeatedInRandomTurns(7), .aggregate = "median", .figures = printFigures}
        .run<QApplication>(argc, argv);
}
