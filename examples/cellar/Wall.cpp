#include "Wall.h"

Wall::Wall(tb::Vector place) {
    setType("Wall");
    setSprite("wall");
    setAltitude(1);
    setPosition(place);
}
