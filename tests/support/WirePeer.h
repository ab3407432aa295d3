#pragma once

#include <QByteArray>
#include <QTemporaryDir>

#include <optional>

namespace qm::test {

// A socket of the test's own on which a stand-in for the accessibility bus
// listens; the stand-in serves its clients on a thread of its own.
class WireListener
{
public:
    WireListener();
    ~WireListener();
    WireListener(const WireListener &) = delete;
    WireListener &operator=(const WireListener &) = delete;

    QByteArray address() const { return "unix:path=" + m_path; }
    // The next client, or -1 once stop() was called.
    int accept();
    // Wakes an accept() whose client never came.
    void stop();

private:
    QTemporaryDir m_folder;
    QByteArray m_path;
    int m_listener = -1;
};

// One client of such a stand-in, read through a buffer: just enough of the
// bus's wire protocol to greet it and to take its calls whole.
class WireConnection
{
public:
    explicit WireConnection(int fd)
        : m_fd(fd)
    {
    }
    ~WireConnection();
    WireConnection(const WireConnection &) = delete;
    WireConnection &operator=(const WireConnection &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // The authentication: takes the client's first line, accepts it, and
    // reads on to its "BEGIN"; what follows stays for readMessage().
    void greet();
    // The next whole message; none once the client left.
    std::optional<QByteArray> readMessage();
    // Takes the client's first call (its Hello) and answers it with a
    // unique name, as the bus does; false when the client left.
    bool answerHello();
    // Written whole, or false when the client left.
    bool write(const QByteArray &bytes);
    // Reads until the client leaves.
    void drain();

private:
    bool readUntil(qsizetype size);

    int m_fd;
    QByteArray m_received;
};

} // namespace qm::test
