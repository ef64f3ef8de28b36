// Until the engine builds its backends: what the backend interface's users define.
#include <thrimble/AudioDevice.h>
#include <thrimble/Backend.h>
#include <thrimble/Platform.h>

namespace tb {
namespace detail {
void Backend::pace(int) {}
void Backend::runPasses(const std::function<bool()>& pass, int) {
    while (pass()) {
    }
}
std::unique_ptr<AudioDevice> makeDesktopAudio() {
    return nullptr;
}
} // namespace detail
} // namespace tb
