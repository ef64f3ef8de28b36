#include <thrimble/MusicResource.h>

#include <thrimble/LogManager.h>

namespace tb {

int MusicResource::load(std::string fileName) {
    if (!stream.open(fileName) || !music.openFromStream(stream)) {
        LogManager::getInstance().writeLog(3, "Failed to find music with file name %s\n",
                                           fileName.c_str());
        return -1;
    }
    return 0;
}

} // namespace tb
