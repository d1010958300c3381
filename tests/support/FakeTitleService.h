#pragma once

#include "FakePeer.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QMutex>
#include <QWaitCondition>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace filvano::test {

// The title service on loopback, speaking its wire format: GET or POST of "/Default.aspx" with
// the command and its parameters in the query, XML replies with root "Response".
//
// The titles come from a catalogue fixture (fixtures/catalogue.xml): each title element's
// attributes are its list entry, its child elements the title section of its load reply. Per
// account the fake keeps the credentials, the owned titles with their collection numbers and
// change stamps, the "SynchronizedDate", preferences and uploaded files. Handshakes are
// checked: a command needs a token the fake issued, and the token must be md5sum(application
// id + check code).
class FakeTitleService {
public:
    // One catalogue node: a title, its load content, an account entry.
    struct Node {
        QString name;
        QList<QPair<QString, QString>> attributes;
        QString text;
        QList<Node> children;

        QString attribute(const QString &key) const;
        void setAttribute(const QString &key, const QString &value);
        // The first child of that name, or null.
        const Node *child(const QString &childName) const;
    };

    // A contribution an account sent (FakeTitleServiceContribution.cpp): the command, the title
    // it names, its parameters (credentials left out), the uploaded files it names, for a
    // data contribution the document's fields by element name, and when it came (a service
    // date text). The state file keeps them; a restored service applies them again.
    struct Contribution {
        QString command;
        QString titleId;
        QMap<QString, QString> params;
        QStringList files;
        QMap<QString, QString> document;
        QString sent;
    };

