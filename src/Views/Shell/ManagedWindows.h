#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace qm {

// The gate windows the delegate builds and keeps itself (onboarding, sign-in,
// maintenance, required update), by window id. A window the user closes
// only hides and keeps its entry; asking for it again builds a fresh one
// with fresh content.
class ManagedWindows : public QObject
{
    Q_OBJECT
public:
    // The content of a window, built anew each time the window is built.
    using ContentFactory = std::function<QWidget *()>;

    // Looks a text key up in the user's language.
    using TextLookup = std::function<QString(const QString &key)>;

    struct WindowLook
    {
        // The key of the window's title.
        QString titleKey;
        QSize size;
        // The window keeps this size: its pages are laid out for it alone.
        bool fixedSize = false;
    };
    // The title and size of a known window id; none for any other id.
    static std::optional<WindowLook> lookFor(const QString &id);

    enum class Outcome {
        Raised,  // the window was on screen and came to the front
        Built,   // a new window was built and shown
        Ignored, // unknown id, no content for it, or nothing to build it from
    };

    // Titles are looked up through `text`.
    explicit ManagedWindows(TextLookup text, QObject *parent = nullptr);
    ~ManagedWindows() override;

    void setContent(const QString &id, ContentFactory factory);

    // Brings the window forward when it is on screen; otherwise builds it,
    // unless `canBuild` is false (the store does not exist yet).
    Outcome open(const QString &id, bool canBuild = true);
    // Closes the window, if any, and forgets it.
    void close(const QString &id);

    // The window kept under the id (it may be hidden), or null.
    QWidget *window(const QString &id) const;

signals:
    void opened(const QString &id);
    void closed(const QString &id);

private:
    TextLookup m_text;
    QHash<QString, ContentFactory> m_content;
    QHash<QString, QPointer<QWidget>> m_windows;
};

} // namespace qm
