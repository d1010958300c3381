/*
 * Runs the same bytes through two routes and compares the outcome: XMLDocument::fromData followed
 * by parseCollectionItems, and parseCollectionItemsFromData, which takes the bytes directly.
 * Accepted replies are compared list by list and record by record, down into nested children.
 * Refused replies are compared by error code and error text. The inputs are a fixture file, short
 * handwritten replies and a generated one.
 */
#include "ParserFixture.h"

#include "generator/CatalogueGenerator.h"
#include "model/CollectionItem.h"
#include "service/MainXMLParser.h"

#include <QFile>
#include <QFileInfo>

using namespace parser_test;

// The stream reader of the collection list must give exactly what the tree reader gives, and
// refuse exactly what it refuses.
namespace {

// The path is built from __FILE__, so the fixtures are found whatever the working directory is. A
// file that can't be opened gives an empty array, which expectSameLists then rejects, because an
// empty reply is refused.
QByteArray fixtureBytes(const QString &name)
{
    QFile file(QFileInfo(QStringLiteral(__FILE__)).absolutePath() % "/fixtures/" % name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Compares two lists in order and calls itself for child records. It must return void, because a
// failing ASSERT_ leaves only the current function.
void expectSameRecords(const CollectionItemList &tree, const CollectionItemList &stream)
{
    // The sizes must agree first, since the loop uses the index of tree to read stream.
    ASSERT_EQ(tree.size(), stream.size());
    for (qsizetype i = 0; i < tree.size(); ++i) {
        SCOPED_TRACE(tree[i]->serviceId().toStdString());
        EXPECT_EQ(tree[i]->itemType(), stream[i]->itemType());
        EXPECT_EQ(tree[i]->serviceId(), stream[i]->serviceId());
        EXPECT_EQ(tree[i]->data(), stream[i]->data());
        // These are copies, so taking the children out below leaves the records unchanged.
        QVariantMap treeInfo = tree[i]->userInfo(), streamInfo = stream[i]->userInfo();
        const QString children = QStringLiteral("child_disc_items");
        // Presence is checked separately, because take() returns an invalid QVariant for an absent
        // key, and a missing child list must not pass for an empty one.
        ASSERT_EQ(treeInfo.contains(children), streamInfo.contains(children));
        // Records are held through pointers, so child lists are compared by going into their
        // contents. Once they are taken out, what remains in the maps can be compared as plain
        // values.
        expectSameRecords(recordList(treeInfo.take(children)), recordList(streamInfo.take(children)));
        EXPECT_EQ(treeInfo, streamInfo);
    }
}

void expectSameLists(const QByteArray &reply)
{
    auto document = XMLDocument::fromData(reply);
    ASSERT_TRUE(document.ok());
    const QVariantMap tree = MainXMLParser::parseCollectionItems(document.value());
    const auto stream = MainXMLParser::parseCollectionItemsFromData(reply);
    ASSERT_TRUE(stream.ok()) << stream.error().toString().toStdString();
    // With equal keys settled here, the loop over the tree's keys covers the stream's lists too.
    ASSERT_EQ(tree.keys(), stream.value().keys());
    for (const QString &key : tree.keys()) {
        SCOPED_TRACE(key.toStdString());
        expectSameRecords(tree.value(key).value<CollectionItemList>(),
                          stream.value().value(key).value<CollectionItemList>());
    }
}

} // namespace

TEST(CollectionStreamTest, StreamReadsTheSameListsAsTheTree)
{
    // Collects cases where two readers could drift apart: an empty ID beside a filled id, a
    // prefixed title beside a plain one, two Children blocks, a title nested too deep, repeated
    // Titles, and Titles under Extra. "&amp;#38;" must be decoded once, to "&#38;", and not again
    // to "&". No expected values are given, only agreement between the readers.
    const QByteArray edges = R"(<?xml version="1.0" encoding="utf-8"?>
<Response xmlns:x="urn:x" status="success">
  <Titles>
    <Title ID="" id="a&amp;b" x:title="ns" title="A &amp; B &lt;&#233;&gt; &amp;#38;" year="1900" parentalRating="-3">
      <Children><Title id="c1" type="DVD"/></Children>
      <Other><Title id="ignored"/></Other>
      <Children><Title id="c2" year="1901"><Title id="too-deep"/></Title></Children>
    </Title>
    <Skipped ID="no"/>
    <Title ID="d2" WorkAsTVSeries="true" DataChanged="garbage" releasedate="03-04-2021"/>
  </Titles>
  <Titles><Title ID="d3"/></Titles>
  <Series>
    <Serie Id="s1" LanguageCode="neu" Country="Neutral" Year="2005">
      <Posters><Poster ThumbFile="p1t.jpg" File="p1.jpg"/><Poster File="p2.jpg"/><Poster ThumbFile=""/></Posters>
    </Serie>
  </Series>
  <Movies>
    <Movie ID="m1" year="1999" thumbnail=""><Posters><Poster ThumbFile="pt.jpg"/></Posters></Movie>
  </Movies>
  <Extra><Titles><Title ID="elsewhere"/></Titles></Extra>
</Response>)";
    // Besides the fixture and the edge cases, this covers a root that isn't Response and
    // namespaces. A default namespace also applies to the elements inside, while a prefix marks
    // just the element that bears it, so the last handwritten reply mixes matching and
    // non-matching steps.
    for (const QByteArray &reply : {fixtureBytes("collection-list.xml"), edges,
                                    QByteArray("<Other><Titles><Title ID=\"x\"/></Titles></Other>"),
                                    // Path steps match only elements without a namespace.
                                    QByteArray("<Response xmlns=\"urn:x\"><Titles><Title ID=\"x\"/></Titles></Response>"),
                                    QByteArray("<Response xmlns:x=\"urn:x\"><x:Titles><Title ID=\"x\"/></x:Titles>"
                                               "<Titles><x:Title ID=\"y\"/><Title ID=\"z\"><x:Children><Title ID=\"c\"/>"
                                               "</x:Children><Children><x:Title ID=\"d\"/></Children></Title></Titles></Response>"),
                                    catalogue_generator::collectionListReply(10000)}) {
        // Only the start of the reply goes into the trace, which keeps a failure message readable
        // for the large generated input.
        SCOPED_TRACE(reply.left(120).toStdString());
        expectSameLists(reply);
    }
}

TEST(CollectionStreamTest, StreamRefusesWhatTheTreeRefuses)
{
    // Some of these are malformed: a mismatched end tag, a repeated attribute, an undefined
    // entity, two roots. The two with a DOCTYPE are well-formed XML and must be refused all the
    // same. The last is one byte over maxReplySize.
    const QByteArray replies[] = {
        "",
        "<Response><Titles><Title ID=\"1\"></Titles></Response>",
        "<Response><Title ID=\"1\" ID=\"2\"/></Response>",
        "<Response><Title ID=\"&undefined;\"/></Response>",
        "<!DOCTYPE Response [<!ENTITY e \"x\">]><Response><Titles><Title ID=\"&e;\"/></Titles></Response>",
        "<!DOCTYPE Response SYSTEM \"file:///etc/passwd\"><Response/>",
        "<Response/><Response/>",
        QByteArray(XMLDocument::maxReplySize + 1, ' '),
    };
    for (const QByteArray &reply : replies) {
        SCOPED_TRACE(reply.left(80).toStdString());
        const auto tree = XMLDocument::fromData(reply);
        const auto stream = MainXMLParser::parseCollectionItemsFromData(reply);
        // Both refusals are asserted before error() is read, so the comparison below always has
        // two errors to work on.
        ASSERT_FALSE(tree.ok());
        ASSERT_FALSE(stream.ok());
        // Code and text must both match, so a caller sees the same failure whichever reader it
        // uses.
        EXPECT_EQ(stream.error().code(), tree.error().code());
        EXPECT_EQ(stream.error().toString(), tree.error().toString());
    }
}
