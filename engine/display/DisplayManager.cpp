// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/DisplayManager.h>

#include <thrimble/AudioDevice.h>
#include <thrimble/Backend.h>
#include <thrimble/LogManager.h>
#include <thrimble/Platform.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tb {

namespace {

// The largest whole numbers a float holds below int's limits: a view corner beyond them is
// drawn from there, rather than overflowing the int it was cut to.
constexpr float largestCorner = 2147483520.0f;

// Truncation goes toward zero, so 3.7 gives 3 and -3.7 gives -3. The clamp comes first, so the
// result still fits an int when it is converted later.
float wholeCells(float corner) {
    return std::trunc(std::clamp(corner, -largestCorner, largestCorner));
}

} // namespace

// The pending frame takes its grid and background from the manager's own fields, since the backend
// is handed this picture and nothing else at each swap. The screen layer keeps its defaults
// because only its marks are ever used.
DisplayManager::DisplayManager()
    : picture(std::make_unique<detail::Picture>()),
      screenLayer(std::make_unique<detail::Picture>()) {
    picture->cellsAcross = cellsAcross;
    picture->cellsDown = cellsDown;
    picture->background = defaultBackgroundColor;
}

DisplayManager::~DisplayManager() = default;

DisplayManager& DisplayManager::getInstance() {
    static DisplayManager instance;
    return instance;
}

