#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>

// What the YouTube players share: which ids they accept, how a value goes into a page's script,
// and where the page and the IFrame Player API script come from (configuration).
namespace YoutubePage {

// Letters, digits, "-" and "_" only, and not empty: nothing else ever goes into a page.
bool isValidVideoId(const QString &videoId);
// The value as a script literal, safe inside an HTML script element.
QString scriptLiteral(const QVariant &value);
// $FILVANO_YOUTUBE_IFRAME_API_URL, else YouTube's published address.
QString iframeApiScriptAddress();
// $FILVANO_YOUTUBE_PAGE_BASE_URL, else a neutral https address: the page never gets the rights
// of local files.
QUrl pageBaseUrl();

} // namespace YoutubePage
