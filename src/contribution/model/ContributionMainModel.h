#pragma once

#include "contribution/model/ContributionMainModelType.h"
#include "contribution/model/ContributionRowModel.h"
#include "contribution/model/InputTextDataType.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>
#include <utility>

class CollectionItem;

// What opens a row's editor: the record keys it fills, its segue and its title (null: none).
struct ContributionEditor {
    QStringList dataKeys;
    const char *segue;
    const char *screenTitle;
};
using ContributionEditors = QHash<ContributionMainModelType, ContributionEditor>;

// One row of a title's contribution table: its display text and the kind of data it is about.
// The record kind's subclass answers what the editor of that kind needs: the data keys it fills
// and sends, the segue to the editor, the choices, the text fields and the help. Every answer is
// worked out afresh from modelType (and discItemType) on each read, so a changed discItemType
// shows at once. Rows are shared between the list that offers them and the screen that edits one.
//
// A member the row's class leaves unanswered stops the program: the table builders never ask
// one, so reaching it is a programming error.
class ContributionMainModel {
public:
    ContributionMainModel(QString title, ContributionMainModelType modelType)
        : m_title(std::move(title)), m_modelType(modelType)
    {
    }
    virtual ~ContributionMainModel() = default;
    ContributionMainModel(const ContributionMainModel &) = delete;
    ContributionMainModel &operator=(const ContributionMainModel &) = delete;

    const QString &title() const { return m_title; }
    ContributionMainModelType modelType() const { return m_modelType; }
    // The disc title's type name, which the region-code choices depend on; none otherwise.
    const std::optional<QString> &discItemType() const { return m_discItemType; }
    void setDiscItemType(std::optional<QString> type) { m_discItemType = std::move(type); }

    // The parental-rating screen also offers the series scale / writes the adult flag.
    virtual bool supportsSerieParentalRating() const { return false; }
    virtual bool supportsAdultParentalRating() const { return false; }
    virtual ContributionSelectRowModels selectionValues() const;
    // The record keys the editor fills, in order; the contribution sends the same keys.
    virtual QStringList dataKeys() const;
    virtual QString segueIdentifier() const;
    virtual bool isMultiselection() const;
    // None leaves the editor's title empty.
    virtual std::optional<QString> screenTitle() const;
    // The choice editor hides its free-text field, so only listed values can be chosen.
    virtual bool isTopInputViewHidden() const;
    virtual std::optional<QString> checkboxTitle() const;
    // One entry per data key of a text row.
    virtual QList<InputTextDataType> inputTextDataTypes() const;
    virtual QList<std::optional<QString>> inputTextPlaceholders() const;
    virtual std::optional<QString> generateHelpTextForCollectionItem(const CollectionItem &collectionItem) const;

    // The rating choices of a country's scale, the unrated choice (value 0) first; entries
    // without a text name or a numeric lowest level are left out. No country: the device's.
    static ContributionSelectRowModels parentalRatingRowModels(const std::optional<QString> &country, bool forSerie);

    // The class and address, as fatal messages name the row.
    QString description() const;

protected:
    // The record kind's editor table, which dataKeys, segueIdentifier and screenTitle read; none
    // leaves them unanswered.
    virtual const ContributionEditors *editors() const { return nullptr; }
    // The row kind's entry of a subclass's editor table. A kind without one has no keys and no
    // title, and asking its segue stops the program.
    QStringList editorDataKeys(const ContributionEditors &editors) const;
    QString editorSegue(const ContributionEditors &editors) const;
    std::optional<QString> editorScreenTitle(const ContributionEditors &editors) const;

    virtual QString className() const { return QStringLiteral("ContributionMainModel"); }
    [[noreturn]] void notImplemented() const;
    // The segue of a kind that has no editor screen of this record kind.
    [[noreturn]] void missingSegue() const;

    // One choice per entry: title "name_localized", value the text under valueKey, and the icon
    // "icon_name" when withIcon. An entry lacking any of these texts is left out.
    static ContributionSelectRowModels rowModelsFromEntries(const QVariantList &entries, const QString &valueKey,
                                                            bool withIcon);

private:
    QString m_title;
    ContributionMainModelType m_modelType;
    std::optional<QString> m_discItemType;
};

using ContributionMainModelPtr = std::shared_ptr<ContributionMainModel>;
