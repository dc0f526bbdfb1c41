/*
 * Shows the progress of a running operation in a top-most window that its caller drives through
 * Show, SetRange, SetPos and Close. The window does not act on Cancel itself: it passes the click
 * on as CancelPressed and stays open until Close is called. m_bOpen records the time between Show
 * and Close, even when m_bVisible keeps the window off the screen.
 */
#include "wizard/dialogs/DlgAttesa.h"

#include "resources/Images.h"
#include "resources/LanguageKeys.h"
#include "wizard/Texts.h"

#include <QGuiApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

CDlgAttesa::CDlgAttesa()
    : CDialogBase(IDD_ATTESA), m_pProgress(GetDlgItemAs<QProgressBar>(IDC_ATT_PROGRESSO)),
      m_hIcon(LoadIconResource(IDI_WIZARD)) {
    // Escape must not hide the window of a running operation; Cancel stops it.
    m_bEscapeIgnored = true;
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    connect(GetDlgItemAs<QPushButton>(IDC_ATT_CMD_ANNULLA), &QPushButton::clicked, this,
            &CDlgAttesa::CancelPressed);
}

void CDlgAttesa::OnInitDialog() {
    setWindowIcon(m_hIcon);
    setWindowTitle(LoadText(IDS_DLG_ATTESA_TITOLO));
    SetItemText(IDC_ATT_LBL_RICERCA, IDS_DLG_ATTESA_LBL_RICERCAINCORSO);
    SetItemText(IDC_ATT_CMD_ANNULLA, IDS_CMD_ANNULLA);
    m_pProgress->setValue(m_pProgress->minimum());
    DisableCloseBox();
}

void CDlgAttesa::Show(QWidget* pOwner) {
    // A second Show without a Close between skips the set-up, so the bar keeps its position; the
    // window is only centred and shown again.
    if (!m_bOpen) {
        // The flags are passed along because setParent with a parent alone would drop them and
        // embed the dialog in its owner.
        if (pOwner != parentWidget())
            setParent(pOwner, windowFlags());
        OnInitDialog();
        m_bOpen = true;
    }
    m_pOwner = pOwner;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    move(work.x() + work.width() / 2 - width() / 2, work.y() + work.height() / 2 - height() / 2);
    setVisible(m_bVisible);
    if (m_bVisible)
        raise();
    repaint();
}

void CDlgAttesa::SetRange(int nUpper) {
    setUpdatesEnabled(false);
    // Only the low 16 bits count: 70000 becomes 4464, and 65536 becomes 0, which Qt draws as a
    // busy bar without a position.
    m_pProgress->setRange(0, nUpper & 0xFFFF);
    setUpdatesEnabled(true);
}

int CDlgAttesa::GetRangeUpper() const {
    return m_pProgress->maximum();
}

void CDlgAttesa::SetPos(int nPos) {
    m_pProgress->setValue(nPos);
    // Painted at once, so the bar moves even while the caller keeps the event loop waiting.
    repaint();
}

void CDlgAttesa::SetLabel(const QString& text) {
    // The countdown is a fixed English text; the label keeps its language
    // text and the bar carries the countdown for assistive tools.
    m_pProgress->setAccessibleDescription(text);
}

void CDlgAttesa::Close() {
    hide();
    m_bOpen = false;
}