    struct Account {
        QString password;
        bool passwordChanged = false; // a rejected password says "passwordchanged"
        QStringList discTitles;       // service ids, in order of adding
        QStringList movies;
        QStringList series;
        QMap<QString, int> collectionNumbers;
        QMap<QString, QDateTime> personalDataChanged;
        QMap<QString, QDateTime> addedDates; // when each owned title came into the collection
        QDateTime synchronizedDate;
        // Preference documents (FakeTitleServiceDevice.cpp): type -> document.
        struct Preference {
            QList<Node> content; // the children of the uploaded "Data" element
            QString changed;     // the document's change stamp, a service date text
        };
        QMap<QString, Preference> preferences;
        QMap<QString, QByteArray> uploads; // file id -> bytes
        // Record commands (FakeTitleServiceRecords.cpp).
        QStringList episodes;                            // owned episode ids
        QSet<QString> standalone;                        // movies and series added on their own
        QMap<QString, QMap<QString, QString>> personal;  // title id -> upload element -> text
        QMap<QString, QList<QMap<QString, QString>>> watched; // title id -> "Name", "Date", "How", "Notes"
        QMap<QString, QString> dataCountry;              // title id -> country asked by a change
        QMap<QString, QString> dataLanguage;
        QList<Contribution> contributions; // FakeTitleServiceContribution.cpp
        // User-made disc titles (FakeTitleServicePersonalTitle.cpp): id -> the last title
        // document sent for it.
        QMap<QString, QByteArray> personalTitles;
        // Account commands (FakeTitleServiceAccount.cpp).
        QString name;
        QString email;
        QString avatar;            // avatar address, empty without one
        QStringList deviceTokens;  // registered push devices
        // "GetNewsletterSettings": attribute of the Newsletter element -> its text; an
        // attribute not here is left out of the reply.
        QMap<QString, QString> newsletter;
        QStringList friendshipKeys; // the "key" of each friendship "CancelFriendship" can end
        // Sync commands (FakeTitleServiceSync.cpp): the user's chosen picture per
        // "<elementid>/<picturetype>" -> image id.
        QMap<QString, QString> userSelectedImages;
        // Image commands (FakeTitleServicePosters.cpp): the account's own rating per image id
        // ("RateMovieImage", "RateTVImage"; a rating of "0" removes it).
        QMap<QString, QString> imageRatings;
        // Shell commands (FakeTitleServiceShell.cpp): the "Message" elements "CheckMessages"
        // lists (attributes and text) until "MessageDisplayed" names their "ID"; the ids it was
        // told about, the events of "RegisterUserEvent" and the crash reports, in order.
        QList<Node> messages;
        QStringList displayedMessages;
        QStringList userEvents;
        QList<QMap<QString, QString>> crashReports;
        // Details commands (FakeTitleServiceDetails.cpp): the trailer id "LoadDiscTitleMobileTrailer"
        // gives per disc title (an id not here answers an empty reply), and the rating
        // "LoadElementRating" gives per element id in place of the title's own.
        QMap<QString, QString> trailerIds;
        QMap<QString, QString> elementRatings;
        // Reports of incorrect data ("Report...IncorrectData"): the command and its parameters
        // (credentials left out), in order.
        QList<QPair<QString, QMap<QString, QString>>> incorrectDataReports;
        // Reports of missing disc titles ("ReportMissingDiscTitle"): their parameters
        // (credentials left out), in order (FakeTitleServiceAdding.cpp).
        QList<QMap<QString, QString>> missingTitleReports;
        // The "Response" (attributes, text and "Title" children) "ContributeDiscTitleDataAndCovers"
        // answers with (FakeTitleServiceContributionTitles.cpp); none: the title goes to review.
        std::optional<Node> userCreatedTitleReply;
        // Collection tools (FakeTitleServiceSettings.cpp): the online collection page's
        // "Collection" element as last set (none: never set), the Trakt.tv link and its
        // switches by service name, and whether a copy invalidated this account as its source
        // (its credentials are refused from then on).
        std::optional<Node> collectionSettings;
        bool traktConnected = false;
        QMap<QString, bool> traktSettings;
        bool invalidated = false;
    };
    // A friendship between two accounts (FakeTitleServiceFriends.cpp), named by the service's
    // key: `requester` asked `addressee`, who confirmed, ignored or blocked it or has not answered.
    struct Friendship {
        enum class State { Requested, Confirmed, Ignored, Blocked };
        QString key;
        QString requester;
        QString addressee;
        State state = State::Requested;
    };
    // A Facebook user the fake's Facebook accepts by access token.
    struct FacebookUser {
        QString id;
        QString name;
        QString gender;
        QString email;
    };

    static inline const QString applicationId = QStringLiteral("6F1D2A3B-4C5D-4E6F-8A9B-0C1D2E3F4A5B");

    // Loads the catalogue fixture of the given name from tests/support/fixtures, or from the
    // given absolute path. A fixture's "Accounts" section (the form accountsNode() gives) makes
    // its accounts.
    explicit FakeTitleService(const QString &fixture = QStringLiteral("catalogue.xml"));
    ~FakeTitleService();

    FakePeer &peer() { return m_peer; }
    QString endpoint() const; // "http://127.0.0.1:<port>/Default.aspx"
    // Points the service client at this fake with a fresh configuration and no handshake, and
    // gives every request the timeout.
    void connectClient(std::chrono::milliseconds timeout) const;

    void addAccount(const QString &username, const QString &password);
    // The account's state (a copy; accounts are changed through the service's commands).
    Account account(const QString &username) const;
    void setPasswordChanged(const QString &username, bool changed);
    void setSynchronizedDate(const QString &username, const QDateTime &date);

