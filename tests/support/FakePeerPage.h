#pragma once

#include "FakePeer.h"

#include <QByteArray>
#include <QString>

namespace filvano::test {

// The pages the fake services and the demo serve into the program's web views. Each follows the
// colour scheme of the screen that shows it: the "Sec-CH-Prefers-Color-Scheme" hint the program
// sends ("dark" or "light"), or, without one (an outside browser), the browser's own preference.
enum class PageScheme { Light, Dark, Browser };

PageScheme pageSchemeFromHint(const QString &hint);
PageScheme pageSchemeOf(const RecordedRequest &request);

// A whole document: `title` escaped as the heading, `body` and `head` as given (markup), `head`
// first in the head.
QByteArray htmlDocument(PageScheme scheme, const QString &title, const QString &body, const QString &head = {});
FakeResponse htmlPage(const RecordedRequest &request, const QString &title, const QString &body, int status = 200,
                      const QString &head = {});

} // namespace filvano::test
