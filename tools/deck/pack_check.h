// Checking a data pack the way the game loads it: every member of its asset table present, each
// within its unpack buffer, each decoding, pictures of a usable size, and card names, when the
// pack carries them, that the game can read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One problem a line ("card07.png: missing from the pack"; a single line for a pack cut short);
// empty when the game will start with the pack and show all of it.
std::vector<std::string> check_pack(const std::string& path);
// The groups of the pack's cards that a player cannot tell apart, a line each ("card01.png and
// card05.png are the same picture"); same is set when a group is the same picture on two or more
// cards. Cards that cannot be read are left out (check_pack names them).
std::vector<std::string> alike_cards(const std::string& path, bool& same);
// The names of the asset table's members in the game's loading order.
std::vector<std::string> asset_members();
// n with its thousands set apart by commas ("204,800").
std::string with_commas(uint64_t n);
