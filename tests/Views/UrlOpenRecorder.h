#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

namespace qm::test {

// Stands in for the browser while it lives: every address the application
// asks the desktop to open, in these schemes, is recorded instead.
class UrlOpenRecorder : public QObject
{
    Q_OBJECT
public:
    explicit UrlOpenRecorder(QStringList schemes = {QStringLiteral("https"), QStringLiteral("http"),
                                                    QStringLiteral("file"), QStringLiteral("quillmoor")})
        : m_schemes(std::move(schemes))
    {
        for (const QString &scheme : m_schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~UrlOpenRecorder() override
    {
        for (const QString &scheme : m_schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }

private:
    QStringList m_schemes;
};

} // namespace qm::test
