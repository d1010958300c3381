/*
 * Turns the title's stored disc list into editable models and back again. loadModels reads four
 * keys from the stored maps, the shared list code edits m_models, and fillCollectionItem writes
 * the same four keys out, so reading and writing must stay in step. The disc editor hands its
 * result to contributionAddDiscViewController, which may append it to the list.
 */
#include "contribution-ui/ContributionDiscsViewController.h"

#include "contribution-ui/ContributionScreenParts.h"
#include "model/DiscItem.h"

#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>
#include <memory>

namespace {
const QString nameKey = QStringLiteral("name");
const QString doubleSidedKey = QStringLiteral("double_sided");
const QString bonusDiscKey = QStringLiteral("bonus_disc");
const QString digitalCopyKey = QStringLiteral("digital_copy");

// No conversion takes place: a missing key, a number 1 or the text "true" all read as false.
bool boolIn(const QVariantMap &entry, const QString &key)
{
    const QVariant value = entry.value(key);
    return value.typeId() == QMetaType::Bool && value.toBool();
}
} // namespace

void ContributionDiscsViewController::loadModels()
{
    m_models.clear();
    // The list is already cleared here, so an item that is not a disc title leaves the editor with
    // no rows.
    const auto disc = std::dynamic_pointer_cast<DiscItem>(collectionItem());
    if (!disc)
        return;
    for (const QVariant &value : disc->discsInfo()) {
        const QVariantMap entry = value.toMap();
        auto model = std::make_shared<ContributionDiscModel>();
        const QVariant name = entry.value(nameKey);
        model->setName(name.typeId() == QMetaType::QString ? name.toString() : QString(QLatin1String("")));
        model->setIsBonus(boolIn(entry, bonusDiscKey));
        model->setIsDigitalCopy(boolIn(entry, digitalCopyKey));
        model->setIsDoubleSided(boolIn(entry, doubleSidedKey));
        m_models.append(model);
    }
}

void ContributionDiscsViewController::prepareEditor(ContributionAddDiscViewController *editor)
{
    editor->setDelegate(this);
    // addDidTap clears m_current, so for a new disc this step is skipped and the editor starts
    // without a model.
    if (m_current)
        editor->setContributionDiscModel(m_current);
    editor->setNumberOfDiscs(int(m_models.size()));
}

void ContributionDiscsViewController::contributionAddDiscViewController(ContributionAddDiscViewController *,
                                                                        const ContributionDiscModelPtr &disc)
{
    editorDidFinish([this, disc] {
        // Models are compared by content, not by pointer. A disc that comes back as the very
        // object in the list matches itself and gets no second row; a new disc equal to a listed
        // one is not added either.
        const bool listed = std::any_of(m_models.cbegin(), m_models.cend(),
                                        [&disc](const ContributionDiscModelPtr &each) { return *each == *disc; });
        if (!listed)
            m_models.append(disc);
    });
}

void ContributionDiscsViewController::fillCollectionItem()
{
    const QStringList keys = ContributionScreenParts::requireDataKeys(this, *contributionMainModel());
    QVariantList discs;
    for (const ContributionDiscModelPtr &disc : m_models)
        discs.append(QVariantMap{{nameKey, disc->name()},
                                 {doubleSidedKey, disc->isDoubleSided()},
                                 {bonusDiscKey, disc->isBonus()},
                                 {digitalCopyKey, disc->isDigitalCopy()}});
    // The list is stored in row order, so a reorder reaches the record; with no rows an empty list
    // is stored.
    collectionItem()->setDataValue(discs, keys.first());
}
