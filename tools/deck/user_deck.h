// The player's own deck: a data pack in the per-user folder of the game (where its preferences
// go), which the game loads instead of the stock pack of its program folder.
#pragma once

#include <string>

// The per-user folder of the game (user_data_folder + "duskwend game studio/Quillora/"), where
// it looks for the player's deck; "" when no home is known.
std::string user_deck_folder();
// Checks pack and installs it as the player's deck, atomically (a copy renamed into place),
// only over an older deck (a data pack); the exit status (0 installed, 1 refused or failed,
// nothing changed).
int use_deck(const std::string& pack);
// Removes the player's deck (only a data pack), so the game uses the stock pack again; the exit
// status (1 when something else is there or it cannot be removed).
int use_stock_deck();
// Says which deck the game will use, and why the player's deck cannot be loaded when it cannot
// (the game then starts with the stock deck); the exit status (0, or 1 when it cannot).
int deck_status(const std::string& stock);
