/*
 * Checks the user model on two levels. The first tests set fields on a bare User and read back
 * titles, account kind and permissions, with no service involved. The fixture tests load profile
 * data and avatars through the service of the base fixture: a call is started, its callback fills
 * an optional, and waitFor runs until that optional holds a value. Resized avatars live in a
 * static cache shared by User objects, so the fixture empties it before and after each test.
 */
#include "AccountTestFixture.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Operation.h"
#include "service/User.h"

#include <QBuffer>
#include <QImage>

using namespace filvano::test;

TEST(UserModelTest, TitlesFollowTheKindOfAccount)
{
    // An empty name falls back to the username, and the detail line then stays empty instead of
    // repeating it. Usernames with a provider prefix are not shown as detail, and the anonymous
    // flag wins over the name "ABC".
    const struct {
        const char *username;
        const char *name;
        bool anonymous;
        QString title;
        QString detail;
    } cases[] = {
        {"bob", "Bob Brown", false, "Bob Brown", "bob"},
        {"bob", "", false, "bob", QString()},
        {"facebook-1001", "Fay", false, "Fay", QString()},
        {"applesignon-abc", "Ann", false, "Ann", QString()},
        {"tmp-ABC", "ABC", true, "Anonymous", "No user account"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.username);
        auto user = User::create();
        user->setUsername(QString::fromLatin1(c.username));
        user->setName(QString::fromLatin1(c.name));
        user->setIsAnonymousUser(c.anonymous);
        EXPECT_EQ(user->conclusiveTitle(), c.title);
        EXPECT_EQ(user->conclusiveDetailTitle(), c.detail);
    }
    // No name is set here, so the kind of account has to come from the username prefix.
    auto facebook = User::create();
    facebook->setUsername(QStringLiteral("facebook-1"));
    EXPECT_TRUE(facebook->isFacebookUser());
    EXPECT_FALSE(facebook->isAppleSignInUser());
}

TEST(UserModelTest, PermissionMasksNeedEveryBit)
{
    // The mask must be contained whole: 95 & 129 gives 1, not 129, so the last row fails although
    // one bit matches. 159 & 129 gives 129 and passes, and an empty mask passes even with no
    // permissions.
    const struct {
        qint64 permissions;
        qint64 mask;
        bool expected;
    } cases[] = {{95, 8, true}, {32, 8, false}, {0, 0, true}, {159, 128 | 1, true}, {95, 128 | 1, false}};
    // One user serves all rows, so 32 after 95 also shows that new permissions replace the old
    // ones instead of adding to them.
    auto user = User::create();
    for (const auto &c : cases) {
        user->setPermissions(c.permissions);
        EXPECT_EQ(user->isSupportPermission(c.mask), c.expected) << c.permissions << " " << c.mask;
    }
}

