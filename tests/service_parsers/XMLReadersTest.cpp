/*
 * Pins down the XML layer the reply parsers rest on, from refusing a reply to reading typed values
 * out of it. XMLDocument::fromData either yields a whole, well-formed document or an error code;
 * nodes are then selected by path, and the string, number, boolean and date readers turn their
 * text into a QVariant. An invalid QVariant is the readers' common sign for "no value", whether
 * the node is missing, its text is empty or the value is ruled out.
 */
#include "ParserFixture.h"

#include <gtest/gtest.h>


namespace {

using parser_test::parseXml;

// Passed as a minimum or maximum, this switches that limit off.
constexpr qint64 kOpen = XMLNode::openBound;

} // namespace

TEST(XMLDocumentTest, RefusesOversizedAndNonXmlReplies)
{
    // One byte over the limit. The spaces are not XML either, so getting ReplyTooLarge shows that
    // the size is judged before parsing.
    QByteArray big(XMLDocument::maxReplySize + 1, ' ');
    auto tooBig = XMLDocument::fromData(big);
    ASSERT_FALSE(tooBig.ok());
    EXPECT_EQ(tooBig.error().code(), XMLNode::ReplyTooLarge);

    for (const QByteArray &bad : {QByteArray(), QByteArray("not xml at all")}) {
        auto result = XMLDocument::fromData(bad);
        ASSERT_FALSE(result.ok()) << bad.constData();
        EXPECT_EQ(result.error().code(), XMLNode::ReplyNotParsable);
    }
}

TEST(XMLDocumentTest, RefusesRepliesThatAreNotWellFormedWhole)
{
    // Recovery used to keep the first half of a cut reply, so a sync took the rest as deleted.
    const QByteArray refused[] = {
        "<Response status=\"ok\"><Title><ID>42</ID><Name>Al",
        "<Response status=\"ok\"><Title><ID>42</ID></Title></Response>\x01\x02garbage",
        "<Response status=\"ok\"><Title><ID>42</ID></Title></Response><Response/>",
        "<Response status=\"ok\"><Title><ID>42</Title></Response>",
        "<Response status=\"ok\">&undefined;</Response>",
        "<?xml version=\"1.0\"?><!DOCTYPE R><R/>",
        "<?xml version=\"1.0\"?><!DOCTYPE R SYSTEM \"http://127.0.0.1/x.dtd\"><R/>",
        "<?xml version=\"1.0\"?><!DOCTYPE R [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><R>&x;</R>",
    };
    // The list covers a cut reply, bytes after the root, a second root, mismatched tags and an
    // undefined entity. A DOCTYPE is refused even when it declares nothing, as in the sixth entry.
    for (const QByteArray &reply : refused) {
        SCOPED_TRACE(reply.constData());
        auto result = XMLDocument::fromData(reply);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().code(), XMLNode::ReplyNotParsable);
    }

    // Declared Latin-1, sent as UTF-8: the text is read as UTF-8.
    auto declared = parseXml("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><R><N>Am\xc3\xa9lie</N></R>");
    // Taken as Latin-1, the bytes C3 A9 would become two characters and the name would have seven
    // instead of six.
    EXPECT_EQ(declared.stringForXPath("/R/N"), QVariant(QString::fromUtf8("Am\xc3\xa9lie")));
}

TEST(XMLDocumentTest, RefusesAnEntityBombBeforeExpandingIt)
{
    // A 50 KB entity referenced 2,000 times used to expand to gigabytes of text when read.
    QByteArray bomb = "<?xml version=\"1.0\"?><!DOCTYPE Response [<!ENTITY e \"" + QByteArray(50 * 1024, 'x')
                      + "\">]><Response status=\"ok\"><Collection><Title><ID>";
    for (int i = 0; i < 2000; ++i)
        bomb += "&e;";
    bomb += "</ID></Title></Collection></Response>";
    auto result = XMLDocument::fromData(bomb);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code(), XMLNode::ReplyNotParsable);
    // The error code is shared with other parse failures, so the text is checked too: the refusal
    // must be due to the document type. The bomb itself is under 60 KB, and the size limit does
    // not stop it.
    EXPECT_TRUE(result.error().localizedDescription().contains(QStringLiteral("document type")));
}