    // Makes a command answer with this status and text instead of its normal reply.
    void setStatusOverride(const QString &command, const QString &status, const QString &text = {});
    // Makes a command answer with this HTTP status and body, without carrying it out (a 3xx names
    // the endpoint again as its "Location"), until clearOverrides().
    void setHttpReply(const QString &command, int status, const QByteArray &body);
    // A well-formed "ok" reply holding empty title lists: what an error or redirect page that
    // happens to read as a reply looks like at its worst.
    static QByteArray emptyListReply();
    // Replaces a command's reply entirely.
    void setReply(const QString &command, std::function<FakeResponse(const RecordedRequest &)> reply);
    // What a hostile network or a busy service does to one command's requests, until
    // clearOverrides(). The command is carried out only where the reply is damaged on its way
    // back (a truncated or malformed body); the other faults leave the account untouched.
    enum class CommandFault {
        Stall,             // no reply for `stall`, then the normal one
        Drop,              // the connection closes without a reply
        ServerError,       // HTTP 500 with an empty body
        TruncatedBody,     // the reply's first half, status 200
        MalformedBody,     // the reply's first half followed by garbage, status 200
        FailedStatus,      // status "failed" with the text "Service unavailable"
        ValidationFailure, // status "failed", "validationfailed" (the password did not change)
    };
    void setCommandFault(const QString &command, CommandFault fault,
                         std::chrono::milliseconds stall = std::chrono::milliseconds(1500));
    // Drops overrides, replies and command faults.
    void clearOverrides();

    // The commands received, in order ("CreateHandshake" included).
    QStringList commandLog() const;
    int handshakeCount() const;
    // Checks the query of the last request of `command` carries exactly `names`.
    RecordedRequest lastRequestOf(const QString &command) const;

    // A whole reply body as the service would send it for `command` (tests use these shapes to
    // feed parsers directly).
    static QByteArray responseXml(const QString &status, const QList<Node> &children,
                                  const QList<QPair<QString, QString>> &attributes = {},
                                  const QString &text = {});
    static QString serviceDate(const QDateTime &date);
    // The element tree of an XML text; a null node when it is not well-formed.
    static Node parseXml(const QByteArray &xml);
    static QByteArray writeXml(const Node &node);

    // Image files served by GET under "/images/<name>" (a name added again replaces the bytes);
    // returns their URL.
    QString addImage(const QString &name, const QByteArray &bytes, const QString &contentType = QStringLiteral("image/jpeg"));
    // An image drawn when it is first asked for (then kept): a service with many large covers
    // starts at once and draws only those a client loads.
    QString addDrawnImage(const QString &name, std::function<QByteArray()> draw,
                          const QString &contentType = QStringLiteral("image/jpeg"));
    QString imageUrl(const QString &name) const;
    // Makes an image answer with this HTTP status and no image (404: the host lost the file)
    // until it is set back to 200.
    void setImageStatus(const QString &name, int status);
    // What goes wrong on the way back with an image, until it is set back to None.
    enum class ImageFault {
        None,
        Drop,      // the connection closes without a reply
        EmptyBody, // status 200 with no bytes
        Oversize,  // status 200 with more bytes than any cover may have (oversizeImageBytes)
    };
    static constexpr qsizetype oversizeImageBytes = 17 * 1024 * 1024;
    void setImageFault(const QString &name, ImageFault fault);
    // A backdrop that "SearchBackdrop" lists for an IMDb id ("imdbid") or "SearchSerieBackdrop"
    // for a series id ("serieguid"): the attributes of one Backdrop element ("Hash1080p",
    // "File1080p", "Hash720p", "File720p"). Backdrops of one id are listed in order of adding.
    void addBackdrop(const QString &id, const QList<QPair<QString, QString>> &attributes);
    void clearBackdrops(const QString &id);

