// The application object: runs the main window and ends the program with it.
#pragma once

#include <memory>
#include <string>

#include "platform/db/Database.h"

namespace ui {
class Dialog;
}

class CVelmoraApp {
public:
    CVelmoraApp();
    ~CVelmoraApp();
    CVelmoraApp(const CVelmoraApp&) = delete;
    CVelmoraApp& operator=(const CVelmoraApp&) = delete;

    // Runs the main window modally. Returns false: when the main window has
    // ended, so has the program.
    bool InitInstance();

    // The RDM parameter database, "velmora/rdm.sqlite" under the user's data
    // folder ($XDG_DATA_HOME, else ~/.local/share): opened at the first call
    // and kept until the application object goes; its folder, the file and
    // the table "terpa" are created when missing. False when it cannot be
    // opened (the next call tries again).
    bool OpenDatabase();
    // Where OpenDatabase looks; empty when neither folder is known.
    static std::string DatabasePath();

    ui::Dialog* m_pMainWnd = nullptr;
    std::unique_ptr<db::Connection> m_pConnection;
};

extern CVelmoraApp g_App;
