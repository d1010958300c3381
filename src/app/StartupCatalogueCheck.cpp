/*
 * Tests the catalogue and, when it is damaged, moves the file aside and asks the user how to
 * replace it. The check at start and the handler for damage found later both lead to the same
 * question. The chosen answer runs a function that replaces the catalogue and then calls `resume`;
 * a restore that fails falls through to the fresh catalogue. The file-wide `asking` flag keeps
 * damage reported while the question is open from raising a second one.
 */
#include "app/StartupCatalogueCheck.h"

#include "database/CatalogueCheck.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "settings/Presenter.h"
#include "settings/UserDefaultsManager.h"
#include "sync/FVNetworkManager.h"

#include <QFileInfo>
#include <QLocale>
#include <QList>

namespace {

// The question is open: damage met meanwhile is the same damage.
bool asking = false;

void startFresh(const std::function<void()> &resume)
{
    if (const platform::Status fresh = CatalogueCheck::startFresh(); !fresh.ok())
        platform::logf("A fresh catalogue could not be made: %@", fresh.error().localizedDescription());
    // The whole account comes back with the next synchronisation.
    UserDefaultsManager::sharedManager().defs().setValue(FVNetworkManager::needFullSyncKey, true);
    // The full-sync flag is stored before this call, so a synchronisation begun by the resumed
    // start already finds it set.
    resume();
}

void restore(const std::function<void()> &resume)
{
    if (const platform::Status restored = CatalogueCheck::restoreLastGoodBackup(); !restored.ok()) {
        platform::logf("The backup of the catalogue could not be restored: %@", restored.error().localizedDescription());
        // The failed restore may have left something in the catalogue's place, so that place is
        // cleared again before startFresh() makes the new file.
        if (const auto aside = CatalogueCheck::setAside(); !aside.ok())
            platform::logf("%@", aside.error().localizedDescription());
        Presenter::showAlert({platform::localized(QStringLiteral("Backup Damaged")),
                              platform::localized(QStringLiteral("The backup could not be restored either. A fresh "
                                                                 "catalogue is filled from your account.")),
                              {}});
        startFresh(resume);
        // startFresh() has already called `resume`; falling through would run it a second time.
        return;
    }
    resume();
}

} // namespace

bool StartupCatalogueCheck::checkBeforeStart(std::function<void()> resume)
{
    if (CatalogueCheck::check().ok())
        return true;
    askAboutDamage(std::move(resume));
    return false;
}

void StartupCatalogueCheck::installLaterDamageHandler(std::function<void()> resume)
{
    // Each report hands on a copy of `resume`, so the handler can serve further damage once an
    // earlier question has been answered.
    CatalogueCheck::setDamageHandler([resume = std::move(resume)] {
        if (!asking)
            askAboutDamage(resume);
    });
}

void StartupCatalogueCheck::askAboutDamage(std::function<void()> resume)
{
    // The move comes before the question because both answers put another catalogue in the old
    // one's place, and the message names the file that was kept.
    const auto aside = CatalogueCheck::setAside();
    if (!aside.ok()) {
        // Left where it is, the file stays damaged: nothing may read or sync it.
        Presenter::showAlert({platform::localized(QStringLiteral("Catalogue Damaged")),
                              platform::localized(QStringLiteral("The catalogue on this device is damaged and could "
                                                                 "not be moved aside. Please restart the application.")),
                              {}});
        return;
    }
    asking = true;
    // Wraps restore() or startFresh() as a button's handler. `resume` is captured by value because
    // the answer can come after this function has returned. The flag is cleared before the work
    // starts, so damage met during the restore or the resumed start can be asked about again.
    const auto answered = [resume](void (*way)(const std::function<void()> &)) {
        return [resume, way] {
            asking = false;
            way(resume);
        };
    };
    // A copy that holds nothing would put back an empty catalogue: then only the account helps.
    const auto summary = CatalogueCheck::lastGoodBackupSummary();
    // With 120 titles in the backup both buttons appear; with 0 titles, or no summary at all, only
    // the fresh start is offered.
    const bool backup = summary && summary->titles > 0;
    QString message = platform::localized(QStringLiteral("The catalogue on this device is damaged. It was kept aside as "
                                                         "\"%1\"."))
                          .arg(QFileInfo(aside.value()).fileName());
    if (backup)
        message += QLatin1Char(' ')
            + platform::localized(QStringLiteral("Restore the backup of %1 (%2 titles), or start a fresh catalogue "
                                                 "filled from your account?"))
                  .arg(QLocale().toString(summary->date, QLocale::ShortFormat), QLocale().toString(summary->titles));
    else
        message += QLatin1Char(' ') + platform::localized(QStringLiteral("A fresh catalogue is filled from your account."));
    // The order counts: position 0 is the backup when there is one, and otherwise the fresh
    // catalogue.
    QList<Presenter::Action> actions;
    if (backup)
        actions.append({platform::localized(QString::fromLatin1(restoreTitle)), Presenter::Action::Style::Default,
                        answered(&restore)});
    actions.append({platform::localized(QString::fromLatin1(freshTitle)), Presenter::Action::Style::Default,
                    answered(&startFresh)});
    // Unasked, the backup keeps more of what only this device held.
    Presenter::showAlert({platform::localized(QStringLiteral("Catalogue Damaged")), message, actions, 0});
}
