// The player's own deck: a data pack in the per-user folder of the game (where its preferences
// go), which the game loads instead of the stock pack of its program folder.
#pragma once

#include <string>

// The per-user folder of the game (user_data_folder + "duskwend game studio/Quillora/"), where
// it looks for the player's deck; "" when no home is known.
std::string user_deck_folder();
// Checks pack and installs it as the player's deck, atomically (a copy renamed into place);
// the exit status (0 installed, 1 refused or failed, nothing changed).
int use_deck(const std::string& pack);
// Removes the player's deck, so the game uses the stock pack again; the exit status.
int use_stock_deck();
// Says which deck the game will use and whether it will start with it; the exit status
// (0, or 1 when the player's deck would not load).
int deck_status(const std::string& stock);
