#include "Platform/AtSpiBrowserTabReader.h"

#include "Platform/AtSpiAddressWalk.h"
#include "Platform/AtSpiBusTree.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

// A window as the monitor keeps it: its bus name and object path. The bus
// never gives a name out twice, so the name of a closed window never comes
// to stand for another one.
QString nameOfWindow(const AtSpiObject &window)
{
    return window.service + u' ' + window.path;
}

AtSpiObject windowNamed(const QString &name)
{
    const qsizetype space = name.indexOf(u' ');
    if (space < 0)
        return {};
    return {name.first(space), name.sliced(space + 1)};
}

} // namespace

// Everything that touches the bus. Used only on the reader's thread while it
// runs, and destroyed after that thread has ended.
class AtSpiBrowserTabReader::Worker
{
public:
    explicit Worker(std::chrono::milliseconds timeLimit)
        : m_timeLimit(timeLimit)
    {
    }

    BrowserTabReading read(qint64 pid, bool anyWindow, const QString &frontWindowTitle, const QString &window)
    {
        const QDeadlineTimer deadline(m_timeLimit);
        if (!m_client.isOpen()) {
            // The bus may have come up (or come back) since the last read.
            m_walk.forget();
            const QString address = AtSpiBusTree::busAddress(int(std::max<qint64>(deadline.remainingTime(), 1)));
            if (address.isEmpty() || !m_client.open(address, deadline))
                return {};
        }
        AtSpiBusTree tree(m_client);
        tree.setDeadline(deadline);
        tree.setByteBudget(kByteLimit);
        if (!window.isEmpty()) {
            const std::optional<AtSpiAddressWalk::WindowReading> reading
                = m_walk.readWindow(tree, pid, windowNamed(window));
            if (!reading)
                return {};
            if (reading->closed)
                return {.window = window, .windowClosed = true};
            if (!reading->shown)
                return {.window = window};
            return {.address = AtSpiAddressWalk::addressFromShownText(*reading->shown), .window = window};
        }
        AtSpiObject readWindow;
        const std::optional<QString> shown
            = m_walk.read(tree, pid, anyWindow ? AtSpiAddressWalk::Windows::any : AtSpiAddressWalk::Windows::front,
                          frontWindowTitle, &readWindow);
        if (!shown)
            return {};
        // A window whose field is empty (a new tab) is still a readable one.
        if (anyWindow)
            return {.address = AtSpiAddressWalk::addressFromShownText(*shown).value_or(QString()),
                    .window = nameOfWindow(readWindow)};
        return {.address = AtSpiAddressWalk::addressFromShownText(*shown), .window = nameOfWindow(readWindow)};
    }

private:
    const std::chrono::milliseconds m_timeLimit;
    AtSpiBusClient m_client;
    AtSpiAddressWalk m_walk;
};

AtSpiBrowserTabReader::AtSpiBrowserTabReader(QObject *parent)
    : AtSpiBrowserTabReader(kTimeLimit, parent)
{
}

AtSpiBrowserTabReader::AtSpiBrowserTabReader(std::chrono::milliseconds timeLimit, QObject *parent)
    : QObject(parent)
    , m_worker(std::make_unique<Worker>(timeLimit))
    , m_workerContext(new QObject)
{
    m_thread.setObjectName(u"atspi-reader"_s);
    m_workerContext->moveToThread(&m_thread);
    m_thread.start();
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &AtSpiBrowserTabReader::stop);
}

AtSpiBrowserTabReader::~AtSpiBrowserTabReader()
{
    stop();
}

void AtSpiBrowserTabReader::stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    m_thread.quit();
    m_thread.wait();
    // The thread has ended: nothing runs on these any more.
    delete m_workerContext;
    m_workerContext = nullptr;
    m_worker.reset();
}

void AtSpiBrowserTabReader::readFrontTabAddress(const BrowserTabQuery &query, Reply reply)
{
    if (!reply)
        return;
    if (m_stopped || !query.application || query.application->pid() <= 0) {
        reply({});
        return;
    }
    Question question{query.application->pid(), query.anyWindow, query.frontWindowTitle, query.window,
                      std::move(reply)};
    if (m_reading) {
        // Only the newest question waits: an older one would be stale by
        // the time its turn came.
        std::optional<Question> replaced = std::exchange(m_waiting, std::move(question));
        if (replaced)
            replaced->reply({});
        return;
    }
    start(std::move(question));
}

void AtSpiBrowserTabReader::start(Question question)
{
    m_reading = true;
    // The worker posts its answer back to this object: the destructor ends
    // the thread before anything of this object goes, so `this` outlives
    // every read, and an answer still queued when it goes is dropped with it.
    Worker *worker = m_worker.get();
    QMetaObject::invokeMethod(
        m_workerContext,
        [this, worker, pid = question.pid, anyWindow = question.anyWindow, title = question.frontWindowTitle,
         window = question.window, reply = std::move(question.reply)]() mutable {
            BrowserTabReading reading = worker->read(pid, anyWindow, title, window);
            QMetaObject::invokeMethod(
                this,
                [this, reading = std::move(reading), reply = std::move(reply)] {
                    m_reading = false;
                    if (m_waiting && !m_stopped) {
                        Question next = std::move(*m_waiting);
                        m_waiting.reset();
                        start(std::move(next));
                    }
                    reply(reading);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

} // namespace qm
