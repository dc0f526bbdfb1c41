// The summary page: its values, the relabelled Next, Save As with the
// proposed file name and the CR LF file, and alarms switched off after the
// mail page had been confirmed.
#include "FullDisk.h"
#include "QuestionPagesFixture.h"

#include <QAccessible>
#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <filesystem>
#include <fstream>

#include "app/Settings.h"
#include "wizard/pages/Step4Identity.h"

namespace {

// Each row is cut at the first character a file name cannot hold, and whatever follows is dropped:
// "Sede: piano 2" keeps "Sede". When nothing is left before the cut, as with ":Sede" or an empty
// name, the " - " separator goes too and the bare "Summary.txt" remains.
TEST(SummaryFileName, KeepsTheSystemNameUpToACharacterAFileNameCannotHold) {
    const std::pair<const char*, const char*> cases[] = {
        {"Centralino", "Summary - Centralino.txt"},
        {"Sede: piano 2", "Summary - Sede.txt"},
        {":Sede", "Summary.txt"},
        {"", "Summary.txt"},
        {"a\\b", "Summary - a.txt"},
        {"a/b", "Summary - a.txt"},
        {"a*b", "Summary - a.txt"},
        {"a?b", "Summary - a.txt"},
        {"a\"b", "Summary - a.txt"},
        {"a<b", "Summary - a.txt"},
        {"a>b", "Summary - a.txt"},
        {"a|b", "Summary - a.txt"},
        {"PBX 1.2 (sud)", "Summary - PBX 1.2 (sud).txt"},
    };
    // The name is streamed into the message because the loop runs every row through the same
    // expectation; without it a failure would not tell which row broke.
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(SummaryFileName("Summary", name), expected) << name;
}

TEST(SummaryFileName, FileBytesEndEveryLineWithTheLineEndGiven) {
    // The text has three line feeds, so three CR LF pairs come out. The empty line survives as two
    // pairs in a row, and "c" gets no line end because none stood after it.
    EXPECT_EQ(SummaryFileBytes("a\nb\n\nc", "\r\n"), "a\r\nb\r\n\r\nc");
    EXPECT_EQ(SummaryFileBytes("a\nb\n\nc", "\n"), "a\nb\n\nc");
    EXPECT_EQ(SummaryFileBytes("", "\r\n"), "");
#ifdef _WIN32
    EXPECT_STREQ(SUMMARY_LINE_END, "\r\n");
#else
    EXPECT_STREQ(SUMMARY_LINE_END, "\n");
#endif
}

// Adds the Save As side to the question pages fixture. A test first chooses the answer with
// AnswerSaveAs, then walks to the summary, clicks, and inspects saveAs, the message boxes in ui
// and the file itself.
class SummaryPageTest : public CQuestionPagesTest {
protected:
    void TearDown() override {
        SetSaveAsHook(m_prevSaveAs);
        CQuestionPagesTest::TearDown();
    }
    // Save As answers path (or cancels with "") and records its calls.
    void AnswerSaveAs(const std::string& path) {
        // path is captured by value because the hook runs later, on the click, when the argument
        // of AnswerSaveAs no longer exists.
        m_prevSaveAs = SetSaveAsHook([this, path](const SaveAsCall& call) {
            saveAs.push_back(call);
            return QString::fromStdString(path);
        });
    }
    // QTest delivers the click synchronously, so the handler, the Save As answer and the message
    // box are done when this returns and a test can check them on the next line.
    void ClickSave() {
        QTest::mouseClick(Step10()->GetDlgItemAs<QPushButton>(IDC_WIZ10_CMD_SALVA_CONFIGURAZIONE),
                          Qt::LeftButton);
    }
    // Straight to the summary with alarms off.
    void ReachSummaryWithoutAlarms() {
        Goto(PAGE_STEP7);
        ClickRadio(PAGE_STEP7, IDC_WIZ7_OPT_DISABILITA_ALLARMI);
        Next();
        ASSERT_EQ(Active(), PAGE_STEP10);
    }