// A name set by the game wins over the environment, and the environment over the first entry of
// the table. A variable that is set but empty counts as unset. The environment is read again on
// each call, so nothing is fixed until a backend is made.
std::string DisplayManager::getBackendName() const {
    if (!chosenBackend.empty())
        return chosenBackend;
    const char* fromEnvironment = std::getenv("THRIMBLE_BACKEND");
    if (fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    return detail::builtInBackends().front().name;
}

std::string DisplayManager::getBackendNames() {
    return detail::backendNames();
}

// The comparison is exact, including case.
bool DisplayManager::knowsBackend() const {
    const std::string name = getBackendName();
    for (const detail::BackendEntry& entry : detail::builtInBackends()) {
        if (name == entry.name)
            return true;
    }
    return false;
}

// Makes the backend without opening it, which lets openAudio and raiseWindow work before startUp.
bool DisplayManager::makeChosenBackend() {
    const std::string name = getBackendName();
    // Comparing names as well as the pointer lets a backend chosen after an earlier run replace
    // the old one, while an unchanged choice keeps the same object.
    if (backend && madeBackend == name)
        return true;
    backend = detail::makeBackend(name);
    // A failed attempt leaves no name behind, so the next call tries again.
    madeBackend = backend ? name : "";
    return backend != nullptr;
}

// An unknown backend name still yields a device here, the silent one; startUp is what reports the
// bad name.
std::unique_ptr<detail::AudioDevice> DisplayManager::openAudio() {
    if (!makeChosenBackend())
        return detail::makeSilentAudio();
    return backend->openAudio();
}

// A second call while the picture is open changes nothing and reports success.
int DisplayManager::startUp() {
    if (started)
        return 0;
    LogManager& log = LogManager::getInstance();
    // An empty reason is what counts as success further down, so one left from an earlier failed
    // start would make this start fail too.
    failureReason.clear();
    if (!makeChosenBackend()) {
        failureReason = "there is no display backend named \"" + getBackendName() +
                        "\"; this engine has " + getBackendNames();
    } else {
        // Covers an action set before the backend existed, which setServerLostAction could only
        // store.
        backend->setLostAction(serverLostAction);
        detail::PictureShape shape;
        shape.cellsAcross = cellsAcross;
        shape.cellsDown = cellsDown;
        shape.cellWidth = cellWidth;
        shape.cellHeight = cellHeight;
        shape.pixelsAcross = pixelsAcross;
        shape.pixelsDown = pixelsDown;
        shape.fontFile = Platform::findData(defaultFontFile);
        // A backend may fail without giving a reason; one is supplied here, because the check
        // below looks only at the text.
        if (!backend->open(shape, title, failureReason) && failureReason.empty())
            failureReason = std::string("the ") + backend->name() + " backend did not open";
    }
    if (!failureReason.empty()) {
        log.writeLog(10, "DISPLAY MANAGER FAILED TO OPEN WINDOW\n");
        return -1;
    }
    picture->marks.clear();
    screenLayer->marks.clear();
    started = true;
    log.writeLog(1, "Display manager started successfully\n");
    // An icon that cannot be read leaves the window without one; the game goes on.
    if (icon)
        showIcon();
    return 0;
}

// The backend is closed but kept, so a later startUp under the same name reopens the same object.
// It may be null when no start ever got as far as making one.
void DisplayManager::shutDown() {
    started = false;
    picture->marks.clear();
    screenLayer->marks.clear();
    if (backend)
        backend->close();
    LogManager::getInstance().writeLog(0, "Display manager shutdown\n");
}

// The exact corner is kept for getViewCorner, while drawing uses the whole-cell one, so things
// standing on whole cells stay on them as the view scrolls by fractions. With a corner at column
// 10.7, an object at 12.5 is drawn at picture column 2.5.
void DisplayManager::setViewCorner(Vector corner) {
    viewCorner = corner;
    cornerColumn = wholeCells(corner.x);
    cornerRow = wholeCells(corner.y);
}

void DisplayManager::fitPictureToWindow() {
    if (started)
        backend->refit();
}

// Before a picture is open the answer is the whole picture, unscaled and at the origin.
PictureArea DisplayManager::getPictureArea() const {
    if (started)
        return backend->pictureArea();
    return PictureArea{0, 0, static_cast<float>(pixelsAcross), static_cast<float>(pixelsDown)};
}

void DisplayManager::toggleFullScreen() {
    if (started)
        backend->toggleFullScreen();
}

void DisplayManager::setTitle(const std::string& newTitle) {
    title = newTitle;
    if (started)
        backend->setTitle(title);
}

int DisplayManager::setIcon(const std::string& imageFile) {
    // Said now, where the game set it, rather than when some later window opens.
    const std::string found = Platform::findData(imageFile);
    // Opening the file only proves that it can be opened; whether it holds a usable image is found
    // out when the backend reads it in showIcon.
    if (std::FILE* file = Platform::openFile(found, "rb")) {
        std::fclose(file);
    } else {
        LogManager::getInstance().writeLog(3, "Window icon refused: \"%s\" cannot be opened\n",
                                           imageFile.c_str());
        return -1;
    }
    auto asked = std::make_unique<detail::WindowIcon>();
    asked->file = found;
    // After the swap `asked` holds the previous icon, or null, ready to be put back if the backend
    // refuses the new one.
    std::swap(icon, asked);
    if (!started)
        return 0;
    if (showIcon() == 0)
        return 0;
    icon = std::move(asked); // the one shown before stays
    return -1;
}

int DisplayManager::setIcon(int width, int height, std::vector<std::uint8_t> rgbaPixels) {
    // The bound on each side is checked before any multiplying, so the byte count stays small: at
    // most 4096 * 4096 * 4 = 67108864. A 32 by 32 icon needs exactly 4096 bytes.
    const bool sized = width > 0 && height > 0 && width <= 4096 && height <= 4096;
    if (!sized || rgbaPixels.size() != static_cast<std::size_t>(width) * height * 4) {
        LogManager::getInstance().writeLog(
            3, "Window icon refused: %d by %d pixels need %lld bytes, %llu were given\n", width,
            height, sized ? 4LL * width * height : 0LL,
            static_cast<unsigned long long>(rgbaPixels.size()));
        return -1;
    }
    icon = std::make_unique<detail::WindowIcon>();
    icon->width = width;
    icon->height = height;
    icon->rgba = std::move(rgbaPixels);
    return started ? showIcon() : 0;
}

// Needs both an icon and a backend, and checks neither: callers make sure of them first.
int DisplayManager::showIcon() {
    std::string failure;
    if (backend->setIcon(*icon, failure))
        return 0;
    LogManager::getInstance().writeLog(3, "Window icon refused: %s\n", failure.c_str());
    return -1;
}

// Stored for the next startUp, and also passed at once to a backend already made, open or not.
void DisplayManager::setServerLostAction(std::function<void()> action) {
    serverLostAction = std::move(action);
    if (backend)
        backend->setLostAction(serverLostAction);
}

bool DisplayManager::hasFocus() const {
    return started && backend->hasFocus();
}

unsigned long DisplayManager::getWindowNumber() const {
    return started ? backend->windowNumber() : 0;
}

// Works without startUp, so a second copy of the program can raise the first one's window without
// opening its own.
bool DisplayManager::raiseWindow(unsigned long number) {
    return makeChosenBackend() && backend->raiseWindow(number);
}

detail::Picture& DisplayManager::getPendingPicture() {
    return *picture;
}

// Rounding down rather than toward zero keeps pixels left of or above the picture out of cell 0:
// pixel -1 falls in cell -1. With the corner at (10, 5), pixel (30, 70) lies in picture cell (2,
// 2), which is world cell (12, 7).
Vector DisplayManager::pixelToCell(Vector picturePixel) const {
    return Vector(std::floor(picturePixel.x / cellWidth) + cornerColumn,
                  std::floor(picturePixel.y / cellHeight) + cornerRow);
}

Vector DisplayManager::cellToPixel(Vector worldPosition) const {
    // The same arithmetic as drawCharacter's, so that a cell's pixel is where its glyph stands.
    return Vector((worldPosition.x - cornerColumn) * cellWidth,
                  (worldPosition.y - cornerRow) * cellHeight);
}

// Nothing is clipped here: a position outside the view still adds a mark, with its fraction kept.
int DisplayManager::drawCharacter(Vector worldPosition, char character, Color color) {
    if (!started)
        return -1;
    // Written in place: a mark built aside and copied in is read back before its bytes have
    // settled, which costs more than the rest of the call.
    detail::Mark& mark = picture->marks.emplace_back();
    mark.character = character;
    mark.color = color;
    mark.column = worldPosition.x - cornerColumn;
    mark.row = worldPosition.y - cornerRow;
    return 0;
}

// Marks are shown in the order they were added, so the fill hides earlier ones and later ones
// stand on it. Screen-cell text also ends up on top, as it joins the picture last.
int DisplayManager::fillCells(Vector worldPosition, int columns, int rows, Color color) {
    if (!started)
        return -1;
    detail::Mark mark;
    mark.kind = detail::Mark::Kind::Fill;
    mark.color = color;
    mark.column = worldPosition.x - cornerColumn;
    mark.row = worldPosition.y - cornerRow;
    mark.columns = columns;
    mark.rows = rows;
    picture->marks.push_back(mark);
    return 0;
}

int DisplayManager::drawString(Vector worldPosition, std::string text, Color color) {
    return drawString(worldPosition, std::move(text), color, Alignment::Centred);
}

int DisplayManager::drawString(Vector worldPosition, std::string text, Color color,
                               Alignment alignment) {
    if (!started)
        return -1;
    const int length = static_cast<int>(text.size());
    float firstX = worldPosition.x;
    // Halving in whole numbers keeps the string on whole cells. At column 60, five characters
    // centred run from 58 to 62, and four run from 58 to 61; aligned right, five run from 56 to
    // 60.
    if (alignment == Alignment::Centred)
        firstX -= length / 2;
    else if (alignment == Alignment::Right)
        firstX -= length - 1;
    // Each byte takes a cell of its own, and an empty string draws nothing yet still returns 0.
    for (int i = 0; i < length; ++i)
        drawCharacter(Vector(firstX + i, worldPosition.y), text[i], color);
    return 0;
}

int DisplayManager::drawScreenCharacter(int column, int row, char character, Color color) {
    if (!started)
        return -1;
    // Being outside the picture is not an error, which lets drawScreenString run past an edge and
    // lose only the characters that do not fit: five characters from column 118 show two.
    if (column < 0 || row < 0 || column >= cellsAcross || row >= cellsDown)
        return 0;
    detail::Mark& mark = screenLayer->marks.emplace_back();
    mark.character = character;
    mark.color = color;
    mark.column = static_cast<float>(column);
    mark.row = static_cast<float>(row);
    return 0;
}

int DisplayManager::drawScreenString(int column, int row, std::string text, Color color,
                                     Alignment alignment) {
    if (!started)
        return -1;
    const int length = static_cast<int>(text.size());
    int first = column;
    if (alignment == Alignment::Centred)
        first -= length / 2;
    else if (alignment == Alignment::Right)
        first -= length - 1;
    for (int i = 0; i < length; ++i)
        drawScreenCharacter(first + i, row, text[static_cast<std::size_t>(i)], color);
    return 0;
}

// Appending at the end is what puts these marks over the world's. The layer is then emptied, so
// the call in swapBuffers adds only what was drawn since, not a second copy.
void DisplayManager::drawScreenLayer() {
    std::vector<detail::Mark>& layer = screenLayer->marks;
    picture->marks.insert(picture->marks.end(), layer.begin(), layer.end());
    layer.clear();
}

void DisplayManager::swapBuffers() {
    if (!started)
        return;
    // Must come before present, or screen text drawn late in the pass would miss this frame.
    drawScreenLayer();
    backend->present(*picture);
    // The backend is given the picture by reference, so the marks are cleared only once present
    // has returned.
    picture->marks.clear();
    LogManager::getInstance().writeLog(-1, "Successfully swapped buffer\n");
}

} // namespace tb
