// Dialog units, the templates' sizes and default buttons, control ids and
// accessible names of the built widgets.
#include "controls/IPAddressCtrl.h"
#include "resources/DialogTemplates.h"
#include "resources/Resource.h"
#include "resources/TemplateBuilder.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(DialogUnitsTest, MapsBothEdgesRoundedLikeMapDialogRect) {
    const DialogUnits du{6, 13};
    EXPECT_EQ(du.X(4), 6);
    EXPECT_EQ(du.Y(8), 13);
    EXPECT_EQ(du.X(7), 11);  // 10.5 rounds up
    EXPECT_EQ(du.Y(29), 47); // 47.125
    // Step1's LAN picture: exactly the 156 x 72 of its bitmap.
    EXPECT_EQ(du.Map(7, 29, 104, 44), QRect(11, 47, 156, 72));
    // A page template.
    EXPECT_EQ(du.Map(0, 0, 319, 173), QRect(0, 0, 479, 281));
    // Neighbours meet without a gap or overlap.
    const QRect left = du.Map(109, 0, 1, 10), right = du.Map(110, 0, 1, 10);
    EXPECT_EQ(left.right() + 1, right.left());
}

TEST(DialogUnitsTest, FontsFollowTheWindowsConversion) {
    const QFont font = DialogFont("Tahoma", 8);
    EXPECT_EQ(font.pixelSize(), 11); // 8 pt at 96 dpi
    const DialogUnits du = DialogBaseUnits(font);
    EXPECT_EQ(du.nBaseY, QFontMetrics(font).height());
    EXPECT_GE(du.nBaseX, 4);
    EXPECT_LE(du.nBaseX, 8);
    const QFont bold = MakeFont(font, 22, 700);
    EXPECT_TRUE(bold.bold());
    EXPECT_NEAR(QFontMetrics(bold).height(), 22, 1);
    EXPECT_EQ(MakeFont(font, -13, 400).pixelSize(), 13);
}

// Client sizes and default buttons as the templates define them.
struct TEMPLATE_CASE {
    int nId;
    int cx, cy;
    int nDefault; // 0: none
};

void PrintTo(const TEMPLATE_CASE& tc, std::ostream* os) {
    *os << "template " << tc.nId;
}

class TemplateCaseTest : public ::testing::TestWithParam<TEMPLATE_CASE> {};

