/*
 * Parses replies to a contributed title from XML text and checks both the fields and the message
 * that the model joins from them. A reply goes from text to document to parsed data, and a failure
 * at either step ends as an empty optional. One test covers a full reply; the other runs a table
 * of sparse replies, each with its own check on the parsed data.
 */
#include "contribution/ContributeUserCreatedItemResponseModel.h"
#include "service/MainXMLParser.h"
#include "service/XMLDocument.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

using Model = ContributeUserCreatedItemResponseModel;

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. A malformed text
// is recorded as a failure and also yields none, so callers must test the result before they
// dereference it.
std::optional<Model::ResponseData> parse(const char *xml)
{
    const auto document = XMLDocument::fromData(QByteArray(xml));
    EXPECT_TRUE(document.ok());
    return document.ok() ? MainXMLParser::parseContributeDiscTitleDataAndCovers(document.value()) : std::nullopt;
}

TEST(UserCreatedTitleReply, AFullReplyAndItsJoinedMessage)
{
    const auto data = parse(R"(<Response status="ok" Points="10" Bonus="2" UserPoints="310" TimeStamp="ts"
        message="Thanks" ConfirmationRequired="true">
      <Title DataChanged="3/4/2021 5:05:09 PM" CoversChanged="3/4/2021 5:05:09 PM" PersonalDataChanged="3/4/2021 5:05:09 PM"
          OfflineID="O1" WebServiceID="P1" ID="P1" CollectionID="33" TimeStamp="t1"><Message>First</Message></Title>
      <Title CollectionID="34"><Message></Message><AdditionDetails>none</AdditionDetails></Title>
      <Title CollectionID="35"><Message>Second</Message></Title></Response>)");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->points, 10);
    EXPECT_EQ(data->bonus, 2);
    EXPECT_EQ(data->userPoints, 310);
    EXPECT_TRUE(data->confirmationRequired);
    ASSERT_EQ(data->itemsData.size(), 3);
    EXPECT_EQ(data->itemsData[0].collectionID, 33);
    EXPECT_TRUE(data->itemsData[0].personalDataChanged.has_value());
    // A present but empty Message is an empty text, not none; it adds nothing to the message.
    EXPECT_EQ(data->itemsData[1].message, std::optional<QString>(QString()));
    const Model model(*data, std::nullopt);
    // The reply's own message comes first, then the message of each title that has one, with a
    // blank line between. The second title's empty message leaves no extra gap.
    EXPECT_EQ(model.joinedMessages(), u"Thanks\n\nFirst\n\nSecond");
}

// What a reply leaves out is none (or false, or empty), and the reply still counts.
TEST(UserCreatedTitleReply, FieldsTheReplyLeavesOut)
{
    struct Case {
        const char *name;
        const char *xml;
        // An ASSERT inside a check leaves that function alone, so the remaining cases still run.
        std::function<void(const Model::ResponseData &)> check;
    };
    const QList<Case> cases = {
        {"no ConfirmationRequired reads false", R"(<Response Points="1" Bonus="0" UserPoints="1"/>)",
         [](const Model::ResponseData &d) { EXPECT_FALSE(d.confirmationRequired); }},
        {"no Title elements gives an empty list", R"(<Response message="m"/>)",
         [](const Model::ResponseData &d) {
             EXPECT_TRUE(d.itemsData.isEmpty());
             EXPECT_EQ(Model(d, std::nullopt).joinedMessages(), u"m");
         }},
        {"a Title without Message", R"(<Response message="m"><Title ID="P1"/></Response>)",
         [](const Model::ResponseData &d) {
             ASSERT_EQ(d.itemsData.size(), 1);
             EXPECT_FALSE(d.itemsData[0].message.has_value());
             EXPECT_EQ(Model(d, std::nullopt).joinedMessages(), u"m");
         }},
        {"no counts, dates or collection id", R"(<Response><Title ID="P1"><Message>x</Message></Title></Response>)",
         [](const Model::ResponseData &d) {
             EXPECT_FALSE(d.points.has_value());
             EXPECT_FALSE(d.bonus.has_value());
             EXPECT_FALSE(d.userPoints.has_value());
             EXPECT_FALSE(d.message.has_value());
             ASSERT_EQ(d.itemsData.size(), 1);
             EXPECT_FALSE(d.itemsData[0].collectionID.has_value());
             EXPECT_FALSE(d.itemsData[0].dataChanged.has_value());
             // A missing reply message still holds its place as an empty first part, so the text
             // begins with the separator. Title messages differ: an empty or missing one is
             // skipped.
             EXPECT_EQ(Model(d, std::nullopt).joinedMessages(), u"\n\nx");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto data = parse(c.xml);
        ASSERT_TRUE(data);
        c.check(*data);
    }
    // The root element decides whether there is a reply at all: a bare Response with nothing in it
    // counts, another root name gives none.
    EXPECT_FALSE(parse("<Other/>").has_value());
}

} // namespace
} // namespace filvano::test
