#include "Views/Kit/WheelScrollsPage.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>

namespace qm {

namespace {

constexpr char kWheelScrollsPage[] = "quillmoorWheelScrollsPage";

// Spin boxes include the date and time fields.
bool turnsValueByWheel(const QObject *object)
{
    if (qobject_cast<const QScrollBar *>(object))
        return false;
    return qobject_cast<const QAbstractSlider *>(object) || qobject_cast<const QAbstractSpinBox *>(object)
        || qobject_cast<const QComboBox *>(object);
}

bool insideScrollingPage(const QWidget *control)
{
    for (const QWidget *up = control->parentWidget(); up; up = up->parentWidget()) {
        if (wheelScrollsPage(qobject_cast<const QAbstractScrollArea *>(up)))
            return true;
        if (up->isWindow())
            return false;
    }
    return false;
}

// One filter for the whole program: a wheel event reaches the control under
// the pointer before any page around it, so only a filter that sees the
// control's own events can pass the wheel on to the page.
class WheelFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Wheel && type != QEvent::Show)
            return false;
        if (!watched->isWidgetType() || !turnsValueByWheel(watched))
            return false;
        auto *control = static_cast<QWidget *>(watched);
        if (!insideScrollingPage(control))
            return false;
        if (type == QEvent::Show) {
            // A control that takes the focus from the wheel itself (a spin
            // box, a combo box) would be given it by the very turn meant
            // for the page: it takes it from a click or a Tab instead.
            if (control->focusPolicy() == Qt::WheelFocus)
                control->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (control->hasFocus())
            return false;
        // Ignored, the event goes on up to the page, which scrolls.
        event->ignore();
        return true;
    }
};

} // namespace

void letWheelScrollPage(QAbstractScrollArea *page)
{
    static QPointer<WheelFilter> filter;
    if (!filter) {
        filter = new WheelFilter(qApp);
        qApp->installEventFilter(filter);
    }
    page->setProperty(kWheelScrollsPage, true);
}

bool wheelScrollsPage(const QAbstractScrollArea *page)
{
    return page && page->property(kWheelScrollsPage).toBool();
}

} // namespace qm