TEST_P(TemplateCaseTest, SizeDefaultButtonIdsAndNames) {
    const TEMPLATE_CASE tc = GetParam();
    const DIALOG_TEMPLATE* t = FindDialogTemplate(tc.nId);
    ASSERT_NE(t, nullptr);
    QWidget w;
    const DialogUnits du = BuildFromTemplate(&w, tc.nId);
    EXPECT_EQ(w.size(), du.Map(0, 0, tc.cx, tc.cy).size());
    for (const CONTROL_TEMPLATE& c : t->controls) {
        SCOPED_TRACE(c.nId);
        QWidget* ctl = nullptr;
        for (QObject* o : w.children())
            if (auto* cw = qobject_cast<QWidget*>(o);
                cw && cw->objectName() == QString::number(c.nId) &&
                cw->geometry().topLeft() == du.Map(c.x, c.y, c.cx, c.cy).topLeft())
                ctl = cw;
        ASSERT_NE(ctl, nullptr);
        if (c.kind == CtlKind::ComboBox) {
            // A drop-down list's rectangle includes its open list; it shows
            // its closed height.
            const QRect rc = du.Map(c.x, c.y, c.cx, c.cy);
            EXPECT_EQ(ctl->geometry().topLeft(), rc.topLeft());
            EXPECT_EQ(ctl->width(), rc.width());
            EXPECT_LT(ctl->height(), rc.height());
        } else if (c.kind != CtlKind::BitmapStatic && c.kind != CtlKind::WhiteRect &&
                   c.kind != CtlKind::BlackFrame && c.kind != CtlKind::Picture) {
            EXPECT_EQ(ctl->geometry(), du.Map(c.x, c.y, c.cx, c.cy));
        }
        if (c.nId != IDC_STATIC) {
            // What a screen reader is told: a static by its text, or by its
            // caption when it shows a value.
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(ctl);
            ASSERT_NE(iface, nullptr);
            EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty());
        }
        if (auto* b = qobject_cast<QPushButton*>(ctl)) {
            EXPECT_EQ(b->isDefault(), c.nId == tc.nDefault);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Templates, TemplateCaseTest,
    ::testing::Values(TEMPLATE_CASE{IDD_WIZ1_SELEZIONE_COLLEGAMENTO, 319, 173, 0},
                      TEMPLATE_CASE{IDD_WIZ2A_SELEZIONA_DISPOSITIVO, 319, 173, 0},
                      TEMPLATE_CASE{IDD_WIZ2B_SELEZIONA_INDIRIZZO_IP, 319, 173, 0},
                      TEMPLATE_CASE{IDD_WIZ3_AUTENTIFICAZIONE, 319, 173, 0},
                      TEMPLATE_CASE{IDD_WIZ4_GESTIONE_DISPOSITIVO, 319, 173, 0},
                      TEMPLATE_CASE{IDD_BENVENUTO, 329, 217, IDC_BEN_CMD_AVANTI},
                      TEMPLATE_CASE{IDD_ATTESA, 245, 66, 0},
                      TEMPLATE_CASE{IDD_BUFFERLOGIN, 177, 111, IDOK},
                      TEMPLATE_CASE{IDD_AVVISOUSCITA, 187, 105, IDOK},
                      TEMPLATE_CASE{IDD_INTESTAZIONE, 368, 35, 0},
                      TEMPLATE_CASE{IDD_INSERIMENTOPASSWORD, 201, 59, IDOK},
                      TEMPLATE_CASE{IDD_WIZ5_SCELTA_RILEVAZIONE, 319, 173, 0},
                      TEMPLATE_CASE{IDD_WIZ6_CONFIGURAZIONE_RETE, 319, 173, 0},
                      TEMPLATE_CASE{IDD_WIZ7_SELEZIONE_ALLARMI, 319, 173, 0},
                      TEMPLATE_CASE{IDD_WIZ8_CONFIGURAZIONE_ALLARMI, 319, 173, 0},
                      TEMPLATE_CASE{IDD_WIZ9_IMPOSTAZIONE_DNS, 319, 173, 0},
                      TEMPLATE_CASE{IDD_WIZ10_RIEPILOGO, 319, 173, 0},
                      TEMPLATE_CASE{IDD_WIZ6_7_CENTRALINO, 319, 173, 0}),
    [](const auto& info) { return "Template" + std::to_string(info.param.nId); });

TEST(TemplateBuilderTest, PlacesStep1ByDialogUnits) {
    QWidget w;
    const DialogUnits du = BuildFromTemplate(&w, IDD_WIZ1_SELEZIONE_COLLEGAMENTO);
    EXPECT_EQ(GetDlgItem(&w, IDC_WIZ1_OPT_LAN)->geometry(), du.Map(122, 42, 187, 26));
    EXPECT_EQ(GetDlgItem(&w, IDC_WIZ1_OPT_DIRETTO)->geometry(), du.Map(122, 91, 189, 15));
    EXPECT_EQ(GetDlgItem(&w, IDC_WIZ1_OPT_NON_LAN)->geometry(), du.Map(122, 127, 189, 29));
    EXPECT_EQ(GetDlgItem(&w, IDC_WIZ1_PIC_NON_LAN)->geometry(), du.Map(7, 121, 104, 51));
    // The picture without a bitmap shares the LAN picture's place, beneath it.
    QWidget* lan = GetDlgItem(&w, IDC_WIZ1_PIC_LAN);
    QWidget* none = GetDlgItem(&w, IDC_WIZ1_PIC_NESSUNA);
    EXPECT_EQ(lan->geometry(), none->geometry());
    EXPECT_LT(w.children().indexOf(none), w.children().indexOf(lan));
}

TEST(TemplateBuilderTest, RadioButtonsOfAGroupExcludeEachOther) {
    QWidget w;
    BuildFromTemplate(&w, IDD_WIZ1_SELEZIONE_COLLEGAMENTO);
    w.show();
    auto* lan = GetDlgItemAs<QRadioButton>(&w, IDC_WIZ1_OPT_LAN);
    auto* remote = GetDlgItemAs<QRadioButton>(&w, IDC_WIZ1_OPT_NON_LAN);
    lan->setChecked(true);
    // A multi-line choice reacts to a click anywhere in its rectangle.
    QTest::mouseClick(remote, Qt::LeftButton, {}, QPoint(remote->width() - 2, 2));
    EXPECT_TRUE(remote->isChecked());
    EXPECT_FALSE(lan->isChecked());
}

TEST(TemplateBuilderTest, TabLandsOnTheSelectedChoiceOfAGroup) {
    QWidget w;
    BuildFromTemplate(&w, IDD_WIZ1_SELEZIONE_COLLEGAMENTO);
    auto* before = new QLineEdit(&w); // the control Tab comes from
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* direct = GetDlgItemAs<QRadioButton>(&w, IDC_WIZ1_OPT_DIRETTO);
    auto* remote = GetDlgItemAs<QRadioButton>(&w, IDC_WIZ1_OPT_NON_LAN);
    remote->setChecked(true);
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), remote);
    // Up chooses the one above, which is then the stop.
    QTest::keyClick(remote, Qt::Key_Up);
    ASSERT_TRUE(direct->isChecked());
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), direct);
}