class UserTest : public AccountTest {
protected:
    void SetUp() override
    {
        AccountTest::SetUp();
        User::clearAvatarCache();
        service->addAccount(QStringLiteral("bob"), QStringLiteral("pw"));
        service->addAccount(QStringLiteral("fay"), QStringLiteral("pw2"));
        service->setAccountProfile(QStringLiteral("fay"), QStringLiteral("Fay Field"), QStringLiteral("fay@example.invalid"));
        // The stored login is bob's, while the load test asks for the profile of fay.
        settings().setUsername(QStringLiteral("bob"));
        settings().setPassword(QStringLiteral("pw"));
    }
    void TearDown() override
    {
        User::clearAvatarCache();
        AccountTest::TearDown();
    }
    QString serveAvatar()
    {
        // The sides are deliberately unequal: a 2:1 picture tells aspect fill apart from
        // stretching to a square.
        QImage image(120, 60, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return service->addImage(QStringLiteral("avatar.png"), bytes, QStringLiteral("image/png"));
    }
    int avatarDownloads() const
    {
        int downloads = 0;
        // The comparison yields 0 or 1, so the sum is the number of requests for exactly this
        // path.
        for (const auto &request : service->peer().requests())
            downloads += request.path == QLatin1String("/images/avatar.png");
        return downloads;
    }
};

TEST_F(UserTest, DataLoadFillsCountsAndNameAndAFailureChangesNothing)
{
    auto user = User::create();
    user->setUsername(QStringLiteral("fay"));
    // The optional separates "not answered yet" from "answered with a null error", which is
    // success.
    std::optional<platform::Error> result;
    user->loadDataWithCompletion([&](const platform::Error &error) { result = error; });
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    EXPECT_TRUE(result->isNull());
    EXPECT_EQ(user->name(), QStringLiteral("Fay Field"));
    EXPECT_EQ(user->discsCount(), 0);
    EXPECT_TRUE(user->avatarURL().isEmpty());

    auto stranger = User::create();
    stranger->setUsername(QStringLiteral("nobody"));
    stranger->setName(QStringLiteral("Kept"));
    // Without the reset the next wait would end at once on the answer for fay.
    result.reset();
    stranger->loadDataWithCompletion([&](const platform::Error &error) { result = error; });
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    EXPECT_FALSE(result->isNull());
    EXPECT_EQ(stranger->name(), QStringLiteral("Kept"));
    EXPECT_TRUE(alerts().isEmpty()) << "the request is silent";
}

TEST_F(UserTest, AvatarIsDownloadedAndResizedOncePerSize)
{
    auto user = User::create();
    user->setAvatarURL(QUrl(serveAvatar()));
    const QSizeF size(40, 40);

    int firstCalls = 0;
    std::optional<QImage> second;
    user->resizeAvatarIfNeededWithSize(size, [&](const std::optional<QImage> &) { ++firstCalls; });
    // A missing image is turned into a null QImage, so a failure still ends the wait and shows up
    // in the size check.
    user->resizeAvatarIfNeededWithSize(size, [&](const std::optional<QImage> &image) { second = image.value_or(QImage()); });
    ASSERT_TRUE(waitFor([&] { return second.has_value(); }));
    EXPECT_EQ(firstCalls, 0) << "a newer request replaces the waiting callback";
    // At scale 2 the target is 80 by 80 pixels. Filling it from 120x60 takes the larger factor,
    // 80/60, which gives 160x80.
    const int side = int(40 * platform::Device::scale());
    EXPECT_EQ(second->size(), QSize(2 * side, side)) << "aspect fill of a 2:1 picture";

    bool answeredAtOnce = false;
    // There is no wait before the check, so the callback has to run inside the call, from the
    // cached size.
    user->resizeAvatarIfNeededWithSize(size, [&](const std::optional<QImage> &image) { answeredAtOnce = image.has_value(); });
    EXPECT_TRUE(answeredAtOnce);
    EXPECT_FALSE(user->loadAvatarIfNeeded()) << "already downloaded";
    EXPECT_EQ(avatarDownloads(), 1);
    EXPECT_EQ(user->avatarKeyWithSize(QSizeF(40, 40.5)), user->avatarURL().toString() + QStringLiteral("_{40, 40.5}"));
}

TEST_F(UserTest, WithoutAvatarEveryResizeAnswersNothingAtOnce)
{
    auto user = User::create();
    bool called = false;
    user->resizeAvatarIfNeededWithSize(QSizeF(40, 40), [&](const std::optional<QImage> &image) {
        called = true;
        EXPECT_FALSE(image.has_value());
    });
    EXPECT_TRUE(called);
    EXPECT_FALSE(user->loadAvatarIfNeeded());

    // An address that gives no image caches nothing and delivers nothing.
    user->setAvatarURL(QUrl(service->imageUrl(QStringLiteral("missing.png"))));
    // Three states matter here: no answer, an answer without an image, and an answer with one.
    std::optional<bool> delivered;
    user->resizeAvatarIfNeededWithSize(QSizeF(10, 10), [&](const std::optional<QImage> &image) { delivered = image.has_value(); });
    ASSERT_TRUE(waitFor([&] { return delivered.has_value(); }));
    EXPECT_FALSE(*delivered);
}
