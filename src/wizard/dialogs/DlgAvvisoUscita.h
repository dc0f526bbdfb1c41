#pragma once
#include "wizard/DialogBase.h"

#include <QIcon>

// The exit warning: IDOK continues the configuration, anything else (its exit
// button, Escape) leaves the program.
class CDlgAvvisoUscita : public CDialogBase {
    Q_OBJECT
public:
    explicit CDlgAvvisoUscita(QWidget* pParent = nullptr);
    void OnInitDialog() override;

private:
    QIcon m_hIcon;
};
