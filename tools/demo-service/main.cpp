// filvano-demo-service: the fake title service as a program. It serves the sample collection of
// sample-collection.xml on 127.0.0.1 at a free port, owned by the sample's demo account, with
// covers it draws, and keeps the accounts' state in a folder so a restart continues where the
// last run stopped (--reset starts over from the sample).

#include "CoverArt.h"
#include "FakeCastReceiver.h"
#include "FakePeerPage.h"
#include "FakePeerHomeServer.h"
#include "FakePeerRemoteDevices.h"
#include "FakeTitleService.h"
#include "remote-control/KeySender.h"
#include "homeserver/HomeServerTransport.h"

#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QSocketNotifier>
#include <QUrl>
#include <QVariantMap>

#include <csignal>
#include <cstdio>
#include <exception>
#include <iterator>
#include <memory>
#include <mutex>
#include <unistd.h>

using filvano::test::FakeTitleService;
using Node = FakeTitleService::Node;
using filvano::test::FakeResponse;
using filvano::test::RecordedRequest;

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// Every image name the node's attributes and texts point at, under the service's image prefix.
void collectImages(const Node &node, const QString &prefix, QStringList &names)
{
    const auto take = [&](const QString &value) {
        if (value.startsWith(prefix) && !names.contains(value.mid(prefix.size())))
            names.append(value.mid(prefix.size()));
    };
    for (const auto &attribute : node.attributes)
        take(attribute.second);
    take(node.text);
    for (const Node &child : node.children)
        collectImages(child, prefix, names);
}

// Replaces the fake's plain placeholder images by drawn covers naming their titles, each drawn when
// a client first loads it.
void drawCovers(FakeTitleService &service)
{
    const QString prefix = service.imageUrl({});
    // A cover an account contributed is its uploaded picture, never a drawn one.
    QSet<QString> uploaded;
    for (const Node &account : service.accountsNode().children)
        for (const QString &id : service.account(account.attribute(QStringLiteral("username"))).uploads.keys())
            uploaded.insert(id + QStringLiteral(".jpg"));
    const auto draw = [&](const Node &title, const QString &name, const QString &subtitle) {
        // The posters and backdrops offered for choosing: each its own drawing, naming its number
        // and language, so the choices can be told apart.
        QStringList chosen;
        for (const Node &child : title.children) {
            if (child.name != QLatin1String("ImageChoices"))
                continue;
            for (const Node &choice : child.children) {
                const bool backdrop = choice.name == QLatin1String("Backdrop");
                const QString language = choice.attribute(QStringLiteral("LanguageCode"));
                const QString variant = choice.attribute(QStringLiteral("Number")) + QLatin1Char(' ') + language;
                const QString label = QStringLiteral("%1 %2 · %3").arg(backdrop ? QStringLiteral("Backdrop") : QStringLiteral("Poster"),
                                                                     choice.attribute(QStringLiteral("Number")),
                                                                     language.isEmpty() ? QStringLiteral("any language") : language);
                QStringList files;
                collectImages(choice, prefix, files);
                for (const QString &file : files) {
                    chosen.append(file);
                    const bool large = !file.endsWith(QLatin1String("t.jpg"));
                    service.addDrawnImage(file, [name, label, variant, backdrop, large] {
                        return backdrop ? drawCover(name, label, large ? 640 : 320, large ? 360 : 180, variant)
                                        : drawCover(name, label, large ? 500 : 200, large ? 750 : 300, variant);
                    });
                }
            }
        }
        QStringList images;
        collectImages(title, prefix, images);
        for (const QString &image : std::as_const(images)) {
            if (uploaded.contains(image) || chosen.contains(image))
                continue;
            // Full-size covers ("-3") are drawn large enough to zoom into on a phone; the images
            // offered for choosing a backdrop are wide.
            const bool fullSize = image.endsWith(QLatin1String("-3.jpg"));
            if (image.contains(QLatin1String("-backdrop-")))
                service.addDrawnImage(image, [name] { return drawCover(name, QStringLiteral("Backdrop"), 640, 360); });
            else
                service.addDrawnImage(image, [name, fullSize, side = image.contains(QLatin1String("back")) ? QStringLiteral("Back cover") : subtitle] {
                    return drawCover(name, side, fullSize ? 700 : 280, fullSize ? 1000 : 400);
                });
        }
    };
    for (const Node &title : service.discTitles())
        draw(title, title.attribute(QStringLiteral("title")), title.attribute(QStringLiteral("type")));
    for (const Node &movie : service.movies())
        draw(movie, movie.attribute(QStringLiteral("Title")), QStringLiteral("Movie ") + movie.attribute(QStringLiteral("Year")));
    for (const Node &serie : service.series()) {
        for (const Node &child : serie.children) {
            if (child.name != QLatin1String("Episodes"))
                draw(child, serie.attribute(QStringLiteral("Name")), QStringLiteral("TV Series"));
            else
                for (const Node &episode : child.children) {
                    QStringList images;
                    collectImages(episode, prefix, images);
                    for (const QString &image : images)
                        service.addDrawnImage(image, [title = episode.attribute(QStringLiteral("Name")),
                                                      number = QStringLiteral("S%1 E%2").arg(episode.attribute(QStringLiteral("SeasonNumber")),
                                                                                             episode.attribute(QStringLiteral("EpisodeNumber")))] {
                            return drawEpisodeStill(title, number);
                        });
                }
        }
    }
}

