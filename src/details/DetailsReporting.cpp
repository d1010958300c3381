// What the details screen sends about the shown title or does with its place in the collection.

#include "details/DetailsReporting.h"

#include "details/DetailsBackgroundWork.h"
#include "details/DetailsFooterCollectionViewCell.h"
#include "details/DetailsLinkedScreens.h"
#include "details/DetailsTexts.h"
#include "details/DetailsTopViewCollectionViewCell.h"
#include "model/DiscItem.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/Button.h"
#include "platform/views/CollectionView.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/Registry.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/ViewController.h"
#include "service/ServiceCommands.h"
#include "ui/services/DetailsCollaborators.h"
#include "ui/services/LockForEditing.h"
#include "settings/ErrorAlert.h"
#include "settings/Toolbox.h"
#include "players-ui/PlayersScreens.h"
#include "sync/FVNetworkManager.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/PopoverWithTextFieldContainerViewController.h"
#include "ui/containers/Storyboard.h"
#include "ui/controls/ProgressView.h"
#include "ui/controls/TextEditor.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QPointer>
#include <utility>

namespace {

// Passed through detailsText() when the alert is made, so the text here is the lookup key and has
// to stay identical to the one the translations use.
const char *lockedMessage = "The data or covers on your collection item is locked. You can not report incorrect data on a locked "
                            "collection item.";

QVariantMap reloadParams()
{
    return {{QStringLiteral("upd-data"), true}, {QStringLiteral("upd-personal"), true}, {QStringLiteral("upd-covers"), true}};
}

void showLockedAlert()
{
    CustomAlertController::makeWithTitle(detailsText(lockedMessage), {})->show();
}

} // namespace

DetailsReporting::DetailsReporting(platform::ViewController *screen, Host host) : m_screen(screen), m_host(std::move(host)) {}

DetailsReporting::~DetailsReporting() = default;

// ---- the freshness check of report and contribute

void DetailsReporting::checkFreshnessThen(platform::View *frozen, std::function<void()> upToDate)
{
    // Runs upToDate on the main thread only when the check succeeds and finds the record current.
    // A failed check ends in an error alert and an outdated record in an offer to update.
    // Accepting that offer does not resume the interrupted action; the user starts it again
    // afterwards.
    const CollectionItemPtr item = m_host.item();
    if (!item)
        return;
    // The view may be null from the start, as when a cell is scrolled away, or be destroyed during
    // the check; the pointer then reads as null and the view is left out.
    QPointer<platform::View> frozenView(frozen);
    if (frozenView)
        frozenView->setUserInteractionEnabled(false);
    ProgressView::showInView(m_screen->view(), detailsText("Preparing..."));
    QPointer<DetailsReporting> guard(this);
    // The record is captured by shared pointer, so it stays alive for the check even if the screen
    // moves to another one.
    DetailsBackgroundWork::enqueue(m_host.queue(), [guard, item, frozenView, upToDate](const DetailsBackgroundWork::Cancelled &cancelled) {
        const platform::Result<bool> outOfDate = item->isOutOfDateWithError();
        if (cancelled())
            return;
        platform::DispatchQueue::main().async([guard, frozenView, outOfDate, upToDate, cancelled] {
            if (!guard || cancelled())
                return;
            // Undone before the outcome is examined, so the error, the update offer and the
            // go-ahead all find the view usable and the progress gone.
            if (frozenView)
                frozenView->setUserInteractionEnabled(true);
            ProgressView::removeFromView(guard->m_screen->view());
            // The error has to be ruled out first, because value() is only meaningful for a result
            // that is ok.
            if (!outOfDate.ok()) {
                ErrorAlert::showInAlertView(outOfDate.error());
                return;
            }
            if (!outOfDate.value()) {
                upToDate();
                return;
            }
            const auto update = [guard](const AlertAction &) {
                if (!guard)
                    return;
                // Asked for again when the button is pressed, as the alert can stay open for a
                // while. A record stored in the catalogue is updated through the network manager;
                // for others the host reloads the screen.
                const CollectionItemPtr shown = guard->m_host.item();
                if (guard->m_host.storedInCatalogue())
                    FVNetworkManager::sharedManager().itemRequests().reloadCollectionItems({shown}, reloadParams());
                else
                    guard->m_host.reload();
            };
            CustomAlertController::makeWithTitle(
                detailsText("You do not have the latest version of this collection item from the service. Would you like to update it?"), {},
                QList<AlertAction>{{detailsText("Cancel"), AlertAction::Style::Cancel, {}}, {detailsText("Update"), AlertAction::Style::Default, update}})
                ->show();
        });
    });
}

