// The picture programs' windows end themselves once their picture has been
// taken: four seconds after they open, from a thread of their own.
#pragma once

#include <chrono>
#include <thread>

#include "platform/ui/Ui.h"

namespace shots {

inline constexpr std::chrono::seconds kShownFor{4};

// Waits kShownFor, then has the user-interface thread end `dlg`.
inline void EndWhenShown(ui::Dialog& dlg, int result) {
    std::this_thread::sleep_for(kShownFor);
    ui::Post([&dlg, result] { dlg.EndDialog(result); });
}

// Ends `dlg` with `result` kShownFor from now; the thread is waited for
// when the closer goes.
class Closer {
public:
    explicit Closer(ui::Dialog& dlg, int result = ui::IDCANCEL)
        : thread_([&dlg, result] { EndWhenShown(dlg, result); }) {}
    ~Closer() { thread_.join(); }
    Closer(const Closer&) = delete;
    Closer& operator=(const Closer&) = delete;

private:
    std::thread thread_;
};

// The same from a thread nothing waits for.
inline void CloseLater(ui::Dialog& dlg, int result = ui::IDCANCEL) {
    std::thread([&dlg, result] { EndWhenShown(dlg, result); }).detach();
}

}  // namespace shots
