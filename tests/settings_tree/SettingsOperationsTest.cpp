// The operations settings rows name, run without the settings screen: what each asks of its host.
#include "SettingsFixture.h"

#include "platform/views/ViewController.h"
#include "settings-ui/SettingsOperations.h"
#include "ui/containers/AlertMessages.h"

#include <QStringList>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// Runs settings operations by name against a host whose callbacks just note that they were called,
// so each operation can be judged by what it requests and in which order. For each case the shared
// call list is emptied, a new host is built and handed to SettingsOperations, and the list left by
// run is compared with the expected one.
class SettingsOperationsTest : public SettingsFixture {
protected:
    SettingsOperations::Host recordingHost()
    {
        SettingsOperations::Host host;
        host.screen = &m_screen;
        host.reloadRows = [this] { m_calls << QStringLiteral("reloadRows"); };
        host.redrawRows = [this] { m_calls << QStringLiteral("redrawRows"); };
        // The flag passed in is dropped, so a case can tell that a deselect was asked for but not
        // with which argument.
        host.deselectSelectedRow = [this](bool) { m_calls << QStringLiteral("deselect"); };
        host.appearanceNeedsRefresh = [this] { m_calls << QStringLiteral("appearance"); };
        host.performSegue = [this](const QString &identifier) { m_calls << QStringLiteral("segue ") + identifier; };
        host.openParentalControl = [this] { m_calls << QStringLiteral("parentalControl"); };
        return host;
    }

    platform::ViewController m_screen;
    QStringList m_calls;
};

TEST_F(SettingsOperationsTest, EachNamedOperationAsksItsHostForWhatItNeeds)
{
    // An empty list of calls is an expectation too: automaticSynchronizationDidChange is a held
    // name that must leave the host alone.
    const struct {
        QString name;
        QVariantMap item;
        QStringList calls;
    } cases[] = {
        {QStringLiteral("useSystemApplicationThemeDidChange:"), {{QStringLiteral("new-value"), true}},
         {QStringLiteral("appearance"), QStringLiteral("reloadRows")}},
        {QStringLiteral("parentalControl"), {}, {QStringLiteral("parentalControl")}},
        {QStringLiteral("editUserProfile:"), {}, {QStringLiteral("segue ") + AlertMessages::editProfileSegue}},
        {QStringLiteral("automaticSynchronizationDidChange"), {}, {}},
        // A name the table does not hold runs nothing, whatever the resource says.
        {QStringLiteral("deleteEverything:"), {}, {}},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name.toStdString());
        // The list belongs to the fixture, so without this the second case would still hold
        // appearance and reloadRows from the first.
        m_calls.clear();
        SettingsOperations operations(recordingHost());
        operations.run(each.name, each.item);
        EXPECT_EQ(m_calls, each.calls);
    }
    // The test itself does not write this setting; the first case hands over true as new-value in
    // its item.
    EXPECT_TRUE(settings().useSystemApplicationTheme()) << "the switch's value is stored";
    EXPECT_FALSE(SettingsOperations::operationNames().contains(QStringLiteral("deleteEverything:")));
}

} // namespace
} // namespace filvano::test
