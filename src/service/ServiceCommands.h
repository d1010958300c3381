#pragma once

#include "model/CollectionItem.h"
#include "platform/foundation/Error.h"
#include "service/APIRequest.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>

// The commands the screens and the application shell send to the title service, one typed
// function each, so a command's name and parameters live in one place. "Silent" commands never
// show an alert; the others show the service client's error alert as APIRequest does.
// Synchronous forms block: background threads only.
//
// A few screens choose among the commands of one family themselves (the searches, the missing
// and incorrect data reports); their function sends only a command of that family, and any
// other fails with commandNotInFamilyCode without a request.
namespace ServiceCommands {

using Completion = APIRequest::Completion;

inline const QString errorDomain = QStringLiteral("ServiceCommands");
constexpr int commandNotInFamilyCode = 1;

// Service messages and guide events of the shell (silent).
std::shared_ptr<APIRequest> checkMessages(Completion completion);
std::shared_ptr<APIRequest> messageDisplayed(const QVariant &messageId, Completion completion);
std::shared_ptr<APIRequest> registerUserEvent(const QString &event, Completion completion);
// A crash report naming a file uploaded before (silent, synchronous).
platform::Result<QVariant> reportCrash(const QVariantMap &parameters);

// Adding titles.
// A barcode looked up for the scanners: any country, up to 100 results.
std::shared_ptr<APIRequest> searchDiscTitlesByBarcode(const QString &barcode, APIRequest::Callback callback, QObject *target);
// One of the title searches ("SearchDiscTitleByBarcodeV2", "SearchDiscTitleByTitleV2",
// "SearchMovieByTitleV2", "SearchSeries").
std::shared_ptr<APIRequest> searchTitles(const QString &command, const QVariantMap &params, Completion completion);
// The contribution editors' searches by title: a movie of a box set, and the series of a disc title.
std::shared_ptr<APIRequest> searchMovieByTitleForContribution(const QString &title, Completion completion);
std::shared_ptr<APIRequest> searchSeriesForContribution(const QString &title, Completion completion);
// Whether the barcode was on a sticker in an earlier report (silent).
std::shared_ptr<APIRequest> isDiscTitleBarcodeOnSticker(const QString &barcode, Completion completion);
// A report of a missing title ("ReportMissingDiscTitle", "ReportMissingMovie",
// "ReportMissingTVSeries"; silent, synchronous).
platform::Result<QVariant> reportMissingTitle(const QString &command, const QVariantMap &params);
// A movie or series missing from the service, named by its IMDb id; the reply says whether the
// service knows it already. Other kinds have no command: none is sent and null is returned.
std::shared_ptr<APIRequest> reportMissingByImdb(CollectionItemType kind, const QString &imdbId, Completion completion);
// A title the user created, with its personal data and the uploaded covers (silent, synchronous).
platform::Result<QVariant> uploadPersonalTitleDataAndCovers(const QVariantMap &params);

// The details screen.
// A report of incorrect data ("ReportDiscTitleIncorrectData", "ReportTVElementIncorrectData",
// "ReportMovieElementIncorrectData").
std::shared_ptr<APIRequest> reportIncorrectData(const QString &command, const QVariantMap &params, Completion completion);
// The trailer of a disc title and the service's rating of an element ("DiscTitle", "TVSeries",
// "Movie"; silent, synchronous).
platform::Result<QVariant> loadDiscTitleMobileTrailer(const QString &titleId);
platform::Result<QVariant> loadElementRating(const QString &elementId, const QString &elementType);

// Episodes.
// The dates of the series' last episode changes as the service holds them (silent).
std::shared_ptr<APIRequest> lastEpisodesChange(const QString &serieServiceId, Completion completion);

// Persons.
// A person's biography and photo address, by name (silent).
std::shared_ptr<APIRequest> loadPersonByName(const QString &name, APIRequest::Callback callback, QObject *target);

// Releases.
// The disc titles released in a country between two days (both included), of one disc type or
// of any type when `discType` is empty; up to 500. Shows the service client's error alert on
// failure (synchronous).
platform::Result<QVariant> listDiscTitlesByPeriod(const QString &country, const QString &discType, const QDate &from,
                                                  const QDate &to);

// Trailers.
// The movies the service lists as released in a country between two days (both included), with
// titles in the language and sorted by release date ("ASC" or "DESC"). Shows the service
// client's error alert on failure (synchronous).
platform::Result<QVariant> listMoviesByPeriod(const QString &country, const QDate &from, const QDate &to,
                                              const QString &languageCode, const QString &sortOrder);
// "SearchMovieByTitleV2" for any movie of that title, without adult or English-only matches.
// Shows the service client's error alert on failure (synchronous).
platform::Result<QVariant> searchMoviesByTitle(const QString &title);

// Collection tools of the settings.
// The online collection page's settings (silent); the reply is parseCollectionSettings' map.
std::shared_ptr<APIRequest> getCollectionSettings(Completion completion);
// Applies a settings document uploaded before under `filename` (silent, synchronous).
platform::Result<QVariant> setCollectionSettings(const QString &filename);
// The six Trakt.tv switches (silent); the reply maps their service names to booleans.
std::shared_ptr<APIRequest> getTraktSettings(Completion completion);
// Applies a switch document uploaded before under `filename` (silent, synchronous).
platform::Result<QVariant> setTraktSettings(const QString &filename);
// Unlinks the account from Trakt.tv (silent).
std::shared_ptr<APIRequest> disconnectTrakt(Completion completion);
// Copies the source account's collection into the signed-in one (silent). The source password
// goes only into this request.
std::shared_ptr<APIRequest> transferCollection(const QString &sourceUsername, const QString &sourcePassword,
                                               bool invalidateSource, Completion completion);
// Every disc title of a box set as the service knows it; shows the client's error alert.
std::shared_ptr<APIRequest> getTitlesInBoxSet(const QString &titleId, Completion completion);

} // namespace ServiceCommands
