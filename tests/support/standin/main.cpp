// A stand-in for the running program, as any program of the same user can
// make one: it names itself like the program, withholds its executable from
// the user's other programs as the program does, holds the session name it
// is given and answers Show with whatever the launch says it serves.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QObject>

#include <cstdio>

#include <sys/prctl.h>

class Answerer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.quillmoor.Quillmoor")

public slots:
    Q_SCRIPTABLE QString Show(const QString &served) { return served; }
};

int main(int argc, char **argv)
{
    prctl(PR_SET_NAME, "quillmoor", 0, 0, 0);
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    Answerer answerer;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/quillmoor/Quillmoor"), &answerer,
                            QDBusConnection::ExportScriptableSlots)
        || !bus.registerService(QString::fromLocal8Bit(argv[1])))
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}

#include "main.moc"