TEST(TemplateBuilderTest, TextsNameTheControlsAndTheirLabelledControls) {
    QWidget w;
    BuildFromTemplate(&w, IDD_INSERIMENTOPASSWORD);
    SetDlgItemText(&w, IDC_INS_LBL_PASSWORD, "&Password");
    EXPECT_EQ(GetDlgItemText(&w, IDC_INS_LBL_PASSWORD), "&Password");
    EXPECT_EQ(GetDlgItem(&w, IDC_INS_LBL_PASSWORD)->accessibleName(), "Password");
    EXPECT_EQ(GetDlgItem(&w, IDC_INS_EDT_PASSWORD)->accessibleName(), "Password");
    EXPECT_EQ(GetDlgItemAs<QLabel>(&w, IDC_INS_LBL_PASSWORD)->buddy(),
              GetDlgItem(&w, IDC_INS_EDT_PASSWORD));
    SetDlgItemText(&w, IDOK, "Fish && Chips");
    EXPECT_EQ(GetDlgItem(&w, IDOK)->accessibleName(), "Fish & Chips");
    // A text that is missing keeps the placeholder name.
    SetDlgItemText(&w, IDCANCEL, "");
    EXPECT_FALSE(GetDlgItem(&w, IDCANCEL)->accessibleName().isEmpty());
    EXPECT_EQ(GetDlgItem(&w, 4242), nullptr);
}

// A page grown beyond its template: the device list grows with it and its
// button stays beneath its bottom right corner; the rest stays in place.
TEST(TemplateBuilderTest, AGrownPageTakesTheListAlong) {
    QWidget w;
    BuildFromTemplate(&w, IDD_WIZ2A_SELEZIONA_DISPOSITIVO);
    EXPECT_EQ(w.minimumSize(), w.size());
    QWidget* list = GetDlgItem(&w, IDC_WIZ2_LST_DISPOSITIVI);
    QWidget* search = GetDlgItem(&w, IDC_WIZ2_CMD_CERCA);
    const QRect rcList = list->geometry(), rcSearch = search->geometry();
    w.show();
    w.resize(w.size() + QSize(100, 60));
    EXPECT_EQ(list->geometry(), rcList.adjusted(0, 0, 100, 60));
    EXPECT_EQ(search->geometry(), rcSearch.translated(100, 60));
    // A dialog keeps its template's size.
    QWidget dlg;
    BuildFromTemplate(&dlg, IDD_INSERIMENTOPASSWORD);
    EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize());
}