// ---- report

bool DetailsReporting::refusedAsLocked()
{
    // Returns true when the caller has to stop. That covers a missing record too, which gets no
    // alert. Open sheets are removed in both remaining cases, before the locked alert or the
    // caller's next step appears.
    const CollectionItemPtr item = m_host.item();
    if (!item)
        return true;
    m_host.removeCurrentSheets();
    if (!item->isDataLocked())
        return false;
    showLockedAlert();
    return true;
}

void DetailsReporting::reportIncorrectData()
{
    if (refusedAsLocked())
        return;
    QPointer<DetailsReporting> guard(this);
    checkFreshnessThen(m_host.footerCell(), [guard] {
        // The guard and the record are tested together: either the screen or its record may have
        // gone during the freshness check.
        const CollectionItemPtr item = guard ? guard->m_host.item() : nullptr;
        if (!item)
            return;
        // Disc titles go straight to the description; the question about inherited language and
        // country data is put for the other kinds only.
        if (item->itemType() == CollectionItemType::DiscTitle) {
            guard->reportIncorrectDataInternal();
            return;
        }
        const auto readMore = [](const AlertAction &) {
            DetailsCollaborators::shared().openExternalURL(DetailsConfiguration::inheritedLanguageDataHelpURL());
        };
        // Tied to the No button, so declining to read more continues the report, while Yes opens
        // the help page and ends this attempt.
        const auto describe = [guard](const AlertAction &) {
            if (guard)
                guard->reportIncorrectDataInternal();
        };
        CustomAlertController::makeWithTitle(
            {},
            detailsText("Language and country specific data may not always be available for all languages and countries, and the data presented "
               "may be inherited from other languages or countries. Would you like to read more about this?"),
            QList<AlertAction>{{detailsText("No"), AlertAction::Style::Cancel, describe}, {detailsText("Yes"), AlertAction::Style::Default, readMore}})
            ->show();
    });
}

void DetailsReporting::reportIncorrectDataInternal()
{
    const CollectionItemPtr item = m_host.item();
    if (!item)
        return;
    // The notice appears for a disc title with any limit other than 0, for instance 10. A setting
    // that was never stored converts to 0 and gives no notice. The description editor opens in
    // either case.
    if (platform::SettingsStore::standard().value(QStringLiteral("SyncPersonsLimit")).toLongLong() != 0
        && item->itemType() == CollectionItemType::DiscTitle)
        CustomAlertController::makeWithTitle(detailsText("Your device is not set to download all actors on the settings page. If you are "
                                                 "reporting in regards to the actor list, please configure the setting to download all "
                                                 "actors."),
                                              {})
            ->show();
    QPointer<DetailsReporting> guard(this);
    // Shared by the tablet and phone editors. Empty text sends nothing, yet the editor closes just
    // the same.
    const auto answer = [guard](const QString &text) {
        if (!guard)
            return;
        if (!text.isEmpty())
            guard->sendReport(text);
        guard->m_host.closeEditor();
    };
    if (Toolbox::isIPad()) {
        // The popover's callback delivers two texts; only the first is the description, so the
        // second is ignored.
        FVBaseNavigationController *navigation = PopoverWithTextFieldContainerViewController::makeForPopoverWithMultiline(
            true, [answer](const QString &text, const QString &) { answer(text); });
        navigation->topViewController()->navigationItem()->setTitle(detailsText("Issue description"));
        // Converted from the button's own coordinates to the content view's, where the popover is
        // placed. It stays an empty rectangle if the footer cell or its button is absent.
        QRectF anchor;
        if (DetailsFooterCollectionViewCell *footer = m_host.footerCell())
            if (platform::Button *button = footer->reportDataButton())
                anchor = button->convertRectTo(button->bounds(), m_host.contentView());
        m_host.presentEditor(navigation, anchor);
        return;
    }
    auto *editor = new TextEditor({}, answer);
    editor->navigationItem()->setTitle(detailsText("Issue description"));
    editor->setIsMultiline(true);
    m_host.presentEditor(editor, {});
}

