#include "wizard/dialogs/DlgIntestazione.h"

#include "resources/Resource.h"
#include "resources/TemplateBuilder.h"

CDlgIntestazione::CDlgIntestazione(const QString& strTitle, QWidget* pParent)
    : QWidget(pParent), m_strTitle(strTitle) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    BuildFromTemplate(this, IDD_INTESTAZIONE);

    SetDlgItemText(this, IDC_INT_LBL_TITOLO, m_strTitle);
    QWidget* title = GetDlgItem(this, IDC_INT_LBL_TITOLO);
    m_fontBold = MakeFont(title->font(), 13, 700);
    title->setFont(m_fontBold);
}

void CDlgIntestazione::SetHeaderTexts(const QString& title, const QString& description) {
    m_strTitle = title;
    SetDlgItemText(this, IDC_INT_LBL_TITOLO, title);
    SetDlgItemText(this, IDC_INT_LBL_DESCRIZIONE, description);
}
