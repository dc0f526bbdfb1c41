#pragma once
#include "wizard/DialogBase.h"

#include <QFont>
#include <QIcon>

// The welcome screen before the wizard. DoModal: 1 when the user goes on to
// the wizard, 0 when the user confirmed leaving.
class CDlgBenvenuto : public CDialogBase {
    Q_OBJECT
public:
    explicit CDlgBenvenuto(QWidget* pParent = nullptr);
    void OnInitDialog() override;

private:
    void OnCancel();

    QIcon m_hIcon;
    QFont m_fontBold;
    bool m_bFontCreated = false;
};
