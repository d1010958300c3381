/*
 * Declares the scanner legend: three explanatory labels, one mark image for each and a closing
 * hint. The views are made in viewDidLoad, so the label accessors return null before the view has
 * loaded.
 */
#pragma once

#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "ui/containers/FVBaseViewController.h"

#include <QList>
#include <QPointer>

// The legend of the scanner lists' marks, over the list it explains; a tap anywhere closes it.
class FVScannerHelpViewController : public FVBaseViewController {
    Q_OBJECT
public:
    explicit FVScannerHelpViewController(QObject *parent = nullptr);

    platform::Label *notInCollectionLabel() const { return m_notInCollectionLabel; }
    platform::Label *sameIMDBIdLabel() const { return m_sameIMDBIdLabel; }
    platform::Label *inCollectionLabel() const { return m_inCollectionLabel; }
    platform::Label *tapToCloseLabel() const { return m_tapToCloseLabel; }

    void viewDidTap();
    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    // Guarded pointers: they turn null when the labels are deleted, and do not own them.
    QPointer<platform::Label> m_notInCollectionLabel;
    QPointer<platform::Label> m_sameIMDBIdLabel;
    QPointer<platform::Label> m_inCollectionLabel;
    QPointer<platform::Label> m_tapToCloseLabel;
    // Index i belongs to the i-th explanation: new title, other edition, already owned.
    QList<QPointer<platform::ImageView>> m_marks;
};
