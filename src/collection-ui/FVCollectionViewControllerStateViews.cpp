// Why the collection screen shows fewer titles than the collection holds: the notice banner,
// the info panel behind the list, and their close and reset actions.
#include "collection-ui/CollectionStateModificators.h"
#include "collection-ui/FVCollectionViewController.h"

#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "settings-ui/LockForEditing.h"
#include "settings/UserDefaultsManager.h"
#include "ui/InfoView.h"
#include "ui/NoticeView.h"

#include <QPointer>
#include <cmath>

void FVCollectionViewController::updateCollectionStateViews()
{
    if (!isViewLoaded())
        return;
    const CollectionState state = CollectionState::current();
    const auto [modificators, display] = state.decision();

    const bool closed = currentCollectionViewType() == 3
                        || platform::SettingsStore::standard().value(filteredCollectionNoticeDisabledKey).toBool();
    if (display != CollectionStateDisplay::showNotice || closed) {
        m_noticeView->setHidden(true);
        m_sectionIndexViewBottomConstraint = 0;
    } else {
        m_noticeView->setNoticeTextWithText(state.noticeText(modificators));
        m_noticeView->setHidden(false);
        m_noticeView->closeButton()->setHidden(false);
        layoutAddingAndStateViews();
        m_sectionIndexViewBottomConstraint = m_noticeView->calculatedNoticeLabelHeight();
    }
    updateCurrentMovieControllerMainViewInset();
    updateAddToCollectionViewOrigin();
    layoutSectionIndexView();

    if (display != CollectionStateDisplay::showInfo) {
        setCurrentControllerVisible(true);
        return;
    }
    m_infoView->noticeLabel()->setText(state.infoText(modificators));
    m_infoView->actionButton()->setTitle(platform::localized(QStringLiteral("Reset")));
    m_infoView->actionButton()->setHidden(!modificators);
    m_infoView->actionButton()->removeAllActions();
    m_infoView->actionButton()->addAction(platform::Control::TouchUpInside,
                                          [this](platform::Control *) { resetButtonClicked(); });
    m_infoView->setHidden(false);
    m_infoView->setNeedsLayout();
    setCurrentControllerVisible(false);
}

void FVCollectionViewController::disableFilteredCollectionNotice()
{
    platform::SettingsStore::standard().setValue(filteredCollectionNoticeDisabledKey, true);
    updateCollectionStateViews();
}

void FVCollectionViewController::resetButtonClicked()
{
    QPointer<FVCollectionViewController> self(this);
    LockForEditing::showPincodeCheckerIfLockedWithCallback(
        this,
        [self](int answer) {
            if (!self || answer == LockForEditing::Cancelled)
                return;
            VOVovazuduZeridav &database = VOVovazuduZeridav::sharedManager();
            // Parental control stays as it is: only what the user chose to narrow the list goes.
            database.setSearchString(std::nullopt);
            database.setCollectionContentGroups(std::nullopt);
            database.setCollectionContentFilters(std::nullopt);
            UserDefaultsManager::sharedManager().setSelectedFilterUUID(QString());
            self->reloadCurrentControllerData();
        },
        platform::Device::isPad() ? 0 : 0.6);
}
