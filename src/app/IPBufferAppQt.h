#pragma once
// The program: start-up checks, the welcome screen, the wizard, shutdown.
// It has no main window; when the dialogs are over, the process ends.
#include <QApplication>
#include <string>

class CIPBufferApp : public QApplication {
    Q_OBJECT
public:
    CIPBufferApp(int& argc, char** argv);
    ~CIPBufferApp() override;

    // Start-up then shutdown; the process exit status (0 on every path).
    int Run();

    // True when the framework would go on to its message loop ("continue"),
    // false for "stop". Either way no window is left and the program ends.
    bool InitInstance();
    int ExitInstance();

    // The fatal-error handler of the text lookup: a warning box, no owner,
    // shown on the interface thread whichever thread asks.
    static void ShowFatalError(const std::string& message, const std::string& caption);

private:
    int m_nExitCode = 0;  // the sheet's, once it has ended
    int m_hMailslot = -1; // the single-instance object, held for the process's life
};
