// The application object: runs the main window and ends the program with it.
#pragma once

namespace ui {
class Dialog;
}

// A reference-counted connection object. Nothing in the tool opens one; the
// RDM preview reads the application's pointer as its database connection.
class Connection {
public:
    virtual void Release() = 0;

protected:
    ~Connection() = default;
};

class CVelmoraApp {
public:
    CVelmoraApp();
    ~CVelmoraApp();
    CVelmoraApp(const CVelmoraApp&) = delete;
    CVelmoraApp& operator=(const CVelmoraApp&) = delete;

    // Runs the main window modally. Returns false: when the main window has
    // ended, so has the program.
    bool InitInstance();

    ui::Dialog* m_pMainWnd = nullptr;
    Connection* m_pConnection = nullptr;
};

extern CVelmoraApp g_App;
