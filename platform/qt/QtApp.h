// The program's entry into the Qt view. No Qt types here: the application
// links this library and calls RunApplication; everything Qt stays inside.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ui::qt {

// Creates the application object, installs the Qt view (this thread becomes
// the GUI thread), runs body() (which runs the main window modally), then
// uninstalls the view and returns body's result.
int RunApplication(int argc, char** argv, const std::function<int()>& body);

// Where pictures come from: the encoded image (PNG, JPEG, GIF) of a picture
// resource, empty when there is none. Set before windows open.
using PictureProvider = std::function<std::vector<uint8_t>(int resourceId)>;
void SetPictureProvider(PictureProvider provider);

// Where cursors come from: the encoded image (PNG) of a cursor resource and
// its hot spot, no bytes when there is none. Set before windows open.
struct CursorImage {
    std::vector<uint8_t> bytes;
    int hotX = 0, hotY = 0;
};
using CursorProvider = std::function<CursorImage(int resourceId)>;
void SetCursorProvider(CursorProvider provider);

// For test programs: the application object and the installed Qt view for
// the object's lifetime, without running a body. One per process. Uses the
// offscreen platform unless QT_QPA_PLATFORM says otherwise.
class TestApp {
public:
    TestApp();
    ~TestApp();
    TestApp(const TestApp&) = delete;
    TestApp& operator=(const TestApp&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ui::qt
