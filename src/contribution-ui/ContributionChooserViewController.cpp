/*
 * Shows a list of titled rows, keeps the set of chosen ones and reports it to a delegate. A tap
 * changes the chosen list first and then reloads the affected rows, whose check marks are worked
 * out afresh from that list. The report follows at once when there is no Done button, otherwise it
 * waits for Done. The items must be set before the table asks for rows, because the row methods
 * end the program without them.
 */
#include "contribution-ui/ContributionChooserViewController.h"

#include "platform/foundation/Collation.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/IndexPath.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QList>
#include <QMarginsF>
#include <QVariant>
#include <QtGlobal>
#include <algorithm>

const QString ContributionChooserViewController::segueIdentifier =
    QStringLiteral("ContributionChooserViewControllerSegueIdentifier");
const QString ContributionChooserViewController::storyboardIdentifier =
    QStringLiteral("ContributionChooserViewControllerStoryboardIdentifier");

ContributionChooserViewController::ContributionChooserViewController(QObject *parent)
    : FVBaseTableViewController(platform::TableView::Style::Plain, parent)
{
}

ContributionChooserViewController::~ContributionChooserViewController() = default;

ContributionChooserViewControllerDelegate *ContributionChooserViewController::delegate() const
{
    // The weak pointer has gone null although the delegate was a QObject, so the object is
    // destroyed and the raw pointer must not be used. A delegate that is no QObject cannot be
    // watched like this and has to outlive the chooser or be reset.
    if (m_delegateIsObject && !m_delegateObject)
        return nullptr;
    return m_delegate;
}

void ContributionChooserViewController::setDelegate(ContributionChooserViewControllerDelegate *delegate)
{
    m_delegate = delegate;
    // The delegate interface does not derive from QObject, so only a run-time cast can tell
    // whether the object behind it does. A null delegate gives a null cast and a false flag, and
    // delegate() then returns null.
    m_delegateObject = dynamic_cast<QObject *>(delegate);
    m_delegateIsObject = bool(m_delegateObject);
}

void ContributionChooserViewController::viewDidLoad()
{
    FVBaseTableViewController::viewDidLoad();
    // The flag is read only once for the button, so it has to be set before the view loads.
    if (m_showDoneButton) {
        m_doneButton = new platform::BarButtonItem(platform::localized(QStringLiteral("Done")), platform::BarButtonItem::Style::Done,
                                                   [this](platform::BarButtonItem *) { doneButtonDidPress(); }, this);
        navigationItem()->setRightBarButtonItems({m_doneButton});
    }
    applicationThemeDidChange();
}

void ContributionChooserViewController::viewDidAppear(bool animated)
{
    FVBaseTableViewController::viewDidAppear(animated);
    // The inset is applied on each appearance; a value set while the list is showing waits for the
    // next one.
    tableView()->setContentInset(QMarginsF(0, 0, 0, m_bottomInset));
}

const ContributionSelectRowModels &ContributionChooserViewController::requireItems() const
{
    // Items never set are a programming error and stop the program, whereas an empty list is valid
    // and shows no rows.
    if (!m_items)
        qFatal("ContributionChooserViewController: items are not set");
    return *m_items;
}

bool ContributionChooserViewController::isChosen(const ContributionSelectRowModelPtr &row) const
{
    // Compares titles, not pointers, so chosen models may be other objects than the listed ones.
    // Two rows with one title are checked together, and null entries among the chosen are skipped.
    return std::any_of(m_choosedItems.cbegin(), m_choosedItems.cend(),
                       [&row](const ContributionSelectRowModelPtr &chosen) { return chosen && chosen->title() == row->title(); });
}

int ContributionChooserViewController::numberOfRowsInSection(platform::TableView *, int)
{
    return int(requireItems().size());
}

platform::TableViewCell *ContributionChooserViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                                  const platform::IndexPath &indexPath)
{
    const ContributionSelectRowModels &items = requireItems();
    if (indexPath.row() < 0 || indexPath.row() >= items.size())
        qFatal("ContributionChooserViewController: row %d outside %d items", indexPath.row(), int(items.size()));
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    const QString identifier = themes.identifierForKey(ThemeKey::CellIdentifier);
    auto *cell = qobject_cast<FVBaseTableViewCell *>(tableView->dequeueReusableCell(identifier));
    if (!cell) {
        // Font and colours are set only on a new cell, and a reused one keeps what it was built
        // with. That is why the identifier is asked of the theme manager each time.
        cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Value1, identifier);
        cell->setBackgroundColor(themes.colorForKey(ThemeKey::TableViewCellBackgroundColor));
        cell->textLabel()->setFont(NamedFonts::tableViewTitleFont());
        cell->textLabel()->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor));
    }
    const ContributionSelectRowModelPtr &row = items.at(indexPath.row());
    cell->textLabel()->setText(row->title());
    // A reused cell must not keep the icon of the row it showed before.
    const std::optional<QString> icon = row->iconName();
    cell->imageView()->setImage(m_showIcons && icon ? platform::Image::named(*icon) : platform::Image());
    cell->setAccessoryType(isChosen(row) ? platform::TableViewCell::AccessoryType::Checkmark
                                         : platform::TableViewCell::AccessoryType::None);
    return cell;
}