// Dialog units come from the desktop's font: a user's larger font gives
// proportionally larger dialogs, a smaller one keeps the template's size.
TEST(TemplateBuilderTest, ALargerDesktopFontGivesLargerDialogs) {
    const QFont desktop = QApplication::font();
    QWidget normal;
    BuildFromTemplate(&normal, IDD_WIZ6_7_CENTRALINO);
    QFont large = desktop;
    large.setPointSizeF(DESKTOP_FONT_POINTS * 1.5);
    QApplication::setFont(large);
    EXPECT_EQ(DialogFont("Tahoma", 8).pixelSize(), 16); // 8 pt at 96 dpi, half as large again
    QWidget grown;
    BuildFromTemplate(&grown, IDD_WIZ6_7_CENTRALINO);
    QFont small = desktop;
    small.setPointSizeF(DESKTOP_FONT_POINTS - 2);
    QApplication::setFont(small);
    EXPECT_EQ(DialogFont("Tahoma", 8).pixelSize(), 11);
    QApplication::setFont(desktop);
    EXPECT_GT(grown.width(), normal.width() * 4 / 3);
    EXPECT_GT(grown.height(), normal.height() * 4 / 3);
}

// What a screen reader is told of a control.
QString Read(QWidget* ctl, QAccessible::Text what = QAccessible::Name) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(ctl);
    return iface ? iface->text(what) : QStringLiteral("<none>");
}

TEST(TemplateBuilderTest, AValueIsNamedByItsCaptionAndTellsItsValue) {
    QWidget w;
    BuildFromTemplate(&w, IDD_WIZ10_RIEPILOGO);
    QWidget* value = GetDlgItem(&w, IDC_WIZ10_VAL_GATEWAY);
    SetDlgItemText(&w, IDC_WIZ10_VAL_GATEWAY, "192.0.2.1");
    SetDlgItemText(&w, IDC_WIZ10_LBL_GATEWAY, "Default gateway:");
    EXPECT_EQ(Read(value), "Default gateway:");
    EXPECT_EQ(Read(value, QAccessible::Value), "192.0.2.1");
    // Reached by Tab and read as read-only text, whole.
    EXPECT_TRUE(value->focusPolicy() & Qt::TabFocus);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(value);
    ASSERT_TRUE(iface && iface->textInterface());
    EXPECT_EQ(iface->role(), QAccessible::EditableText);
    EXPECT_TRUE(iface->state().readOnly);
    int start = -1, end = -1;
    EXPECT_EQ(iface->textInterface()->textAtOffset(0, QAccessible::LineBoundary, &start, &end),
              "192.0.2.1");
    iface->textInterface()->attributes(3, &start, &end);
    EXPECT_EQ(end, 9);
    // Either order, and every later value.
    SetDlgItemText(&w, IDC_WIZ10_VAL_GATEWAY, "198.51.100.7");
    EXPECT_EQ(Read(value), "Default gateway:");
    EXPECT_EQ(Read(value, QAccessible::Value), "198.51.100.7");
    EXPECT_EQ(Read(GetDlgItem(&w, IDC_WIZ10_LBL_GATEWAY)), "Default gateway:");
    // The apply page's statuses are values of their steps.
    QWidget apply;
    BuildFromTemplate(&apply, IDD_WIZ11_SALVATAGGIO);
    SetDlgItemText(&apply, IDC_WIZ11_LBL_INVIO, "Sending the configuration");
    SetDlgItemText(&apply, IDC_WIZ11_LBL_STATO_INVIO, "in progress");
    EXPECT_EQ(Read(GetDlgItem(&apply, IDC_WIZ11_LBL_STATO_INVIO)), "Sending the configuration");
    EXPECT_EQ(Read(GetDlgItem(&apply, IDC_WIZ11_LBL_STATO_INVIO), QAccessible::Value),
              "in progress");
}

