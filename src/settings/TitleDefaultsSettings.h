#pragma once

#include "settings/SettingsPart.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

// The country and language of the program and what new titles start with: countries,
// personalization, default groups, store type, box sets, the personal-data editor's defaults, and
// the help shown once while adding.
//
// A part of the one settings store (see SettingsPart).
class TitleDefaultsSettings : public SettingsPart<TitleDefaultsSettings> {
public:
    QVariantMap settingsCountry() const;
    void setSettingsCountry(const QVariantMap &country);
    QVariantMap settingsLanguage() const;
    void setSettingsLanguage(const QVariantMap &language);
    QVariantMap addItemCountry() const;
    void setAddItemCountry(const QVariantMap &country);
    qint64 personalizationType() const;
    void setPersonalizationType(qint64 type);
    QString discItemDefaultGroup() const;
    void setDiscItemDefaultGroup(const QString &group);
    QString movieItemDefaultGroup() const;
    void setMovieItemDefaultGroup(const QString &group);
    QString serieItemDefaultGroup() const;
    void setSerieItemDefaultGroup(const QString &group);
    QString addItemStoreType() const;
    void setAddItemStoreType(const QString &type);
    bool isNestDiscTitleBoxSets() const;
    void setIsNestDiscTitleBoxSets(bool nest); // sets isDisplayBoxSetContainer first
    bool isDisplayBoxSetContainer() const;
    void setIsDisplayBoxSetContainer(bool display);
    bool isAddToCollectionHelpShown() const;
    void setIsAddToCollectionHelpShown(bool shown);
    bool isDetailsFieldsConfigHelpShown() const;
    void setIsDetailsFieldsConfigHelpShown(bool shown);
    bool isGroupsAlertConfirmed() const;
    void setIsGroupsAlertConfirmed(bool confirmed);
    // Defaults of the personal-data editor.
    qint64 purchaseDateOption() const;
    qint64 valuePerDateOption() const;
    qint64 collectionNumberOption() const;
    QString defaultCurrency() const;
    void setDefaultCurrency(const QString &currency);
    // Raw values 0..22 of the field types; none when the key holds no array of integers.
    std::optional<QList<int>> personalDataFieldTypes(const QString &key) const;
    void savePersonalDataFieldTypes(const std::optional<QList<int>> &types, const QString &key);

private:
    friend class UserDefaultsManager;
    TitleDefaultsSettings() = default;
    ~TitleDefaultsSettings() = default;
};
