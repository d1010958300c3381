/*
 * Checks the XML that CreateTitleDocument::xmlData builds from a map of form values, using the
 * same tags the form's dataToSend() returns as keys. Whole documents are compared as text, so a
 * changed tag order, a missing escape or an extra element fails the test. One test fills in a long
 * list of values, a second walks through absent, zero and switched-off ones, and the last checks
 * the UTF-8 conversion in xmlChar on its own.
 */
#include "contribution/CreateTitleDocument.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Builds a chooser row's value. The two names are made to differ in the test below, so the
// expected text shows that the stored name is written and the localized one is not.
QVariantMap entry(const QString &name, const QString &localized)
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("name_localized"), localized}};
}

// The document takes the boolean: true becomes Inherited="1" and false Inherited="0". The
// localized word is there because the form keeps it beside the value, and it must not reach the
// XML.
QVariantMap inheritance(bool inherited)
{
    return {{QStringLiteral("name_localized"), inherited ? QStringLiteral("Enabled") : QStringLiteral("Disabled")},
            {QStringLiteral("value"), inherited}};
}

// Opens each expected document, with a line break after it. The body then follows on one line and
// ends in a second line break, with no indentation between the elements.
const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

TEST(CreateTitleDocument, EveryFieldIsWrittenInTheTagOrderWithStoredNamesAndEscapedTexts)
{
    // A QVariantMap iterates in key order, which would put asprat first, while the document has to
    // begin with Barcode and Type. The order therefore cannot be taken from the map.
    const QVariantMap values{
        {QStringLiteral("colnum"), QStringLiteral("7")},
        {QStringLiteral("group"), entry(QStringLiteral("Owned"), QStringLiteral("My Films"))},
        {QStringLiteral("title"), QStringLiteral("Tom & Jerry <Extended>")},
        {QStringLiteral("ortitle"), QStringLiteral("Tom und Jerry")},
        {QStringLiteral("sorttitle"), QStringLiteral("Tom")},
        {QStringLiteral("edition"), QStringLiteral("Édition spéciale")},
        {QStringLiteral("barcode"), QStringLiteral("5012345678900")},
        {QStringLiteral("country"), entry(QStringLiteral("United Kingdom"), QStringLiteral("Vereinigtes Königreich"))},
        {QStringLiteral("type"), entry(QStringLiteral("DVD"), QStringLiteral("DVD-Video"))},
        {QStringLiteral("runtime"), QStringLiteral("95")},
        {QStringLiteral("year"), QStringLiteral("1999")},
        {QStringLiteral("reldate"), QDateTime(QDate(2021, 3, 5), QTime(1, 0), QTimeZone::utc())},
        {QStringLiteral("asprat"), QStringLiteral("1.85:1")},
        {QStringLiteral("vidstd"), QStringLiteral("PAL")},
        {QStringLiteral("parrate"), QVariantMap{{QStringLiteral("from"), 12}, {QStringLiteral("to"), 14},
                                                {QStringLiteral("name_localized"), QStringLiteral("BBFC 12")}}},
        {QStringLiteral("discs"), QStringLiteral("3")},
        {QStringLiteral("imdb"), QStringLiteral("tt0123456")},
        {QStringLiteral("isPersonsInherited"), inheritance(true)},
        {QStringLiteral("desc"), QStringLiteral("Cat \"chases\" mouse")},
        {QStringLiteral("extra"), QStringLiteral("Outtakes")},
    };
    // Several values change shape on the way. 5 March 2021, 01:00 UTC becomes "3/5/2021 1:00:00
    // AM", month first and without leading zeros; discs "3" becomes three Disc elements named Disc
    // 1 to Disc 3; the rating keeps its from number, 12, and drops both to and the name.
    const QByteArray expected = declaration
        + QStringLiteral("<Title><Barcode>5012345678900</Barcode><Type>DVD</Type><Country>United Kingdom</Country>"
                         "<LocalTitle>Tom &amp; Jerry &lt;Extended&gt;</LocalTitle><OriginalTitle>Tom und Jerry</OriginalTitle>"
                         "<SortTitle>Tom</SortTitle><Edition>Édition spéciale</Edition><AspectRatio>1.85:1</AspectRatio>"
                         "<VideoStandard>PAL</VideoStandard><ProductionYear>1999</ProductionYear>"
                         "<ReleaseDate>3/5/2021 1:00:00 AM</ReleaseDate><RunningTime>95</RunningTime>"
                         "<Description>Cat &quot;chases&quot; mouse</Description><ExtraFeatures>Outtakes</ExtraFeatures>"
                         "<ParentalRating><Value>12</Value></ParentalRating><CollectionNumber>7</CollectionNumber>"
                         "<Group>Owned</Group><IMDB>tt0123456</IMDB><Persons Inherited=\"1\"/>"
                         "<Discs><Disc><Name>Disc 1</Name></Disc><Disc><Name>Disc 2</Name></Disc>"
                         "<Disc><Name>Disc 3</Name></Disc></Discs></Title>\n")
              .toUtf8();
    EXPECT_EQ(CreateTitleDocument::xmlData(values).toStdString(), expected.toStdString());
}

TEST(CreateTitleDocument, MissingAndZeroValuesShapeTheDocument)
{
    // The body leaves out the declaration and the closing line break, which the loop adds to each
    // case.
    struct Case {
        const char *name;
        QVariantMap values;
        QByteArray body;
    };
    // Zero is not treated alike everywhere: a disc count or collection number of "0" drops its
    // element, while a rating whose from is "0" still writes a Value of 0. That from is a string
    // here and an int in the test above, and both forms have to work.
    const QList<Case> cases{
        {"no barcode is twelve zeros; nothing else set", {}, "<Title><Barcode>000000000000</Barcode></Title>"},
        {"discs 0 and collection number 0 are left out",
         {{QStringLiteral("discs"), QStringLiteral("0")}, {QStringLiteral("colnum"), QStringLiteral("0")}},
         "<Title><Barcode>000000000000</Barcode></Title>"},
        {"inheritance off",
         {{QStringLiteral("isPersonsInherited"), inheritance(false)}, {QStringLiteral("discs"), QStringLiteral("1")}},
         "<Title><Barcode>000000000000</Barcode><Persons Inherited=\"0\"/><Discs><Disc><Name>Disc 1</Name></Disc></Discs></Title>"},
        {"rating by its from number, never its name",
         {{QStringLiteral("parrate"), QVariantMap{{QStringLiteral("from"), QStringLiteral("0")},
                                                  {QStringLiteral("name_localized"), QStringLiteral("Unrated")}}}},
         "<Title><Barcode>000000000000</Barcode><ParentalRating><Value>0</Value></ParentalRating></Title>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CreateTitleDocument::xmlData(c.values).toStdString(), QByteArray(declaration + c.body + "\n").toStdString());
    }
}

TEST(CreateTitleDocument, TextsReachTheWriterAsUtf8)
{
    // Mixes characters of different UTF-8 lengths, two bytes for é and three each for the dash and
    // the two ideographs, so a Latin-1 or byte-per-character conversion would not survive the
    // round trip.
    const QString text = QStringLiteral("Amélie – 天使");
    const CreateTitleDocument::XmlText converted = CreateTitleDocument::xmlChar(text);
    // Stops the test on a null result, since the next line reads through the pointer.
    ASSERT_TRUE(converted);
    EXPECT_EQ(QString::fromUtf8(reinterpret_cast<const char *>(converted.get())), text);
    EXPECT_TRUE(CreateTitleDocument::xmlChar(QStringLiteral("")));
}

} // namespace
