// quillmoor-devbackend: runs the development backend until it is stopped and
// prints where it listens and the pins of its keys.
#include "DevBackend.h"

#include "Platform/Log.h"

#include <QCommandLineParser>
#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillmoor-devbackend"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("In-memory development backend for Quillmoor"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (default: any free)."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    parser.addOption(portOption);
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        qm::printLine(QStringLiteral("Invalid port: ") + parser.value(portOption));
        return 2;
    }

    qm::dev::DevBackend backend;
    if (!backend.listen(quint16(port))) {
        qm::printLine(QStringLiteral("Could not listen on 127.0.0.1:") + QString::number(port));
        return 1;
    }
    qm::printLine(backend.baseUrl());
    for (const QString &pin : backend.pins())
        qm::printLine(QStringLiteral("pin ") + pin);
    return app.exec();
}
