// The texts are UTF-8, like every text the window shows.
#include "uninstaller/removal_summary.hpp"

#include <cerrno>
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

std::string stopped_line(int language, size_t count, const std::string& example) {
    std::string n = std::to_string(count);
    if (language == 7) {
        if (count == 0) return "Die Entfernung wurde angehalten.";
        return "Die Entfernung wurde angehalten; " + n +
               (count == 1 ? " Element bleibt" : " Elemente bleiben") + ", zum Beispiel " + example;
    }
    if (language == 14) {
        if (count == 0) return "Az eltávolítás leállt.";
        return "Az eltávolítás leállt; " + n + " elem maradt, például " + example;
    }
    if (count == 0) return "The removal was stopped.";
    return "The removal was stopped; " + n + (count == 1 ? " item is" : " items are") +
           " left in place, for example " + example;
}

std::string left_in_place_report(const LeftList& left) {
    std::string report;
    for (const LeftInPlace& item : left) {
        if (item.error == ECANCELED) {
            report += "uninstaller: left in place (the removal was stopped): " + item.path + "\n";
        } else {
            std::string why = item.error != 0 ? std::strerror(item.error) : item.reason;
            report += "uninstaller: could not remove " + item.path + ": " + why + "\n";
        }
    }
    return report;
}
