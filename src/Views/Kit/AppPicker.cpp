/*
 * Builds a column of a caption row (caption at the left, count at the right), a glass search field
 * with a magnifying glass, and a list panel that shows the installed applications through a filter
 * model, drawn by AppPickerDelegate. Data comes only from the owner: setApps and setChosen go to
 * the list model, setSearchText to the filter, setContent to the labels and placeholder. User
 * actions go back out only as signals: a user edit becomes searchTextEdited, and a click, Space,
 * Return or Enter on a row becomes appToggled with that row's bundle identity; the picker never
 * changes the chosen set itself.
 */
#include "Views/Kit/AppPicker.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "ViewModels/SettingsTabs/InstalledAppListModel.h"
#include "Views/Kit/AppPickerDelegate.h"
#include "Views/Kit/RoundedPanel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

namespace qm {

AppPicker::AppPicker(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
    , m_apps(new InstalledAppListModel(this))
    , m_filter(new InstalledAppFilterModel(this))
    , m_delegate(new AppPickerDelegate(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);

    auto *captionRow = new QHBoxLayout;
    captionRow->setContentsMargins(0, 0, 0, 0);
    m_caption = plainLabel({}, SystemFont::font(12), Color::qmTextSecondary(), "caption");
    m_count = plainLabel({}, SystemFont::font(12), Color::qmAccent(), "count");
    // Stays hidden until setContent brings a count.
    m_count->hide();
    captionRow->addWidget(m_caption);
    captionRow->addStretch();
    captionRow->addWidget(m_count);
    m_layout->addLayout(captionRow);

    auto *searchRow = new RoundedPanel(Color::qmGlass(), 8);
    auto *searchLayout = new QHBoxLayout(searchRow);
    searchLayout->setContentsMargins(8, 8, 8, 8);
    searchLayout->setSpacing(8);
    auto *glass = new QLabel;
    glass->setPixmap(
        SystemSymbol::pixmap(QStringLiteral("magnifyingglass"), 14, Color::qmTextMuted(), devicePixelRatioF()));
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setFrame(false);
    m_search->setFont(SystemFont::font(13));
    QPalette fieldPalette = m_search->palette();
    // A transparent base lets the rounded glass panel show through the frameless field.
    fieldPalette.setColor(QPalette::Base, Qt::transparent);
    fieldPalette.setColor(QPalette::Text, Qt::white);
    fieldPalette.setColor(QPalette::PlaceholderText, Color::qmTextMuted());
    m_search->setPalette(fieldPalette);
    searchLayout->addWidget(glass);
    searchLayout->addWidget(m_search, 1);
    // The ring goes round the whole row, the magnifying glass with it.
    searchRow->showFocusRingOf(m_search);
    m_layout->addWidget(searchRow);

    auto *listPanel = new RoundedPanel(Color::withOpacity(Color::qmGlass(), 0.5), 8);
    auto *listLayout = new QVBoxLayout(listPanel);
    listLayout->setContentsMargins(4, 4, 4, 4);
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("apps"));
    m_list->setFrameShape(QFrame::NoFrame);
    // Every row has the delegate's fixed height, so the view need not measure rows one by one.
    m_list->setUniformItemSizes(true);
    // The chosen state lives in the model's check state and is drawn by the delegate, so the view
    // keeps no selection; only its current index matters, for the keyboard.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setMouseTracking(false);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    QPalette listPalette = m_list->palette();
    listPalette.setColor(QPalette::Base, Qt::transparent);
    m_list->setPalette(listPalette);
    m_list->setItemDelegate(m_delegate);
    // The view sees filter indexes, not source ones; toggle reads the bundle identity role through
    // them.
    m_filter->setSourceModel(m_apps);
    m_list->setModel(m_filter);
    // Lets eventFilter catch the list's key presses for toggling from the keyboard.
    m_list->installEventFilter(this);
    listLayout->addWidget(m_list);
    m_layout->addWidget(listPanel, 1);

    // textEdited fires only on the user's edits, so the setText in setSearchText does not echo
    // back to the owner as an edit.
    connect(m_search, &QLineEdit::textEdited, this, &AppPicker::searchTextEdited);
    connect(m_list, &QListView::clicked, this, &AppPicker::toggle);
}

void AppPicker::setSpacing(int spacing)
{
    m_layout->setSpacing(spacing);
}

void AppPicker::setApps(const QList<InstalledApp> &apps)
{
    m_apps->setApps(apps);
}

void AppPicker::setChosen(const QSet<QString> &bundleIds)
{
    m_apps->setChosen(bundleIds);
}

void AppPicker::setSearchText(const QString &text)
{
    // Setting the same text again would reset the field's cursor while the user types, so it is
    // skipped when the owner hands back what the field already shows.
    if (m_search->text() != text)
        m_search->setText(text);
    m_filter->setSearchText(text);
}

void AppPicker::setContent(const AppPickerContent &content)
{
    m_caption->setText(content.caption);
    // Without a count the label gets empty text and is hidden.
    m_count->setText(content.count.value_or(QString()));
    m_count->setVisible(content.count.has_value());
    if (m_search->placeholderText() != content.searchPlaceholder)
        m_search->setPlaceholderText(content.searchPlaceholder);
    m_list->setAccessibleName(content.caption);
}

void AppPicker::toggle(const QModelIndex &index)
{
    // A click on empty space, or a key press with no current row, gives an invalid index and emits
    // nothing.
    if (index.isValid())
        emit appToggled(index.data(InstalledAppListModel::BundleIdRole).toString());
}

bool AppPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // These three keys toggle the current row and are consumed, so the list never handles them
        // itself; every other key passes on, arrow navigation included.
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            toggle(m_list->currentIndex());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qm
