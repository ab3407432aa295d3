// The application picker over a catalogue of 500 applications with icons:
// made, filled and painted once (what opening a rule sheet costs it), and
// one keystroke of search (the list filtered and painted again), each beside
// Qt's own floor, a QListView over a QSortFilterProxyModel over a
// QStandardItemModel with the same names and icons.
// Goals: the first paint at most 3 times the floor, a keystroke at most 2.

#include "Views/Kit/AppPicker.h"
#include "ViewModels/SettingsTabs/AppPickerContent.h"

#include "BenchmarkProgram.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QVBoxLayout>

using namespace qm;
using namespace qm::bench;

namespace {

// Each of these entries gets a distinct name and its own icon, so the list holds 500 different
// rows to lay out and paint.
constexpr int kApps = 500;
constexpr QSize kSize(472, 360);

// The catalogue is built once, on first use, and shared by both lists in every benchmark, so
// painting the icons is never part of a timed iteration.
const QList<InstalledApp> &catalogue()
{
    static const QList<InstalledApp> apps = [] {
        const char *words[] = {"Fire", "Code", "Note", "Mail", "Photo", "Music", "Chat", "Term", "Calc", "Draw"};
        QList<InstalledApp> list;
        for (int i = 0; i < kApps; ++i) {
            QPixmap pixmap(48, 48);
            pixmap.fill(Qt::transparent);
            {
                QPainter p(&pixmap);
                p.setRenderHint(QPainter::Antialiasing);
                // Hues step by 37 degrees, so neighbouring rows differ visibly: row 10 gets (370 %
                // 360) = 10.
                p.setBrush(QColor::fromHsv((i * 37) % 360, 180, 220));
                p.setPen(Qt::NoPen);
                p.drawRoundedRect(4, 4, 40, 40, 10, 10);
            }
            // Two words from the table plus the index: row 23 is words[3] + words[2] + " 23". The
            // pairs repeat every 100 rows, so the index keeps names unique.
            const QString name = QString::fromLatin1(words[i % 10]) + QString::fromLatin1(words[(i / 10) % 10])
                + QStringLiteral(" %1").arg(i);
            const QString id = QStringLiteral("org.example.app%1").arg(i);
            list << InstalledApp{id, name, id, QIcon(pixmap)};
        }
        return list;
    }();
    return apps;
}

// Paints what is pending now, as the event loop would after a change.
void paint(QWidget &window)
{
    // repaint() paints at once, and processEvents() then handles whatever the change left queued,
    // so the measured time covers the whole update.
    window.repaint();
    QCoreApplication::processEvents();
}

// The floor.
class BareList : public QWidget
{
public:
    BareList()
    {
        auto *layout = new QVBoxLayout(this);
        search = new QLineEdit;
        list = new QListView;
        // With uniform sizes the view can size every row from a single item instead of measuring
        // each one.
        list->setUniformItemSizes(true);
        list->setIconSize(QSize(24, 24));
        proxy.setSourceModel(&items);
        // Case-insensitive, so the search "fi" finds names that start with "Fire".
        proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
        list->setModel(&proxy);
        layout->addWidget(search);
        layout->addWidget(list, 1);
        resize(kSize);
    }
    void setApps(const QList<InstalledApp> &apps)
    {
        // Clearing first means a second call replaces the rows instead of adding 500 more.
        items.clear();
        for (const InstalledApp &app : apps) {
            auto *item = new QStandardItem(app.icon, app.name);
            // Checkable rows draw a check box, so the floor paints a box on each row as well.
            item->setCheckable(true);
            items.appendRow(item);
        }
    }
    void setSearchText(const QString &text) { proxy.setFilterFixedString(text); }

    QLineEdit *search;
    QListView *list;
    QStandardItemModel items;
    // The proxy is declared after its source model, so it is destroyed before the model it
    // filters.
    QSortFilterProxyModel proxy;
};

class Picker : public QWidget
{
public:
    Picker()
    {
        auto *layout = new QVBoxLayout(this);
        picker = new AppPicker;
        picker->setContent(AppPickerContent::make(0, TextLookup::keys()));
        layout->addWidget(picker);
        resize(kSize);
    }
    void setApps(const QList<InstalledApp> &apps) { picker->setApps(apps); }
    void setSearchText(const QString &text) { picker->setSearchText(text); }

    AppPicker *picker;
};

template <typename List>
void firstPaint(benchmark::State &state)
{
    const QList<InstalledApp> &apps = catalogue();
    // The window is made inside the loop, so construction, filling and the first paint are all
    // timed.
    for (auto _ : state) {
        List window;
        window.setApps(apps);
        window.show();
        paint(window);
    }
}

template <typename List>
void keystroke(benchmark::State &state)
{
    // Construction and the first paint happen before the loop and are not timed.
    List window;
    window.setApps(catalogue());
    window.show();
    paint(window);
    // One iteration is one key typed and one taken back, each painted.
    for (auto _ : state) {
        // Typing "fi" narrows the list, and going back to "f" widens it again. Each iteration ends
        // in the same state it began with, so every iteration does the same work.
        window.setSearchText(QStringLiteral("fi"));
        paint(window);
        window.setSearchText(QStringLiteral("f"));
        paint(window);
    }
}

void BM_BareListFirstPaint(benchmark::State &state)
{
    firstPaint<BareList>(state);
}
void BM_AppPickerFirstPaint(benchmark::State &state)
{
    firstPaint<Picker>(state);
}
void BM_BareListKeystroke(benchmark::State &state)
{
    keystroke<BareList>(state);
}
void BM_AppPickerKeystroke(benchmark::State &state)
{
    keystroke<Picker>(state);
}

BENCHMARK(BM_BareListFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppPickerFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareListKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppPickerKeystroke)->Unit(benchmark::kMillisecond);

void printFigures(const TimesReporter &reporter)
{
    // Each goal is checked twice, against both real time and processor time.
    reporter.printRatio("BM_AppPickerFirstPaint", "BM_BareListFirstPaint", 3, &reporter.times, "real time");
    reporter.printRatio("BM_AppPickerFirstPaint", "BM_BareListFirstPaint", 3, &reporter.cpuTimes, "processor time");
    reporter.printRatio("BM_AppPickerKeystroke", "BM_BareListKeystroke", 2, &reporter.times, "real time");
    reporter.printRatio("BM_AppPickerKeystroke", "BM_BareListKeystroke", 2, &reporter.cpuTimes, "processor time");
}

} // namespace

int main(int argc, char **argv)
{
    // BenchmarkProgram draws these widgets on the offscreen platform unless QT_QPA_PLATFORM names
    // another.
    return BenchmarkProgram{.figures = printFigures}.run<QApplication>(argc, argv);
}