    // Record commands (FakeTitleServiceRecords.cpp): the add, remove, load, change, watched-event
    // and date-check commands of disc titles, movies, series and episodes, answered from the
    // catalogue and the account's state. "{images}/<name>" in the catalogue is served as a
    // generated JPEG under imageUrl(name).
    // Account commands (FakeTitleServiceAccount.cpp): account creation, Facebook and Apple
    // sign-in, lost account, profile changes, device registration. Facebook and Apple accounts
    // get passwords derived from the validation texts, as the service would.
    void setValidationTexts(const QString &facebook, const QString &appleSignIn);
    void addFacebookUser(const QString &accessToken, const FacebookUser &user);
    void setAccountProfile(const QString &username, const QString &name, const QString &email);
    // The service user name of an Apple user id.
    static QString appleSignInUsername(const QString &appleUserID);
    void setNewsletterAttributes(const QString &username, const QMap<QString, QString> &attributes);
    void addFriendship(const QString &username, const QString &key);
    // Friendships between accounts; both accounts see the change of a relation command. Gives the
    // friendship's key. A fixture's "Accounts" section holds them as "Friendship" elements.
    QString addFriendRelation(const QString &requester, const QString &addressee,
                              Friendship::State state = Friendship::State::Requested);
    QList<Friendship> friendships() const;
    // E-mail addresses to which "LostAccount" sent the account's credentials.
    QStringList lostAccountMails() const;

    // A message the account gets from "CheckMessages" until it is acknowledged; it replaces a
    // pending one of the same "ID".
    void addMessage(const QString &username, const QList<QPair<QString, QString>> &attributes, const QString &text);

    // What the details commands answer for a title (an empty text removes the entry). Without
    // an entry "LoadElementRating" answers the rating of the title's own load reply, as the
    // service does; "0" stands for a title the service has no rating for.
    void setTrailerId(const QString &username, const QString &titleId, const QString &trailerId);
    void setElementRating(const QString &username, const QString &elementId, const QString &rating);

    // The reply of the account's next "ContributeDiscTitleDataAndCovers": a "Response" node
    // whose attributes, text and children are sent as they are ("status" too; "ok" without).
    void setUserCreatedTitleReply(const QString &username, const Node &response);
    void setWatchedEvents(const QString &username, const QString &id, const QList<QMap<QString, QString>> &events);
    // Changes the catalogue node whose "ID" or "Id" is `id` (episodes included) in place.
    void changeTitle(const QString &id, const std::function<void(Node &)> &change);
    // Names a disc title and gives it a front cover in its list entry and in its load reply alike
    // (the generated titles come with "Generated Title N" and no cover), in each size a load
    // may ask for: a tablet asks for the big thumbnail.
    void renameDiscTitle(const QString &id, const QString &name, const QString &cover);

    // Another device of the account (FakeTitleServiceDevice.cpp). Each change moves the
    // account's "SynchronizedDate", as the service does for every change of a collection.
    // A title's data changed: its data stamp (list entry and load reply) becomes `stamp`.
    void changeTitleDataFromAnotherDevice(const QString &username, const QString &id, const QDateTime &stamp);
    // Adds or removes a disc title, movie or series the way the device's command would.
    void addTitleFromAnotherDevice(const QString &username, const QString &id);
    void removeTitleFromAnotherDevice(const QString &username, const QString &id);
    // The service lists the account's disc title `id` as a movie from now on (its id changed
    // kind): a movie of that id, made on the last catalogue movie's layout, takes its place and
    // keeps the user's personal data and watched events.
    void changeTitleKindToMovieFromAnotherDevice(const QString &username, const QString &id);
    // Replaces a preference document ("CrossPlatformFiltersV1", "CrossPlatformGroupsV1") with
    // the body a "PostSetPreference" would carry; gives the document's new change stamp.
    QString setPreferenceDocumentFromAnotherDevice(const QString &username, const QString &type, const QByteArray &body);
    // The document as the service keeps it, written back as a "PostSetPreference" body; empty
    // when there is none.
    QByteArray preferenceDocument(const QString &username, const QString &type) const;
    // Requests of `command` get their reply only after `stall` (zero: at once again, and the
    // replies being held answer now).
    void stallCommand(const QString &command, std::chrono::milliseconds stall);
    // Every request that names the title in a parameter fails ("Title unavailable"), or with
    // `drop` loses its connection without a reply; until clearFailingTitles().
    void failRequestsNamingTitle(const QString &id, bool drop = false);
    void clearFailingTitles();
    // Adds standalone disc titles "<prefix>1" ... "<prefix><count>" to the catalogue, every
    // stamp set, so a synchronised device compares them equal.
    QStringList addGeneratedDiscTitles(const QString &prefix, int count);
    // Adds a disc title of that id that lists like any other, but whose every load answers
    // "Title not found": a catalogue title with Unloadable="True" (fixtures may say so too).
    void addUnloadableDiscTitle(const QString &id);

