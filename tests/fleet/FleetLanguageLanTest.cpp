// The fleet commands' failures and warnings in the run's language, each told
// once, in the one form "error N: text" (N the exit status, or the device's
// code in its own column).
#include "FleetLanFixture.h"

#include <csignal>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// text has a line that is pattern, where "*" stands for any words (a process
// number, a time, a path in the other platform's form).
bool HasLine(const std::string& text, const std::string& pattern) {
    // Checks one line against the pattern piece by piece, a piece being the text between stars.
    // With "a*c" and "abc": a must start the line (at = 1), c is looked for from there and found
    // at 2 (at = 3), and as no star follows, at must equal the line's length, 3. A pattern without
    // a star is thus plain equality.
    const auto matches = [](std::string_view line, std::string_view p) {
        std::size_t at = 0;
        bool first = true;
        for (std::size_t star; !p.empty(); first = false) {
            star = p.find('*');
            const std::string_view piece = p.substr(0, star);
            // The first piece has to stand at the start of the line; a pattern that begins with a
            // star has an empty first piece, which fits any line. Later pieces are looked for from
            // at on, so that no two pieces share characters of the line.
            const std::size_t found = first
                                          ? (line.substr(0, piece.size()) == piece ? 0 : line.npos)
                                          : line.find(piece, at);
            if (found == line.npos)
                return false;
            at = found + piece.size();
            if (star == p.npos)
                return at == line.size();
            p.remove_prefix(star + 1);
            // The pattern ended in a star, which takes the rest of the line, even if that is
            // nothing.
            if (p.empty())
                return true;
        }
        // Reached only by an empty pattern, which matches an empty line and nothing else.
        return at == line.size();
    };
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // For a last line without a newline, end is npos, and substr cuts the too large length at
        // the end of the text.
        if (matches(std::string_view(text).substr(start, end - start), pattern))
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

} // namespace