    std::vector<SaveAsCall> saveAs;
    SaveAsHook m_prevSaveAs;
};

TEST_F(SummaryPageTest, EmptyValuesShowADashOnThePageAndInTheFile) {
    ReachSummaryWithoutAlarms();
    for (int nId : {IDC_WIZ10_VAL_INDIRIZZO_IP, IDC_WIZ10_VAL_SUBNET_MASK, IDC_WIZ10_VAL_GATEWAY})
        EXPECT_EQ(Value(nId), "-") << nId;
    // A value is named by its label.
    EXPECT_EQ(Step10()->GetDlgItem(IDC_WIZ10_VAL_GATEWAY)->accessibleName(),
              LoadText(IDS_WIZ10_PARAMETRO_GATEWAY).remove('&'));
    const std::string& summary = Step10()->m_strSummary;
    // A dash directly before a line feed shows that an empty value is written as "-" in the file's
    // text as well, not only in the page's controls.
    EXPECT_NE(summary.find("-\n"), std::string::npos);
    // A leftover "%s" would mean that the summary's template was given fewer values than it has
    // places.
    EXPECT_EQ(summary.find("%s"), std::string::npos);
    // The summary is not the last page: Next stays enabled here and leads on to Step11, so the
    // wizard buttons hold Next and no Finish.
    EXPECT_EQ(sheet.GetWizardButtons(), PSWIZB_BACK | PSWIZB_NEXT);
    EXPECT_EQ(sheet.m_pHeader->m_strTitle, LoadText(IDS_WIZ10_INTESTAZIONE_TITOLO));
}

TEST_F(SummaryPageTest, NextIsRelabelledAndBackAlwaysRestoresTheEarlierCaption) {
    const QString next = LoadText(IDS_CMD_AVANTI);
    const QString save = LoadText(IDS_WIZ10_CMD_SALVA);
    ASSERT_EQ(NextCaption(), next);
    // One round trip would not show a caption remembered wrongly on a later arrival, so the trip
    // is made three times, with both captions checked on each.
    for (int trip = 0; trip < 3; ++trip) {
        ReachSummaryWithoutAlarms();
        EXPECT_EQ(NextCaption(), save) << trip;
        // A second arrival without leaving keeps the earlier caption too.
        Step10()->EnterPage();
        Back();
        ASSERT_EQ(Active(), PAGE_STEP7);
        EXPECT_EQ(NextCaption(), next) << trip;
    }
    ReachSummaryWithoutAlarms();
    Next();
    EXPECT_EQ(Active(), PAGE_STEP11);
    // Going forward must not disturb the remembered caption either: it still holds the ordinary
    // Next text after Step11 has been reached.
    EXPECT_EQ(Step10()->m_strNextCaption, next);
}

// Save As opens in the home folder (the documents folder on Windows) with a
// filter named in the user's language; the file has the platform's line ends
// and the day it was written.
TEST_F(SummaryPageTest, SavesTheSummaryInTheHomeFolderWithThePlatformsLineEnds) {
    const std::string path = m_strDir + "/summary.txt";
    AnswerSaveAs(path);
    ReachSummaryWithoutAlarms();
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    ClickSave();
    ASSERT_EQ(saveAs.size(), 1u);
    // No system name: the default name alone.
#ifndef _WIN32
    EXPECT_EQ(saveAs[0].strFileName, QString::fromStdString(m_strDir + "/home/") +
                                         LoadText(IDS_WIZ10_FILE_CONFIGURAZIONE_DEFAULT) + ".txt");
#endif
    EXPECT_EQ(saveAs[0].strFilter, LoadText(IDS_WIZ10_LBL_FILTRO_TESTO) + " (*.txt)");
    // The check above compares LoadText with itself and would pass on a wrong text. This one pins
    // the filter to the actual Italian or English wording.
    EXPECT_TRUE(saveAs[0].strFilter.startsWith(QString::fromUtf8("File di testo")) ||
                saveAs[0].strFilter.startsWith("Text files"));
    const std::string first = ReadFile(path);
    EXPECT_NE(first.find(today.toStdString()), std::string::npos) << first;
    // The file is the page's own m_strSummary with only the line ends converted, so page and file
    // cannot drift apart.
    EXPECT_EQ(first, SummaryFileBytes(Step10()->m_strSummary, SUMMARY_LINE_END));
    // Looks at the byte before each line feed: on Windows it must be CR, elsewhere it must not be.
    // The i > 0 test keeps the index from going below zero when the file starts with a line feed.
    for (std::size_t i = 0; i < first.size(); ++i)
        if (first[i] == '\n') {
#ifdef _WIN32
            ASSERT_TRUE(i > 0 && first[i - 1] == '\r') << "bare line feed at " << i;
#else
            ASSERT_FALSE(i > 0 && first[i - 1] == '\r') << "CR LF at " << i;
#endif
        }
    // In memory the summary uses bare line feeds; CR is added only on the way to the file. A CR
    // here would end up doubled in a Windows file.
    EXPECT_EQ(Step10()->m_strSummary.find('\r'), std::string::npos);
    // Saving again to the same path must replace the file, not append to it, so its content equals
    // the first save. Each of the two saves reports success, hence two boxes.
    ClickSave();
    EXPECT_EQ(ReadFile(path), first);
    ASSERT_EQ(ui.boxes.size(), 2u);
    for (const MessageBoxCall& box : ui.boxes) {
        EXPECT_EQ(box.strText, LoadText(IDS_WIZ10_LBL_CONFIGURAZIONE_SALVATA));
        EXPECT_EQ(box.strCaption, LoadText(IDS_WIZ10_LBL_TITOLO_INFO));
        EXPECT_EQ(box.nType, MBX_OK | MBX_ICONINFORMATION);
    }
}

TEST_F(SummaryPageTest, CancelledSaveWritesNothingAndAFailureSaysSo) {
    AnswerSaveAs("");
    ReachSummaryWithoutAlarms();
    ClickSave();
    // The dialog was really asked once, so the missing message box comes from the cancel and not
    // from a click that did nothing.
    EXPECT_EQ(saveAs.size(), 1u);
    EXPECT_TRUE(ui.boxes.empty());

    // The folders do not exist, so the file cannot be created and the page has to show its
    // warning.
    AnswerSaveAs(m_strDir + "/no/such/folder/summary.txt");
    ClickSave();
    ASSERT_NO_FATAL_FAILURE(
        ExpectOnlyWarning(IDS_WIZ10_LBL_CONFIGURAZIONE_NON_SALVATA, IDS_WIZ10_LBL_TITOLO_ERRORE));
}

TEST_F(SummaryPageTest, FailedSaveKeepsTheOldSummary) {
    const std::string path = m_strDir + "/summary.txt";
    // The temporary stream is closed at the end of this statement, so the old summary is complete
    // on disk before the page tries to replace it.
    std::ofstream(path, std::ios::binary) << "the summary saved before";
    AnswerSaveAs(path);
    ReachSummaryWithoutAlarms();
    // Only the click runs under the full disk; the old file and the walk to the summary are
    // prepared before it, so the failure can only hit the save.
    WithFullDisk([this] { ClickSave(); }, 10);
    ASSERT_NO_FATAL_FAILURE(
        ExpectOnlyWarning(IDS_WIZ10_LBL_CONFIGURAZIONE_NON_SALVATA, IDS_WIZ10_LBL_TITOLO_ERRORE));
    EXPECT_EQ(ReadFile(path), "the summary saved before");
    // rfind with position 0 matches only at the start of the name. The dot at the end of the
    // prefix lets "summary.txt" itself pass, while a leftover such as "summary.txt.tmp" would
    // fail.
    for (const auto& entry : std::filesystem::directory_iterator(m_strDir))
        EXPECT_EQ(entry.path().filename().string().rfind("summary.txt.", 0), std::string::npos)
            << "left beside it: " << entry.path();
}

TEST_F(SummaryPageTest, SerialCodesShowTheirTexts) {
    WriteConfig(Lines({"VERSION 1", "'|serial|com1|speed' = '4800'", "'|serial|com1|databit' = '7'",
                       "'|serial|com1|parity' = 'even'", "'|serial|com1|stopbit' = '2'",
                       "'|serial|com1|flow' = 'software'"}));
    // The serial page is visited and left with Next before the summary is read, so that the codes
    // from the configuration go through the page that confirms them.
    Goto(PAGE_STEP6_7);
    Next();
    ReachSummaryWithoutAlarms();
    // Speed, data bits and stop bits appear as they are, while "even" and "software" must turn
    // into the texts for even parity and software handshake.
    const std::string expected =
        FormatTextTemplate(LoadText(IDS_WIZ10_LBL_RIEPILOGO_PAR_SERIALE).toStdString(),
                           {"4800", "7", LoadText(IDS_WIZ10_LBL_PARITA_PARI).toStdString(), "2",
                            LoadText(IDS_WIZ10_LBL_HANDSHAKE_SOFTWARE).toStdString()});
    EXPECT_EQ(Value(IDC_WIZ10_VAL_SERIALE).toStdString(), expected);
}

// What the identity page confirmed: name, location, password.
TEST_F(SummaryPageTest, IdentityShowsTheNameAndAMaskedPasswordAndNamesTheFile) {
    sheet.m_answers.m_identity = {"PBX: sede", "Piano terra", "s3cret"};
    AnswerSaveAs("");
    ReachSummaryWithoutAlarms();
    EXPECT_EQ(Value(IDC_WIZ10_VAL_NOME_SISTEMA), "PBX: sede");
    EXPECT_EQ(Value(IDC_WIZ10_VAL_UBICAZIONE), "Piano terra");
    EXPECT_EQ(Value(IDC_WIZ10_VAL_PASSWORD), "******");
    EXPECT_EQ(Step10()->m_strSummary.find("s3cret"), std::string::npos);
    ClickSave();
    ASSERT_EQ(saveAs.size(), 1u);
    // "PBX: sede" is cut at the colon, so the proposed name ends in " - PBX.txt". Only the end is
    // compared because the folder before it depends on the platform.
    EXPECT_TRUE(saveAs[0].strFileName.endsWith(
        "/" + LoadText(IDS_WIZ10_FILE_CONFIGURAZIONE_DEFAULT) + " - PBX.txt"));
    // The factory password goes into the file: it is named as such.
    sheet.m_answers.m_identity.m_strPassword = GetFactoryPassword();
    // Changing the answers does not touch the page. EnterPage has to run again to rebuild both the
    // shown values and m_strSummary.
    Step10()->EnterPage();
    EXPECT_EQ(Value(IDC_WIZ10_VAL_PASSWORD), LoadText(IDS_WIZ10_LBL_PWD_FABBRICA));
    EXPECT_NE(Step10()->m_strSummary.find(LoadText(IDS_WIZ10_LBL_PWD_FABBRICA).toStdString()),
              std::string::npos);
}

// Mail settings confirmed on the mail page, then alarms switched off: the
// device must not receive them.
TEST_F(SummaryPageTest, AlarmsSwitchedOffAfterTheMailPageLeaveNoMailSettings) {
    Goto(PAGE_STEP7);
    ClickRadio(PAGE_STEP7, IDC_WIZ7_OPT_INSERISCI_MANUALMENTE);
    Next();
    ASSERT_EQ(Active(), PAGE_STEP8);
    Edit(IDC_WIZ8_EDT_SERVER_POSTA)->setText("10.0.0.25");
    Next();
    ASSERT_EQ(Active(), PAGE_STEP10);
    EXPECT_EQ(Value(IDC_WIZ10_VAL_MAIL_SERVER), "10.0.0.25");
    EXPECT_EQ(Value(IDC_WIZ10_VAL_MAIL_DESTINATARIO), "alarms@device.com");
    // Two steps back, Step10 to Step8 to Step7, because the mail page lies between them in manual
    // mode.
    Back();
    Back();
    ASSERT_EQ(Active(), PAGE_STEP7);
    ClickRadio(PAGE_STEP7, IDC_WIZ7_OPT_DISABILITA_ALLARMI);
    Next();
    ASSERT_EQ(Active(), PAGE_STEP10);
    // The strings start as "x" so that a GetMailSettings that left them alone would give "xxx"
    // below instead of an empty string.
    std::string sender = "x", recipient = "x", server = "x";
    sheet.GetMailSettings(sender, recipient, server);
    EXPECT_EQ(sender + recipient + server, "");
    // Alarms off read once: one row on the page, one line in the file, no
    // dashes for the mail settings.
    const QString off = LoadText(IDS_WIZ10_LBL_ALLARMI_DISATTIVATI);
    EXPECT_EQ(Value(IDC_WIZ10_VAL_MAIL_SERVER), off);
    // Read by a screen reader with the section's heading, not with the
    // server's hidden caption.
    QAccessibleInterface* read =
        QAccessible::queryAccessibleInterface(Step10()->GetDlgItem(IDC_WIZ10_VAL_MAIL_SERVER));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->text(QAccessible::Name), "Allarmi per e-mail");
    EXPECT_EQ(read->text(QAccessible::Value), off);
    // The row for the server carries the single "alarms off" text; its caption and the recipient
    // and sender rows are hidden, so the page does not show empty mail values.
    for (int nId : {IDC_WIZ10_LBL_MAIL_SERVER, IDC_WIZ10_LBL_MAIL_DESTINATARIO,
                    IDC_WIZ10_VAL_MAIL_DESTINATARIO, IDC_WIZ10_LBL_MAIL_MITTENTE,
                    IDC_WIZ10_VAL_MAIL_MITTENTE})
        EXPECT_FALSE(Step10()->GetDlgItem(nId)->isVisible()) << nId;
    const std::string& summary = Step10()->m_strSummary;
    EXPECT_EQ(summary.find("10.0.0.25"), std::string::npos);
    EXPECT_NE(summary.find("    " + off.toStdString() + "\n"), std::string::npos) << summary;
    EXPECT_EQ(summary.find(LoadText(IDS_WIZ10_PARAMETRO_MAIL_SERVER).remove('&').toStdString()),
              std::string::npos)
        << summary;
    // Switched on again in the same mode, the confirmed values come back.
    Back();
    ClickRadio(PAGE_STEP7, IDC_WIZ7_OPT_ABILITA_ALLARMI);
    Next();
    Next();
    ASSERT_EQ(Active(), PAGE_STEP10);
    EXPECT_EQ(Value(IDC_WIZ10_VAL_MAIL_SERVER), "10.0.0.25");
    // The same interface object is asked again: the accessible name must follow the page's present
    // state, going from the section's heading back to the server's caption.
    EXPECT_EQ(read->text(QAccessible::Name), "Server di posta:");
}