    // Adding commands (FakeTitleServiceAdding.cpp). What "IsDiscTitleBarcodeOnSticker" answers
    // for a barcode: the text of "Response" ("True", "False"), or with a null text a reply
    // without one; a barcode not set answers "False". A failure comes from setCommandFault().
    void setBarcodeOnSticker(const QString &barcode, const QString &response);
    // Barcode searches match either form of a UPC-A code: 12 digits, or 13 with a leading 0.
    static QString barcodeKey(const QString &barcode);

    // State across runs (FakeTitleServiceState.cpp): the accounts and the handshakes issued, as
    // an "Accounts" element; restoring replaces the accounts.
    Node accountsNode() const;
    void restoreAccounts(const Node &accounts);
    bool saveState(const QString &path) const;
    bool loadState(const QString &path); // false when the file is missing or not a state file
    // Called after every command has been answered, on the server's thread.
    void setCommandObserver(std::function<void(const QString &command)> observer);

    // Reports of a missing movie or series ("ReportMissingMovie", "ReportMissingTVSeries"), by
    // the forms ("title", "year", "country", "weblink") or by IMDb id ("imdbid", "informexists";
    // the reply's "exists" says whether a catalogue title has that id), in order.
    struct MissingTitleReport {
        QString command;
        QMap<QString, QString> params;
    };
    static QStringList missingTitleReportCommands();
    QList<MissingTitleReport> missingTitleReports() const;
    // The IMDb-like site on the same peer: "/" links every catalogue title with an IMDb id
    // ("/title/<id>/") and "/chart/top/", a page whose address holds no id.
    QString imdbPageUrl(const QString &path) const;

    // Persons (FakeTitleServicePersons.cpp): the fixture's "Persons" section, each photo address
    // already pointing at the fake.
    QList<Node> persons() const;

    // Moves every disc title's and movie's "releasedate" by `days` (a demo keeps its weekly
    // releases around the current week); dates that do not read stay as they are.
    void shiftReleaseDates(int days);

