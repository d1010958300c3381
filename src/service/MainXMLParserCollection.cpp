/*
 * Turns the title service's list replies into disc, series and movie records, and reads two
 * smaller replies: the children of a disc and the change dates of a title. One set of templated
 * builders makes the list records; they ask an entry for texts by path, and the entry is either a
 * node of a finished tree or the attributes gathered while streaming. parseCollectionItems walks
 * the tree, while CollectionListStream gathers a title's element and builds its record when the
 * element ends. Both finish in listsResult, so a caller gets the same three keys from either. A
 * path used in a builder must therefore work with both entry types.
 */
#include "service/MainXMLParser.h"

#include "model/DiscItem.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"
#include "service/MainXMLParserFillFrame.h"
#include "service/ReplyParserRegistry.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <memory>
#include <string>
#include <utility>

namespace {

using Frame = MainXMLParserFillFrame;

// The list builders read a title's entry through a reader: the tree's (XPath on a node) or the
// stream's (the attributes and nested entries met while reading). text(path) is the text of the
// last node the path selects, a null text when none; entries(path) are the nested entries.
struct TreeEntry {
    // Held by reference, so the entry must not outlive the node; the callers wrap a loop's node
    // and use the entry within that pass.
    const XMLNode &node;
    QString text(const char *path) const
    {
        // A failed lookup gives a null text, just as StreamEntry does for a missing attribute, so
        // the builders need no case for it.
        auto found = node.nodeForXPath(QString::fromLatin1(path));
        return found ? found.value().stringValue() : QString();
    }
    template <class Visit> void forEachEntry(const char *path, Visit visit) const
    {
        for (const XMLNode &child : nodesOrNone(node, QString::fromLatin1(path)))
            visit(TreeEntry{child});
    }
};

// An element read by the stream: its attributes and, one and two levels down, its nested
// elements under their "Parent/Child" path. Names are short and kept inline, so that reading a
// title's attributes allocates only their values.
struct StreamEntry {
    QList<std::pair<std::string, QString>> attributes;
    // Kept in document order, and a key may repeat: a disc with three children has three entries
    // under "Children/Title". forEachEntry visits them forwards, text searches them backwards.
    QList<std::pair<QByteArray, StreamEntry>> nested;

