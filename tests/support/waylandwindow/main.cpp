// A small native Wayland client for the workspace tests: opens toplevels
// under the app_id a test chooses, says "ready" once each has been shown,
// and stays until it is killed (or its parent dies).
//
//   qm-wayland-test-window --app-id ID [--title TEXT] [--windows N]
//                          [--ignore-sigterm]
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

namespace {

void onSigterm(int)
{
    static const char line[] = "sigterm ignored\n";
    ssize_t ignored = ::write(STDOUT_FILENO, line, sizeof line - 1);
    (void)ignored;
}

class Window final : public QRasterWindow
{
public:
    std::function<void()> exposed;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(QRect(QPoint(), size()), Qt::white); }
    void exposeEvent(QExposeEvent *event) override
    {
        QRasterWindow::exposeEvent(event);
        if (isExposed() && exposed)
            std::exchange(exposed, nullptr)();
    }
};

} // namespace

int main(int argc, char **argv)
{
    // Never outlive the test that started us.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    QString appId = QStringLiteral("qm-test-window");
    QString title = QStringLiteral("Test window");
    int count = 1;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--app-id" && hasValue)
            appId = QString::fromUtf8(argv[++i]);
        else if (arg == "--title" && hasValue)
            title = QString::fromUtf8(argv[++i]);
        else if (arg == "--windows" && hasValue)
            count = QByteArray(argv[++i]).toInt();
        else if (arg == "--ignore-sigterm")
            std::signal(SIGTERM, onSigterm);
        else {
            std::fprintf(stderr, "unknown argument %s\n", arg.constData());
            return 2;
        }
    }
    qputenv("QT_QPA_PLATFORM", "wayland");
    // No decorations to draw: the window is only its surface.
    qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
    QGuiApplication app(argc, argv);
    // The app_id the compositor reports is the desktop file name.
    QGuiApplication::setDesktopFileName(appId);

    int shown = 0;
    std::vector<std::unique_ptr<Window>> windows;
    for (int n = 0; n < count; ++n) {
        auto window = std::make_unique<Window>();
        window->setTitle(title);
        window->resize(200, 120);
        window->exposed = [&shown, count] {
            if (++shown == count) {
                std::printf("ready\n");
                std::fflush(stdout);
            }
        };
        window->show();
        windows.push_back(std::move(window));
    }
    return app.exec();
}
