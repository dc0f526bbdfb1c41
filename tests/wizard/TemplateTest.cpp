// Dialog units, the templates' sizes and default buttons, control ids and
// accessible names of the built widgets.
#include "resources/DialogTemplates.h"
#include "resources/Resource.h"
#include "resources/TemplateBuilder.h"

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
            EXPECT_FALSE(ctl->accessibleName().isEmpty());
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

} // namespace
