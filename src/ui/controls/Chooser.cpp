/*
 * Runs a tick list whose state is the list m_choosed, the set of its serialised keys and the flag
 * m_choosedAny. The constructor fills them, viewDidLoad() turns the options into an ordered list
 * of section names, and the table callbacks consult that list to know which kind of row they
 * serve. A tap changes the choice in didSelectRowAtIndexPath(); a single choice is reported at
 * once through doneAction(), while a multiple one waits for the Done button, which refreshUI()
 * enables or disables. Options that decide sections and buttons must be set before the view loads.
 */
#include "ui/controls/Chooser.h"

#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/EventClock.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TableView.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/theme/ThemeKeys.h"

#include <QDataStream>
#include <QIODevice>
#include <QImage>
#include <QVariantMap>
#include <optional>

const QString Chooser::rAny = QStringLiteral("rAny");
const QString Chooser::rItems = QStringLiteral("rItems");
const QString Chooser::rNotSpecified = QStringLiteral("rNotSpecified");

// An item that lacks the key reads as 0, so it matches when the value sought is 0.
QVariantList Chooser::itemsWithValue(const QVariantList &items, const QString &key, qint64 value)
{
    QVariantList matching;
    for (const QVariant &item : items)
        if (item.toMap().value(key).toLongLong() == value)
            matching.append(item);
    return matching;
}

namespace {
constexpr int reloadAfterMs = 300;
}

Chooser::Chooser(const QVariantList &items, const QString &displayKey, const QString &iconKey,
                 const QVariantList &choosedItems, const QVariant &notSpecifiedItem, bool anyChoosed,
                 bool popoverStyle, QObject *parent)
    : FVBaseTableViewController(popoverStyle ? platform::TableView::Style::Plain : platform::TableView::Style::Grouped,
                                parent),
      m_items(items), m_displayKey(displayKey), m_iconKey(iconKey), m_notSpecifiedItem(notSpecifiedItem)
{
    // The initial items go through choose(), which drops duplicates. The not-specified item may be
    // among them, and it then overrides anyChoosed, as the two must not both be ticked.
    setShouldComputePreferredContentSize(true);
    for (const QVariant &item : choosedItems)
        choose(item);
    m_choosedAny = anyChoosed && !notSpecifiedChoosed();
}

// Passes an invalid QVariant as the not-specified item, which means that the list gets no such
// section.
Chooser::Chooser(const QVariantList &items, const QString &displayKey, const QString &iconKey,
                 const QVariantList &choosedItems, bool anyChoosed, Completion completion, bool popoverStyle,
                 QObject *parent)
    : Chooser(items, displayKey, iconKey, choosedItems, QVariant(), anyChoosed, popoverStyle, parent)
{
    m_completion = std::move(completion);
}

Chooser::Chooser(const QVariantList &items, const QString &displayKey, const QString &iconKey,
                 const QVariantList &choosedItems, const QVariant &notSpecifiedItem, bool anyChoosed,
                 ChooserDelegate *delegate, const QVariant &tag, bool popoverStyle, QObject *parent)
    : Chooser(items, displayKey, iconKey, choosedItems, notSpecifiedItem, anyChoosed, popoverStyle, parent)
{
    // The delegate is held as a plain pointer, so it must outlive the chooser or be reset with
    // setDelegate().
    m_delegate = delegate;
    m_tag = tag;
}

// Equal items give equal keys: the serialised value, type included.
QByteArray Chooser::keyOf(const QVariant &item)
{
    QByteArray key;
    QDataStream stream(&key, QIODevice::WriteOnly);
    stream << item;
    return key;
}

// The list keeps the order of choosing for the report and the key set answers isChosen(); both
// must change together, here and in unchoose() and clearChoice().
void Chooser::choose(const QVariant &item)
{
    if (m_choosedKeys.contains(keyOf(item)))
        return;
    m_choosedKeys.insert(keyOf(item));
    m_choosed.append(item);
}

void Chooser::unchoose(const QVariant &item)
{
    if (!m_choosedKeys.remove(keyOf(item)))
        return;
    m_choosed.removeAll(item);
}

void Chooser::clearChoice()
{
    m_choosed.clear();
    m_choosedKeys.clear();
}

bool Chooser::notSpecifiedChoosed() const
{
    return m_notSpecifiedItem.isValid() && isChosen(m_notSpecifiedItem);
}

QString Chooser::textOf(const QVariant &item) const
{
    if (m_displayKey.isEmpty())
        return item.toString();
    return item.toMap().value(m_displayKey).toString();
}

// The mere presence of a value under the key disables the item, whatever the value is: an entry
// holding false disables it too.
bool Chooser::isDisabled(const QVariant &item) const
{
    return !m_disabledKey.isEmpty() && item.toMap().value(m_disabledKey).isValid();
}