    // Names are compared with their case, so "ID" and "Id" are different attributes. The pointer
    // leads into the list and holds only until the entry changes; null tells a missing attribute
    // from an empty one.
    const QString *attribute(QByteArrayView name) const
    {
        for (const auto &[key, value] : attributes) {
            if (QByteArrayView(key) == name)
                return &value;
        }
        return nullptr;
    }
    // "@Name" or "Parent/Child/@Name": the last such attribute, as the XPath gives it.
    QString text(const char *path) const
    {
        const QByteArrayView whole(path);
        // For "Posters/Poster/@File" the '@' is at 15, so the name is "File" and the parent is the
        // first 14 characters, "Posters/Poster". For "@ID" it is at 0 and the element's own
        // attributes are searched.
        const qsizetype at = whole.lastIndexOf('@');
        const QByteArrayView name = whole.sliced(at + 1);
        if (at == 0) {
            const QString *value = attribute(name);
            return value ? *value : QString();
        }
        const QByteArrayView parent = whole.first(qMax<qsizetype>(0, at - 1));
        // An element without the attribute is passed over and not taken as the answer. With two
        // posters of which only the first has ThumbFile, ThumbFile comes from the first and File
        // from the second.
        for (auto it = nested.crbegin(); it != nested.crend(); ++it) {
            if (it->first == parent) {
                if (const QString *value = it->second.attribute(name))
                    return *value;
            }
        }
        return {};
    }
    template <class Visit> void forEachEntry(const char *path, Visit visit) const
    {
        // The path must be the full two-level key, such as "Children/Title". The visited entries
        // carry attributes only, because the stream stores nothing below that level.
        const QByteArrayView parent(path);
        for (const auto &[key, entry] : nested) {
            if (key == parent)
                visit(entry);
        }
    }
};

// These small readers fetch the text first and convert it with XMLNode's static functions, which
// need no node. That lets a streamed entry go through the same conversions as a tree entry.
template <class E> QVariant str(const E &n, const char *path, const QString &nil = QString())
{
    return XMLNode::stringFromText(n.text(path), nil);
}
template <class E> QVariant count(const E &n, const char *path)
{
    return XMLNode::numberFromText(n.text(path), 0, XMLNode::openBound, false);
}
template <class E> QVariant year(const E &n, const char *path)
{
    // The lower bound is 1900 and the upper one is open; count does the same from 0, and integer
    // leaves both ends open.
    return XMLNode::numberFromText(n.text(path), 1900, XMLNode::openBound, false);
}
template <class E> QVariant integer(const E &n, const char *path)
{
    return XMLNode::numberFromText(n.text(path), XMLNode::openBound, XMLNode::openBound, false);
}
template <class E> QVariant date(const E &n, const char *path, bool shortForm = false)
{
    return XMLNode::dateFromText(n.text(path), shortForm);
}
template <class E> QVariant boolNum(const E &n, const char *path)
{
    return XMLNode::boolNumFromText(n.text(path));
}

// "@ID" when present and not empty, else the spelling the list's older form uses.
template <class E> QString serviceId(const E &n, const char *fallbackAttribute)
{
    // With neither attribute present the result is an empty string, and the builders still make a
    // record from it.
    const QVariant id = str(n, "@ID");
    return id.isValid() ? id.toString() : str(n, fallbackAttribute).toString();
}

// The URLs go into the record's user info, not into the map the builders hand to setData.
void setImageURLs(CollectionItem &item, const QVariant &small, const QVariant &big)
{
    item.setUserInfoValue(small, MainXMLParser::imageURLSmallKey);
    item.setUserInfoValue(big, MainXMLParser::imageURLBigKey);
}

// Child entries are identified by "@id" alone, without the "@ID" form that serviceId tries first
// for the listed titles.
template <class E> std::shared_ptr<DiscItem> childDisc(const E &n, const QString &parentId)
{
    auto child = DiscItem::discTitleWithServiceId(str(n, "@id").toString());
    QVariantMap d = child->data();
    // An empty parent id is passed as an invalid value, so that it is not written as an empty
    // string that looks like an id.
    Frame::setContainerValue(d, QStringLiteral("parent_id_on_server"), parentId.isEmpty() ? QVariant() : QVariant(parentId));
    Frame::setContainerValue(d, QStringLiteral("disc_item_type_name"), str(n, "@type"));
    Frame::setContainerValue(d, QStringLiteral("country_name"), str(n, "@country"));
    Frame::setContainerValue(d, QStringLiteral("title"), str(n, "@title"));
    Frame::setContainerValue(d, QStringLiteral("sort_title"), str(n, "@sorttitle"));
    Frame::setContainerValue(d, QStringLiteral("edition"), str(n, "@edition"));
    Frame::setContainerValue(d, QStringLiteral("production_year"), year(n, "@year"));
    Frame::setContainerValue(d, QStringLiteral("imdb_id"), str(n, "@imdb"));
    Frame::setContainerValue(d, QStringLiteral("parental_rating"), integer(n, "@parentalRating"));
    child->setData(d);
    setImageURLs(*child, str(n, "@thumbnail"), str(n, "@bigthumbnail"));
    return child;
}

template <class E> CollectionItemPtr discFromList(const E &n)
{
    const QString id = serviceId(n, "@id");
    auto disc = DiscItem::discTitleWithServiceId(id);
    // This is a copy of the record's map. The values below reach the record only through the
    // setData call at the end, so anything added must be written to d before it.
    QVariantMap d = disc->data();
    Frame::setContainerValue(d, QStringLiteral("_collection_num"), count(n, "@CollectionNumber"));
    Frame::setContainerValue(d, QStringLiteral("data_changed"), date(n, "@DataChanged"));
    Frame::setContainerValue(d, QStringLiteral("covers_changed"), date(n, "@CoversChanged"));
    Frame::setContainerValue(d, QStringLiteral("_data_changed"), date(n, "@PersonalDataChanged"));
    Frame::setContainerValue(d, QStringLiteral("work_as_tvseries"), boolNum(n, "@WorkAsTVSeries"));
    Frame::setContainerValue(d, QStringLiteral("serie_item_id_on_server"), str(n, "@TVSeriesID"));
    Frame::setContainerValue(d, QStringLiteral("movie_item_id_on_server"), str(n, "@MovieID"));
    Frame::setContainerValue(d, QStringLiteral("disc_item_type_name"), str(n, "@type"));
    Frame::setContainerValue(d, QStringLiteral("country_name"), str(n, "@country"));
    Frame::setContainerValue(d, QStringLiteral("barcode"), str(n, "@barcode"));
    Frame::setContainerValue(d, QStringLiteral("title"), str(n, "@title"));
    Frame::setContainerValue(d, QStringLiteral("edition"), str(n, "@edition"));
    Frame::setContainerValue(d, QStringLiteral("production_year"), year(n, "@year"));
    Frame::setContainerValue(d, QStringLiteral("release_date"), date(n, "@releasedate", true));
    Frame::setContainerValue(d, QStringLiteral("imdb_id"), str(n, "@imdb"));
    Frame::setContainerValue(d, QStringLiteral("parental_rating"), integer(n, "@parentalRating"));
    setImageURLs(*disc, str(n, "@thumbnail"), str(n, "@bigthumbnail"));

    CollectionItemList children;
    // Each child takes the id computed above as its parent id, which is why the id is kept in a
    // variable. A streamed disc has its children at this point because its record is built at the
    // end tag.
    n.forEachEntry("Children/Title", [&](const E &child) { children.append(childDisc(child, id)); });
    // Always set, so the caller can tell "no children" from "not read".
    disc->setUserInfoValue(recordListValue(children), QStringLiteral("child_disc_items"));
    disc->setData(d);
    return disc;
}

// Series and movies share the head of their tables.
template <class E> void writeLayeredHead(QVariantMap &d, const E &n)
{
    // Writes into the caller's copy of the map, so it has to run between data() and setData(). The
    // series and movie builders then add their own keys to the same map.
    Frame::setContainerValue(d, QStringLiteral("_collection_num"), count(n, "@CollectionNumber"));
    Frame::setContainerValue(d, QStringLiteral("language"), str(n, "@LanguageCode", QStringLiteral("neu")));
    Frame::setContainerValue(d, QStringLiteral("country_country_name"), str(n, "@Country", QStringLiteral("Neutral")));
    Frame::setContainerValue(d, QStringLiteral("data_changed"), date(n, "@GlobalDataChanged"));
    Frame::setContainerValue(d, QStringLiteral("language_data_changed"), date(n, "@LanguageSpecifiedDataChanged"));
    Frame::setContainerValue(d, QStringLiteral("language_data_changed_en"), date(n, "@EnglishPartDataChanged"));
    Frame::setContainerValue(d, QStringLiteral("country_data_changed"), date(n, "@CountrySpecificDataChanged"));
    Frame::setContainerValue(d, QStringLiteral("country_data_changed_neutral"), date(n, "@NeutralCountrySpecificDataChanged"));
    // The spelling has a small "c" in "changed", unlike the disc entries' "@PersonalDataChanged".
    // XML names are case sensitive, so the two cannot be merged.
    Frame::setContainerValue(d, QStringLiteral("_data_changed"), date(n, "@PersonalDatachanged"));
}

template <class E> CollectionItemPtr serieFromList(const E &n)
{
    auto serie = SerieItem::serieWithServiceId(serviceId(n, "@Id"));
    QVariantMap d = serie->data();
    writeLayeredHead(d, n);
    Frame::setContainerValue(d, QStringLiteral("_last_episode_added"), date(n, "@LastEpisodeAdded"));
    Frame::setContainerValue(d, QStringLiteral("_last_episode_personal_data_changed"), date(n, "@LastEpisodePersonalDataChanged"));
    Frame::setContainerValue(d, QStringLiteral("number_of_episode_items_in_collection"), count(n, "@NumberOfEpisodesInCollection"));
    Frame::setContainerValue(d, QStringLiteral("_only_on_disc_item"), boolNum(n, "@OnlyDiscConnected"));
    Frame::setContainerValue(d, QStringLiteral("country_name"), str(n, "@OriginalCountry"));
    Frame::setContainerValue(d, QStringLiteral("network"), str(n, "@OriginalNetwork"));
    Frame::setContainerValue(d, QStringLiteral("search_main_title"), str(n, "@Name"));
    Frame::setContainerValue(d, QStringLiteral("search_also_known_as_title"), str(n, "@AlsoKnownAsName"));
    Frame::setContainerValue(d, QStringLiteral("production_year"), year(n, "@Year"));
    // Series take their images from the nested poster elements only; with several posters the last
    // one having the attribute supplies it.
    setImageURLs(*serie, str(n, "Posters/Poster/@ThumbFile"), str(n, "Posters/Poster/@File"));
    serie->setData(d);
    return serie;
}

// Reads two spellings of a movie entry. "@Title" and "@title" are separate attributes here: the
// first fills "search_main_title", the second "title".
template <class E> CollectionItemPtr movieFromList(const E &n)
{
    auto movie = MovieItem::movieItemWithServiceId(serviceId(n, "@id"));
    QVariantMap d = movie->data();
    writeLayeredHead(d, n);
    Frame::setContainerValue(d, QStringLiteral("_only_on_disc_item"), boolNum(n, "@OnlyDiscConnected"));
    Frame::setContainerValue(d, QStringLiteral("search_main_title"), str(n, "@Title"));
    Frame::setContainerValue(d, QStringLiteral("search_also_known_as_title"), str(n, "@AlsoKnownAsTitle"));
    Frame::setContainerValue(d, QStringLiteral("production_year"), year(n, "@Year"));
    Frame::setContainerValue(d, QStringLiteral("imdb_id"), str(n, "@IMDB"));
    Frame::setContainerValue(d, QStringLiteral("title"), str(n, "@title"));
    Frame::setContainerValue(d, QStringLiteral("youtube_trailer_id"), str(n, "@youtubetrailerid"));
    // "@year" is consulted only while the map has no year, so a year from "@Year", or one the
    // record already held, is kept.
    if (!d.contains("production_year"))
        Frame::setContainerValue(d, QStringLiteral("production_year"), year(n, "@year"));
    Frame::setContainerValue(d, QStringLiteral("release_date"), date(n, "@releasedate", true));

    QVariant small = str(n, "@thumbnail");
    QVariant big = str(n, "@bigthumbnail");
    // Each size falls back separately: an entry with "@thumbnail" but no "@bigthumbnail" keeps its
    // small URL and takes the big one from the poster's File.
    if (!small.isValid())
        small = str(n, "Posters/Poster/@ThumbFile");
    if (!big.isValid())
        big = str(n, "Posters/Poster/@File");
    setImageURLs(*movie, small, big);
    movie->setData(d);
    return movie;
}

// All three keys are present even when a list is empty, so callers can read them without testing
// for the key.
QVariantMap listsResult(const CollectionItemList &discs, const CollectionItemList &series,
                        const CollectionItemList &movies)
{
    return {{MainXMLParser::discItemsKey, QVariant::fromValue(discs)},
            {MainXMLParser::serieItemsKey, QVariant::fromValue(series)},
            {MainXMLParser::movieItemsKey, QVariant::fromValue(movies)}};
}

// Follows "/Response/{Titles/Title, Series/Serie, Movies/Movie}" through the stream, keeping
// each title's element (and its nested ones) until its end, then building its record. As with
// the paths, only elements without a namespace match.
class CollectionListStream : public ReplyStreamParser {
public:
    // Filled as titles end and not cleared anywhere in the class, so one object serves one reply.
    CollectionItemList discs, series, movies;