TEST(XMLDocumentTest, XPathSelectsInDocumentOrderWithUnionsAndReportsBadExpressions)
{
    auto doc = parseXml("<R><A>1</A><B>2</B><A>3</A><C x=\"v\"/></R>");
    // B is named first in the union, yet the result follows the document: 1, 2, 3.
    auto nodes = doc.nodesForXPath("/R/B | /R/A");
    ASSERT_TRUE(nodes.ok());
    QStringList texts;
    for (const XMLNode &node : nodes.value())
        texts << node.stringValue();
    EXPECT_EQ(texts, QStringList({"1", "2", "3"}));

    auto none = doc.nodesForXPath("/R/Z");
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none.value().isEmpty());

    // The second expression is valid XPath but gives a number instead of nodes, and counts as an
    // error just like the broken one. stringForXPath reports neither and simply returns no value.
    for (const char *bad : {"/R/[", "count(/R/A)"}) {
        auto result = doc.nodesForXPath(bad);
        ASSERT_FALSE(result.ok()) << bad;
        EXPECT_EQ(result.error().code(), XMLNode::XPathNotEvaluable);
        EXPECT_FALSE(doc.stringForXPath(bad).isValid());
    }

    // Relative paths from an element; attributes as nodes and as a map.
    XMLNode c = doc.nodeForXPath("/R/C").value();
    EXPECT_EQ(c.name(), "C");
    EXPECT_EQ(c.stringForXPath("@x"), QVariant("v"));
    EXPECT_EQ(c.attributes(), QVariantMap({{"x", "v"}}));
    EXPECT_TRUE(c.attributeForName("y").isNull());
    EXPECT_EQ(doc.rootElement().childElements().size(), 4);

    // A prefixed attribute does not answer an unprefixed name, on every path.
    auto ns = parseXml(R"(<R xmlns:p="urn:x"><A p:id="1"/><B id="2"/></R>)");
    EXPECT_FALSE(ns.nodeForXPath("/R/A").value().stringForXPath("@id").isValid());
    EXPECT_FALSE(ns.stringForXPath("/R/A/@id").isValid());
    EXPECT_EQ(ns.nodeForXPath("/R/B").value().stringForXPath("@id"), QVariant("2"));
}

// Plain relative paths are answered without the XPath engine; "./" in front sends the same
// path to the engine, which must select the same nodes in the same order.
TEST(XMLDocumentTest, PlainRelativePathsSelectAsTheXPathEngine)
{
    // Holds what a hand-written path walk could get wrong: a comment and whitespace between
    // elements, a prefixed A, a C in a default namespace, CDATA, and names with a dash, dot, digit
    // or underscore.
    auto doc = parseXml(R"(<R xmlns:p="urn:x"><T a="1" p:b="2">
        <A n="a1"><B>1</B><!-- c --><B>2</B><B-2.x>d</B-2.x></A>
        <p:A n="ns"><B>no</B></p:A>
        <A n="a2"><B>3</B><C xmlns="urn:d"><B>default ns</B></C><C><B>4</B></C></A>
        <D><![CDATA[text]]></D><_u>u</_u></T></R>)");
    const XMLNode title = doc.nodeForXPath("/R/T").value();
    const auto described = [&](const QString &path) {
        QStringList seen;
        const auto nodes = title.nodesForXPath(path);
        for (const XMLNode &node : nodes.value())
            seen << node.name() + QLatin1Char('=') + node.stringValue();
        return seen;
    };
    for (const char *path : {"A", "A/B", "A/@n", "A/C/B", "@a", "@b", "B-2.x", "A/B-2.x", "D", "_u", "A/Z",
                             "Z/B", "@z", "A/B/@n"}) {
        SCOPED_TRACE(path);
        const QString plain = QString::fromLatin1(path);
        EXPECT_EQ(described(plain), described(QStringLiteral("./") + plain));
    }
    // Agreement alone would also hold if both routes were wrong in the same way, so two results
    // are fixed here. They leave out the "no" under p:A and the B inside the namespaced C.
    EXPECT_EQ(described(QStringLiteral("A/B")), QStringList({"B=1", "B=2", "B=3"}));
    EXPECT_EQ(described(QStringLiteral("A/C/B")), QStringList({"B=4"}));
}

TEST(XMLDocumentTest, NodesOutliveTheirDocument)
{
    // Declared outside the block so that the document is destroyed first; the node itself must
    // keep the tree it reads from alive.
    XMLNode node;
    {
        auto doc = parseXml("<R><A>kept</A></R>");
        node = doc.nodeForXPath("/R/A").value();
    }
    EXPECT_EQ(node.stringValue(), "kept");
}

TEST(XMLReadersTest, StringReaderTakesLastMatchAndHonoursNilValue)
{
    auto doc = parseXml("<Title><ID>5</ID><ID>7</ID><Empty/><Country>Neutral</Country>"
                     "<Spaced>  a b </Spaced></Title>");
    XMLNode title = doc.nodeForXPath("/Title").value();
    EXPECT_EQ(title.stringForXPath("ID"), QVariant("7"));
    EXPECT_FALSE(title.stringForXPath("Empty").isValid());
    EXPECT_FALSE(title.stringForXPath("Missing").isValid());
    // The second argument is a text that stands for "no value". It has to match the whole text:
    // "neu" on the next line does not suppress "Neutral".
    EXPECT_FALSE(title.stringForXPath("Country", "Neutral").isValid());
    EXPECT_EQ(title.stringForXPath("Country", "neu"), QVariant("Neutral"));
    EXPECT_EQ(title.stringForXPath("Spaced"), QVariant("  a b "));
}