void DetailsReporting::sendReport(const QString &text)
{
    const CollectionItemPtr item = m_host.item();
    if (!item)
        return;
    // Each kind has its own command and its own name for the id: titleid, id or movieid. Series
    // and movies also name their type, which the disc command does without.
    QString command;
    QVariantMap params{{QStringLiteral("description"), text}};
    switch (item->itemType()) {
    case CollectionItemType::DiscTitle:
        command = QStringLiteral("ReportDiscTitleIncorrectData");
        params.insert(QStringLiteral("titleid"), item->serviceId());
        break;
    case CollectionItemType::TVSeries:
        command = QStringLiteral("ReportTVElementIncorrectData");
        params.insert(QStringLiteral("id"), item->serviceId());
        params.insert(QStringLiteral("type"), QStringLiteral("TVSerie"));
        break;
    case CollectionItemType::Movie:
        command = QStringLiteral("ReportMovieElementIncorrectData");
        params.insert(QStringLiteral("movieid"), item->serviceId());
        params.insert(QStringLiteral("type"), QStringLiteral("Movie"));
        break;
    // Leaves before the progress is shown, so an unsupported kind has nothing to clean up.
    default:
        return;
    }
    // Only series and movies get here with these keys to add: their data depends on country and
    // language, so the report says which variant was on screen.
    if (item->itemType() != CollectionItemType::DiscTitle) {
        params.insert(QStringLiteral("country"), item->serviceCountryCountryName());
        params.insert(QStringLiteral("language"), item->serviceLanguageCode());
    }
    m_host.showProgress(detailsText("Sending..."));
    QPointer<DetailsReporting> guard(this);
    // The answer may arrive on another thread, so the work on the screen is moved to the main one,
    // and the guard is tested there.
    ServiceCommands::reportIncorrectData(command, params, [guard](const QVariant &, const platform::Error &error) {
        platform::DispatchQueue::main().async([guard, error] {
            if (!guard)
                return;
            guard->m_host.hideProgress();
            if (!error.isNull())
                return;
            CustomAlertController::makeWithTitle(detailsText("Thank you!"), detailsText("You will receive an e-mail when the report have been handled."))
                ->show();
        });
    });
}

// ---- contribute

void DetailsReporting::presentContribution(
    const QString &screen, std::function<platform::NavigationController *(platform::ViewController *, const CollectionItemPtr &)> wrap)
{
    // Shared path of both contribution screens: refuse a locked record, check freshness, create
    // the named screen, let wrap give it the record and a navigation controller, then present
    // that. The order matters, since a screen built earlier would be created in vain for a locked
    // or outdated record.
    if (refusedAsLocked())
        return;
    QPointer<DetailsReporting> guard(this);
    checkFreshnessThen(m_host.topCell(), [guard, screen, wrap = std::move(wrap)] {
        if (!guard)
            return;
        const Storyboard storyboard = Storyboard::contribution();
        // Tested before instantiating, so an unregistered screen makes the action do nothing.
        if (!platform::Registry::shared().hasController(screen, storyboard.name()))
            return;
        platform::NavigationController *navigation =
            wrap(storyboard.instantiateViewController<platform::ViewController>(screen), guard->m_host.item());
        // A null result is how wrap reports that the created controller was not of the expected
        // type; nothing is presented then.
        if (!navigation)
            return;
        navigation->setModalPresentationStyle(Toolbox::isIPad() ? platform::ViewController::ModalPresentationStyle::FormSheet : platform::ViewController::ModalPresentationStyle::FullScreen);
        guard->m_screen->present(navigation, true);
    });
}

