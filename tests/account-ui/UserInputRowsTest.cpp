#include "account-ui/UserInputRows.h"
#include "service/User.h"

#include <gtest/gtest.h>

namespace {

using Rows = UserInputRows;

std::shared_ptr<User> userNamed(const QString &username)
{
    auto user = User::create();
    user->setUsername(username);
    return user;
}

} // namespace

// The return key submits on the last text row: the newsletter switch below it has no field, and
// the profile form of an account without a password ends at the full name.
TEST(UserInputRowsTest, TheLastTextRowSubmits)
{
    const struct {
        FVUserInputType type;
        std::shared_ptr<User> user;
        qsizetype sections;
        QString last;
    } forms[] = {
        {FVUserInputType::FVUserInputTypeLogIn, nullptr, 1, Rows::passwordRow},
        {FVUserInputType::FVUserInputTypeRegister, nullptr, 3, Rows::emailConfirmationRow},
        {FVUserInputType::FVUserInputTypeLostAccount, nullptr, 1, Rows::emailRow},
        {FVUserInputType::FVUserInputTypeEditProfile, userNamed(QStringLiteral("ann")), 2, Rows::passwordConfirmationRow},
        {FVUserInputType::FVUserInputTypeEditProfile, userNamed(QStringLiteral("facebook-12")), 1, Rows::fullNameRow},
        {FVUserInputType::FVUserInputTypeCreateProfile, nullptr, 1, Rows::emailConfirmationRow},
    };
    for (const auto &form : forms) {
        SCOPED_TRACE(int(form.type));
        const QList<QStringList> content = Rows::contentForType(form.type, form.user.get());
        EXPECT_EQ(content.size(), form.sections);
        EXPECT_EQ(Rows::lastTextRow(content), form.last);
        EXPECT_EQ(Rows::returnKeyType(content, form.last), Rows::ReturnKey::Go);
        EXPECT_EQ(Rows::returnKeyType(content, content.first().first()),
                  content.first().first() == form.last ? Rows::ReturnKey::Go : Rows::ReturnKey::Next);
    }
}