// Device 3 has a password that no run here is given, which makes it the device that refuses. The
// runs on the good plan are refused or dry until the last one, so the same files serve both
// languages and the real run at the end starts from devices not yet configured.
TEST_F(FleetLan, LanguagesEveryFailureOnceInTheRunsWords) {
    // Device 2 answers its downloads late: a run on it holds its plan a while.
    StartSim(Device(1, "192.0.2.21") + Device(2, "192.0.2.22", "http_delay_ms = 4000\n") +
             Device(3, "192.0.2.23", "password = Other-pw\n"));
    const std::string bad = PathOf("bad.csv"), good = PathOf("good.csv"), held = PathOf("held.csv");
    // Two refused rows between good ones: each told once, nothing sent.
    WriteFile(bad, "mac,ip,parity\n" + Mac(1) + ",192.0.2.31,odd\n" + Mac(2) + ",192.0.2.300,\n" +
                       Mac(3) + ",192.0.2.33,space\n");
    // Device 3 is row 2 of this plan, which is why the expected report lines for it start with 2.
    WriteFile(good, "mac,name\n" + Mac(1) + ",Desk\n" + Mac(3) + ",Hall\n");
    WriteFile(held, "mac,name\n" + Mac(2) + ",Held\n");
    WriteFile(PathOf("junk.state"), "not a state\n");
    // Written private, so that the refusal is for the line's content and not for the file's mode.
    WritePrivate("pw.txt", "nonsense here\n");
    const std::string missing = PathOf("missing.csv");

    struct CASE {
        std::string args;
        int status;
        bool bOut; // the line is in the report on standard output
        std::string italian;
        std::string english;
    };
    // The two cases on the bad plan look at two lines of the same output: the last refused row
    // alone carries "nothing was sent", so a run with several errors says it once.
    const std::vector<CASE> cases = {
        {"provision " + Quote(bad), 2, false,
         "error 2: " + bad +
             ": riga 2 (linea 3), colonna ip: '192.0.2.300' non è un indirizzo IPv4 in notazione "
             "puntata",
         "error 2: " + bad +
             ": row 2 (line 3), column ip: '192.0.2.300' is not a dotted IPv4 address"},
        {"provision " + Quote(bad), 2, false,
         "error 2: " + bad +
             ": riga 3 (linea 4), colonna parity: 'space' non è uno tra none, odd, even; non è "
             "stato inviato nulla",
         "error 2: " + bad +
             ": row 3 (line 4), column parity: 'space' is not one of none, odd, even; nothing "
             "was sent"},
        {"provision " + Quote(missing), 2, false,
         "error 2: " + missing + ": File o cartella inesistente; non è stato inviato nulla",
         "error 2: " + missing + ": No such file or directory; nothing was sent"},
        {"provision " + Quote(good) + " --state " + Quote(PathOf("junk.state")), 2, false,
         "error 2: " + PathOf("junk.state") +
             ": non è un file di stato di ipbuffer-cli provision; lasciato invariato; non è "
             "stato inviato nulla",
         "error 2: " + PathOf("junk.state") +
             ": is not a state file of ipbuffer-cli provision; left alone; nothing was sent"},
        {"provision " + Quote(good) + " --password-file " + Quote(PathOf("pw.txt")), 2, false,
         "error 2: " + PathOf("pw.txt") +
             ": linea 1: non inizia con un indirizzo MAC; non è stato inviato nulla",
         "error 2: " + PathOf("pw.txt") +
             ": line 1: does not start with a MAC address; nothing was sent"},
        {"backup " + Quote(PathOf("out-dir")) + " --password-file " + Quote(PathOf("pw.txt")), 2,
         false, "error 2: " + PathOf("pw.txt") + ": linea 1: non inizia con un indirizzo MAC",
         "error 2: " + PathOf("pw.txt") + ": line 1: does not start with a MAC address"},
        {"provision " + Quote(good) + " --parallel 99", 2, false,
         "error 2: provision: --parallel richiede un numero da 1 a 64",
         "error 2: provision: --parallel takes a number from 1 to 64"},
        {"backup " + Quote(PathOf("out-dir")) + " --sweeps 0", 2, false,
         "error 2: backup: --sweeps richiede un numero da 1 a 100",
         "error 2: backup: --sweeps takes a number from 1 to 100"},
        // A device that refuses the password: in its row of the report, once.
        {"provision --dry-run --sweeps 1 " + Quote(good), 1, true,
         "2    02:00:00:00:00:03 192.0.2.23      non riuscito: download   il dispositivo ha "
         "rifiutato la password (utente \"root\")",
         "2    02:00:00:00:00:03 192.0.2.23      failed: download         the device refused the "
         "password (user \"root\")"},
        {"provision --dry-run --sweeps 1 " + Quote(good), 1, true,
         "  non può essere mostrato (download): il motivo è nella tabella qui sotto",
         "  cannot be shown (download): the table below says why"},
        {"provision --dry-run --sweeps 1 " + Quote(good), 1, true,
         "Riga MAC               Indirizzo       Esito                    Errore",
         "Row  MAC               Address         Result                   Error"},
        // The plan held by another run (the empty args: the held plan); its
        // files by their full names, in the holder's form (Windows' own there).
        {"", 2, false,
         "error 2: il piano " + held +
             " è in uso da parte di un'altra esecuzione (ipbuffer-cli provision, processo *, "
             "piano *held.csv, file di stato *held.csv.state, dal *); potrà partire quando "
             "quell'esecuzione sarà terminata; non è stato inviato nulla",
         "error 2: the plan " + held +
             " is in use by another run (ipbuffer-cli provision, process *, plan *held.csv, "
             "state *held.csv.state, since *); it may start once that run has ended; nothing "
             "was sent"},
    };
    for (const char* language : {"ITA", "ENG"}) {
        UseLanguage(language);
        for (const CASE& c : cases) {
            // std::string makes this a comparison of the text; two const char* would be compared
            // by address.
            const std::string& expected = language == std::string("ITA") ? c.italian : c.english;
            SCOPED_TRACE(expected);
            if (c.args.empty()) {
                // A run that holds the plan: the device's late downloads keep
                // it busy while the second run is refused at once.
                std::filesystem::remove(held + ".state");
                // The state file is removed first because the wait below takes its appearance as
                // the sign that the holder has the plan; one left from the round before would end
                // that wait too early.
                const pid_t holder = fork();
                ASSERT_GE(holder, 0);
                if (holder == 0) {
                    // exec lets SIGTERM reach the program and not a shell. The output goes to
                    // /dev/null so that Out() and Err() hold the refused run's words only.
                    const std::string cmd = "exec " + Quote(CliUnderTest()) + " provision " +
                                            Quote(held) + " --sweeps 1 </dev/null >/dev/null 2>&1";
                    execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
                    _exit(127);
                }
                // At most 2000 x 10 ms = 20 s. Device 2's downloads are delayed by 4 s, which
                // leaves time for the second run to meet the plan still held.
                for (int i = 0; i < 2000 && !std::filesystem::exists(held + ".state"); ++i)
                    std::this_thread::sleep_for(10ms);
                // With --wait 0 the run is refused at once; given time to wait, it could outlast
                // the holder and start sending.
                EXPECT_EQ(Cli("provision --wait 0 " + Quote(held)), 2) << Err();
                kill(holder, SIGTERM);
                int status = 0;
                // The holder is reaped before going on, so that it can no longer hold the plan or
                // write its state file when the next language's round begins.
                waitpid(holder, &status, 0);
            } else {
                EXPECT_EQ(Cli(c.args), c.status) << Out() << Err();
            }
            const std::string told = c.bOut ? Out() : Err();
            EXPECT_TRUE(HasLine(told, expected)) << told;
            // Nothing of the other language, and no line says it twice.
            EXPECT_EQ(
                (Out() + Err())
                    .find(language == std::string("ITA") ? "nothing was sent" : "non è stato"),
                std::string::npos);
            // At most one and not exactly one: messages such as that for --parallel 99 do not have
            // the addition at all. Both languages are counted together, so saying it once in each
            // would fail too.
            EXPECT_LE(Count(Out() + Err(), "; nothing was sent") +
                          Count(Out() + Err(), "; non è stato inviato nulla"),
                      1u)
                << Err();
        }
    }
    // Only the held plan's runs may have sent (to device 2).
    EXPECT_EQ(AcceptedUploads(m_sim.Log(), "192.0.2.21"), 0u);
    // The good plan names devices 1 and 3 and was only refused or run dry so far, hence no upload
    // to either.
    EXPECT_EQ(AcceptedUploads(m_sim.Log(), "192.0.2.23"), 0u);

    // A real run where one device fails: Italian, the failure told once, in
    // the report; the other device is configured.
    UseLanguage("ITA");
    EXPECT_EQ(Cli("provision --sweeps 1 " + Quote(good)), 1) << Out() << Err();
    // HasLine compares the whole line, so this rules out any words after verificato, such as an
    // error or a note on an earlier run.
    EXPECT_TRUE(HasLine(Out(), "1    02:00:00:00:00:01 192.0.2.21      verificato")) << Out();
    EXPECT_TRUE(HasLine(Out(), "2    02:00:00:00:00:03 192.0.2.23      non riuscito: download   "
                               "il dispositivo ha rifiutato la password (utente \"root\")"))
        << Out();
    EXPECT_EQ(Count(Out() + Err(), "rifiutato la password"), 1u) << Out() << Err();
    // A device's failure belongs to the report on standard output; standard error stays empty
    // although the status is 1.
    EXPECT_EQ(Err(), "");
    EXPECT_EQ(Out().find("failed"), std::string::npos) << Out();
}

