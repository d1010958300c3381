/*
 * Shows the screen for a database upgrade and runs an Updater with itself as the delegate. The
 * first appearance brings up a notice whose OK button starts the update; status texts then come
 * back through the delegate calls. The end of the update leads to finish(), which runs the
 * callback given at construction: directly after an error, or after a second alert has been
 * confirmed on success.
 */
#include "app/UpdateController.h"

#include "ui/theme/FVThemeManager.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyList.h"
#include "platform/views/ActivityIndicator.h"
#include "platform/views/Label.h"
#include "platform/views/ProgressBar.h"
#include "platform/views/View.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/theme/ThemeKeys.h"

namespace {
const QString alertTitle = QStringLiteral("Filvano");
} // namespace

UpdateController::UpdateController(std::function<void()> callback, QObject *parent)
    : platform::ViewController(parent), m_callback(std::move(callback)), m_updater(std::make_shared<Updater>())
{
    m_updater->setDelegate(this);
}

UpdateController::~UpdateController()
{
    // The updater can outlive this screen, for example while the notice's button holds a locked
    // reference during update(). Clearing the delegate keeps it from calling a destroyed object.
    m_updater->setDelegate(nullptr);
}

QString UpdateController::supportEmail()
{
    // The environment variable wins over the ServiceConfiguration resource. A variable that is set
    // but empty counts as unset, and the result is empty when neither source gives an address.
    const QByteArray fromEnvironment = qgetenv("FILVANO_SUPPORT_EMAIL");
    if (!fromEnvironment.isEmpty())
        return QString::fromUtf8(fromEnvironment);
    const auto configuration = platform::PropertyList::readResource(QStringLiteral("ServiceConfiguration"));
    return configuration.ok() ? configuration.value().toMap().value(QStringLiteral("SupportEmail")).toString() : QString();
}

QString UpdateController::upgradeNoticeText()
{
    // The address is appended after translation, so the lookup text stays the same whatever
    // address is configured.
    return platform::localized(QStringLiteral(
               "Your database will be upgraded, which can take some time. If the upgrade fails, or if you have any "
               "problems with your collection after the upgrade, please contact us on "))
        + supportEmail();
}

QString UpdateController::upgradeDoneText()
{
    return platform::localized(QStringLiteral(
               "Your database has been upgraded. Due to new functionality, the first time you synchronize your "
               "collection after the upgrade, a number of additional profiles may be downloaded - this is expected. "
               "If you have any problems with your collection after the upgrade, please contact us on "))
        + supportEmail();
}

void UpdateController::loadView()
{
    // The subviews get no frames here; viewDidLayoutSubviews() places them. They must all exist
    // before viewDidLoad() sets their colours and texts.
    auto *root = new platform::View(QRectF(QPointF(), platform::Device::screenSize()));
    m_activityView = new platform::ActivityIndicator(platform::ActivityIndicator::Style::Large);
    m_statusLabel = new platform::Label();
    m_progressView = new platform::ProgressBar();
    root->addSubview(m_activityView);
    root->addSubview(m_statusLabel);
    root->addSubview(m_progressView);
    setView(root);
}

// The screen keeps the dark look whatever the current theme is.
void UpdateController::viewDidLoad()
{
    auto &themes = FVThemeManager::sharedManager();
    const QString theme = FVThemeManager::blackTheme;
    view()->setBackgroundColor(themes.colorForKey(ThemeKey::MainBackgroundColor, theme));
    m_progressView->setProgressTintColor(themes.colorForKey(ThemeKey::MainTintColor, theme));
    m_progressView->setTrackTintColor(themes.colorForKey(ThemeKey::LineSeparatorColor, theme));
    m_progressView->setHidden(true);
    m_statusLabel->setText(QString());
    m_statusLabel->setTextAlignment(Qt::AlignCenter);
    m_statusLabel->setNumberOfLines(0);
    m_statusLabel->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor, theme));
    m_activityView->setColor(themes.colorForKey(ThemeKey::MainTitleColor, theme));
    m_activityView->setHidesWhenStopped(true);
}

void UpdateController::viewDidLayoutSubviews()
{
    // Everything is placed around the centre. With bounds of 400 by 800 and a spinner of 40 by 40,
    // the spinner spans y 352 to 392, the label 408 to 452 at a width of 360, and the bar starts
    // at 460 with a width of 320.
    const QRectF bounds = view()->bounds();
    const QSizeF spinner = m_activityView->intrinsicContentSize();
    const QPointF centre = bounds.center();
    m_activityView->setFrame(QRectF(centre.x() - spinner.width() / 2, centre.y() - spinner.height() - 8,
                                    spinner.width(), spinner.height()));
    m_statusLabel->setFrame(QRectF(bounds.left() + 20, centre.y() + 8, bounds.width() - 40, 44));
    m_progressView->setFrame(QRectF(bounds.left() + 40, centre.y() + 60, bounds.width() - 80, 4));
}

void UpdateController::viewDidAppear(bool animated)
{
    platform::ViewController::viewDidAppear(animated);
    // A view can appear more than once; the flag keeps the notice, and with it the start of the
    // update, to a single time.
    if (m_noticeShown)
        return;
    m_noticeShown = true;
    // The button holds the updater weakly, so an open alert does not keep it alive. If the updater
    // is gone by then, OK does nothing.
    std::weak_ptr<Updater> updater = m_updater;
    AlertAction ok{platform::localized(QStringLiteral("OK")), AlertAction::Style::Default, [updater](const AlertAction &) {
                       if (auto strong = updater.lock())
                           strong->update();
                   }};
    CustomAlertController::makeWithTitle(alertTitle, upgradeNoticeText(), QList<AlertAction>{ok})->show();
}

// Nothing happens at the start itself: the spinner begins to turn with the first status text.
void UpdateController::databaseUpdaterDidStartUpdate(Updater *) {}

void UpdateController::databaseUpdaterDidChangeStatus(Updater *, const QString &status)
{
    // The label and the spinner are created in loadView(), so a status that arrives earlier is
    // dropped.
    if (!isViewLoaded())
        return;
    m_statusLabel->setText(status);
    m_activityView->startAnimating();
}

// A failed upgrade (or a catalogue cleared for lack of an account) goes on without a message.
void UpdateController::databaseUpdaterDidFinishUpdate(Updater *, const platform::Error &error)
{
    if (m_activityView)
        m_activityView->stopAnimating();
    if (!error.isNull()) {
        finish();
        return;
    }
    // The alert may still be open when this screen is deleted. The QPointer is null from then on,
    // and pressing OK has no effect.
    QPointer<UpdateController> self(this);
    AlertAction ok{platform::localized(QStringLiteral("OK")), AlertAction::Style::Default, [self](const AlertAction &) {
                       if (self)
                           self->finish();
                   }};
    CustomAlertController::makeWithTitle(alertTitle, upgradeDoneText(), QList<AlertAction>{ok})->show();
}

void UpdateController::finish()
{
    // The callback is optional; without one the upgrade simply ends here.
    if (m_callback)
        m_callback();
}
