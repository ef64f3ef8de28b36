#include <thrimble/SoundResource.h>

#include <thrimble/FileStream.h>
#include <thrimble/LogManager.h>

namespace tb {

SoundResource::~SoundResource() {
    // The sound must let go of the buffer before the buffer is destroyed.
    sound.resetBuffer();
}

int SoundResource::load(std::string fileName) {
    FileStream file;
    if (!file.open(fileName) || !buffer.loadFromStream(file)) {
        LogManager::getInstance().writeLog(3, "Failed to find sound with file name %s\n",
                                           fileName.c_str());
        return -1;
    }
    sound.setBuffer(buffer);
    return 0;
}

} // namespace tb
