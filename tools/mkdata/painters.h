#pragma once

#include "mkdata/paint_kit.h"

namespace failsafe::mkdata {

enum class DoorMarking { Plain, Locked, Unlocked };

// Walls, floor, ceiling, doors and switches: 64 x 64, every texel opaque. Walls and
// doors tile left to right, floor and ceiling both ways.
Image paintConcreteWall();
Image paintMetalWall();
Image paintFloorTiles();
Image paintCeilingPanels();
Image paintDoor(DoorMarking marking);
Image paintSwitch(bool on);

// Sprites on index 0: the creature stands on the bottom row, the weapon's grip
// touches it.
Image paintCreature();
Image paintCreatureHit(const Image& creature);
Image paintCorpse();
Image paintGun(bool firing);
Image paintBolt();

} // namespace failsafe::mkdata
