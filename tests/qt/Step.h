// What the Qt view's tests share: a step of the user's or the screen's side
// tried from a ticking timer, and pictures of the windows.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <utility>

namespace qt_test {

// Runs `act` every `TickMs` from a timer (it also ticks inside nested modal
// loops: the boxes', the dialogs', the menus') until it returns true.
template <int TickMs = 10>
class Step {
public:
    explicit Step(std::function<bool()> act) : act_(std::move(act)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (!done_ && act_()) done_ = true;
        });
        timer_.start(TickMs);
    }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

    bool Done() const { return done_; }

private:
    std::function<bool()> act_;
    QTimer timer_;
    bool done_ = false;
};

// With VELMORA_SHOT_DIR set, the window's picture as `name` in that folder.
inline void SaveShot(QWidget* window, const char* name) {
    const char* dir = std::getenv("VELMORA_SHOT_DIR");
    if (dir && window) window->grab().save(QString::fromUtf8(dir) + "/" + name);
}

}  // namespace qt_test
