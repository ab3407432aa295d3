// The guardian's dialogs where they draw much:
// - the illustration picker with every bundled illustration listed: its
//   first paint (pictures drawn for the first time, in a new process) and a
//   repaint (pictures kept), at device pixel ratios 1 and 2, beside Qt's own
//   floor: a grid of labels with the same pictures as ready pixmaps (first
//   paint: the pictures rendered from their files once, then the grid);
// - the rule sheet's application search over 1 000 applications (one key
//   typed and one taken back through the sheet's model, the search and the
//   list painted each time), beside a QListView over a
//   QSortFilterProxyModel over a QStandardItemModel with the same names.
// Goal: a picker repaint (its grid of tiles) under 8 ms at both ratios;
// the search at most 2 times its floor. The whole sheet's repaint is
// reported beside it.
// The picker asks the development backend for its list, as it would ask
// the real one; the backend runs in this process.

#include "ViewModels/GuardianDashboardView/GuardianIllustrationPickerModel.h"
#include "ViewModels/GuardianDashboardView/GuardianRuleSheetModel.h"
#include "Views/GuardianDashboardView/GuardianIllustrationPicker.h"
#include "Views/GuardianDashboardView/GuardianRuleSheet.h"
#include "Views/Kit/AppPicker.h"

#include "Platform/ResourceBundle.h"
#include "Services/APIService.h"
#include "Services/ApplicationCatalogue.h"
#include "Services/KeychainService.h"
#include "support/FakeWorkspace.h"
#include "support/FolderFixture.h"
#include "support/TempEnv.h"

#include "BenchmarkProgram.h"
#include "ListeningBackend.h"

#include <benchmark/benchmark.h>

#include <openssl/crypto.h>

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollArea>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QSvgRenderer>
#include <QTest>
#include <QVBoxLayout>

using namespace qm;
using namespace qm::bench;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kApps = 1000;

// The bundled illustrations, by name.
const QStringList &illustrationNames()
{
    static const QStringList names = [] {
        QStringList list;
        const QDir folder(ResourceBundle::module().resourcePath(u"illustrations"_s));
        for (const QString &file : folder.entryList({u"ill-*.svg"_s}, QDir::Files, QDir::Name))
            list << file.chopped(4);
        return list;
    }();
    return names;
}

struct World
{
    World()
    {
        api = std::make_unique<APIService>(backend.clientOptions(tokens));
        backend.signInSampleUser(*api);

        const char *words[] = {"Fire", "Code", "Note", "Mail", "Photo", "Music", "Chat", "Term", "Calc", "Draw"};
        for (int i = 0; i < kApps; ++i) {
            const QString name
                = QString::fromLatin1(words[i % 10]) + QString::fromLatin1(words[(i / 10) % 10]) + u" %1"_s.arg(i);
            apps.write(u"org.example.app%1.desktop"_s.arg(i),
                       "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nExec=true\n");
        }
    }

    // The next list the picker asks for: every bundled illustration.
    void scriptList()
    {
        QJsonArray list;
        for (const QString &name : illustrationNames())
            list.append(QJsonObject{{u"key"_s, name}, {u"name"_s, name.mid(4)}, {u"category"_s, u"calm"_s}});
        backend.script("GET", u"/guardian/illustrations"_s, dev::DevReply::json(list));
    }

    ListeningBackend backend;
    test::TempEnv env;
    KeychainService tokens{env.paths()};
    std::unique_ptr<APIService> api;
    test::FakeWorkspace workspace;
    test::FolderFixture apps;
    ApplicationCatalogue catalogue{{apps.root()}, u"C"_s, workspace, [] { return QMap<QString, qint64>(); }};
};

World &world()
{
    static World w;
    return w;
}