// Replaces the fake's plain photos of the sample's persons by drawn portraits.
void drawPortraits(FakeTitleService &service)
{
    const QString prefix = service.imageUrl({});
    for (const Node &person : service.persons())
        for (const Node &photo : person.children)
            if (photo.name == QLatin1String("Photo") && photo.text.startsWith(prefix))
                service.addImage(QUrl::fromPercentEncoding(photo.text.mid(prefix.size()).toUtf8()),
                                 drawPortrait(person.attribute(QStringLiteral("Name"))));
}

// One line for each request to a fake device, so a person trying the remote sees what arrived.
// A password the client sends is never printed; the client check is left out as noise.
void logDeviceRequest(const char *device, const QString &address, quint16 port, const RecordedRequest &request)
{
    QStringList items;
    for (const auto &[name, value] : request.queryItems) {
        if (name == QLatin1String("clientcheck") || name == QLatin1String("clientdate"))
            continue;
        const bool secret = name.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0;
        items.append(name + QLatin1Char('=') + (secret ? QStringLiteral("***") : value));
    }
    std::fprintf(stderr, "request: %s %s:%u %s %s %s\n", device, qPrintable(address), unsigned(port), qPrintable(request.method),
                 qPrintable(request.path), qPrintable(items.join(QLatin1Char(' '))));
    std::fflush(stderr);
}

// Small help pages for the menu's Help and Support, by language number ("1033").
void serveHelpPages(FakeTitleService &service)
{
    service.peer().route(QStringLiteral("GET"), QStringLiteral("/help/1033/topics"), [](const RecordedRequest &request) {
        return htmlPage(request, QStringLiteral("Support Topics"),
                        QStringLiteral("<h2>Synchronizing</h2><p>The sync button in the menu brings your collection in "
                                       "step with your account.</p><h2>Adding titles</h2><p>Search by title or scan "
                                       "the barcode.</p>"));
    });
    service.peer().route(QStringLiteral("GET"), QStringLiteral("/help/1033/guide"), [](const RecordedRequest &request) {
        return htmlPage(request, QStringLiteral("Beginners Guide"),
                        QStringLiteral("<ol><li>Sign in with your account.</li><li>Synchronize from the menu.</li>"
                                       "<li>Browse your collection.</li></ol>"));
    });
    // The online collection site ("FILVANO_ONLINE_COLLECTION_URL" = the service's address with
    // "/collection/"): one page per account that signs in, and the import site.
    for (const Node &account : service.accountsNode().children) {
        const QString username = account.attribute(QStringLiteral("username"));
        if (account.name != QLatin1String("Account") || account.attribute(QStringLiteral("password")).isEmpty())
            continue;
        service.peer().route(QStringLiteral("GET"), QStringLiteral("/collection/") + QString::fromLatin1(QUrl::toPercentEncoding(username)),
                             [username](const RecordedRequest &request) {
                                 return htmlPage(request, QStringLiteral("Online Collection of %1").arg(username),
                                                 QStringLiteral("<p>The demo's online collection page. The titles shown here "
                                                                "follow the settings saved in the program.</p>"));
                             });
    }
    service.peer().route(QStringLiteral("GET"), QStringLiteral("/import/"), [](const RecordedRequest &request) {
        return htmlPage(request, QStringLiteral("Import"),
                        QStringLiteral("<p>The demo's import site: a collection file exported elsewhere is read in here.</p>"));
    });
    // The contribution guide of user-created titles ("FILVANO_CONTRIBUTION_GUIDELINES_URL" = the
    // service's address with "/contribute/guidelines/").
    service.peer().route(QStringLiteral("GET"), QStringLiteral("/contribute/guidelines/1033.aspx"), [](const RecordedRequest &request) {
        return htmlPage(request, QStringLiteral("Contribution Guidelines"),
                        QStringLiteral("<p>Contribute retail titles only.</p><p>Give the barcode as printed on the "
                                       "cover, or twelve zeros when there is none.</p><p>Covers are scans, not photos.</p>"));
    });
}