    // Gives the lists as built so far; they are complete only after the reader has reached the end
    // of the reply.
    QVariant result() override { return listsResult(discs, series, movies); }

    void startElement(const XMLStreamElement &element) override
    {
        // An element with a namespace gets an empty name. It then matches no list or entry but
        // still counts in the depth.
        const QByteArrayView name = element.uri ? QByteArrayView() : QByteArrayView(element.name);
        // Counted before the tests here and uncounted after those in endElement, so an element
        // sees the same depth at both ends. In a disc reply Response is 1, Titles 2, Title 3,
        // Children 4 and the child Title 5.
        ++m_depth;
        if (m_depth == 1)
            m_inResponse = name == "Response";
        else if (m_depth == 2 && m_inResponse)
            m_list = name == "Titles" ? Discs : name == "Series" ? Series : name == "Movies" ? Movies : None;
        else if (m_depth == 3 && m_inResponse && m_list != None) {
            // Indexed by the List value, so the order must follow the enum: Series is 2 and picks
            // "Serie". A Movie element inside Titles therefore does not open an entry.
            static constexpr QByteArrayView entryNames[] = {"", "Title", "Serie", "Movie"};
            m_inEntry = name == entryNames[m_list];
            if (m_inEntry) {
                // Starts from an empty entry, or the attributes and children of the title before
                // would be carried into this one.
                m_entry = StreamEntry();
                read(element, m_entry);
            }
        } else if (m_depth == 4 && m_inEntry)
            m_parentName = name.toByteArray();
        else if (m_depth == 5 && m_inEntry && !m_parentName.isEmpty() && !name.isEmpty()) {
            // Appended first and filled in place. The key joins both levels, as in
            // "Children/Title", to match the paths the builders ask for; elements further down
            // change only the depth.
            m_entry.nested.append({m_parentName + '/' + name.toByteArray(), StreamEntry()});
            read(element, m_entry.nested.last().second);
        }
    }