TEST(XMLReadersTest, NumberReaderParsesLeadingNumbersAndAppliesStrictBounds)
{
    struct Case {
        const char *text;
        qint64 min, max;
        bool isDouble;
        QVariant expected;
    };
    // Both bounds are exclusive: with 0 and 10, 9 passes while 0 and 10 do not. Text without a
    // leading number reads as 0, so "abc" gives 0 when open but nothing with a minimum of 0,
    // whereas empty text gives nothing even when open. Integers drop the fraction, 7.9 to 7. The
    // 19-digit value would be rounded if it passed through a double.
    const Case cases[] = {
        {"1900", 1900, kOpen, false, {}},
        {"1999", 1900, kOpen, false, qint64(1999)},
        {"12abc", kOpen, kOpen, false, qint64(12)},
        {"  -3x", kOpen, kOpen, false, qint64(-3)},
        {"abc", kOpen, kOpen, false, qint64(0)},
        {"abc", 0, kOpen, false, {}},
        {"-1", kOpen, kOpen, false, qint64(-1)},
        {"-1", 0, kOpen, false, {}},
        {"-1", -1, kOpen, false, {}},
        {"0", -1, kOpen, false, qint64(0)},
        {"-1", -2, kOpen, false, qint64(-1)},
        {"-2", -2, kOpen, false, {}},
        {"0", 0, 10, false, {}},
        {"9", 0, 10, false, qint64(9)},
        {"10", 0, 10, false, {}},
        {"-1", -1, 100000, true, {}},
        {"0", -1, 100000, true, 0.0},
        {"250.5", -1, 100000, true, 250.5},
        {"99999.99", -1, 100000, true, 99999.99},
        {"100000", -1, 100000, true, {}},
        {"7.5", 0, kOpen, true, 7.5},
        {"1e3", kOpen, kOpen, true, 1000.0},
        {"7.9", kOpen, kOpen, false, qint64(7)},
        {"inf", kOpen, kOpen, true, 0.0},
        {"9223372036854775806", 0, kOpen, false, qint64(9223372036854775806LL)},
        {"", kOpen, kOpen, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        auto doc = parseXml(QByteArray("<R><V>") + c.text + "</V></R>");
        const QVariant value = doc.numberForXPath("/R/V", c.min, c.max, c.isDouble);
        EXPECT_EQ(value.isValid(), c.expected.isValid());
        if (c.expected.isValid()) {
            // QVariant can treat equal numbers of different types as equal, so the type needs its
            // own check.
            EXPECT_EQ(value.typeId(), c.expected.typeId());
            EXPECT_EQ(value, c.expected);
        }
    }
}

TEST(XMLReadersTest, BoolReaderIsCaseSensitive)
{
    // Just the exact spellings "True" and "False" are booleans; other text gives no value, not
    // false.
    const std::pair<const char *, QVariant> cases[] = {
        {"True", true}, {"False", false}, {"true", {}}, {"1", {}}, {"", {}}, {"FALSE", {}}};
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text);
        auto doc = parseXml(QByteArray("<R><B>") + text + "</B></R>");
        const QVariant value = doc.boolNumForXPath("/R/B");
        EXPECT_EQ(value.isValid(), expected.isValid());
        if (expected.isValid()) {
            EXPECT_EQ(value.typeId(), QMetaType::Bool);
            EXPECT_EQ(value, expected);
        }
    }
}

class DateReadersTest : public parser_test::InTimeZone {
protected:
    // In UTC the two date readers would give the same second and a mix-up would pass unnoticed, so
    // a zone with an offset is used.
    DateReadersTest() : InTimeZone("Europe/Berlin") {}
};

TEST_F(DateReadersTest, ServiceAndLocalDatesDifferByTheOffsetAndNoDateTextsAreMissing)
{
    auto doc = parseXml("<R><D>3/4/2021 5:05:09 PM</D><S>03-04-2021</S>"
                     "<N>1/1/1753 12:00:00 AM</N><NS>1-1-9999</NS><X>garbage</X></R>");
    const QVariant utc = doc.dateForXPath("/R/D", false);
    ASSERT_EQ(utc.typeId(), QMetaType::Double);
    const double expected = parser_test::kDate;
    EXPECT_DOUBLE_EQ(utc.toDouble(), expected);

    const QVariant local = doc.localDateForXPath("/R/D", false);
    ASSERT_EQ(local.typeId(), QMetaType::LongLong);
    // 17:05:09 in Berlin is 16:05:09 UTC, so the result is 1614877509 - 3600 = 1614873909. The
    // local reader returns whole seconds as an integer, the other one a double.
    EXPECT_EQ(local.toLongLong(), qint64(expected) - 3600); // Berlin is UTC+1 in March

    // The flag selects the date-only form, which puts the month first: 03-04-2021 is 4 March, at
    // midnight UTC.
    EXPECT_DOUBLE_EQ(doc.dateForXPath("/R/S", true).toDouble(), parser_test::kShortDate);
    // The year 1753 text is well formed but stands for "no date", and so reads the same as garbage
    // or a missing node; 1-1-9999 does so in the short form.
    for (const char *path : {"/R/N", "/R/X", "/R/Missing"}) {
        EXPECT_FALSE(doc.dateForXPath(path, false).isValid()) << path;
        EXPECT_FALSE(doc.localDateForXPath(path, false).isValid()) << path;
    }
    EXPECT_FALSE(doc.dateForXPath("/R/NS", true).isValid());
    EXPECT_FALSE(doc.localDateForXPath("/R/NS", true).isValid());
}
