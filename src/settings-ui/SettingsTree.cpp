/*
 * Reads the settings tree from a plist resource and cuts one screen's sections down to the rows
 * that suit a device and account. load() gives the localized tree, which the caller keeps and
 * passes to sections() together with a Context, usually the one from currentContext(). Nothing is
 * stored between calls and the tree itself is left as it was, so after a change of account a fresh
 * Context and another sections() call are enough.
 */
#include "settings-ui/SettingsTree.h"

#include "account/LoginManager.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/PropertyList.h"
#include "service/User.h"
#include "settings-ui/SettingsController.h"
#include "settings/PropertyListLocalization.h"

#include <QtGlobal>

namespace {

const QString treeItemsKey = QStringLiteral("items");

} // namespace

const QStringList SettingsTree::localizedKeys{QStringLiteral("header"), QStringLiteral("footer"), QStringLiteral("title"),
                                              QStringLiteral("options-footer")};

SettingsTree::Context SettingsTree::currentContext()
{
    Context context;
    context.pad = platform::Device::isPad();
    context.scale = platform::Device::scale();
    const std::shared_ptr<User> user = LoginManager::sharedManager().loggedInUser();
    // With no signed-in user this is false, so such a device is filtered like one with a named
    // account.
    context.anonymousUser = user && user->isAnonymousUser();
    context.systemAppearance = SettingsController::isIOS13OrHigher();
    return context;
}

QVariantMap SettingsTree::load(const QString &resourceName)
{
    const auto resource = platform::PropertyList::readResource(resourceName);
    // A resource whose root is not a dictionary stops the program too, since every screen is
    // looked up by key.
    if (!resource || resource.value().typeId() != QMetaType::QVariantMap)
        qFatal("Can't load plist");
    QVariantMap tree = resource.value().toMap();
    PropertyListLocalization::localizeKeys(tree, localizedKeys, QStringLiteral("Plist"));
    return tree;
}

QVariantList SettingsTree::sections(const QVariantMap &tree, const QString &key, const Context &context)
{
    const QVariant screen = tree.value(key);
    // A missing key gives an invalid variant, so this one type test catches both an absent screen
    // and one that is not a list.
    if (screen.typeId() != QMetaType::QVariantList)
        qFatal("Can't find key '%s' in plist", qPrintable(key));
    QVariantList result;
    for (const QVariant &entry : screen.toList()) {
        QVariantMap section = entry.toMap();
        QVariantList rows;
        for (const QVariant &row : section.value(treeItemsKey).toList())
            if (isRowVisible(row.toMap(), context))
                rows << row;
        // A section whose rows are all hidden loses its "items" key but stays if it has other
        // keys, such as a footer. One that held nothing but rows becomes empty and is dropped
        // below.
        if (rows.isEmpty())
            section.remove(treeItemsKey);
        else
            section.insert(treeItemsKey, rows);
        if (!section.isEmpty())
            result << section;
    }
    return result;
}

// Each condition can only hide the row; a key the row lacks sets no condition, so a row without
// any of them is shown.
bool SettingsTree::isRowVisible(const QVariantMap &row, const Context &context)
{
    const QVariant device = row.value(QStringLiteral("visibility-dev"));
    if (device.isValid() && device.toString() != (context.pad ? QStringLiteral("ipad") : QStringLiteral("iphone")))
        return false;
    // True asks for a scale of 2 and false for any other: at scale 3 a row with true is hidden and
    // one with false is shown.
    const QVariant retina = row.value(QStringLiteral("visibility-retina"));
    if (retina.isValid() && retina.toBool() != qFuzzyCompare(context.scale, 2.0))
        return false;
    if (row.value(QStringLiteral("only_in_debug")).toBool())
        return false;
    // The row is hidden when its value equals the context's: true hides it from an anonymous user,
    // false from everyone else.
    const QVariant anonymous = row.value(QStringLiteral("visibility-anonymous-user"));
    if (anonymous.isValid() && anonymous.toBool() == context.anonymousUser)
        return false;
    if (row.value(QStringLiteral("visibility-higher-iOS12")).toBool() && !context.systemAppearance)
        return false;
    return true;
}