    void endElement() override
    {
        // The depth still includes the closing element. The record cannot be built at the start
        // tag, since posters and children arrive after it.
        if (m_depth == 3 && m_inEntry) {
            switch (m_list) {
            case Discs: discs.append(discFromList(m_entry)); break;
            case Series: series.append(serieFromList(m_entry)); break;
            case Movies: movies.append(movieFromList(m_entry)); break;
            case None: break;
            }
            // Needed because a third-level element under an unknown list does not touch this flag.
            // Left set, it would let that element's descendants be gathered into the finished
            // title's entry.
            m_inEntry = false;
        }
        --m_depth;
    }

private:
    enum List { None, Discs, Series, Movies };

    static void read(const XMLStreamElement &element, StreamEntry &entry)
    {
        entry.attributes.reserve(element.attributeCount);
        // The name is copied into the entry and the value moved, so the entry owns its texts and
        // can be read after the reader has moved on.
        element.forEachAttribute([&entry](const char *name, QString value) {
            entry.attributes.append({std::string(name), std::move(value)});
        });
    }

    int m_depth = 0;
    bool m_inResponse = false;
    // Chosen at each second-level element and valid until the next one; an unknown element sets
    // None, which shuts out everything below it.
    List m_list = None;
    bool m_inEntry = false;
    // Name of the latest fourth-level element, the first half of a nested key. It is empty for one
    // with a namespace, which leaves out its children too.
    QByteArray m_parentName;
    StreamEntry m_entry;
};

} // namespace