// Every value the device receives, from the one answers value, on the page
// and in the saved file; the answers the device has no setting for are
// named, and Enter is "Save >", not "Save to file...".
TEST_F(SummaryPageTest, ShowsAndSavesEveryValueSentAndWhatTheDeviceCannotTake) {
    // A device without DNS lines, sender or mail server.
    WriteConfig(Lines({"VERSION 1", "'|mngt|password' = ''", "'|mngt|sysname' = 'x'",
                       "'|mngt|location' = 'y'", "'|net|ether|eth0|ip' = '192.168.1.77'",
                       "'|net|ether|eth0|netmask' = '255.255.255.0'", "'|net|mail|to' = ''",
                       "'|serial|com1|databit' = '8'", "'|serial|com1|stopbit' = '1'",
                       "'|serial|com1|speed' = '9600'", "'|serial|com1|parity' = 'none'",
                       "'|serial|com1|flow' = 'hardware'"}));
    CWizardAnswers& a = sheet.m_answers;
    a.m_identity = {"Centralino", "Sede", GetFactoryPassword(), false};
    a.m_network.m_bAuto = true;
    a.m_network.m_strIPAddress = "192.168.1.80";
    a.m_network.m_strSubnetMask = "255.255.255.0";
    a.m_network.m_strGateway = "192.168.1.1";
    a.m_network.m_strDNS = "192.168.1.53";
    // As the expected serial line shows, these codes read as 19200, 7, even parity (2), 2 and no
    // handshake (1).
    a.m_serial = {"19200", "7", "2", "2", "1"};
    a.m_alarms = {ALARM_MAIL_MANUAL, "pbx@azienda.it", "ops@azienda.it", "smtp.azienda.it"};
    AnswerSaveAs(m_strDir + "/summary.txt");
    Goto(PAGE_STEP10);
    // Reached with the factory password, a file without one keeps none.
    EXPECT_EQ(Value(IDC_WIZ10_VAL_PASSWORD), LoadText(IDS_WIZ10_LBL_PWD_NON_IMPOSTATA));
    EXPECT_EQ(Value(IDC_WIZ10_VAL_DNS_PRIMARIO), "192.168.1.53");
    EXPECT_EQ(Value(IDC_WIZ10_VAL_DNS_SECONDARIO), "0.0.0.0");
    EXPECT_EQ(Value(IDC_WIZ10_VAL_MAIL_MITTENTE), "pbx@azienda.it");
    EXPECT_EQ(Step10()->GetDlgItem(IDC_WIZ10_VAL_MAIL_MITTENTE)->accessibleName(),
              LoadText(IDS_WIZ10_PARAMETRO_MAIL_MITTENTE).remove('&'));
    // Turns a caption into a plain name for the list in the note: the mnemonic "&" and the colon
    // go, so "&Server di posta:" would become "Server di posta".
    const auto name = [](const char* key) {
        return LoadText(key).remove('&').remove(':').trimmed().toStdString();
    };
    const std::string missing = FormatTextTemplate(
        LoadText(IDS_WIZ10_LBL_SENZA_IMPOSTAZIONE).toStdString(),
        {name(IDS_WIZ10_PARAMETRO_DNS_PRIMARIO) + ", " + name(IDS_WIZ10_PARAMETRO_MAIL_MITTENTE) +
         ", " + name(IDS_WIZ10_PARAMETRO_MAIL_SERVER)});
    EXPECT_EQ(Value(IDC_WIZ10_LBL_SENZA_IMPOSTAZIONE).toStdString(), missing);
    EXPECT_TRUE(Step10()->GetDlgItem(IDC_WIZ10_LBL_SENZA_IMPOSTAZIONE)->isVisible());
    EXPECT_FALSE(Step10()->GetDlgItem(IDC_WIZ10_LBL_SALVA_CONFIGURAZIONE)->isVisible());

    // The file is stamped to the minute. The time is taken before and after the click, and either
    // may match, so a minute that changes during the save does not fail the test.
    const auto now = [] {
        return QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm").toStdString();
    };
    const std::string before = now();
    ClickSave();
    const std::string after = now();
    const std::string serial =
        FormatTextTemplate(LoadText(IDS_WIZ10_LBL_RIEPILOGO_PAR_SERIALE).toStdString(),
                           {"19200", "7", LoadText(IDS_WIZ10_LBL_PARITA_PARI).toStdString(), "2",
                            LoadText(IDS_WIZ10_LBL_HANDSHAKE_NESSUNO).toStdString()});
    // The template takes server, recipient, sender, the reverse of the order in which m_alarms
    // holds them.
    const std::string alarms =
        FormatTextTemplate(LoadText(IDS_WIZ10_LBL_TAMPLATE_FILE_ALLARMI).toStdString(),
                           {"smtp.azienda.it", "ops@azienda.it", "pbx@azienda.it"});
    // Builds the whole file text for one date. The values must stand in the template's order, with
    // the note on its own line at the end.
    const auto expected = [&](const std::string& date) {
        return FormatTextTemplate(
                   LoadText(IDS_WIZ10_LBL_TAMPLATE_FILE_RIEPILOGO_CONFIG).toStdString(),
                   {date, "-", "-", "-", "Centralino", "Sede",
                    LoadText(IDS_WIZ10_LBL_PWD_NON_IMPOSTATA).toStdString(), "192.168.1.80",
                    "255.255.255.0", "192.168.1.1", "192.168.1.53", "0.0.0.0", serial, alarms}) +
               "\n" + missing + "\n";
    };
    const std::string saved = ReadFile(m_strDir + "/summary.txt");
    EXPECT_TRUE(saved == SummaryFileBytes(expected(before), SUMMARY_LINE_END) ||
                saved == SummaryFileBytes(expected(after), SUMMARY_LINE_END))
        << saved;

    // Enter with the focus on "Save to file...": the sheet's default.
    saveAs.clear();
    Step10()->GetDlgItem(IDC_WIZ10_CMD_SALVA_CONFIGURAZIONE)->setFocus();
    PressKey(sheet, Qt::Key_Return);
    EXPECT_TRUE(saveAs.empty());
    EXPECT_EQ(Active(), PAGE_STEP11);
}

