// The texts are UTF-8, like every text the window shows.
#include "uninstaller/removal_summary.hpp"

#include <cstring>

std::string left_in_place_line(int language, size_t count, const std::string& example) {
    std::string n = std::to_string(count);
    if (language == 7) {
        return n + (count == 1 ? " Element konnte" : " Elemente konnten") +
               " nicht entfernt werden, zum Beispiel " + example;
    }
    if (language == 14) {
        // Hungarian keeps the noun singular after a number.
        return n + " elemet nem sikerült eltávolítani, például " + example;
    }
    return n + (count == 1 ? " item" : " items") + " could not be removed, for example " + example;
}

std::string left_in_place_report(const LeftList& left) {
    std::string report;
    for (const LeftInPlace& item : left) {
        report +=
            "uninstaller: could not remove " + item.path + ": " + std::strerror(item.error) + "\n";
    }
    return report;
}