void ContributionChooserViewController::didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    const ContributionSelectRowModels &items = requireItems();
    if (indexPath.row() < 0 || indexPath.row() >= items.size())
        qFatal("ContributionChooserViewController: row %d outside %d items", indexPath.row(), int(items.size()));
    // Copies the shared pointer, so the model stays alive on its own while the chosen list is
    // changed.
    const ContributionSelectRowModelPtr row = items.at(indexPath.row());
    QList<platform::IndexPath> reload{indexPath};
    const auto chosen = std::find_if(m_choosedItems.begin(), m_choosedItems.end(),
                                     [&row](const ContributionSelectRowModelPtr &item) { return item && item->title() == row->title(); });
    // A chosen row is taken out in either mode, so even a single choice can be undone and leave
    // nothing chosen.
    if (chosen != m_choosedItems.end()) {
        m_choosedItems.erase(chosen);
    } else if (m_multiselection) {
        m_choosedItems.append(row);
    } else {
        // Rows losing their mark are gathered before the list is cleared, since isChosen reads
        // that list. With rows A, B, C and B chosen, a tap on C collects rows 2 and 1 for
        // reloading, empties the list and leaves just C in it.
        if (!m_choosedItems.isEmpty()) {
            for (int index = 0; index < items.size(); ++index)
                if (isChosen(items.at(index)))
                    reload.append(platform::IndexPath(indexPath.section(), index));
            m_choosedItems.clear();
        }
        m_choosedItems.append(row);
    }
    tableView->reloadRowsAtIndexPaths(reload, platform::TableView::RowAnimation::Fade);
    // The selection highlight would cover the check mark.
    tableView->deselectRowAtIndexPath(indexPath, true);
    // Without a Done button each tap is final, including one that unchecks; the receiver may close
    // the chooser from this call, so it comes last.
    if (!m_showDoneButton)
        reportChoice();
}

void ContributionChooserViewController::doneButtonDidPress()
{
    if (m_showDoneButton)
        reportChoice();
}

void ContributionChooserViewController::reportChoice()
{
    // The receiver is looked up at the moment of reporting, so a delegate destroyed since it was
    // set is passed over.
    if (ContributionChooserViewControllerDelegate *receiver = delegate())
        receiver->contributionChooserViewController(this, m_choosedItems);
}

void ContributionChooserViewController::addCustomValue(const QString &text)
{
    // Works on a copy and stores it back when sorted, so the list is replaced in one step.
    ContributionSelectRowModels items = requireItems();
    items.prepend(ContributionRowModel::make(text, text));
    // The sort is stable, so the typed row, put in front, stays ahead of titles that compare
    // equal. Adding "english" to "Dutch", "English" gives "Dutch", "english", "English".
    std::stable_sort(items.begin(), items.end(), [](const ContributionSelectRowModelPtr &a, const ContributionSelectRowModelPtr &b) {
        return platform::Collation::compare(a->title(), b->title(), Qt::CaseInsensitive) < 0;
    });
    m_items = items;
    // A view not yet loaded needs no reload, as its table will read the new list when it first
    // asks for rows. Check marks survive the new order because they go by title.
    if (isViewLoaded())
        tableView()->reloadData();
}

void ContributionChooserViewController::reloadRows(const ContributionSelectRowModels &matchingValuesOf)
{
    const ContributionSelectRowModels &items = requireItems();
    const auto isText = [](const QVariant &value) { return value.typeId() == QMetaType::QString; };
    QList<platform::IndexPath> reload;
    for (int index = 0; index < items.size(); ++index) {
        const QVariant value = items.at(index)->value();
        const bool matches = std::any_of(matchingValuesOf.cbegin(), matchingValuesOf.cend(), [&](const ContributionSelectRowModelPtr &given) {
            const QVariant other = given->value();
            // Texts match by content, while two values that are not texts match whatever they
            // hold. A given "en" reloads the rows valued "en"; a given number reloads each row
            // without a text value.
            if (isText(value) && isText(other))
                return value.toString() == other.toString();
            return !isText(value) && !isText(other);
        });
        if (matches)
            reload.append(platform::IndexPath(0, index));
    }
    // Only the cells are drawn again; the items and the chosen list stay as they are.
    if (!reload.isEmpty() && isViewLoaded())
        tableView()->reloadRowsAtIndexPaths(reload, platform::TableView::RowAnimation::Fade);
}