TEST_F(FleetLan, LanguagesHelpOfTheFleetCommands) {
    UseLanguage("ITA");
    EXPECT_EQ(Cli("provision --help"), 0) << Err();
    // Whole lines without a star: the line breaks of the help and the blanks before an option are
    // part of what is checked, so a reworded or rewrapped help needs new lines here.
    for (const char* line :
         {"uso: ipbuffer-cli provision PIANO.csv [--password-file FILE] [--parallel N] "
          "[--state FILE] [--wait SECONDI] [--dry-run] [--skip-unchanged] [--json]",
          "Configura ogni dispositivo del piano PIANO.csv e controlla che cosa ha recepito.",
          "opzioni:",
          "  --dry-run             mostra che cosa riceverebbe ogni dispositivo, chiave per",
          "  --wait SECONDI        quanto attendere che termini un'altra esecuzione sullo",
          // A part of the help that starts with blanks keeps them.
          "  --json                il resoconto in JSON: per dispositivo found, assigned,",
          "un file delle password errati (nulla inviato)"})
        EXPECT_TRUE(HasLine(Out(), line)) << line << "\n" << Out();
    EXPECT_EQ(Out().find("options:"), std::string::npos) << Out();
    // The other way to ask for help, with the command's name last, has to follow the language as
    // well.
    EXPECT_EQ(Cli("help backup"), 0) << Err();
    for (const char* line :
         {"Cerca in rete e scarica la configurazione di ogni dispositivo in",
          "  --sweeps N            passaggi di ricerca (predefinito 3), le cui risposte si",
          "comando errata, 3 nessun dispositivo trovato"})
        EXPECT_TRUE(HasLine(Out(), line)) << line << "\n" << Out();
    UseLanguage("ENG");
    EXPECT_EQ(Cli("provision --help"), 0) << Err();
    EXPECT_TRUE(HasLine(Out(), "options:")) << Out();
    EXPECT_TRUE(HasLine(Out(), "  --json                the report as JSON: per device found, "
                               "assigned, uploaded,"))
        << Out();
    EXPECT_TRUE(HasLine(Out(), "  --dry-run             prints what each device would receive, "
                               "key by key against"))
        << Out();
}
