// What the fake service answers to the adding commands, as the scanners and the report use them.
#include "ScanResultsFixture.h"

#include "service/APIRequest.h"

namespace filvano::test {
namespace {

// These tests pin down what the fake service answers when a title is looked up by barcode, checked
// for a sticker or reported as missing. Requests pass through send, which runs them off the main
// thread and hands the reply back to the test. foundIds reduces a search reply to service ids, and
// the report test also reads the fake account to see what was stored.
QStringList foundIds(const platform::Result<QVariant> &reply)
{
    QStringList ids;
    // A failed request gives the same empty list as a search without a match.
    if (!reply)
        return ids;
    const QVariant discs = reply.value().toMap().value(QStringLiteral("discItems"));
    CollectionItemList items = recordList(discs);
    // When recordList yields nothing, the value is read as a plain list whose entries each hold an
    // item pointer.
    if (items.isEmpty())
        for (const QVariant &entry : discs.toList())
            items.append(entry.value<CollectionItemPtr>());
    for (const CollectionItemPtr &item : std::as_const(items))
        ids << item->serviceId();
    return ids;
}

platform::Result<QVariant> send(const QString &command, const QVariantMap &params)
{
    // Capturing by reference works because offMain returns the reply, so the lambda has finished
    // before command and params go away.
    return RecordOpsTest::offMain([&] { return APIRequest::synchronousRequestWithCmd(command, params, true); });
}

} // namespace

TEST_F(ScanResultsTest, FakeFindsAUpcCodeInEitherFormAndAnswersTheStickerCheckPerBarcode)
{
    service->changeTitle(QStringLiteral("D5002"), [](FakeTitleService::Node &title) {
        title.setAttribute(QStringLiteral("barcode"), QStringLiteral("012345678905"));
    });
    // The stored code has 12 digits; the second form adds a leading zero to make 13. Dropping the
    // zero instead leaves 11 digits, which must find nothing.
    for (const char *form : {"012345678905", "0012345678905"}) {
        SCOPED_TRACE(form);
        EXPECT_EQ(foundIds(send("SearchDiscTitleByBarcodeV2", {{"barcode", form}})), QStringList{"D5002"});
    }
    EXPECT_TRUE(foundIds(send("SearchDiscTitleByBarcodeV2", {{"barcode", "12345678905"}})).isEmpty());

    service->setBarcodeOnSticker(QStringLiteral("111"), QStringLiteral("True"));
    // A null string makes the reply omit the Response key, whereas 333, never registered, is
    // answered with False.
    service->setBarcodeOnSticker(QStringLiteral("222"), QString());
    const auto response = [](const char *barcode) {
        return send("IsDiscTitleBarcodeOnSticker", {{"barcode", barcode}}).value().toMap();
    };
    EXPECT_EQ(response("111").value("Response"), QStringLiteral("True"));
    EXPECT_EQ(response("333").value("Response"), QStringLiteral("False"));
    EXPECT_FALSE(response("222").contains("Response"));
}

TEST_F(ScanResultsTest, FakeRefusesAReportNamingAFileTheAccountNeverUploaded)
{
    const QVariantMap form{{"title", "Quiet Water"}, {"barcode", "5012345678900"}, {"country", "Germany"}, {"type", "DVD"}};
    QVariantMap forged = form;
    forged.insert("frontcoverfile", "never-uploaded");
    EXPECT_FALSE(send("ReportMissingDiscTitle", forged).ok());
    EXPECT_TRUE(service->account(username).missingTitleReports.isEmpty());

    const auto uploaded = RecordOpsTest::offMain([] { return APIRequest::synchronousPostData("jpeg bytes", true); });
    ASSERT_TRUE(uploaded.ok());
    QVariantMap report = form;
    report.insert("frontcoverfile", uploaded.value());
    EXPECT_TRUE(send("ReportMissingDiscTitle", report).ok());
    // Stops the test here if nothing was stored, since first() needs a non-empty list.
    ASSERT_EQ(service->account(username).missingTitleReports.size(), 1);
    EXPECT_EQ(service->account(username).missingTitleReports.first().value("frontcoverfile"), uploaded.value());
}

} // namespace filvano::test