void DetailsReporting::addMissingData()
{
    presentContribution(DetailsLinkedScreens::contributionMainNavigation,
                        [](platform::ViewController *controller, const CollectionItemPtr &item) {
                            // This identifier is expected to yield a navigation controller
                            // already, so it is cast, not wrapped, and the record goes to its top
                            // screen. That screen receives the shown record itself, unlike the
                            // confirmation screen below, which gets a copy.
                            auto *navigation = dynamic_cast<platform::NavigationController *>(controller);
                            if (!navigation)
                                return navigation;
                            if (auto *screen = dynamic_cast<CollectionItemScreen *>(navigation->topViewController()))
                                screen->setCollectionItem(item);
                            return navigation;
                        });
}

void DetailsReporting::contributeToService()
{
    presentContribution(DetailsLinkedScreens::contributionConfirmation,
                        [](platform::ViewController *confirmation, const CollectionItemPtr &item) -> platform::NavigationController * {
                            // The confirmation works on a copy of the record. It comes without a
                            // navigation controller, so a new one is put around it for presenting.
                            if (auto *screen = dynamic_cast<CollectionItemScreen *>(confirmation))
                                screen->setCollectionItem(item->copy());
                            return new FVBaseNavigationController(confirmation);
                        });
}

// ---- remove

void DetailsReporting::removeAndGoBack()
{
    // The removal is requested while the record can still be read from the host, then the screen
    // goes back. Without a record it only goes back.
    if (const CollectionItemPtr item = m_host.item())
        FVNetworkManager::sharedManager().itemRequests().removeCollectionItems({item});
    m_host.getBack(true);
}

void DetailsReporting::deleteCollectionItemIfNeeded()
{
    m_host.withEditingLock([this](int answer, const CollectionItemPtr &item) {
        // A non-empty warning blocks the deletion altogether: it is shown as a message, with no
        // choice to go on.
        const QString warning = item->connectedItemDeleteWarning();
        if (!warning.isEmpty()) {
            CustomAlertController::makeWithTitle(QStringLiteral("Filvano"), warning)->show();
            return;
        }
        // The passcode was just given: no second question.
        if (answer == LockForEditing::Passed) {
            removeAndGoBack();
            return;
        }
        // For any answer other than Passed the user confirms first and then goes through the
        // editing lock a second time, because its state may have changed while the question was
        // open. The second answer is not looked at; being called is enough.
        m_host.askToDelete(item->deleteConformation(), [this] {
            m_host.withEditingLock([this](int, const CollectionItemPtr &) { removeAndGoBack(); });
        });
    });
}

// ---- play

void DetailsReporting::startPlaybackWithTag(int tag)
{
    // Tag 1 plays the trailer and tag 2 opens the play menu; any other tag does nothing. The menu
    // also needs a record and a registered playMenu function, which may be empty.
    if (tag == 1) {
        playTrailer();
        return;
    }
    const CollectionItemPtr item = m_host.item();
    const auto &playMenu = DetailsCollaborators::shared().playMenu;
    if (tag != 2 || !item || !playMenu)
        return;
    QPointer<DetailsReporting> guard(this);
    // The callback receives an empty optional when the menu ends without a choice;
    // handlePlayItem() then just dismisses it.
    platform::ViewController *menu = playMenu(DetailsPlayMenu::generatePlayMenuContent(*item), [guard](const std::optional<FVPlayItem> &chosen) {
        if (guard)
            guard->handlePlayItem(chosen);
    });
    if (!menu)
        return;
    // Kept until a choice has been made; handlePlayItem() clears it once the menu has been
    // dismissed.
    m_playViewController = menu;
    auto *navigation = new FVBaseNavigationController(menu);
    if (Toolbox::isIPad()) {
        navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Popover);
        platform::PopoverPresentation *popover = navigation->popoverPresentationController();
        if (DetailsTopViewCollectionViewCell *top = m_host.topCell()) {
            popover->setSourceView(top->playButton());
            popover->setSourceRect(top->playButton()->bounds());
        }
        popover->setBackgroundColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::PopoverControllerBackgroundColor));
    } else {
        navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
    }
    m_screen->present(navigation, true);
}