// Draws widget into an image at ratio, as a window at that ratio would.
void render(QWidget &widget, qreal ratio)
{
    QImage image(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    widget.render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

struct Picker
{
    Picker()
    {
        world().scriptList();
        model = std::make_unique<GuardianIllustrationPickerModel>(
            GuardianIllustrationPickerModel::Deps{*world().api, u"bench"_s, std::nullopt, {}, TextLookup::keys()});
        sheet = std::make_unique<GuardianIllustrationPicker>(*model);
        // Laid out as shown, but drawn only when rendered.
        sheet->setAttribute(Qt::WA_DontShowOnScreen);
        if (!QTest::qWaitFor([this] { return model->content().tiles.size() > illustrationNames().size(); }, 10000))
            qFatal("the development backend listed no illustrations");
        sheet->show();
        QCoreApplication::processEvents();
    }
    std::unique_ptr<GuardianIllustrationPickerModel> model;
    std::unique_ptr<GuardianIllustrationPicker> sheet;
};

// The floor: the same grid of pictures as ready pixmaps in labels.
class BareGrid : public QWidget
{
public:
    explicit BareGrid(qreal ratio)
    {
        setFixedSize(GuardianIllustrationPicker::kWidth, GuardianIllustrationPicker::kHeight);
        auto *grid = new QGridLayout(this);
        const QSize pixels(int(103 * ratio), int(60 * ratio));
        int i = 0;
        for (const QString &name : illustrationNames()) {
            QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            {
                QSvgRenderer svg(ResourceBundle::module().resourcePath(u"illustrations/"_s + name + u".svg"_s));
                QPainter p(&image);
                svg.render(&p, QRectF(QPointF(0, 0), QSizeF(pixels)));
            }
            QPixmap pixmap = QPixmap::fromImage(image);
            pixmap.setDevicePixelRatio(ratio);
            auto *label = new QLabel;
            label->setPixmap(pixmap);
            grid->addWidget(label, i / 4, i % 4);
            ++i;
        }
        setAttribute(Qt::WA_DontShowOnScreen);
        show();
        QCoreApplication::processEvents();
    }
};

void BM_PickerFirstPaint(benchmark::State &state)
{
    const qreal ratio = qreal(state.range(0));
    for (auto _ : state) {
        // The list's arrival is the backend's time, not the picker's.
        state.PauseTiming();
        Picker picker;
        state.ResumeTiming();
        render(*picker.sheet, ratio);
    }
}

void BM_BareGridFirstPaint(benchmark::State &state)
{
    const qreal ratio = qreal(state.range(0));
    for (auto _ : state) {
        BareGrid grid(ratio);
        render(grid, ratio);
    }
}

// The grid of tiles, as a scroll or a tap repaints it.
void BM_PickerRepaint(benchmark::State &state)
{
    const qreal ratio = qreal(state.range(0));
    Picker picker;
    QWidget &tiles = *picker.sheet->findChild<QScrollArea *>()->widget();
    render(tiles, ratio);
    for (auto _ : state)
        render(tiles, ratio);
}

// The whole sheet (its header, the grid, and the Save button, whose soft
// shadow is blurred on every paint).
void BM_PickerSheetRepaint(benchmark::State &state)
{
    const qreal ratio = qreal(state.range(0));
    Picker picker;
    render(*picker.sheet, ratio);
    for (auto _ : state)
        render(*picker.sheet, ratio);
}

void BM_BareGridRepaint(benchmark::State &state)
{
    const qreal ratio = qreal(state.range(0));
    BareGrid grid(ratio);
    for (auto _ : state)
        render(grid, ratio);
}

// The floor of the search: Qt's own filtered list.
class BareList : public QWidget
{
public:
    BareList()
    {
        setFixedSize(GuardianRuleSheet::kWidth, GuardianRuleSheet::kHeight);
        auto *layout = new QVBoxLayout(this);
        auto *search = new QLineEdit;
        auto *list = new QListView;
        list->setUniformItemSizes(true);
        for (const InstalledApp &app : world().catalogue.scan()) {
            auto *item = new QStandardItem(app.name);
            item->setCheckable(true);
            items.appendRow(item);
        }
        proxy.setSourceModel(&items);
        proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
        list->setModel(&proxy);
        layout->addWidget(search);
        layout->addWidget(list, 1);
        show();
    }
    void search(const QString &text) { proxy.setFilterFixedString(text); }

    QStandardItemModel items;
    QSortFilterProxyModel proxy;
};

void paint(QWidget &window)
{
    window.repaint();
    QCoreApplication::processEvents();
}

void BM_BareListSearch(benchmark::State &state)
{
    BareList window;
    paint(window);
    for (auto _ : state) {
        window.search(u"fi"_s);
        paint(window);
        window.search(u"f"_s);
        paint(window);
    }
}

void BM_RuleSheetSearch(benchmark::State &state)
{
    GuardianRuleSheetModel model({*world().api, world().catalogue, u"bench"_s, {}, TextLookup::keys()});
    GuardianRuleSheet sheet(model);
    model.next();
    sheet.show();
    paint(sheet);
    // The part of the sheet a keystroke changes: the search and the list.
    auto *picker = sheet.findChild<AppPicker *>();
    for (auto _ : state) {
        model.setAppSearchText(u"fi"_s);
        paint(*picker);
        model.setAppSearchText(u"f"_s);
        paint(*picker);
    }
}

// The first paints once each, before anything is kept: a first paint is
// once per process.
BENCHMARK(BM_PickerFirstPaint)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareGridFirstPaint)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerSheetRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareGridRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareListSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RuleSheetSearch)->Unit(benchmark::kMillisecond);

void printFigures(const TimesReporter &reporter)
{
    for (const char *ratio : {"1", "2"}) {
        const std::string suffix = std::string("/") + ratio;
        reporter.printRatio("BM_PickerFirstPaint" + suffix + "/iterations:1",
                            "BM_BareGridFirstPaint" + suffix + "/iterations:1", 0, &reporter.times, "real time");
        reporter.printRatio("BM_PickerRepaint" + suffix, "BM_BareGridRepaint" + suffix, 0, &reporter.times,
                            "real time");
        // Judged by processor time: on a loaded machine real time measures
        // the load.
        for (const char *name : {"BM_PickerRepaint", "BM_PickerSheetRepaint"}) {
            const auto repaint = reporter.cpuTimes.find(name + suffix);
            const auto real = reporter.times.find(name + suffix);
            if (repaint != reporter.cpuTimes.end() && real != reporter.times.end())
                std::fprintf(reporter.figures(), "%s%s = %.2f ms processor time (goal < 8 ms)%s (%.2f ms real time)\n",
                             name, suffix.c_str(), repaint->second, repaint->second < 8 ? "" : "  OVER", real->second);
        }
    }
    reporter.printRatio("BM_RuleSheetSearch", "BM_BareListSearch", 0, &reporter.times, "real time, for information");
    reporter.printRatio("BM_RuleSheetSearch", "BM_BareListSearch", 2, &reporter.cpuTimes, "processor time");
}

} // namespace

int main(int argc, char **argv)
{
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    return BenchmarkProgram{.setUp = [] { world(); }, .figures = printFigures}.run<QApplication>(argc, argv);
}