// The report site's login page: "Create PDF Report" posts the chosen ids and the sorting to
// "/users/login" with the account in the query. The demo answers with the titles as a page.
void serveReportPage(FakeTitleService &service)
{
    service.peer().route(QStringLiteral("POST"), QStringLiteral("/users/login"), [&service](const RecordedRequest &request) {
        const QString username = request.query.value(QStringLiteral("username"));
        // An unknown user has no password.
        const QString password = service.account(username).password;
        if (password.isEmpty() || password != request.query.value(QStringLiteral("password")))
            return htmlPage(request, QStringLiteral("Report"), QStringLiteral("<p>The user name or password is wrong.</p>"), 403);
        const auto names = [&](const QList<Node> &pool, const QString &key) {
            QMap<QString, QString> byId;
            for (const Node &title : pool)
                byId.insert(title.attribute(QStringLiteral("ID")), title.attribute(key));
            return byId;
        };
        QMap<QString, QString> titles = names(service.discTitles(), QStringLiteral("title"));
        titles.insert(names(service.movies(), QStringLiteral("Title")));
        titles.insert(names(service.series(), QStringLiteral("Name")));
        const QString ids = request.form.value(QStringLiteral("ItemIds"));
        QString rows;
        int number = 0;
        for (const QString &id : ids.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            rows += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
                        .arg(++number)
                        .arg(titles.value(id, id).toHtmlEscaped());
        return htmlPage(request, QStringLiteral("Collection Report"),
                        QStringLiteral("<p>%1 &middot; sorted by %2, %3</p><table cellpadding=\"4\">%4</table>")
                            .arg(username.toHtmlEscaped(), request.form.value(QStringLiteral("SortBy")).toHtmlEscaped(),
                                 request.form.value(QStringLiteral("SortDirection")).toLower().toHtmlEscaped(), rows));
    });
}

} // namespace

