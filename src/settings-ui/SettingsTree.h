#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// The settings tree resource: a dictionary from screen key to that screen's sections, each with
// "header", "footer" and "items" (rows). Rows that do not suit the device or the account are
// left out when a screen's sections are taken.
class SettingsTree {
public:
    // What decides whether a row is shown.
    struct Context {
        bool pad = false;
        double scale = 2;
        bool anonymousUser = false;
        bool systemAppearance = true;
    };
    // The texts that are localized through the "Plist" table.
    static const QStringList localizedKeys;

    // The context of this device and the signed-in user.
    static Context currentContext();

    // The named resource, its texts localized. A resource that cannot be read is a build fault:
    // the program stops with "Can't load plist".
    static QVariantMap load(const QString &resourceName);
    // The sections under `key`, rows filtered for `context`. A key the tree lacks is a build
    // fault: the program stops with "Can't find key '<key>' in plist".
    static QVariantList sections(const QVariantMap &tree, const QString &key, const Context &context);
    static bool isRowVisible(const QVariantMap &row, const Context &context);
};
