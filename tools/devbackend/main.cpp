// quillmoor-devbackend: runs the development backend until it is stopped and
// prints where it listens, the pins of its keys and the sign-in approval page.
#include "DevBackend.h"
#include "DevListener.h"

#include "Platform/Log.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <optional>

#include <openssl/crypto.h>

int main(int argc, char **argv)
{
    // As in the program: OpenSSL's exit handler would free its per-thread
    // state while a thread that served TLS may still be cleaning up its own,
    // and a Ctrl+C could then end in a double free.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillmoor-devbackend"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("In-memory development backend for Quillmoor"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port on 127.0.0.1 (default: any free)."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    parser.addOption(portOption);
    const QCommandLineOption approveOption(
        QStringLiteral("approve-at-once"),
        QStringLiteral("Approve every device-code sign-in at once, as the demo user (tests, unattended runs)."));
    parser.addOption(approveOption);
    const QCommandLineOption appConfigOption(
        QStringLiteral("app-config"),
        QStringLiteral("JSON fields set over the default answer of GET /app-config (to show maintenance or a "
                       "required update)."),
        QStringLiteral("json"));
    parser.addOption(appConfigOption);
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        qm::printLine(QStringLiteral("Invalid port: ") + parser.value(portOption));
        return 2;
    }

    std::optional<QJsonObject> appConfig;
    if (parser.isSet(appConfigOption)) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(parser.value(appConfigOption).toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            qm::printLine(QStringLiteral("Invalid --app-config: a JSON object is expected"));
            return 2;
        }
        appConfig = document.object();
    }

    // Every connection takes a descriptor; the usual soft limit of 1024 is
    // far below what the system allows.
    qm::dev::DevListener::raiseDescriptorLimit();

    qm::dev::DevBackend::Options options;
    options.approveAtOnce = parser.isSet(approveOption);
    qm::dev::DevBackend backend(qm::dev::DevBackend::developmentIdentity(), options);
    if (appConfig)
        backend.mergeAppConfig(*appConfig);
    if (!backend.listen(quint16(port))) {
        qm::printLine(QStringLiteral("Could not listen on 127.0.0.1:") + QString::number(port));
        return 1;
    }
    qm::printLine(backend.baseUrl());
    for (const QString &pin : backend.pins())
        qm::printLine(QStringLiteral("pin ") + pin);
    qm::printLine(QStringLiteral("sign-in approval page ") + backend.verificationUrl()
                  + (options.approveAtOnce ? QStringLiteral(" (approving every code at once)") : QString()));
    return app.exec();
}
