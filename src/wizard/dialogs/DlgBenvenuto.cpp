/*
 * Greets the user and ends with 1 for Next or 0 for a confirmed exit. Cancel does not close the
 * screen directly: it first runs CDlgAvvisoUscita on top, and only an answer other than IDOK ends
 * this dialog. Escape is ignored, so it cannot get past that question.
 */
#include "wizard/dialogs/DlgBenvenuto.h"

#include "resources/Images.h"
#include "resources/LanguageKeys.h"
#include "wizard/Texts.h"
#include "wizard/dialogs/DlgAvvisoUscita.h"

#include <QLabel>
#include <QPushButton>

CDlgBenvenuto::CDlgBenvenuto(QWidget* pParent)
    : CDialogBase(IDD_BENVENUTO, pParent), m_hIcon(LoadIconResource(IDI_WIZARD)) {
    m_bEscapeIgnored = true;
    // The statics lie on the white area: they paint on white, in black
    // whatever the desktop's palette.
    for (QLabel* label : findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::Window, Qt::white);
        pal.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(pal);
        // Without this the label would not fill its background, and the white set above would not
        // show.
        label->setAutoFillBackground(true);
    }
    connect(GetDlgItemAs<QPushButton>(IDC_BEN_CMD_AVANTI), &QPushButton::clicked, this,
            [this] { EndDialog(1); });
    connect(GetDlgItemAs<QPushButton>(IDC_BEN_CMD_ANNULLA), &QPushButton::clicked, this,
            &CDlgBenvenuto::OnCancel);
}

void CDlgBenvenuto::OnInitDialog() {
    setWindowIcon(m_hIcon);
    setWindowTitle(LoadText(IDS_TITOLO_NOMEAPP));
    SetItemText(IDC_BEN_LBL_BENVENUTO, IDS_BEN_LBL_BENVENUTO);
    SetItemText(IDC_BEN_LBL_PRESENTAZIONE, IDS_BEN_LBL_PRESENTAZIONE);
    SetItemText(IDC_BEN_LBL_ISTRUZIONE1, IDS_BEN_LBL_ISTRUZIONE1);
    SetItemText(IDC_BEN_CMD_INDIETRO, IDS_CMD_INDIETRO);
    SetItemText(IDC_BEN_CMD_AVANTI, IDS_CMD_AVANTI);
    SetItemText(IDC_BEN_CMD_ANNULLA, IDS_CMD_ANNULLA);
    QWidget* title = GetDlgItem(IDC_BEN_LBL_BENVENUTO);
    // The bold font is derived from the title's own font only once, since after the first run the
    // title already carries the derived one.
    if (!m_bFontCreated) {
        m_fontBold = MakeFont(title->font(), 22, 700);
        m_bFontCreated = true;
    }
    title->setFont(m_fontBold);
    DisableCloseBox();
}

void CDlgBenvenuto::OnCancel() {
    CDlgAvvisoUscita warning(this);
    // IDOK means "continue", so the welcome screen simply stays open.
    if (warning.DoModal() != IDOK)
        EndDialog(0);
}