void Chooser::viewDidLoad()
{
    FVBaseTableViewController::viewDidLoad();
    if (m_showCancel) {
        navigationItem()->setLeftBarButtonItem(new platform::BarButtonItem(
            platform::BarButtonItem::SystemItem::Cancel, [this](platform::BarButtonItem *) { dismiss(); }, this));
    }
    if (m_multiselection) {
        m_doneButton = new platform::BarButtonItem(platform::BarButtonItem::SystemItem::Done,
                                                   [this](platform::BarButtonItem *) { doneAction(); }, this);
        navigationItem()->setRightBarButtonItem(m_doneButton);
    }
    // Has to follow the creation of the Done button, because refreshUI() returns early without
    // one.
    refreshUI();
    // The order added here is the order on screen, and sections without content are left out. With
    // Any, items and a not-specified item the indexes are 0, 1 and 2; without Any the items move
    // to 0. Row code therefore compares section names, not numbers.
    m_sections.clear();
    if (m_canSelectAny)
        m_sections << rAny;
    if (!m_items.isEmpty())
        m_sections << rItems;
    if (m_notSpecifiedItem.isValid())
        m_sections << rNotSpecified;
    tableView()->setDataSource(this);
    tableView()->setDelegate(this);
    applicationThemeDidChange();
}

// Takes the first ticked row in list order, not the item chosen first. With an Any section in
// front and rows 4 and 2 ticked in that order, the result is section 1, row 2. When Any is the
// choice there is no path, so viewWillAppear() does not scroll.
platform::IndexPath Chooser::indexPathOfCurrentChoice() const
{
    if (m_choosedAny)
        return {};
    if (notSpecifiedChoosed()) {
        const int section = static_cast<int>(m_sections.indexOf(rNotSpecified));
        return section < 0 ? platform::IndexPath() : platform::IndexPath(section, 0);
    }
    const int section = static_cast<int>(m_sections.indexOf(rItems));
    if (section < 0 || m_choosed.isEmpty())
        return {};
    for (int row = 0; row < m_items.size(); ++row)
        if (isChosen(m_items.at(row)))
            return platform::IndexPath(section, row);
    return {};
}

void Chooser::viewWillAppear(bool animated)
{
    FVBaseTableViewController::viewWillAppear(animated);
    if (platform::NavigationController *navigation = navigationController()) {
        navigation->setNavigationBarHidden(false, animated);
        navigation->setToolbarHidden(true, animated);
    }
    const platform::IndexPath current = indexPathOfCurrentChoice();
    if (current.isValid())
        tableView()->scrollToRowAtIndexPath(current, platform::TableView::ScrollPosition::Middle, false);
}

int Chooser::numberOfRowsInSection(platform::TableView *, int section)
{
    return m_sections.value(section) == rItems ? static_cast<int>(m_items.size()) : 1;
}

platform::Image Chooser::iconRoom()
{
    // Set to a null image before the search, so that a list without usable icons is also searched
    // only once. Later calls return the stored result.
    if (!m_iconRoom) {
        m_iconRoom = platform::Image();
        for (const QVariant &item : std::as_const(m_items)) {
            const QString icon = m_iconKey.isEmpty() ? QString() : item.toMap().value(m_iconKey).toString();
            const platform::Image found = icon.isEmpty() ? platform::Image() : platform::Image::named(icon);
            if (found.isNull())
                continue;
            // The blank copies the pixel size and the scale of the first icon found, so it takes
            // up the same room in the layout as that icon.
            QImage blank(found.image().size(), QImage::Format_ARGB32_Premultiplied);
            blank.fill(Qt::transparent);
            m_iconRoom = platform::Image(std::move(blank), found.scale());
            break;
        }
    }
    return *m_iconRoom;
}