TEST(TemplateBuilderTest, ALabelIsReadByWhatItShowsNow) {
    QWidget w;
    BuildFromTemplate(&w, IDD_INTESTAZIONE);
    QWidget* title = GetDlgItem(&w, IDC_INT_LBL_TITOLO);
    EXPECT_EQ(Read(title), "Title") << "the placeholder, until a text is set";
    SetDlgItemText(&w, IDC_INT_LBL_TITOLO, "Serial line");
    EXPECT_EQ(Read(title), "Serial line");
    SetDlgItemText(&w, IDC_INT_LBL_TITOLO, "");
    EXPECT_EQ(Read(title), "") << "never the template's text again";
    // Without a buddy "&" is shown as it is, and read so.
    SetDlgItemText(&w, IDC_INT_LBL_TITOLO, "R&D lab");
    EXPECT_EQ(Read(title), "R&D lab");
}

TEST(TemplateBuilderTest, ALabelBeforeAButtonDescribesItAndLeavesItsName) {
    QWidget w;
    BuildFromTemplate(&w, IDD_WIZ10_RIEPILOGO);
    SetDlgItemText(&w, IDC_WIZ10_CMD_SALVA_CONFIGURAZIONE, "Save to fi&le...");
    SetDlgItemText(&w, IDC_WIZ10_LBL_SALVA_CONFIGURAZIONE, "Keep a copy in a text file:");
    QWidget* save = GetDlgItem(&w, IDC_WIZ10_CMD_SALVA_CONFIGURAZIONE);
    EXPECT_EQ(Read(save), "Save to file...");
    EXPECT_EQ(Read(save, QAccessible::Description), "Keep a copy in a text file:");
}

// Tab reads the page as the eye does: Step7 lists "do not send" second (it
// closes the first radio group) though it lies below the two mail choices.
TEST(TemplateBuilderTest, TabFollowsTheRowsFromTopToBottom) {
    QWidget w;
    BuildFromTemplate(&w, IDD_WIZ7_SELEZIONE_ALLARMI);
    QWidget* send = GetDlgItem(&w, IDC_WIZ7_OPT_ABILITA_ALLARMI);
    QList<QWidget*> order{send};
    for (QWidget* next = send->nextInFocusChain(); next != send; next = next->nextInFocusChain())
        if (next->parentWidget() == &w)
            order << next;
    EXPECT_EQ(order, (QList<QWidget*>{send, GetDlgItem(&w, IDC_WIZ7_OPT_RILEVA_AUTOMATICAMENTE),
                                      GetDlgItem(&w, IDC_WIZ7_OPT_INSERISCI_MANUALMENTE),
                                      GetDlgItem(&w, IDC_WIZ7_OPT_DISABILITA_ALLARMI)}));

    // An address control moves as one stop: from any of its fields Tab goes on
    // to the next control.
    QWidget net;
    BuildFromTemplate(&net, IDD_WIZ6_CONFIGURAZIONE_RETE);
    net.show();
    QApplication::setActiveWindow(&net);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&net));
    auto* ip = GetDlgItemAs<CIPAddressCtrl>(&net, IDC_WIZ6_IP_INDIRIZZO);
    auto* mask = GetDlgItemAs<CIPAddressCtrl>(&net, IDC_WIZ6_IP_SUBNET_MASK);
    ip->SetFieldFocus(2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), mask->GetFieldEdit(0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(),
              GetDlgItemAs<CIPAddressCtrl>(&net, IDC_WIZ6_IP_GATEWAY)->GetFieldEdit(0));
}

} // namespace