    const QList<Node> &discTitles() const { return m_discTitles; }
    const QList<Node> &movies() const { return m_movies; }
    const QList<Node> &series() const { return m_series; }

private:
    FakeResponse handle(const RecordedRequest &request);
    FakeResponse answer(const RecordedRequest &request);
    FakeResponse handleHandshake(const RecordedRequest &request);
    FakeResponse dispatch(const QString &command, const RecordedRequest &request, const QString &username);
    FakeResponse ok(const QList<Node> &children = {}, const QList<QPair<QString, QString>> &attributes = {}) const;
    FakeResponse failed(const QString &text) const;
    FakeResponse collectionList(const QString &username);
    FakeResponse search(const QList<Node> &pool, const QString &listName, const std::function<bool(const Node &)> &match);
    static Node withListThumbnails(Node entry, const Node &title);
    FakeResponse load(const QList<Node> &pool, const QString &section, const QString &id, const QString &username,
                      bool personal);
    FakeResponse add(const QString &username, const QString &kind, const QString &id);
    FakeResponse remove(const QString &username, const QString &kind, const QString &id);
    Node listEntry(const Node &title, const QString &username, const QString &kind) const;
    // The first title of the pool with the id; called with m_mutex held.
    const Node *find(const QList<Node> &pool, const QString &id) const;
    QDateTime touch(Account &account);
    std::optional<FakeResponse> dispatchRecordCommand(const QString &command, const RecordedRequest &request,
                                                      const QString &username);
    void serveCatalogueImages();
    // Landscape stills for the images the catalogue's episodes name (FakeTitleServiceEpisodeDetails.cpp).
    void serveEpisodeImages();
    void serveImdbSite();
    // The four title searches and the missing-title reports (FakeTitleServiceSearch.cpp).
    std::optional<FakeResponse> dispatchSearchCommand(const QString &command, const RecordedRequest &request);
    // "ListDiscTitlesByPeriod" (FakeTitleServiceReleases.cpp).
    std::optional<FakeResponse> dispatchReleasesCommand(const QString &command, const RecordedRequest &request);
    FakeResponse moviesByPeriod(const QDate &from, const QDate &to, const QString &country, bool ascending);
    // addImage() with the lock held.
    void serveImage(const QString &name, const QByteArray &bytes, const QString &contentType);
    std::optional<FakeResponse> dispatchContributionCommand(const QString &command, const RecordedRequest &request,
                                                            const QString &username);
    // What an accepted contribution changes in the titles, and the reply it gets; with the lock
    // held. Restoring the state runs it again for each kept contribution.
    FakeResponse applyContribution(Account &account, const Contribution &contribution);
    std::optional<FakeResponse> dispatchContributionTitlesCommand(const QString &command, const RecordedRequest &request,
                                                                  const QString &username);
    std::optional<FakeResponse> dispatchPersonalTitleCommand(const QString &command, const RecordedRequest &request,
                                                             const QString &username);
    // Commands answered before any credential check (the caller has no account yet).
    std::optional<FakeResponse> dispatchOpenAccountCommand(const QString &command, const RecordedRequest &request);
    std::optional<FakeResponse> dispatchSyncCommand(const QString &command, const RecordedRequest &request,
                                                    const QString &username);
    // "GetFriends", "AddFriend", "SearchUsers", the relation commands, "CheckFriendCollection" and
    // the friends who own a title (FakeTitleServiceFriends.cpp).
    std::optional<FakeResponse> dispatchFriendsCommand(const QString &command, const RecordedRequest &request,
                                                       const QString &username);
    Friendship *friendshipForKey(const QString &key, const QString &username);
    FakeResponse friendCollection(const QString &command, const RecordedRequest &request, const QString &username);
    QString addFriendRelationLocked(const QString &requester, const QString &addressee, Friendship::State state);
    // The Friendship elements of the state, and reading them back.
    QList<Node> friendshipNodes() const;
    void restoreFriendship(const Node &node);
    std::optional<FakeResponse> dispatchShellCommand(const QString &command, const RecordedRequest &request,
                                                     const QString &username);
    // Whole-collection commands (FakeTitleServiceJobs.cpp): clearing an account's collection.
    std::optional<FakeResponse> dispatchJobsCommand(const QString &command, const QString &username);
    // The settings' collection tools (FakeTitleServiceSettings.cpp): the online collection
    // page's settings, the Trakt.tv switches and link, copying another account's collection and
    // the titles of a box set.
    std::optional<FakeResponse> dispatchSettingsCommand(const QString &command, const RecordedRequest &request,
                                                        const QString &username);
    // The page the service answers Trakt.tv's redirect with ("/" with "command"
    // "TraktAuthentication", "username", "password" and Trakt.tv's "code"): links the account and
    // says how in the meta elements "traktauthstatus" and "traktauthmessage".
    FakeResponse traktAuthenticationPage(const RecordedRequest &request);
    std::optional<FakeResponse> dispatchAddingCommand(const QString &command, const RecordedRequest &request,
                                                      const QString &username);
    std::optional<FakeResponse> dispatchDetailsCommand(const QString &command, const RecordedRequest &request,
                                                       const QString &username);
    // Episode list commands (FakeTitleServiceEpisodes.cpp): "GetUserTVSeriesLastEpisodesChange".
    std::optional<FakeResponse> dispatchEpisodesCommand(const QString &command, const RecordedRequest &request);
    // The five last-episode-change dates of a series, as the element "LatestEpisodeChanges" of
    // its load reply: the series' own element of that name, else the latest dates of its
    // episodes.
    static Node latestEpisodeChanges(const Node &serie);
    // The poster and backdrop lists of movies and series and the ratings of their images, from
    // each title's "ImageChoices" element ("Poster" and "Backdrop" children, the attributes the
    // list replies carry; "LanguageCode" left out for a language-neutral image).
    std::optional<FakeResponse> dispatchPostersCommand(const QString &command, const RecordedRequest &request,
                                                       const QString &username);
    std::optional<FakeResponse> dispatchPersonCommand(const QString &command, const RecordedRequest &request);
    void servePersonPhotos();
    // The add or remove command another device of the account sends for a title.
    void titleCommandFromAnotherDevice(const QString &username, const QString &id, bool add);
    std::optional<FakeResponse> dispatchPreferenceCommand(const QString &command, const RecordedRequest &request,
                                                          const QString &username);
    std::optional<FakeResponse> dispatchAccountCommand(const QString &command, const RecordedRequest &request,
                                                       const QString &username);
    FakeResponse socialSignIn(const QString &username, const QString &password, const QString &name,
                              const QString &email, const QList<QPair<QString, QString>> &attributes);