platform::TableViewCell *Chooser::cellForRowAtIndexPath(platform::TableView *tableView,
                                                        const platform::IndexPath &indexPath)
{
    auto &themes = FVThemeManager::sharedManager();
    const QString theme = applicationTheme();
    const QString identifier = themes.identifierForKey(ThemeKey::CellIdentifier, theme);
    platform::TableViewCell *cell = tableView->dequeueReusableCell(identifier);
    // Font and background are set only on a new cell, so reuse relies on the identifier to tell
    // themes apart. What differs between rows is set again below for each use.
    if (!cell) {
        cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Default, identifier, theme);
        cell->textLabel()->setFont(NamedFonts::tableViewTitleFont());
        cell->setBackgroundColor(themes.colorForKey(ThemeKey::TableViewCellBackgroundColor, theme));
    }
    const QColor titleColor = themes.colorForKey(ThemeKey::MainTitleColor, theme);
    const QString section = m_sections.value(indexPath.section());
    // A reused cell may come from a row with an icon or from a disabled row, so image, selection
    // style and title colour go back to their defaults first.
    cell->imageView()->setImage(platform::Image());
    cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::Default);
    cell->textLabel()->setTextColor(titleColor);
    bool checked = false;
    if (section == rAny) {
        cell->textLabel()->setText(platform::localized(m_noneInsteadOfAny ? QStringLiteral("None") : QStringLiteral("Any")));
        checked = m_choosedAny;
    } else if (section == rNotSpecified) {
        cell->textLabel()->setText(textOf(m_notSpecifiedItem));
        checked = notSpecifiedChoosed();
    } else {
        const QVariant item = m_items.value(indexPath.row());
        cell->textLabel()->setText(textOf(item));
        const QString icon = m_iconKey.isEmpty() ? QString() : item.toMap().value(m_iconKey).toString();
        platform::Image image = icon.isEmpty() ? platform::Image() : platform::Image::named(icon);
        // A row whose icon is missing keeps the icons' room, so the names stand in one column.
        if (image.isNull())
            image = iconRoom();
        // Only a template image takes on a tint colour. An explicit icon tint wins over the title
        // colour, and with neither the icon keeps its own colours.
        if (m_iconTintColor.isValid() || m_tintsIcons)
            image = image.withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate);
        cell->imageView()->setImage(image);
        if (m_iconTintColor.isValid())
            cell->imageView()->setTintColor(std::optional<QColor>(m_iconTintColor));
        else
            cell->imageView()->setTintColor(m_tintsIcons ? std::optional<QColor>(titleColor) : std::nullopt);
        // Returns before the tick is worked out, so a disabled item shows no check mark even if it
        // is among the chosen ones.
        if (isDisabled(item)) {
            cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
            cell->textLabel()->setTextColor(themes.colorForKey(ThemeKey::TableViewDisabledTitleColor, theme));
            cell->setAccessoryType(platform::TableViewCell::AccessoryType::None);
            return cell;
        }
        checked = isChosen(item);
    }
    cell->setAccessoryType(checked ? platform::TableViewCell::AccessoryType::Checkmark
                                   : platform::TableViewCell::AccessoryType::None);
    return cell;
}

void Chooser::didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    const QString section = m_sections.value(indexPath.section());
    if (section == rItems && isDisabled(m_items.value(indexPath.row())))
        return;
    if (section == rAny) {
        clearChoice();
    } else if (section == rItems) {
        const QVariant item = m_items.value(indexPath.row());
        // An ordinary item and the not-specified item exclude each other, so ticking or unticking
        // an item first drops the latter.
        if (m_notSpecifiedItem.isValid())
            unchoose(m_notSpecifiedItem);
        // With A and B chosen in a multiple choice, tapping B leaves A. In a single choice of A,
        // tapping B replaces it, while tapping A again keeps it and reports it once more.
        if (!isChosen(item)) {
            if (!m_multiselection)
                clearChoice();
            choose(item);
        } else if (m_multiselection) {
            unchoose(item);
        }
    } else if (section == rNotSpecified) {
        if (notSpecifiedChoosed()) {
            unchoose(m_notSpecifiedItem);
        } else {
            clearChoice();
            choose(m_notSpecifiedItem);
        }
    }
    // In a multiple choice, Any follows from the rest: unticking the last item turns it on if its
    // row exists, and ticking an item turns it off.
    m_choosedAny = m_multiselection && m_canSelectAny && m_choosed.isEmpty() && !notSpecifiedChoosed();

    if (!m_multiselection) {
        doneAction();
        return;
    }
    refreshUI();
    tableView->deselectRowAtIndexPath(indexPath, true);
    // The highlight fades before the check marks change.
    QPointer<platform::TableView> table(tableView);
    // The table is watched by a guarded pointer because it may be gone when the delay ends.
    platform::EventClock::singleShot(reloadAfterMs, this, [table] {
        if (table)
            table->reloadData();
    });
}

// The button exists only for a multiple choice and after the view has loaded; before that the call
// has no effect. An empty choice enables it only if Any is on or selecting nothing is allowed.
void Chooser::refreshUI()
{
    if (!m_doneButton)
        return;
    m_doneButton->setEnabled((m_canSelectAny && m_choosedAny) || !m_choosed.isEmpty() || m_allowSelectNothing
                             || notSpecifiedChoosed());
}

void Chooser::doneAction()
{
    // The delegate or the completion may change the choice or delete the chooser. Both therefore
    // get copies, and the guarded pointer is tested before each further use of a member. The
    // delegate is called first, then the completion, and the screen closes last.
    const QVariantList result = m_choosed;
    const bool any = m_choosedAny;
    QPointer<Chooser> self(this);
    if (m_delegate)
        m_delegate->chooser(this, result, any, m_tag);
    if (self && m_completion)
        m_completion(result, any);
    if (self && m_autoDismiss)
        dismiss();
}

void Chooser::dismiss()
{
    platform::ViewController::dismiss(true);
}