QVariantMap MainXMLParser::parseCollectionItems(const XMLDocument &document)
{
    // The three kinds are collected by separate queries, so their order relative to one another in
    // the reply is not kept.
    CollectionItemList discs, series, movies;
    for (const XMLNode &n : nodesOrNone(document, "/Response/Titles/Title"))
        discs.append(discFromList(TreeEntry{n}));
    for (const XMLNode &n : nodesOrNone(document, "/Response/Series/Serie"))
        series.append(serieFromList(TreeEntry{n}));
    for (const XMLNode &n : nodesOrNone(document, "/Response/Movies/Movie"))
        movies.append(movieFromList(TreeEntry{n}));
    return listsResult(discs, series, movies);
}

platform::Result<QVariantMap> MainXMLParser::parseCollectionItemsFromData(const QByteArray &data)
{
    CollectionListStream stream;
    // On an error the titles already built are dropped with the stream; the caller gets either
    // full lists or the error.
    const platform::Status read = XMLDocument::streamData(data, stream);
    if (!read)
        return read.error();
    return stream.result().toMap();
}

std::unique_ptr<ReplyStreamParser> MainXMLParser::collectionItemsStream()
{
    // A new object for each call, because depth and lists carry over from element to element and
    // two replies must not share them.
    return std::make_unique<CollectionListStream>();
}

