#pragma once

#include <QString>
#include <functional>
#include <memory>

class DiscItem;

namespace platform {
class ViewController;
} // namespace platform

// Registers the screens of adding titles that others make by identifier: the scan results (the
// start-up offer of unprocessed results and the scanners), the several-results picker, the
// online title search and its profile-type help; and gives the user-made title form its IMDb
// id browser.
void registerAddingScreens();

// The user-made title form for `title`; `cancelButton` shows Cancel, `dismissAfterDone` closes
// the form once it is sent.
platform::ViewController *makeCreateTitleForm(const std::shared_ptr<DiscItem> &title, bool cancelButton,
                                              bool dismissAfterDone);

// The IMDb browser in which the user walks to a title's page and hands its IMDb id back to
// `didSelect`. The caller shows it.
platform::ViewController *makeIMDbIdBrowser(std::function<void(const QString &imdbId)> didSelect);
