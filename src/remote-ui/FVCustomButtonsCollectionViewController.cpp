/*
 * Shows a list of button descriptions as a grid grouped by name and passes presses to the shared
 * KeySender. setCustomButtons() sorts the raw list into section names and a map of entries, then
 * reload() makes the collection view ask for counts, cells and headers from those two. The raw
 * list is kept beside them because a button's tag comes from its position there, not in its
 * section. That tag is what the key sender receives on press and release.
 */
#include "remote-ui/FVCustomButtonsCollectionViewController.h"

#include "platform/views/Button.h"
#include "platform/views/CollectionView.h"
#include "platform/views/CollectionViewFlowLayout.h"
#include "platform/views/Label.h"
#include "remote-control/KeySender.h"
#include "remote-ui/RemoteThemeKeys.h"
#include "ui/cells/FVCustomButtonsReusableView.h"
#include "ui/cells/FVCutomButtonsCollectionViewCell.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

namespace {

// An entry must carry all three keys to be shown; setCustomButtons() skips it otherwise.
const QString groupKey = QStringLiteral("Group");
const QString labelKey = QStringLiteral("Label");
const QString nameKey = QStringLiteral("Name");

} // namespace

FVCustomButtonsCollectionViewController::FVCustomButtonsCollectionViewController(QObject *parent)
    : FVBaseViewController(parent)
{
}

void FVCustomButtonsCollectionViewController::loadView()
{
    auto *layout = new platform::CollectionViewFlowLayout;
    layout->setItemSize(QSizeF(96, 44));
    layout->setMinimumInteritemSpacing(8);
    layout->setMinimumLineSpacing(8);
    layout->setSectionInset(QMarginsF(12, 4, 12, 12));
    layout->setHeaderReferenceSize(QSizeF(0, 32));
    auto *collection = new platform::CollectionView(layout);
    const FVThemeManager &theme = FVThemeManager::sharedManager();
    // The identifiers registered here must be the ones the data source methods dequeue with. The
    // header's is looked up for the white theme in both places, so it stays the same whatever
    // theme the screen has.
    collection->registerCell(theme.identifierForKey(ThemeKey::CellIdentifier),
                             [] { return new FVCutomButtonsCollectionViewCell; });
    collection->registerSupplementaryView(platform::CollectionViewFlowLayout::elementKindSectionHeader(),
                                          theme.identifierForKey(ThemeKey::ReusableViewIdentifier, FVThemeManager::whiteTheme),
                                          [] { return new FVCustomButtonsReusableView; });
    collection->setDataSource(this);
    setCollectionView(collection);
    setView(collection);
}

void FVCustomButtonsCollectionViewController::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::customButtons);
}

void FVCustomButtonsCollectionViewController::setCustomButtons(const QVariantList &buttons)
{
    // The same list again keeps the groups as they are.
    if (m_hasList && buttons.constData() == m_customButtons.constData())
        return;
    // Tells a list that was set empty from one never set. An empty list may share its null data
    // pointer with the untouched member, and the test above would then skip the first call.
    m_hasList = true;
    // The copy shares the caller's buffer, which is what lets the pointer test recognise the same
    // list. An equal list built separately has another buffer and causes a rebuild.
    m_customButtons = buttons;
    m_sections.clear();
    m_buttons.clear();
    for (const QVariant &value : buttons) {
        const QVariantMap entry = value.toMap();
        if (!entry.contains(groupKey) || !entry.contains(labelKey) || !entry.contains(nameKey))
            continue;
        const QString group = entry.value(groupKey).toString();
        // The names are kept in the order they first appear, since the map alone would sort them.
        // Entries of groups B, A, B give the sections B and A, with two buttons under B.
        if (!m_sections.contains(group)) {
            m_sections.append(group);
            m_buttons.insert(group, {});
        }
        // The whole entry is stored, as tagForEntry() later finds it in the full list by comparing
        // its contents.
        m_buttons[group].append(entry);
    }
    reload();
}

int FVCustomButtonsCollectionViewController::tagForEntry(const QVariantMap &entry) const
{
    // The entry at index 4 gets 100004. Identical entries share the tag of the first one, because
    // indexOf() stops there, and an entry that is not in the list yields the base minus one.
    return KeySender::customButtonTagBase + int(m_customButtons.indexOf(entry));
}

void FVCustomButtonsCollectionViewController::reload()
{
    // The list may be set before the view is loaded; there is no grid to refresh then.
    if (collectionView())
        collectionView()->reloadData();
}

int FVCustomButtonsCollectionViewController::numberOfSections(platform::CollectionView *)
{
    return int(m_sections.size());
}

int FVCustomButtonsCollectionViewController::numberOfItemsInSection(platform::CollectionView *, int section)
{
    return int(buttonsInSection(section).size());
}

platform::CollectionViewCell *FVCustomButtonsCollectionViewController::cellForItemAtIndexPath(
    platform::CollectionView *collectionView, const platform::IndexPath &indexPath)
{
    auto *cell = static_cast<FVCutomButtonsCollectionViewCell *>(collectionView->dequeueReusableCell(
        FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier), indexPath));
    // An item out of range gives an empty map here instead of a failed access.
    const QVariantMap entry = buttonsInSection(indexPath.section()).value(indexPath.item()).toMap();
    platform::Button *button = cell->button();
    button->setTitle(entry.value(labelKey).toString());
    // A reused cell still has the actions of its earlier use, and without this one press would
    // send its key several times.
    button->removeAllActions();
    button->addAction(platform::Control::TouchDown,
                      [](platform::Control *control) { KeySender::sharedSender().keyPressed(control->tag()); });
    // All three ways a touch can end release the key, so a finger that slides off the button does
    // not leave it pressed. The tag is read from the control at that moment, so the handlers need
    // no captured entry.
    button->addAction(platform::Control::TouchUpInside | platform::Control::TouchUpOutside | platform::Control::TouchCancel,
                      [](platform::Control *control) { KeySender::sharedSender().keyReleased(control->tag()); });
    const int tag = tagForEntry(entry);
    button->setTag(tag);
    // Evaluated only when the cell is filled, so a later change in what is enabled shows after the
    // next reload().
    button->setEnabled(KeySender::isKeyEnabled(tag));
    return cell;
}

platform::ReusableView *FVCustomButtonsCollectionViewController::viewForSupplementaryElementOfKind(
    platform::CollectionView *collectionView, const QString &kind, const platform::IndexPath &indexPath)
{
    const FVThemeManager &theme = FVThemeManager::sharedManager();
    auto *header = static_cast<FVCustomButtonsReusableView *>(collectionView->dequeueReusableSupplementaryView(
        kind, theme.identifierForKey(ThemeKey::ReusableViewIdentifier, FVThemeManager::whiteTheme), indexPath));
    header->titleLabel()->setTintColor(screenThemeColor(RemoteThemeKey::TextColor));
    header->titleLabel()->setTextColor(screenThemeColor(RemoteThemeKey::TextColor));
    header->titleLabel()->setText(m_sections.value(indexPath.section()));
    return header;
}