// The hint or the note under the rows: below the last row with a gap, beside
// the save button, every line of it on the page; a note longer than the page
// has room for makes the sheet taller, and Back gives the sheet its size back.
TEST_F(SummaryPageTest, NoteWrapsUnderTheRowsAndALongOneMakesTheSheetTaller) {
    CWizardAnswers& a = sheet.m_answers;
    a.m_identity = {"Centralino", "Sede", "Segreta1", true};
    a.m_network.m_strIPAddress = "192.168.1.80";
    a.m_network.m_strSubnetMask = "255.255.255.0";
    a.m_network.m_strDNS = "192.168.1.53";
    a.m_serial = {"19200", "7", "2", "2", "1"};
    const QSize before = sheet.size();
    // The first configuration has room for the answers given, so the short hint shows. The second
    // holds nothing but its version line, so the note must name many settings and grows beyond the
    // page.
    const struct {
        std::string config;
        int nShown;
        bool bTaller;
    } cases[] = {
        {DeviceConfig() + Lines({"'|net|dns|dns1' = ''", "'|mngt|password' = ''"}),
         IDC_WIZ10_LBL_SALVA_CONFIGURAZIONE, false},
        {"VERSION 1\r\n", IDC_WIZ10_LBL_SENZA_IMPOSTAZIONE, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nShown);
        WriteConfig(c.config);
        ReachSummaryWithoutAlarms();
        auto* note = Step10()->GetDlgItemAs<QLabel>(c.nShown);
        ASSERT_TRUE(note->isVisible());
        const QRect rc = note->geometry();
        // QRect's bottom() is the last row inside the rectangle, so bottom() + 1 is the first row
        // below it. Being greater than that demands at least one free pixel between.
        EXPECT_GT(rc.top(),
                  Step10()->GetDlgItem(IDC_WIZ10_VAL_MAIL_MITTENTE)->geometry().bottom() + 1);
        EXPECT_GE(rc.height(), note->heightForWidth(rc.width()));
        EXPECT_LE(rc.bottom(), Step10()->rect().bottom());
        EXPECT_FALSE(
            rc.intersects(Step10()->GetDlgItem(IDC_WIZ10_CMD_SALVA_CONFIGURAZIONE)->geometry()));
        // Compares two truth values, so the short hint fails if it makes the sheet grow, just as
        // the long note fails if it does not.
        EXPECT_EQ(sheet.height() > before.height(), c.bTaller);
        Back();
        // Back must undo the growth; the next case also measures against this same starting size.
        EXPECT_EQ(sheet.size(), before);
    }
}

} // namespace