CollectionItemList MainXMLParser::parseDiscItemChildren(const XMLDocument &document)
{
    CollectionItemList children;
    // This reply spells its attributes with capitals ("@WebServiceID", "@Type"), so childDisc
    // cannot read it. The parent id is not set on these records.
    for (const XMLNode &n : nodesOrNone(document, "/Response/Title/Children/Title")) {
        auto child = DiscItem::discTitleWithServiceId(n.stringForXPath("@WebServiceID").toString());
        QVariantMap d = child->data();
        Frame::setContainerValue(d, QStringLiteral("disc_item_type_name"), n.stringForXPath("@Type"));
        Frame::setContainerValue(d, QStringLiteral("country_name"), n.stringForXPath("@Country"));
        Frame::setContainerValue(d, QStringLiteral("title"), n.stringForXPath("@Title"));
        Frame::setContainerValue(d, QStringLiteral("edition"), n.stringForXPath("@Edition"));
        // The node is wrapped in a TreeEntry so the year has the same 1900 lower bound as in the
        // lists.
        Frame::setContainerValue(d, QStringLiteral("production_year"), year(TreeEntry{n}, "@Year"));
        child->setData(d);
        setImageURLs(*child, n.stringForXPath("@Thumbnail"), n.stringForXPath("@Bigthumbnail"));
        children.append(child);
    }
    return children;
}

QVariantMap MainXMLParser::parseCollectionItemDates(const XMLDocument &document)
{
    using Table = QList<std::pair<const char *, const char *>>;
    // One table for each kind of title, each mapping record keys to the elements that hold the
    // dates. The kinds share keys such as "data_changed", and the table order decides which is
    // looked up first.
    static const Table tables[] = {
        {{"data_changed", "/Response/Title/DataChanged"},
         {"covers_changed", "/Response/Title/CoverChanged"}},
        {{"data_changed", "/Response/Series/GlobalChanged"},
         {"country_data_changed", "/Response/Series/CountryChanged"},
         {"country_data_changed_neutral", "/Response/Series/NeutralCountryChanged"},
         {"language_data_changed", "/Response/Series/LanguageChanged"},
         {"language_data_changed_en", "/Response/Series/EnglishLanguageChanged"}},
        {{"data_changed", "/Response/Movie/GlobalChanged"},
         {"country_data_changed", "/Response/Movie/CountryChanged"},
         {"country_data_changed_neutral", "/Response/Movie/NeutralCountryChanged"},
         {"language_data_changed", "/Response/Movie/LanguageChanged"},
         {"language_data_changed_en", "/Response/Movie/EnglishLanguageChanged"}},
    };
    QVariantMap dates;
    for (const Table &table : tables) {
        for (const auto &[key, path] : table) {
            // A key found through an earlier table is kept: once "data_changed" has come from
            // Title/DataChanged, the Series and Movie paths for it are not looked up.
            if (!dates.contains(key))
                Frame::setContainerValue(dates, key, document.dateForXPath(path, false));
        }
    }
    return dates;
}