    FakePeer m_peer;
    mutable QMutex m_mutex;
    QList<Node> m_discTitles;
    QList<Node> m_movies;
    QList<Node> m_series;
    QList<Node> m_persons;
    // Where find met each id of a pool, so a request costs no scan of a large catalogue. Made
    // again once the pool's size changes; a place that no longer holds its id falls back to a
    // scan, so titles changed in place are still found.
    struct PoolIndex {
        qsizetype size = -1;
        QHash<QString, qsizetype> at;
    };
    mutable QHash<const QList<Node> *, PoolIndex> m_poolIndexes;
    QMap<QString, Account> m_accounts;
    QSet<QString> m_issuedTokens;
    QStringList m_commandLog;
    QMap<QString, QPair<QString, QString>> m_statusOverrides;
    QMap<QString, std::function<FakeResponse(const RecordedRequest &)>> m_replies;
    QMap<QString, CommandFault> m_commandFaults;
    QMap<QString, QPair<int, QByteArray>> m_httpReplies; // command -> HTTP status, body
    // The reply of a command under a fault that lets it be carried out, damaged.
    static FakeResponse damaged(FakeResponse reply, CommandFault fault);
    QDateTime m_clock;
    QMap<QString, QPair<QByteArray, QString>> m_images; // name -> bytes, content type
    QMap<QString, std::function<QByteArray()>> m_imageDrawers; // images not drawn yet
    QMap<QString, int> m_imageStatuses;                 // name -> HTTP status other than 200
    QMap<QString, ImageFault> m_imageFaults;
    QList<MissingTitleReport> m_missingTitleReports;
    QMap<QString, QList<Node>> m_backdrops;             // IMDb or series id -> Backdrop elements
    QMap<QString, QString> m_stickerBarcodes;           // barcode -> "Response" text, null for none
    QMap<QString, FacebookUser> m_facebookUsers;        // access token -> user
    QString m_facebookValidationText;
    QString m_appleSignInValidationText;
    QStringList m_lostAccountMails;
    QMap<QString, std::chrono::milliseconds> m_stalls; // command -> delay before its reply
    QWaitCondition m_stallEnded; // woken when the fake goes away, so no stalled reply outlives it
    int m_stalledReplies = 0;
    bool m_stopping = false;
    QHash<QString, bool> m_failingTitles; // title -> drop the connection
    std::function<void(const QString &command)> m_commandObserver;
    QList<Friendship> m_friendships;
    int m_nextFriendshipKey = 1;
};

} // namespace filvano::test
