// Mnemonics as a keyboard user meets them on the pages that ask something: Alt and a
// label's letter reaches the control it names, Alt and a choice's letter
// checks it, Alt and a letter nothing answers to types nothing; after a
// warning the field to fix has the focus with its text selected.
#include "QuestionPagesFixture.h"

#include "wizard/pages/Step4Identity.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QLabel>
#include <set>

namespace {

class MnemonicsTest : public CQuestionPagesTest {
protected:
    QLineEdit* Step4Edit(int nId) const {
        return sheet.GetPage(PAGE_STEP4)->GetDlgItemAs<QLineEdit>(nId);
    }
    // The mnemonic letter of a text, 0 when it has none.
    static int Letter(const QString& text) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        return key.isEmpty() ? 0 : (key[0].toCombined() & ~Qt::KeyboardModifierMask);
    }
    // Alt and a letter, typed where the focus is.
    void Alt(int nKey) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, static_cast<Qt::Key>(nKey), Qt::AltModifier);
    }
    // Every mnemonic the page and the sheet's buttons show.
    std::set<int> Taken(const CWizardPage* page) const {
        std::set<int> taken;
        for (const QWidget* w :
             {static_cast<const QWidget*>(page), static_cast<const QWidget*>(&sheet)})
            for (const QWidget* ctl : w->findChildren<QWidget*>()) {
                if (!ctl->isVisible())
                    continue;
                if (const auto* label = qobject_cast<const QLabel*>(ctl)) {
                    if (label->buddy())
                        taken.insert(Letter(label->text()));
                } else if (const auto* button = qobject_cast<const QAbstractButton*>(ctl)) {
                    taken.insert(Letter(button->text()));
                }
            }
        taken.erase(0);
        return taken;
    }
    // Each label's letter takes the focus into its control.
    void ExpectLabelsReachTheirControls(int nPage) {
        const CWizardPage* page = sheet.GetPage(nPage);
        int nLabels = 0;
        for (QLabel* label : page->findChildren<QLabel*>()) {
            QWidget* buddy = label->buddy();
            const int nKey = Letter(label->text());
            if (!buddy || !buddy->isVisible() || !buddy->isEnabled() || !nKey)
                continue;
            SCOPED_TRACE(label->text().toStdString());
            Button(sheet, IDCANCEL)->setFocus();
            Alt(nKey);
            QWidget* focus = QApplication::focusWidget();
            EXPECT_TRUE(focus == buddy || buddy->isAncestorOf(focus))
                << (focus ? focus->objectName().toStdString() : "no focus");
            ++nLabels;
        }
        EXPECT_GT(nLabels, 0) << "page " << nPage;
    }
    // A letter nothing on the page answers to types nothing into the field
    // that has the focus.
    void ExpectStrayLetterTypesNothing(int nPage, QWidget* field) {
        const std::set<int> taken = Taken(sheet.GetPage(nPage));
        int nKey = Qt::Key_A;
        while (taken.count(nKey))
            ++nKey;
        ASSERT_LE(nKey, Qt::Key_Z);
        field->setFocus();
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(edit, nullptr);
        const QString before = edit->text();
        Alt(nKey);
        EXPECT_EQ(edit->text(), before) << "Alt+" << char(nKey);
        EXPECT_EQ(Active(), nPage);
    }
};

TEST_F(MnemonicsTest, LabelsReachTheirControlsOnEveryQuestionPage) {
    // The typed address and the password, before any device is reached.
    SetKind(CONN_KNOWN_ADDRESS);
    Goto(PAGE_STEP2B);
    ExpectLabelsReachTheirControls(PAGE_STEP2B);
    ExpectStrayLetterTypesNothing(PAGE_STEP2B, Ip(PAGE_STEP2B, IDC_WIZ2B_IP_INDIRIZZO));
    Goto(PAGE_STEP3);
    ExpectLabelsReachTheirControls(PAGE_STEP3);

    SetKind(CONN_LAN);
    Goto(PAGE_STEP4);
    ExpectLabelsReachTheirControls(PAGE_STEP4);
    ExpectStrayLetterTypesNothing(PAGE_STEP4, Step4Edit(IDC_WIZ4_EDT_NOME));

    for (bool bAuto : {true, false}) {
        SCOPED_TRACE(bAuto ? "automatic" : "manual");
        Goto(PAGE_STEP5);
        ClickRadio(PAGE_STEP5,
                   bAuto ? IDC_WIZ5_OPT_RILEVA_AUTOMATICAMENTE : IDC_WIZ5_OPT_RILEVA_MANUALMENTE);
        Next();
        ASSERT_EQ(Active(), PAGE_STEP6);
        if (bAuto) {
            ASSERT_TRUE(WaitForAutoFill());
        }
        ExpectLabelsReachTheirControls(PAGE_STEP6);
        ExpectStrayLetterTypesNothing(PAGE_STEP6, Ip(PAGE_STEP6, IDC_WIZ6_IP_GATEWAY));
    }
    Next();
    ASSERT_EQ(Active(), PAGE_STEP6_7);
    ExpectLabelsReachTheirControls(PAGE_STEP6_7);
    Next();
    ASSERT_EQ(Active(), PAGE_STEP7);
    ClickRadio(PAGE_STEP7, IDC_WIZ7_OPT_INSERISCI_MANUALMENTE);
    Next();
    ASSERT_EQ(Active(), PAGE_STEP8);
    ExpectLabelsReachTheirControls(PAGE_STEP8);
    ExpectStrayLetterTypesNothing(PAGE_STEP8, Edit(IDC_WIZ8_EDT_SERVER_POSTA));
    Edit(IDC_WIZ8_EDT_SERVER_POSTA)->setText("smtp.example.com");
    Edit(IDC_WIZ8_EDT_INVIA_A)->setText("alarms@example.com");
    Edit(IDC_WIZ8_EDT_MITTENTE)->setText("pbx@example.com");
    Next();
    ASSERT_EQ(Active(), PAGE_STEP9);
    ExpectLabelsReachTheirControls(PAGE_STEP9);
}

// A choice's letter checks it.
TEST_F(MnemonicsTest, ChoicesAnswerToTheirLetters) {
    SetKind(CONN_LAN);
    Goto(PAGE_STEP5);
    auto* manual = Step5()->GetDlgItemAs<QRadioButton>(IDC_WIZ5_OPT_RILEVA_MANUALMENTE);
    ASSERT_FALSE(manual->isChecked());
    const int nKey = Letter(manual->text());
    ASSERT_NE(nKey, 0);
    Button(sheet, IDCANCEL)->setFocus();
    Alt(nKey);
    EXPECT_TRUE(QTest::qWaitFor([&] { return manual->isChecked(); }, 2000));
}

// After a warning the field to fix has the focus, its text selected, so
// that what the user types next replaces it.
TEST_F(MnemonicsTest, AfterAWarningTheFieldToFixIsSelected) {
    SetKind(CONN_LAN);
    Goto(PAGE_STEP4);
    for (int nId : {IDC_WIZ4_EDT_NOME, IDC_WIZ4_EDT_UBICAZIONE}) {
        SCOPED_TRACE(nId);
        Step4Edit(IDC_WIZ4_EDT_NOME)->setText("Sede");
        Step4Edit(IDC_WIZ4_EDT_UBICAZIONE)->setText("Sede");
        Step4Edit(nId)->setText("Bob's");
        Next();
        ASSERT_EQ(Active(), PAGE_STEP4);
        EXPECT_EQ(QApplication::focusWidget(), Step4Edit(nId));
        EXPECT_EQ(Step4Edit(nId)->selectedText(), "Bob's");
    }
}

} // namespace
