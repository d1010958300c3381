#pragma once

#include "record_ops/RecordOpsFixture.h"

#include "adding/CreateTitleSend.h"
#include "contribution/CreateTitleDocument.h"
#include "model/DiscItem.h"
#include "platform/foundation/Error.h"
#include "service/RecordService.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace filvano::test {

// A title the signed-in account made itself: created on the fake service as the create screen
// sends it, loaded back with its personal data, given its local values by `fill` (a barcode, a
// price) and stored in the catalogue. None when the service refused it.
inline std::shared_ptr<DiscItem> storeUserCreatedTitle(const std::function<void(DiscItem &)> &fill)
{
    const QVariantMap values{{QStringLiteral("title"), QStringLiteral("Home Movies 1998")},
                             {QStringLiteral("type"), QVariantMap{{QStringLiteral("name"), QStringLiteral("DVD")}}},
                             {QStringLiteral("country"), QVariantMap{{QStringLiteral("name"), QStringLiteral("Denmark")}}}};
    const auto created = RecordOpsTest::offMain([&] {
        return CreateTitleSend::sendData({{QStringLiteral("infoData"), CreateTitleDocument::xmlData(values)},
                                          {QStringLiteral("sendInfo"), true}},
                                         {});
    });
    EXPECT_TRUE(created.ok());
    if (!created.ok())
        return nullptr;
    RecordOpsTest::settings().setSynchronizedTimestamp(created.value().synchronizedDate);
    auto disc = DiscItem::discTitleWithServiceId(created.value().titleId);
    const auto stored = RecordOpsTest::offMain([&]() -> platform::Status {
        const QVariantMap options{{RecordService::loadDataKey, true}, {RecordService::loadPersonalKey, true}};
        if (auto loaded = disc->loadDataFromServer(options); !loaded.ok())
            return loaded;
        fill(*disc);
        return disc->saveToDatabase();
    });
    EXPECT_TRUE(stored.ok()) << stored.error().toString().toStdString();
    return disc;
}

} // namespace filvano::test
