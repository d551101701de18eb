// The texts are UTF-8, like every text the window shows.
#include "uninstaller/removal_summary.hpp"

#include <cerrno>
#include <cstring>

// Picks singular or plural from count in German and English; for example, in English count 1 gives
// "1 item was left in place, for example PATH" and count 2 gives "2 items were left in place,
// ...".
std::string left_in_place_line(int language, size_t count, const std::string& example) {
    std::string n = std::to_string(count);
    if (language == 7) {
        return n + (count == 1 ? " Element wurde" : " Elemente wurden") +
               " nicht entfernt, zum Beispiel " + example;
    }
    if (language == 14) {
        // Hungarian keeps the noun singular after a number.
        return n + " elem a helyén maradt, például " + example;
    }
    return n + (count == 1 ? " item was" : " items were") + " left in place, for example " +
           example;
}

std::string stopped_line(int language, size_t removed, size_t count, const std::string& example) {
    std::string r = std::to_string(removed);
    std::string n = std::to_string(count);
    if (language == 7) {
        std::string line = "Die Entfernung wurde angehalten: " + r + " entfernt, " + n + " bleiben";
        // With nothing left, the line ends at the period and example is not used, so it may be
        // empty then.
        return count == 0 ? line + "." : line + ", zum Beispiel " + example;
    }
    if (language == 14) {
        std::string line = "Az eltávolítás leállt: " + r + " elem eltávolítva, " + n + " maradt";
        return count == 0 ? line + "." : line + ", például " + example;
    }
    // In English the noun's number follows removed, not count: removed 1 and count 0 give "The
    // removal was stopped: 1 item removed, 0 left in place."
    std::string line = "The removal was stopped: " + r + (removed == 1 ? " item" : " items") +
                       " removed, " + n + " left in place";
    return count == 0 ? line + "." : line + ", for example " + example;
}

std::string partial_heading(int language) {
    if (language == 7) return "Die Deinstallation ist unvollständig";
    if (language == 14) return "Az eltávolítás nem teljes";
    return "The uninstallation is incomplete";
}

std::string partial_text(int language) {
    if (language == 7) return "Nicht alles wurde von Ihrem Computer entfernt.";
    if (language == 14) return "Nem minden lett eltávolítva a számítógépről.";
    return "Not everything was removed from your computer.";
}

// Each entry adds one newline-ended line, in the list's order.
std::string left_in_place_report(const LeftList& left) {
    std::string report;
    for (const LeftInPlace& item : left) {
        // Checked before the general error case, since entries a stop noted carry ECANCELED and
        // would otherwise be printed as failed removals.
        if (item.error == ECANCELED) {
            report += "uninstaller: left in place (the removal was stopped): " + item.path + "\n";
        } else if (item.error != 0) {
            report += "uninstaller: could not remove " + item.path + ": " +
                      std::strerror(item.error) + "\n";
        } else {
            // Error 0 marks an entry kept on purpose, whose reason text says why.
            report += "uninstaller: left in place: " + item.path + ": " + item.reason + "\n";
        }
    }
    return report;
}
