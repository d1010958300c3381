// Why the collection screen shows fewer titles than the collection holds: the notice banner,
// the info panel behind the list, and their close and reset actions.
#include "collection-ui/FVCollectionViewController.h"

#include "collection-ui/CollectionAddPanel.h"
#include "collection-ui/CollectionMenu.h"
#include "collection-ui/CollectionNavigationBar.h"
#include "collection-ui/CollectionStateModificators.h"

#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "settings/CollectionViewType.h"
#include "settings/ListViewSettings.h"
#include "ui/services/LockForEditing.h"
#include "ui/controls/InfoView.h"
#include "ui/controls/NoticeView.h"

#include <QPointer>
#include <cmath>

void FVCollectionViewController::loadStateViews(platform::View *view)
{
    m_noticeView = new NoticeView(view);
    // Stays hidden until updateCollectionStateViews decides that there is something to tell.
    m_noticeView->setHidden(true);
    m_noticeView->closeButton()->addAction(platform::Control::TouchUpInside, [this](platform::Control *) {
        disableFilteredCollectionNotice();
    });
}

void FVCollectionViewController::layoutStateViews()
{
    const QRectF area = view()->bounds();
    // The info panel was sized before the screen had a size; its content follows it from here.
    m_infoView->contentView()->setFrame(m_infoView->bounds());
    // The banner sits on the bottom edge over the full width: with a view 800 high and a notice of
    // 40 it starts at 760. It is then brought to the front so that its siblings don't cover it.
    const double height = m_noticeView->calculatedNoticeViewHeight();
    m_noticeView->setFrame(QRectF(area.left(), area.bottom() - height, area.width(), height));
    view()->bringSubviewToFront(m_noticeView);
}

void FVCollectionViewController::updateCollectionStateViews()
{
    if (!isViewLoaded())
        return;
    const CollectionState state = CollectionState::current();
    const auto [modificators, display] = state.decision();

    // Two things keep the banner away: the titles flow, and the stored setting that the close
    // button writes. They affect only the banner; the info panel further down still appears.
    const bool closed = currentCollectionViewType() == CollectionViewType::titlesFlow
                        || platform::SettingsStore::standard().value(filteredCollectionNoticeDisabledKey).toBool();
    if (display != CollectionStateDisplay::showNotice || closed) {
        m_noticeView->setHidden(true);
        m_sectionIndexViewBottomConstraint = 0;
    } else {
        m_noticeView->setNoticeTextWithText(state.noticeText(modificators));
        m_noticeView->setHidden(false);
        m_noticeView->closeButton()->setHidden(false);
        layoutStateViews();
        m_addPanel->layout();
        m_menu->keepMenuOverScreen();
        // Uses the height of the label, not of the whole banner, which is what the bottom inset
        // counts.
        m_sectionIndexViewBottomConstraint = m_noticeView->calculatedNoticeLabelHeight();
    }
    // Runs whether the banner is shown or hidden, and only after its visibility is set, because
    // the bottom inset ignores a hidden notice.
    updateCurrentMovieControllerMainViewInset();
    m_addPanel->updateAddToCollectionViewOrigin();
    m_bar->layoutSectionIndexView();

    // For any other decision the list itself is shown, and the info panel is not filled in.
    if (display != CollectionStateDisplay::showInfo) {
        setCurrentControllerVisible(true);
        return;
    }
    m_infoView->noticeLabel()->setText(state.infoText(modificators));
    m_infoView->actionButton()->setTitle(platform::localized(QStringLiteral("Reset")));
    // With no modificators in force there is nothing to reset, so the button is hidden.
    m_infoView->actionButton()->setHidden(!modificators);
    // This method runs many times on the same button. Without removing the earlier action, each
    // run would add another and one tap would reset several times.
    m_infoView->actionButton()->removeAllActions();
    m_infoView->actionButton()->addAction(platform::Control::TouchUpInside,
                                          [this](platform::Control *) { resetButtonClicked(); });
    m_infoView->setHidden(false);
    m_infoView->setNeedsLayout();
    setCurrentControllerVisible(false);
}

void FVCollectionViewController::disableFilteredCollectionNotice()
{
    // The setting is stored first, because the update that follows reads it to hide the banner.
    platform::SettingsStore::standard().setValue(filteredCollectionNoticeDisabledKey, true);
    updateCollectionStateViews();
}

void FVCollectionViewController::resetButtonClicked()
{
    QPointer<FVCollectionViewController> self(this);
    // Any answer other than Cancelled goes through. The search, groups, filters and selected
    // filter are cleared before the reload, so the list is rebuilt once from the full collection.
    const LockForEditing::PincodeCheckCallback reset = [self](int answer) {
        if (!self || answer == LockForEditing::Cancelled)
            return;
        VOVovazuduZeridav &database = VOVovazuduZeridav::sharedManager();
        database.collectionList().setSearchString(std::nullopt);
        database.collectionList().setCollectionContentGroups(std::nullopt);
        database.collectionList().setCollectionContentFilters(std::nullopt);
        ListViewSettings::shared().setSelectedFilterUUID(QString());
        self->reloadCurrentControllerData();
    };
    const double delay = platform::Device::isPad() ? 0 : 0.6;
    // With parental control off no passcode is asked: the reset runs at once with NotNeeded, which
    // passes its cancel test, and the delay goes unused.
    if (VOVovazuduZeridav::sharedManager().parental().parentalDeactivated()) {
        reset(LockForEditing::NotNeeded);
        return;
    }
    // The passcode only lets the reset through: parental control stays on, as the reset leaves it.
    LockForEditing::showParentalPincodeCheckerFrom(this, view()->bounds(), view(), reset, delay, false);
}