void DetailsReporting::handlePlayItem(const std::optional<FVPlayItem> &chosen)
{
    QPointer<DetailsReporting> guard(this);
    // The chosen item is started from the completion, not right away, because the trailer player
    // is presented on the same screen that is still presenting the menu.
    dismissPlayViewControllerWithCompletion([guard, chosen] {
        if (!guard || !chosen)
            return;
        guard->m_playViewController = nullptr;
        if (chosen->playItemType == 3) {
            guard->playTrailer();
            return;
        }
        // Type 3 has been handled above. Of the rest, 6 and everything over 10 end here: 5 and 10
        // reach playTarget, 6 and 11 do not.
        if (chosen->playItemType == 6 || chosen->playItemType > 10)
            return;
        if (const auto &target = DetailsCollaborators::shared().playTarget)
            target(guard->m_screen, *chosen);
    });
}

void DetailsReporting::playTrailer()
{
    const CollectionItemPtr item = m_host.item();
    // A missing record gives an empty id as well, so one test covers both cases and nothing opens.
    const QString trailerId = item ? item->value(QStringLiteral("youtube_trailer_id")).toString() : QString();
    if (trailerId.isEmpty())
        return;
    if (Toolbox::isIPad()) {
        auto *navigation = new FVBaseNavigationController(makeTabletTrailerPlayer(trailerId));
        navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FormSheet);
        m_screen->present(navigation, true);
        return;
    }
    if (!platform::Registry::shared().hasController(phoneTrailerPlayerIdentifier()))
        return;
    platform::ViewController *player = platform::Registry::shared().makeController(phoneTrailerPlayerIdentifier());
    // A false result means the player was not started, so it still belongs to this method and is
    // deleted here. After a successful start it must not be touched.
    if (player && !startPhoneTrailerPlayer(player, trailerId, m_screen))
        delete player;
}

bool DetailsReporting::showDoesntWorkAsTVSeriesWarningIfNeeded()
{
    // Returns true only when the warning was put up, which happens for a disc that has a series id
    // but does not work as a series. The cast gives null for other kinds and for no record, and
    // the answer is then false.
    const auto disc = std::dynamic_pointer_cast<DiscItem>(m_host.item());
    if (!disc || disc->tvSerieId().isEmpty() || disc->workAsTvseries())
        return false;
    const auto moreInformation = [](const AlertAction &) {
        DetailsCollaborators::shared().openExternalURL(DetailsConfiguration::tvSeriesDiscTitleHelpURL());
    };
    CustomAlertController::makeWithTitle(
        QStringLiteral("Filvano"),
        detailsText("The season and episode structure on this TV Series Disc Title is not known. TV Series structures is not available on all "
           "titles but can be added. Would you like to see more information about this?"),
        QList<AlertAction>{{detailsText("No"), AlertAction::Style::Cancel, {}}, {detailsText("Yes"), AlertAction::Style::Default, moreInformation}})
        ->show();
    return true;
}

void DetailsReporting::dismissPlayViewControllerWithCompletion(std::function<void()> completion)
{
    // With nothing presented there is nothing to wait for, so the completion runs at once, before
    // this method returns. Callers must therefore cope with both an immediate and a later call.
    if (!m_screen->presentedViewController()) {
        if (completion)
            completion();
        return;
    }
    m_screen->dismiss(true, std::move(completion));
}