int main(int argc, char *argv[])
{
    // Covers are drawn off screen; the program needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("filvano-demo-service"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serves a sample collection as the title service, on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption reset(QStringLiteral("reset"), QStringLiteral("Forget the saved state; start from the sample."));
    const QCommandLineOption stateOption(QStringLiteral("state"), QStringLiteral("Folder of the saved state."),
                                         QStringLiteral("folder"),
                                         QCoreApplication::applicationDirPath() + QStringLiteral("/demo-service-state"));
    const QCommandLineOption sampleOption(QStringLiteral("sample"), QStringLiteral("The sample collection file."),
                                          QStringLiteral("file"), QStringLiteral(FILVANO_DEMO_SAMPLE));
    const QCommandLineOption httpReplyOption(
        QStringLiteral("http-reply"),
        QStringLiteral("Answer a command with an HTTP status and a well-formed empty list, e.g. "
                       "GetElementsInCollectionSimpleV2=500 (repeatable)."),
        QStringLiteral("command=status"));
    parser.addOptions({reset, stateOption, sampleOption, httpReplyOption});
    parser.process(app);

    const QString stateFolder = QDir(parser.value(stateOption)).absolutePath();
    const QString statePath = stateFolder + QStringLiteral("/accounts.xml");
    if (!QDir().mkpath(stateFolder)) {
        std::fprintf(stderr, "Cannot make the state folder %s\n", qPrintable(stateFolder));
        return 1;
    }
    if (parser.isSet(reset))
        QFile::remove(statePath);

    std::unique_ptr<FakeTitleService> service;
    try {
        service = std::make_unique<FakeTitleService>(QFileInfo(parser.value(sampleOption)).absoluteFilePath());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    if (QFile::exists(statePath) && !service->loadState(statePath)) {
        std::fprintf(stderr, "The saved state %s cannot be read; start with --reset to begin again.\n",
                     qPrintable(statePath));
        return 1;
    }
    for (const QString &pair : parser.values(httpReplyOption)) {
        const QStringList parts = pair.split(QLatin1Char('='));
        bool number = false;
        const int status = parts.value(1).toInt(&number);
        if (parts.size() != 2 || !number || status < 100 || status > 599) {
            std::fprintf(stderr, "--http-reply takes command=status, not %s\n", qPrintable(pair));
            return 1;
        }
        service->setHttpReply(parts.first(), status, FakeTitleService::emptyListReply());
    }
    // The sample's release dates lie around 16 December 2026; moved to lie around today,
    // Releases' "This Week" has rows whenever the demo runs, whichever day a week starts on.
    service->shiftReleaseDates(int(QDate(2026, 12, 16).daysTo(QDate::currentDate())));
    drawCovers(*service);
    drawPortraits(*service);
    // One friend owns enough titles for several pages of a friend's collection, spread over
    // many starting letters. The titles are made again on each start; the state keeps whether
    // the friend owns them.
    {
        static const char *const words[] = {"Amber", "Borrowed", "Cinder", "Drift", "Echo", "Falling", "Granite",
                                            "Harbour", "Iron", "Juniper", "Kestrel", "Lantern", "Meridian", "Northern",
                                            "Orchard", "Paper", "Quarry", "River", "Silver", "Tidal", "Umber",
                                            "Velvet", "Winter", "Yonder", "Zenith"};
        const QString friendName = QStringLiteral("jules");
        const QStringList ids = service->addGeneratedDiscTitles(QStringLiteral("DJ"), 260);
        const QStringList owned = service->account(friendName).discTitles;
        for (qsizetype i = 0; i < ids.size(); ++i) {
            const QString name = QStringLiteral("%1 %2").arg(QLatin1String(words[i % std::size(words)])).arg(i / std::size(words) + 1);
            // Each with a drawn cover on the image host, so the friend's wall and list show covers.
            const QString cover = service->addImage(ids.at(i).toLower() + QStringLiteral("s.jpg"),
                                                    drawCover(name, QStringLiteral("Blu-ray"), 280, 400));
            service->renameDiscTitle(ids.at(i), name, cover);
            if (!owned.contains(ids.at(i)))
                service->addTitleFromAnotherDevice(friendName, ids.at(i));
        }
    }
    serveHelpPages(*service);
    serveReportPage(*service);
    // A service message for every account; answered, it is gone until the state is reset (the
    // state file keeps what each account answered). Still pending, it is made again to point
    // at this run's port.
    const QString welcome = QStringLiteral("demo-welcome");
    for (const Node &account : service->accountsNode().children) {
        const QString username = account.attribute(QStringLiteral("username"));
        if (account.name != QLatin1String("Account") || service->account(username).displayedMessages.contains(welcome))
            continue;
        service->addMessage(username, {{QStringLiteral("ID"), welcome},
                                       {QStringLiteral("Question"), QStringLiteral("True")},
                                       {QStringLiteral("ConfirmUrl"), service->peer().baseUrl() + QStringLiteral("/help/1033/guide")}},
                            QStringLiteral("Welcome to the Filvano demo. Would you like to read the beginners guide?"));
    }
    std::mutex saving;
    const auto save = [&] {
        std::lock_guard lock(saving);
        if (!service->saveState(statePath))
            std::fprintf(stderr, "Cannot save the state to %s\n", qPrintable(statePath));
    };
    save();
    service->setCommandObserver([&](const QString &) { save(); });

    if (::pipe(signalPipe) != 0)
        return 1;
    QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    std::printf("endpoint: %s\n", qPrintable(service->endpoint()));
    std::printf("application id: %s\n", qPrintable(FakeTitleService::applicationId));
    // Accounts without a password are the demo account's friends: nobody signs in as them.
    for (const Node &account : service->accountsNode().children)
        if (account.name == QLatin1String("Account") && !account.attribute(QStringLiteral("password")).isEmpty())
            std::printf("account: %s %s\n", qPrintable(account.attribute(QStringLiteral("username"))),
                        qPrintable(account.attribute(QStringLiteral("password"))));
    std::printf("help: %s/help/%%@/topics\n", qPrintable(service->peer().baseUrl()));
    std::printf("guide: %s/help/%%@/guide\n", qPrintable(service->peer().baseUrl()));
    std::printf("report site: %s\n", qPrintable(service->peer().baseUrl()));
    std::printf("online collection: %s/collection/\n", qPrintable(service->peer().baseUrl()));
    std::printf("import site: %s/import/\n", qPrintable(service->peer().baseUrl()));
    std::printf("state: %s\n", qPrintable(stateFolder));

    // Devices for the remote control, each on a loopback address of its own so their fixed
    // ports are the real ones: add them by hand under Settings, Remote.
    std::unique_ptr<filvano::test::FakePeerMediaCenterPC> pc;
    std::unique_ptr<filvano::test::FakePeerDunePlayer> dune;
    try {
        pc = std::make_unique<filvano::test::FakePeerMediaCenterPC>();
        pc->setRequestObserver([address = pc->address()](quint16 port, const RecordedRequest &request) {
            logDeviceRequest("media center PC", address, port, request);
        });
        // Buttons the user made on the PC side: the Remote screen's last page shows them.
        filvano::test::FakePeerMediaCenterPC::State pcState = pc->state();
        const auto button = [](const char *group, const char *label, const char *name) {
            return QVariantMap{{QStringLiteral("Group"), QString::fromLatin1(group)},
                               {QStringLiteral("Label"), QString::fromLatin1(label)},
                               {QStringLiteral("Name"), QString::fromLatin1(name)}};
        };
        pcState.customButtons = {button("Lights", "Dim", "LightsDim"), button("Lights", "Bright", "LightsBright"),
                                 button("Apps", "Radio", "OpenRadio"), button("Lights", "Off", "LightsOff"),
                                 button("Apps", "Photos", "OpenPhotos")};
        pc->setState(pcState);
        std::printf("media center PC: %s (tray 51414, media center 51408, extender 3 on 51411)\n",
                    qPrintable(pc->address()));
    } catch (const std::exception &error) {
        std::printf("media center PC: not started (%s)\n", error.what());
    }
    try {
        dune = std::make_unique<filvano::test::FakePeerDunePlayer>();
        filvano::test::FakeDunePlayerState state = dune->state();
        state.powerCode = KeySender::duneIrCodeForTag(KeySender::dunePowerTag);
        dune->setState(state);
        dune->setRequestObserver([address = dune->address()](quint16 port, const RecordedRequest &request) {
            logDeviceRequest("Dune player", address, port, request);
        });
        std::printf("Dune player: %s port %u\n", qPrintable(dune->address()), unsigned(dune->peer().port()));
    } catch (const std::exception &error) {
        std::printf("Dune player: not started (%s)\n", error.what());
    }
    // The home collection server, with play options and files for a few sample titles.
    std::unique_ptr<filvano::test::FakeHomeServer> homeServer;
    try {
        homeServer = std::make_unique<filvano::test::FakeHomeServer>();
        homeServer->setRequestObserver([address = homeServer->address()](quint16 port, const RecordedRequest &request) {
            logDeviceRequest("home server", address, port, request);
        });
        // A real clip (six seconds of a test picture and a tone, H.264 and AAC in MP4), so that
        // streaming and a finished download both play.
        QFile clipFile(QStringLiteral(FILVANO_DEMO_CLIP));
        const QByteArray clip = clipFile.open(QIODevice::ReadOnly) ? clipFile.readAll() : QByteArray();
        if (clip.isEmpty())
            std::fprintf(stderr, "Cannot read the demo clip %s\n", FILVANO_DEMO_CLIP);
        homeServer->addTitle(QStringLiteral("D101"), {{QStringLiteral("1"), QStringLiteral("Main Movie"), clip},
                                                      {QStringLiteral("2"), QStringLiteral("Extras"), clip}});
        homeServer->addTitle(QStringLiteral("D121"), {{QStringLiteral("1"), QStringLiteral("Main Movie"), clip}});
        // Job lists for the Server screen; running jobs move on each time a list is shown again.
        homeServer->loadJobs();
        homeServer->setThumbnail(drawCover(QStringLiteral("Job"), QStringLiteral("Thumbnail"), 160, 120));
        // Connecting to it offers a compatible bridge with a Dune player behind it.
        homeServer->setBridgeDevices({{QStringLiteral("Bridge Dune"), QStringLiteral("DuneFull")}});
        std::printf("home server: %s (HTTP port %u; HTTPS address %s, trusted with %s=%s)\n",
                    qPrintable(homeServer->address()), unsigned(filvano::test::FakeHomeServer::httpPort),
                    qPrintable(homeServer->httpsAddress()), HomeServerTransport::caFileVariable,
                    qPrintable(filvano::test::FakeHomeServer::testCaFile()));
    } catch (const std::exception &error) {
        std::printf("home server: not started (%s)\n", error.what());
    }
    // The cast device of the tests, found by its address (scripts/run hands the line below to
    // filvano as FILVANO_CAST_DEVICES).
    auto castReceiver = std::make_unique<filvano::test::FakeCastReceiver>();
    if (!castReceiver->isListening()) // another demo holds the standard port
        castReceiver = std::make_unique<filvano::test::FakeCastReceiver>(0);
    if (castReceiver->isListening())
        std::printf("cast device: Living Room@%s:%u\n", qPrintable(filvano::test::FakeCastReceiver::address),
                    unsigned(castReceiver->port()));
    else
        std::printf("cast device: not started (%s)\n", qPrintable(castReceiver->startError()));
    std::fflush(stdout);

    const int result = app.exec();
    service->setCommandObserver({});
    save();
    return result;
}
